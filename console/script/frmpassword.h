#pragma once
// The password of a password-play node: digits only, masked, with a toggle
// that shows it. Save hands it back to the node editor's hidden box; the
// key map receives it at the node's next save.
#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QToolButton;

class frmPassword : public QDialog
{
    Q_OBJECT
public:
    // editorPassword: the node editor's txtPassword, read now and written
    // by Save only.
    frmPassword(QLineEdit *editorPassword, QWidget *parent = nullptr);

    QGroupBox *Frame3D1 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QCheckBox *chkShowPassword = nullptr;
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;

private:
    void save();

    QLineEdit *m_editorPassword;
};
