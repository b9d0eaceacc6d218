#include "frmmbxmsgs.h"

#include "console/core/enginelink.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/core/startup.h"
#include "console/script/nodeopeners.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwidgets.h"
#include "frmforwardfaxmsg.h"
#include "frmforwardtimes.h"
#include "frmmsgfaxforwarding.h"
#include "frmplaymbxmsgs.h"
#include "frmviewmbxfaxes.h"
#include "frmvmbxoptions.h"
#include "mailboxforward.h"
#include "mailboxglobals.h"
#include "mailboxlist.h"
#include "mailboxwidgets.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "platform/windowbus.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kMailboxRole = Qt::UserRole + 1;

// The sorted list orders its lines without regard to case, as the
// forwarding list orders the same mailboxes ("lowbox" before "TEMPBOX").
class MailboxLineItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem &other) const override
    {
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};

// Accepts a single character from 1 to 8. The length is tested first, so an empty string never
// reaches at(0), and 00 or 900 fail on length.
bool isLineDigit(const QString &s)
{
    return s.size() == 1 && s.at(0) >= QLatin1Char('1') && s.at(0) <= QLatin1Char('8');
}

} // namespace

frmMBXMsgs::frmMBXMsgs(QWidget *parent) : QDialog(parent)
{
    setUpMailboxDialog(this, QStringLiteral("frmMBXMsgs"), QStringLiteral("Mailboxes"),
                       QSize(px(5370), px(3600)));
    plat::useButtonFace(this);

    const QFont fixed = MailboxListFont();
    const int cw = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('M'));

    Panel3D2 = new QFrame(this);
    Panel3D2->setObjectName(QStringLiteral("Panel3D2"));
    Panel3D2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const int listLeft = px(120);
    const int listTop = px(480);
    Panel3D2->setGeometry(listLeft, listTop, px(5370) - px(1200) - listLeft, px(3000));

    lstMailboxes = new QListWidget(Panel3D2);
    lstMailboxes->setObjectName(QStringLiteral("lstMailboxes"));
    lstMailboxes->setAccessibleName(QStringLiteral("Mailboxes"));
    lstMailboxes->setFont(fixed);
    lstMailboxes->setSortingEnabled(true);
    lstMailboxes->setGeometry(2, 2, Panel3D2->width() - 4, Panel3D2->height() - 4);

    // The heads stand over the columns of the line: the name, then the four
    // counts of five characters each.
    const int textLeft = listLeft + 2 + lstMailboxes->frameWidth() + 2;
    // A head must stay narrower than its five-character column, so the
    // heads take a smaller size of the list's font.
    QFont headFont = fixed;
    headFont.setPointSize(7);
    headFont.setBold(true);
    auto head = [&](const char *name, const QString &text, int column, int row) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(headFont);
        l->move(textLeft + column * cw, listTop - (2 - row) * 15);
        l->adjustSize();
        return l;
    };
    Label1 = head("Label1", QStringLiteral("Mailbox"), 0, 1);
    Label2 = head("Label2", QStringLiteral("Msgs"), 11, 1);
    Label3 = head("Label3", QStringLiteral("Faxes"), 16, 1);
    Label4 = head("Label4", QStringLiteral("Saved"), 21, 0);
    Label5 = head("Label5", QStringLiteral("Msgs"), 21, 1);
    Label6 = head("Label6", QStringLiteral("Saved"), 26, 0);
    Label7 = head("Label7", QStringLiteral("Faxes"), 26, 1);

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setGeometry(width() - px(1080), px(120), px(960), px(3360));
    cmdMsgs = faceButton(Panel3D1, "cmdMsgs", QStringLiteral("Messages"), ButtonFace::Messages);
    cmdFaxes = faceButton(Panel3D1, "cmdFaxes", QStringLiteral("Faxes"), ButtonFace::Faxes);
    cmdEdit
        = faceButton(Panel3D1, "cmdEdit", QStringLiteral("Edit Mailbox Options"), ButtonFace::Edit);
    cmdDelete
        = faceButton(Panel3D1, "cmdDelete", QStringLiteral("Delete Mailbox"), ButtonFace::Delete);
    cmdExit = faceButton(Panel3D1, "cmdExit", QStringLiteral("Exit"), ButtonFace::Exit);
    stackButtons(Panel3D1, {cmdMsgs, cmdFaxes, cmdEdit, cmdDelete, cmdExit}, px(90), px(645));

    // No control leads to the internet messages: the button lies below the
    // window's visible area, invisible.
    cmdInternet = new QPushButton(QStringLiteral("Internet"), this);
    cmdInternet->setObjectName(QStringLiteral("cmdInternet"));
    cmdInternet->setAutoDefault(false);
    cmdInternet->setGeometry(px(120), px(3700), px(1200), px(375));
    cmdInternet->setVisible(false);

    connect(cmdMsgs, &QToolButton::clicked, this, &frmMBXMsgs::cmdMsgs_Click);
    connect(cmdFaxes, &QToolButton::clicked, this, &frmMBXMsgs::cmdFaxes_Click);
    connect(cmdEdit, &QToolButton::clicked, this, &frmMBXMsgs::cmdEdit_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmMBXMsgs::cmdDelete_Click);
    connect(cmdExit, &QToolButton::clicked, this, [this] {
        setCursor(Qt::WaitCursor);
        reject();
    });
    connect(cmdInternet, &QPushButton::clicked, this, &frmMBXMsgs::cmdInternet_Click);

    gMailboxesChanged = 0;
    buildList();
    setCursor(Qt::ArrowCursor);
}

// A null item gives an empty name, so callers that must tell the two apart test the item
// themselves.
QString frmMBXMsgs::mailboxOf(const QListWidgetItem *item)
{
    return item ? item->data(kMailboxRole).toString() : QString();
}

void frmMBXMsgs::buildList()
{
    lstMailboxes->clear();
    // The sorted list places each line as it comes; adding them all at once
    // sorts once.
    lstMailboxes->setSortingEnabled(false);
    for (const MailboxListEntry &e : BuildMailboxList()) {
        auto *item = new MailboxLineItem(e.line);
        item->setData(kMailboxRole, e.mailbox);
        lstMailboxes->addItem(item);
    }
    lstMailboxes->sortItems();
    lstMailboxes->setSortingEnabled(true);
    if (lstMailboxes->count() > 0)
        lstMailboxes->setCurrentRow(0);
}

// Opens a window on the selected mailbox and, with refresh set, brings the list up to date once
// that window has closed. With no selection it does nothing.
void frmMBXMsgs::openMailboxWindow(const QString &window, const QString &caption, bool refresh)
{
    QListWidgetItem *item = lstMailboxes->currentItem();
    if (!item)
        return;
    BusyPointer busy(this);
    // The opened window takes its mailbox from this global while it is being built, so it must be
    // set before OpenWindow().
    gSelectedMailbox = mailboxOf(item);
    OpenWindow(window, this, caption);
    if (!refresh)
        return;
    if (gMailboxesChanged == 1) {
        // A forward touched other mailboxes: every line may have changed.
        gMailboxesChanged = 0;
        // repaint() draws at once, so the area the closed window covered is restored before the
        // list is built again.
        repaint();
        buildList();
        return;
    }
    // The window may have been left some other way than by its own close;
    // look the line up again rather than trust the pointer.
    for (int i = 0; i < lstMailboxes->count(); ++i) {
        QListWidgetItem *it = lstMailboxes->item(i);
        if (mailboxOf(it) == gSelectedMailbox) {
            // Sorting is on, so a new text may move the line to another row. The line is therefore
            // selected through its pointer, not through i. If the mailbox is no longer listed, the
            // loop ends without a change.
            it->setText(BuildMailboxLine(gSelectedMailbox));
            lstMailboxes->setCurrentItem(it);
            break;
        }
    }
}

void frmMBXMsgs::cmdMsgs_Click()
{
    openMailboxWindow(QStringLiteral("frmPlayMBXMsgs"), QStringLiteral("Mailbox Messages"), true);
}

void frmMBXMsgs::cmdFaxes_Click()
{
    openMailboxWindow(QStringLiteral("frmViewMBXFaxes"), QStringLiteral("Mailbox Faxes"), true);
}

void frmMBXMsgs::cmdInternet_Click()
{
    // No refresh: the line has no count for internet messages.
    openMailboxWindow(QStringLiteral("frmInet"), QStringLiteral("Internet Messages"), false);
}

// Hands the name straight to the options window, without setting gSelectedMailbox, and leaves the
// line as it is afterwards.
void frmMBXMsgs::cmdEdit_Click()
{
    QListWidgetItem *item = lstMailboxes->currentItem();
    if (!item)
        return;
    BusyPointer busy(this);
    OpenVoiceMailboxOptions(this, mailboxOf(item));
}

// Refuses PUBLIC and any mailbox the current script uses, asks, and then removes the files and the
// line. Nothing is deleted before the user has answered yes.
void frmMBXMsgs::cmdDelete_Click()
{
    BusyPointer busy(this);
    const int index = lstMailboxes->currentRow();
    QListWidgetItem *item = lstMailboxes->currentItem();
    if (lstMailboxes->count() == 0 || !item) {
        plat::messageBox(this, QStringLiteral("There are no mailboxes to delete."),
                         QStringLiteral("Delete Mailbox"));
        return;
    }
    gCurrentMailbox = mailboxOf(item);
    // The local copy keeps the name fixed through the message boxes and the removal, whatever
    // happens to the global meanwhile.
    const QString mailbox = gCurrentMailbox;
    if (mailbox == QLatin1String("PUBLIC")) {
        plat::messageBox(this, QStringLiteral("The PUBLIC mailbox cannot be deleted."),
                         QStringLiteral("Delete Maibox"));
        return;
    }
    // Entries count from 1 and the first empty one ends the search: with entries 1 to 3 filled,
    // the loop stops at 4.
    for (int i = 1; !gScriptMailboxes.entry(i).isEmpty(); ++i) {
        if (gScriptMailboxes.entry(i) == mailbox) {
            plat::messageBox(this,
                             QStringLiteral("This Mailbox is being used in the current script.  "
                                            "Please\nremove it from the script and then delete "
                                            "it."),
                             QStringLiteral("Delete Mailbox"));
            return;
        }
    }
    const QString question = QStringLiteral("You are about to delete the mailbox ") + mailbox
        + QStringLiteral(".\n\n") + QString(20, QLatin1Char(' ')) + QStringLiteral("Continue?");
    if (plat::ask(this, question, QStringLiteral("Deleting Mailbox")) != plat::MsgYes)
        return;

    // Three outcomes matter here: NotRemoved keeps the line, KeyNotRemoved drops it with a
    // warning, and anything else drops it silently.
    const MailboxRemoval removal = RemoveMailbox(mailbox);
    if (removal == MailboxRemoval::NotRemoved) {
        // The line stays, with what the mailbox holds now.
        item->setText(BuildMailboxLine(mailbox));
        plat::messageBox(this,
                         QStringLiteral("The mailbox ") + mailbox
                             + QStringLiteral(" could not be deleted completely."),
                         QStringLiteral("Deleting Mailbox"), plat::MsgIcon::Exclamation);
        return;
    }
    // takeItem() hands ownership to the caller, so the item must be deleted here. The pointer item
    // is invalid from this point on.
    delete lstMailboxes->takeItem(index);
    // Selects the line above the deleted one: deleting row 3 selects row 2, and deleting row 0
    // selects the new first line.
    if (lstMailboxes->count() > 0)
        lstMailboxes->setCurrentRow(index == 0 ? 0 : index - 1);
    if (removal == MailboxRemoval::KeyNotRemoved)
        plat::messageBox(this,
                         QStringLiteral("The mailbox ") + mailbox
                             + QStringLiteral(" was deleted, but its entry could not be removed "
                                              "from MBXVCTRS.CFG."),
                         QStringLiteral("Deleting Mailbox"), plat::MsgIcon::Exclamation);
}

// Every way of closing the dialog through accept() or reject() passes here, so the line is
// released whether or not Exit was used.
void frmMBXMsgs::done(int result)
{
    releaseLine();
    setCursor(Qt::ArrowCursor);
    QDialog::done(result);
}

// Does nothing when the engine's window does not exist, and then leaves gVoiceModeState as it was
// too.
void frmMBXMsgs::releaseLine()
{
    if (!plat::windowExists(kEngineWindowTitle))
        return;
    plat::activateWindow(kEngineWindowTitle);
    // Only a line the messages window played on is released; "00" or "900"
    // would reach the engine as a command for no line.
    if (isLineDigit(gLocalChannel)) {
        gSendingToEngine = 1;
        EngineConversation::instance().text1()->setText(gLocalChannel + QStringLiteral("00"));
        PokeEngine();
        // The engine does not answer a release: its next text is a reply.
        gSendingToEngine = 0;
    }
    // Reset even when no line was released, as long as the engine is there.
    gVoiceModeState = 0;
}

void RegisterMailboxWindows()
{
    RegisterWindowOpener(QStringLiteral("frmMBXMsgs"), [](QWidget *parent) {
        frmMBXMsgs w(parent);
        plat::execModal(&w);
    });
    RegisterMailboxOptionsWindows();
    RegisterMessageWindows();
    RegisterForwardTimesWindow();
    RegisterMsgFaxForwardingWindow();
    RegisterMailboxFaxesWindow();
    RegisterForwardFaxMsgWindow();
    SetStartupRecovery([] { RecoverForwarding(); });
}
