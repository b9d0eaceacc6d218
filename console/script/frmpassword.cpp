/*
 * Lets the user change a password kept in another window's line edit. The constructor copies that
 * text into a masked box, and save() copies the digits back and accepts; Cancel closes without
 * touching the editor's box. No file is written here.
 */
#include "frmpassword.h"

#include "platform/ui.h"
#include "scriptwidgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

frmPassword::frmPassword(QLineEdit *editorPassword, QWidget *parent)
    : QDialog(parent), m_editorPassword(editorPassword)
{
    setUpScriptDialog(this, QStringLiteral("frmPassword"), QSize(px(1920), px(1905)));
    setWindowTitle(QStringLiteral("Password"));

    Frame3D1 = new QGroupBox(QStringLiteral("Password"), this);
    Frame3D1->setObjectName(QStringLiteral("Frame3D1"));
    Frame3D1->setGeometry(4, 2, width() - 8, 64);
    txtPassword = new QLineEdit(Frame3D1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(8, 18, Frame3D1->width() - 16, 20);
    plat::setCharFilter(txtPassword, plat::kDigits);
    // A null editorPassword opens the dialog empty; save() tests the pointer again and then just
    // closes.
    plat::setProgramText(txtPassword, m_editorPassword ? m_editorPassword->text() : QString());
    chkShowPassword = new QCheckBox(QStringLiteral("&Show"), Frame3D1);
    chkShowPassword->setObjectName(QStringLiteral("chkShowPassword"));
    chkShowPassword->setGeometry(8, 40, Frame3D1->width() - 16, 20);
    // Only the display changes: text() gives the real characters in both modes, so save() doesn't
    // depend on the toggle.
    connect(chkShowPassword, &QCheckBox::toggled, this, [this](bool shown) {
        txtPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setGeometry(4, 70, width() - 8, height() - 74);
    cmdCancel = faceButton(Panel3D1, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdCancel->move(6, (Panel3D1->height() - cmdCancel->height()) / 2);
    cmdSave = faceButton(Panel3D1, "cmdSave", QStringLiteral("Save"), ButtonFace::Save);
    cmdSave->move(Panel3D1->width() - cmdSave->width() - 6, cmdCancel->y());
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmPassword::save);
    txtPassword->setFocus();
}

void frmPassword::save()
{
    // The typing filter already refused anything but digits; text put in
    // some other way is still held to them, since the key map's header
    // would otherwise gain a field.
    QString digits;
    // Other characters are dropped and not reported: 12a,3 becomes 123. The comparison takes 0 to
    // 9 only, where QChar::isDigit would also let digits of other scripts through.
    for (QChar c : txtPassword->text()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    // The editor's box isn't owned here and must outlive the dialog.
    if (m_editorPassword)
        plat::setProgramText(m_editorPassword, digits);
    accept();
}
