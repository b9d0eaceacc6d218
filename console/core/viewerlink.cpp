#include "viewerlink.h"

#include "frmmainscreen.h"
#include "globals.h"

#include "platform/dde.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "platform/windowbus.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

namespace {

// Pokes and repairs of one hand-over together, also when SendFileToViewer
// and ShowInViewer call each other.
constexpr int kMaxPokes = 3;

int g_startWaitMs = 5000;
qint64 g_viewerPid = 0;

struct HandOver
{
    int depth = 0;
    int pokes = 0;
    bool linkBoxShown = false;
};
HandOver g_handOver;

// The control the link is bound to: the main window's Label1, or a hidden
// box of our own when the console runs without its main window.
QLineEdit *linkControl()
{
    if (frmMainScreen *w = frmMainScreen::instance())
        return w->viewerLabel();
    static QPointer<QLineEdit> own;
    if (!own)
        own = new QLineEdit;
    return own;
}

plat::DdeLink *viewerLink()
{
    static QPointer<plat::DdeLink> link;
    QLineEdit *control = linkControl();
    if (!link || link->control() != control) {
        delete link;
        link = new plat::DdeLink(control, control);
        // A fresh link has no conversation.
        gViewerLinkOpen = 0;
    }
    return link;
}

// A viewer this console started may still be on its way up: wait for its
// window rather than start another copy.
bool viewerWindowComing()
{
    if (!plat::processAlive(g_viewerPid))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < g_startWaitMs && plat::processAlive(g_viewerPid)) {
        if (plat::windowExists(kViewerWindowTitle))
            return true;
        QThread::msleep(20);
        plat::doEvents();
    }
    return plat::windowExists(kViewerWindowTitle);
}

// Starts the viewer with the file on its command line. True when started.
bool startViewer(QWidget *parent)
{
    const QString program = programPath(kViewerProgram);
    const plat::StartResult r = plat::startProgram(program, {gViewerFile});
    gViewerLinkOpen = 0;
    if (r.code <= 31) {
        plat::messageBox(parent, QStringLiteral("Unable to load the Viewer!  ") + program,
                         QStringLiteral("Cannot find VIEWER."));
        return false;
    }
    g_viewerPid = r.pid;
    return true;
}

// The body of ShowInViewer; true when the file reached the viewer.
bool showInViewer(QWidget *parent);

// The body of SendFileToViewer; true when the file reached the viewer.
bool sendFileToViewer(QWidget *parent)
{
    plat::DdeLink *link = viewerLink();
    for (;;) {
        link->control()->setText(gViewerFile);
        ++g_handOver.pokes;
        const int err = link->linkPoke();
        if (err == plat::DdeOk)
            return true;
        // One hand-over never goes round for ever: at the bound nothing
        // more is shown.
        if (g_handOver.pokes >= kMaxPokes)
            return false;
        if (err == plat::DdeNoAppResponded) {
            gViewerLinkOpen = 0;
            // The viewer has gone: started again with the file, or its new
            // copy linked and sent to.
            return showInViewer(parent);
        }
        if (err != plat::DdeNoLink)
            return false;
        gViewerLinkOpen = 0;
        OpenViewerLink(parent);
    }
}

bool showInViewer(QWidget *parent)
{
    bool exists = plat::activateWindow(kViewerWindowTitle);
    plat::doEvents();
    if (!exists)
        exists = viewerWindowComing();
    if (!exists)
        return startViewer(parent);
    if (gViewerLinkOpen == 0)
        OpenViewerLink(parent);
    const bool sent = sendFileToViewer(parent);
    plat::activateWindow(kViewerWindowTitle);
    return sent;
}

class HandOverScope
{
public:
    HandOverScope()
    {
        if (g_handOver.depth++ == 0)
            g_handOver = HandOver {1, 0, false};
    }
    ~HandOverScope() { --g_handOver.depth; }
};

} // namespace

void ShowInViewer(QWidget *parent)
{
    HandOverScope scope;
    showInViewer(parent);
}

void OpenViewerLink(QWidget *parent)
{
    if (gViewerLinkOpen == 1)
        return;
    plat::DdeLink *link = viewerLink();
    link->setLinkMode(plat::LinkMode::None);
    plat::doEvents();
    link->setLinkTopic(kViewerTopic);
    plat::doEvents();
    link->setLinkItem(kViewerItem);
    plat::doEvents();
    const int err = link->setLinkMode(plat::LinkMode::Automatic);
    plat::doEvents();
    if (err != plat::DdeOk) {
        gViewerLinkOpen = 0;
        // The repairs of one hand-over would say it again each time.
        if (g_handOver.depth == 0 || !g_handOver.linkBoxShown) {
            g_handOver.linkBoxShown = true;
            plat::messageBox(
                parent,
                QStringLiteral("Cannot communicate with the Callora Viewer.  DDE Error: ")
                    + QString::number(err),
                QStringLiteral("Start DDE Link"));
        }
        return;
    }
    gViewerLinkOpen = 1;
}

void SendFileToViewer(QWidget *parent)
{
    HandOverScope scope;
    sendFileToViewer(parent);
}

void SetViewerStartWait(int ms)
{
    g_startWaitMs = ms;
}

qint64 ViewerProcessId()
{
    return g_viewerPid;
}
