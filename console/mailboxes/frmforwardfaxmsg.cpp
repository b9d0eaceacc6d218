/*
 * Lets the owner pick mailboxes and forwards the prepared message and/or fax to them one after the
 * other. cmdAdd_Click makes a single ForwardRun, calls serve for each selected mailbox with a
 * callback that updates the progress labels, and then queues the gathered notices in one step. A
 * failure at one mailbox is reported and the loop goes on with the next. The forwarding globals
 * carry the job in and done empties them on the way out, so they must be set anew before each
 * opening of the window.
 */
#include "frmforwardfaxmsg.h"

#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/script/scriptwidgets.h"
#include "forwardnotice.h"
#include "mailboxfiles.h"
#include "mailboxforward.h"
#include "mailboxglobals.h"
#include "mailboxwidgets.h"
#include "platform/messagebox.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kWidth = px(2160);
constexpr int kHeight = px(3900);
constexpr int kInner = kWidth - 12;
constexpr int kPanelHeight = px(615) + 10;
// The 18 is three gaps of 6: above the list panel, between it and the button panel, and below the
// button panel.
constexpr int kListHeight = kHeight - kPanelHeight - 18;
const QString kErrorTitle = QStringLiteral("Forwarding Error");

// A centred line of the progress display, shown only while forwarding.
QLabel *progressLabel(QWidget *parent, const QString &name, const QString &accessible, int top,
                      bool bordered)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setAccessibleDescription(accessible);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    if (bordered)
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // With the tops 14, 56, 90 and 132 the four rows end at 50, 82, 126 and 158, so they do not
    // overlap. A change of either height has to keep to these tops.
    l->setGeometry(6, top, kInner, bordered ? 26 : 36);
    l->hide();
    return l;
}
} // namespace

frmForwardFaxMsg::frmForwardFaxMsg(QWidget *parent) : QDialog(parent)
{
    setUpMailboxDialog(this, QStringLiteral("frmForwardFaxMsg"), QStringLiteral("Forwarding"),
                       QSize(kWidth, kHeight));

    pnlList = new QFrame(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    pnlList->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlList->setGeometry(6, 6, kInner, kListHeight);
    Label1 = captionLabel(pnlList, QStringLiteral("Mailboxes"), QRect(8, 4, kInner - 16, 18));
    Label1->setObjectName(QStringLiteral("Label1"));
    lstExistingFaxes = new QListWidget(pnlList);
    lstExistingFaxes->setObjectName(QStringLiteral("lstExistingFaxes"));
    lstExistingFaxes->setAccessibleName(QStringLiteral("Mailboxes to forward to"));
    // A click switches a row on or off without clearing the others, so several targets can be
    // picked without a modifier key.
    lstExistingFaxes->setSelectionMode(QAbstractItemView::MultiSelection);
    lstExistingFaxes->setGeometry(8, 24, kInner - 16, kListHeight - 66);
    Label1->setBuddy(lstExistingFaxes);
    cmdAll = new QPushButton(QStringLiteral("Select &All "), pnlList);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdAll->setAccessibleName(QStringLiteral("Select All"));
    // Enter in the list does not pick every mailbox.
    cmdAll->setAutoDefault(false);
    cmdAll->setGeometry(8, kListHeight - 36, kInner - 16, 28);

    // The progress display lies where the list panel is and shows when the
    // panel goes.
    lblMsgOrFax = progressLabel(this, QStringLiteral("lblMsgOrFax"),
                                QStringLiteral("What is being forwarded"), 14, false);
    lblMsgFaxName = progressLabel(this, QStringLiteral("lblMsgFaxName"),
                                  QStringLiteral("Name of what is being forwarded"), 56, true);
    Label3 = progressLabel(this, QStringLiteral("Label3"), QStringLiteral("to"), 90, false);
    Label3->setText(QStringLiteral("to"));
    lblMailbox = progressLabel(this, QStringLiteral("lblMailbox"),
                               QStringLiteral("Mailbox being forwarded to"), 132, true);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D2"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(6, kHeight - kPanelHeight - 6, kInner, kPanelHeight);
    cmdCancel = faceButton(panel, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdCancel->move(10, 5);
    cmdAdd = faceButton(panel, "cmdAdd", QStringLiteral("Forward to the selected mailboxes"),
                        ButtonFace::Forward);
    cmdAdd->move(kInner - 10 - cmdAdd->width(), 5);

    connect(cmdAll, &QPushButton::clicked, this, &frmForwardFaxMsg::cmdAll_Click);
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdAdd, &QToolButton::clicked, this, &frmForwardFaxMsg::cmdAdd_Click);
    load();
}

void frmForwardFaxMsg::load()
{
    lstExistingFaxes->clear();
    // The names come sorted without regard to case, and the list keeps them
    // so.
    lstExistingFaxes->addItems(ForwardTargets(gCurrentMailbox));
    // The first row becomes current for the keyboard but is not selected. Without NoUpdate the
    // first mailbox would be a target the owner never picked.
    if (lstExistingFaxes->count() > 0)
        lstExistingFaxes->setCurrentItem(lstExistingFaxes->item(0), QItemSelectionModel::NoUpdate);
}

void frmForwardFaxMsg::cmdAll_Click()
{
    lstExistingFaxes->selectAll();
}

// With no mailbox selected the loop serves nothing and the window simply closes.
void frmForwardFaxMsg::cmdAdd_Click()
{
    const ForwardItem item {gCurrentMailbox, gForwardMsgName, gForwardFaxName};
    // The two temporary names would mean nothing to the owner: an annotation is shown under a
    // fixed word, and a temporary copy under the name of the message it came from.
    QString shownName = gForwardMsgName;
    if (gForwardMsgName == kAnnotationTemp)
        shownName = QStringLiteral("ANNOTATION");
    else if (gForwardMsgName == kForwardTemp)
        shownName = gForwardMsgOrigName;

    // Made once, outside the loop, so that the notices for all the targets gather in one run.
    ForwardRun run(item);
    {
        // The inner block ends the busy pointer before the window is closed.
        BusyPointer busy(this);
        for (int i = 0; i < lstExistingFaxes->count(); ++i) {
            if (!lstExistingFaxes->item(i)->isSelected())
                continue;
            const QString target = lstExistingFaxes->item(i)->text();
            pnlList->hide();
            lblMsgOrFax->show();
            lblMsgFaxName->show();
            Label3->show();
            lblMailbox->show();
            // Set before the copy is tried, so it stands even when serve then fails.
            gMailboxesChanged = 1;
            const ForwardOutcome outcome = run.serve(target, [&](ForwardStage stage) {
                const bool message = stage == ForwardStage::Message;
                lblMsgOrFax->setText(message ? QStringLiteral("Forwarding the message")
                                             : QStringLiteral("Forwarding the fax"));
                lblMsgFaxName->setText(message ? shownName : gForwardFaxName);
                lblMailbox->setText(target);
                // Paints at once. An update() would wait for the event loop, which does not run
                // again while this loop is copying, and the labels would lag behind the work.
                repaint();
            });
            if (!outcome.ok)
                plat::messageBox(this, QStringLiteral("Error forwarding to mailbox - ") + target,
                                 kErrorTitle);
        }
        // Runs after the last target, also when some of them failed, so that the copies that did
        // succeed are still announced.
        if (!run.notices().isEmpty())
            ForwardDDEToEngine(run);
    }
    accept();
}

// A failure here does not undo the copies; the owner is only told that they will go no further.
// Success is silent.
void frmForwardFaxMsg::ForwardDDEToEngine(ForwardRun &run)
{
    if (run.queue())
        return;
    plat::messageBox(this,
                     QStringLiteral("The copies were made, but the notices for the engine could "
                                    "not be written into %1, so they will not be forwarded "
                                    "onwards.")
                         .arg(kForwardQueueFile),
                     kErrorTitle, plat::MsgIcon::Exclamation);
}

// Both accept and reject end here, and with them Escape and the close box, which makes this the
// one place to empty the globals. cmdAdd_Click calls accept last, because its progress callback
// still reads gForwardFaxName while the run is going.
void frmForwardFaxMsg::done(int result)
{
    // Nothing of this forward is left for a later one to carry, however the
    // window is left.
    gForwardMsgName.clear();
    gForwardMsgOrigName.clear();
    gForwardFaxName.clear();
    QDialog::done(result);
}

void RegisterForwardFaxMsgWindow()
{
    // The dialog lives on the stack of the opener, so its controls are gone once the opener
    // returns.
    RegisterWindowOpener(QStringLiteral("frmForwardFaxMsg"), [](QWidget *parent) {
        frmForwardFaxMsg w(parent);
        plat::execModal(&w);
    });
}
