#pragma once
// "Channel Vectors": where each of the eight telephone lines sends its
// calls, chosen in the vector picker and saved into ML.CFG.
#include <QDialog>

#include <array>

class QLabel;
class QToolButton;

class frmVector : public QDialog
{
    Q_OBJECT
public:
    explicit frmVector(QWidget *parent = nullptr);

    QToolButton *cmdChanVec(int i) const { return m_cmdChanVec.at(size_t(i)); }
    QLabel *lblFunction(int i) const { return m_lblFunction.at(size_t(i)); }
    QLabel *lblVector(int i) const { return m_lblVector.at(size_t(i)); }
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;

private:
    void save();

    std::array<QToolButton *, 8> m_cmdChanVec {};
    std::array<QLabel *, 8> m_lblFunction {};
    std::array<QLabel *, 8> m_lblVector {};
};
