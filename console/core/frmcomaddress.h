#pragma once
// COM Addresses: the I/O base address of COM1 to COM8, edited in
// hexadecimal and kept in ML.CFG as decimal numbers.
#include <QDialog>

#include <array>

class QLineEdit;
class QToolButton;

class frmComAddress : public QDialog
{
    Q_OBJECT
public:
    explicit frmComAddress(QWidget *parent = nullptr);

    // The address shown for a stored ML.CFG value of COMn ("" gives the
    // port's default).
    static QString shownAddress(int port, const QString &stored);
    // The decimal text stored for a box: its leading hexadecimal digits,
    // "0" when there are none.
    static QString storedAddress(const QString &box);

private:
    void cmdSave_Click();

    std::array<QLineEdit *, 9> m_address {}; // txtAddress (1) to (8)
    QToolButton *cmdCancel;
    QToolButton *cmdSave;
};
