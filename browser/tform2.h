#pragma once
// The Thumb Size dialog: width and height of the icon-view cells.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QPushButton *okbutton;
    QPushButton *cancelbutton;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void okbuttonClick();
};
