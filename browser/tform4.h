#pragma once
// The Rename File dialog: the old name and a box for the new one.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm4 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2; // the old name
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // OK
    QPushButton *BitBtn2; // Cancel

protected:
    void showEvent(QShowEvent *e) override;
};
