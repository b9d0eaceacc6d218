#pragma once
#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Comments;
    QPushButton *OKButton;
};

// The program's picture: for the window, the About box and the tool bar.
QIcon programIcon();
