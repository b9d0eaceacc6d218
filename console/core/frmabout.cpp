/*
 * Builds a small fixed-size dialog in its constructor: a raised logo strip on top, three lines of
 * text below and a close button at the lower right. Nothing is loaded or stored, so the
 * constructor is the whole behaviour. Positions are absolute pixels, partly worked out from the
 * dialog's own width and height.
 */
#include "frmabout.h"

#include "toolbaricons.h"

#include "platform/ui.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {
// Converts twips to pixels at 15 to the pixel (1440 to the inch, 96 pixels to the inch). Adding 7
// rounds a non-negative value to the nearest pixel: 22 gives 1, 23 gives 2.
constexpr int px(int twips)
{
    return (twips + 7) / 15;
}
} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Gives 353 by 150 pixels. It has to precede the controls, whose geometry reads width() and
    // height().
    setFixedSize(px(5295), px(2250));
    plat::useButtonFace(this);

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setGeometry(0, 0, width(), 64);
    imgLogo = new QLabel(Panel3D1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(8, 6, width() - 16, 52);
    imgLogo->setPixmap(productLogo(width() - 16, 52));
    imgLogo->setAccessibleName(QStringLiteral("Callora"));

    lblProduct = new QLabel(QStringLiteral("Callora Voice Mail, Auto Attendant and Fax"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    lblProduct->setGeometry(12, 72, width() - 24, 18);
    lblVersion = new QLabel(QStringLiteral("Version 3.10"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(12, 92, width() - 24, 18);
    lblMaker = new QLabel(QStringLiteral("Callora Telephony Systems"), this);
    lblMaker->setObjectName(QStringLiteral("lblMaker"));
    // Ends at 12 + 273 = 285, short of the close button, which starts at 353 - 52 = 301.
    lblMaker->setGeometry(12, 112, width() - 80, 18);

    cmdExit = new QToolButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setIcon(toolbarIcon(ToolbarPicture::Exit));
    cmdExit->setIconSize(QSize(24, 24));
    cmdExit->setAutoRaise(false);
    cmdExit->setAccessibleName(QStringLiteral("Close"));
    cmdExit->setToolTip(QStringLiteral("Close"));
    cmdExit->setGeometry(width() - 52, height() - 42, 40, 34);
    connect(cmdExit, &QToolButton::clicked, this, &QDialog::accept);
}
