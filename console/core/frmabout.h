#pragma once
// The About box of the main window's Help menu.
#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QFrame *Panel3D1 = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblProduct = nullptr;
    QLabel *lblMaker = nullptr;
    QToolButton *cmdExit = nullptr;
};
