// The main window's scanning and screen capture: both land in the Image
// Scan window.
#include "browser/devices/tsyshotkey.h"
#include "tform1.h"
#include "tform9.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

// Form9 must be made before its signals are connected, and SysHotKey1 and the menu items must
// already exist.
void TForm1::buildScanning()
{
    Form9 = new TForm9(this);
    connect(ScreenCapture1, &QAction::triggered, this, &TForm1::ScreenCapture1Click);
    connect(SysHotKey1, &TSysHotKey::hotKey, this, &TForm1::SysHotKey1HotKey);
    connect(Acquire1, &QAction::triggered, this, &TForm1::Acquire1Click);
    connect(SelectTwain1, &QAction::triggered, this, &TForm1::SelectTwain1Click);
    // One scan at a time, and no device list while it runs.
    auto allowScanning = [this](bool on) {
        Acquire1->setEnabled(on);
        SelectTwain1->setEnabled(on);
    };
    connect(Form9, &TForm9::scanStarted, this, [allowScanning] { allowScanning(false); });
    connect(Form9, &TForm9::scanFinished, this, [allowScanning] { allowScanning(true); });
}

// The window is shown and raised before the scan is asked for, so it is already up when
// scanStarted switches the two scanning items off.
void TForm1::Acquire1Click()
{
    Form9->setWindowTitle(QStringLiteral("Scan Image"));
    Form9->show();
    Form9->raise();
    Form9->ScanImage();
}

void TForm1::SelectTwain1Click()
{
    Form9->SelectScanner(this);
}

// First half of the capture: it registers Alt+F4 and minimises the browser. SysHotKey1HotKey does
// the rest when the key arrives.
void TForm1::ScreenCapture1Click()
{
    plat::messageBox(this, QStringLiteral("Hit Alt+F4 to capture screen when ready"),
                     QStringLiteral("Information"), plat::MsgIcon::Information);
    SysHotKey1->AddHotKey(TSysHotKey::KeyF4, TSysHotKey::Alt);
    SysHotKey1->setActive(true);
    // Registration can only be judged after setActive(true), so the check follows it and a failure
    // switches the key off again.
    if (!SysHotKey1->allRegistered()) {
        // Without the key nothing would ever bring the browser back: it
        // stays up and says why.
        SysHotKey1->setActive(false);
        const QString desktop = TSysHotKey::windowManagerName();
        // The cases run from general to particular: no system-wide keys at all, then a taken key
        // with no window manager name to give, then the same with the name filled in.
        const QString why = !TSysHotKey::systemSupported()
            ? QStringLiteral("This desktop does not let programs take a system-wide key "
                             "(it needs an X11 session).")
            : desktop.isEmpty()
            ? QStringLiteral("Alt+F4 is already taken by another program.")
            : QStringLiteral("Alt+F4 is already taken by the desktop (%1) or another program. "
                             "The README's \"Screen capture\" section says how to free it.")
                  .arg(desktop);
        plat::messageBox(this,
                         QStringLiteral("The screen capture hot key is not available. %1").arg(why),
                         QStringLiteral("Screen Capture"), plat::MsgIcon::Exclamation);
        return;
    }
    // Minimising keeps the browser out of the picture. The flag is added to the state, so a
    // maximised window is still marked as maximised.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TForm1::SysHotKey1HotKey()
{
    // The key is released first, so that Alt+F4 goes back to its usual meaning once one picture is
    // taken.
    SysHotKey1->setActive(false);
    QImage shot;
    // The grab comes before the browser is restored, or the browser would cover the screen being
    // captured. Window 0 means the whole screen. With no primary screen, shot stays a null image
    // and is passed on as such.
    if (QScreen *s = QGuiApplication::primaryScreen())
        shot = s->grabWindow(0).toImage();
    Form9->setPicture(shot);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    Form9->setWindowTitle(QStringLiteral("Screen Capture"));
    Form9->show();
    Form9->raise();
}
