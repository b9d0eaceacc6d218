#pragma once
// The multilingual menu's editor: the language extensions of the keys 1 to
// 9 and 0. Its effect is the rewritten menu file.
#include <QDialog>

#include <array>

class QLineEdit;
class QToolButton;

class frmMsgExts : public QDialog
{
    Q_OBJECT
public:
    // The menu file is the one of MultilingualMenuName(parent).
    explicit frmMsgExts(QWidget *parent = nullptr);

    QLineEdit *txtMsgExt(int i) const { return m_txtMsgExt.at(size_t(i)); }
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;
    QString menuName() const { return m_menuName; }

private:
    void save();

    QString m_menuName;
    std::array<QLineEdit *, 10> m_txtMsgExt {};
};
