#pragma once
// The Drive Information dialog: the current folder and the size, free and
// used space and type of the drive it is on, read each time it opens.
#include <QDialog>

class QLabel;
class QPushButton;

class TOKBottomDlg1 : public QDialog
{
    Q_OBJECT
public:
    explicit TOKBottomDlg1(QWidget *parent = nullptr);

    QLabel *Path;
    QLabel *Size;
    QLabel *Free;
    QLabel *Used;
    QLabel *Removable; // the drive type
    QPushButton *OkButton;

protected:
    void showEvent(QShowEvent *e) override;
};
