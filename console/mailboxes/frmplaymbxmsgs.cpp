#include "frmplaymbxmsgs.h"

#include "console/core/enginelink.h"
#include "console/core/globals.h"
#include "console/core/linehardware.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/core/setupwidgets.h"
#include "console/core/viewerlink.h"
#include "console/script/messagecomment.h"
#include "console/script/scriptwidgets.h"
#include "frminet.h"
#include "mailboxfiles.h"
#include "mailboxglobals.h"
#include "mailboxmessages.h"
#include "mailboxwidgets.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Holds with each list line whether its message has a fax. fillList() sets it, and view, save,
// delete and forward read it without searching the folder again.
constexpr int kFaxRole = Qt::UserRole + 2;

} // namespace

frmPlayMBXMsgs::frmPlayMBXMsgs(QWidget *parent)
    : MailboxItemsWindow(parent, QStringLiteral("Messages"), kNewMessagePattern,
                         kSavedMessagePattern)
{
    // The caption is the view's: set when the list is loaded.
    setUpMailboxDialog(this, QStringLiteral("frmPlayMBXMsgs"), QString(),
                       QSize(px(6750), px(5265)));
    PaintDesignedGrey(this);

    lstMessages = new QListWidget(this);
    lstMessages->setObjectName(QStringLiteral("lstMessages"));
    lstMessages->setAccessibleName(QStringLiteral("Messages"));
    lstMessages->setFont(MailboxListFont());
    lstMessages->setSortingEnabled(true);
    lstMessages->setGeometry(8, 24, 364, 148);
    const int textLeft = 8 + lstMessages->frameWidth() + 2;
    Label1 = columnHeading("Label1", QStringLiteral("Filename"), textLeft, 0);
    lblDate = columnHeading("lblDate", QStringLiteral("Date"), textLeft, 14);
    Label3 = columnHeading("Label3", QStringLiteral("Time"), textLeft, 24);
    Label2 = columnHeading("Label2", QStringLiteral("Secs"), textLeft, 32);
    Label4 = columnHeading("Label4", QStringLiteral("Fax"), textLeft, 37);

    SSFrame1 = new QGroupBox(QStringLiteral("Channel"), this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->setGeometry(8, 176, 364, 42);
    for (int n = 1; n <= 8; ++n) {
        optChan[n] = new QRadioButton(QString::number(n), SSFrame1);
        optChan[n]->setObjectName(QStringLiteral("optChan%1").arg(n));
        optChan[n]->setAccessibleName(QStringLiteral("Channel %1").arg(n));
        optChan[n]->setGeometry(10 + (n - 1) * 44, 16, 40, 20);
        connect(optChan[n], &QRadioButton::toggled, this, [n](bool on) {
            if (on)
                gLocalChannel = QString::number(n);
        });
    }

    const StatusPanel status = makeStatusPanel(this);
    pnlStatus = status.panel;
    lblStatus1 = status.line1;
    lblStatus2 = status.line2;
    cmdButton = status.button;
    pnlStatus->setGeometry(8, 176, 364, 42);
    lblStatus1->setGeometry(4, 3, 270, 18);
    lblStatus2->setGeometry(4, 21, 270, 18);
    cmdButton->setGeometry(280, 9, 78, 24);
    pnlStatus->hide();

    Panel3D2 = makeFramePanel(this, "Panel3D2");
    Panel3D2->setGeometry(8, 222, 150, 76);
    Panel3D2->setMouseTracking(true);
    Panel3D2->installEventFilter(this);
    cmdPrevious = MessageButton(Panel3D2, "cmdPrevious", QStringLiteral("Play Previous Message"),
                                MessagePicture::Previous);
    cmdPlay
        = MessageButton(Panel3D2, "cmdPlay", QStringLiteral("Play Message"), MessagePicture::Play);
    cmdNext = MessageButton(Panel3D2, "cmdNext", QStringLiteral("Play Next Message"),
                            MessagePicture::Next);
    int x = 8;
    for (QToolButton *b : {cmdPrevious, cmdPlay, cmdNext}) {
        b->move(x, 6);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        x += 47;
    }
    pnlPRButton = new QLabel(Panel3D2);
    pnlPRButton->setObjectName(QStringLiteral("pnlPRButton"));
    pnlPRButton->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlPRButton->setAlignment(Qt::AlignCenter);
    pnlPRButton->setGeometry(4, 52, 142, 20);

    pnlNotes = makeFramePanel(this, "pnlNotes");
    pnlNotes->setGeometry(164, 222, 208, 122);
    txtComments = CommentPane(pnlNotes, QRect(4, 22, 200, 96), &Label5);

    // The link log and its clear button, and a box nothing uses: never
    // shown, never in the Tab order.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFocusPolicy(Qt::NoFocus);
    List1->hide();
    Command1 = new QPushButton(QStringLiteral("clear"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->setFocusPolicy(Qt::NoFocus);
    Command1->hide();
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->hide();
    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setSingleShot(true);

    Panel3D1 = makeFramePanel(this, "Panel3D1");
    Panel3D1->setGeometry(width() - 64, 4, 58, height() - 8);
    cmdWhichMsgs = MessageButton(Panel3D1, "cmdWhichMsgs", QStringLiteral("Show Saved Messages"),
                                 MessagePicture::SavedMessages);
    cmdForward = MessageButton(Panel3D1, "cmdForward", QStringLiteral("Forward Message"),
                               MessagePicture::Forward);
    cmdStore
        = MessageButton(Panel3D1, "cmdStore", QStringLiteral("Save Message"), MessagePicture::Save);
    cmdView = MessageButton(Panel3D1, "cmdView", QStringLiteral("View Fax"), MessagePicture::View);
    cmdDelete = MessageButton(Panel3D1, "cmdDelete", QStringLiteral("Delete Message"),
                              MessagePicture::Delete);
    cmdNew = MessageButton(Panel3D1, "cmdNew", QStringLiteral("Record New Message"),
                           MessagePicture::RecordNew);
    cmdPlayOptions = MessageButton(Panel3D1, "cmdPlayOptions", QStringLiteral("Play Options"),
                                   MessagePicture::PlayOptions);
    cmdExit = MessageButton(Panel3D1, "cmdExit", QStringLiteral("Exit"), MessagePicture::Exit);
    stackButtons(
        Panel3D1,
        {cmdWhichMsgs, cmdForward, cmdStore, cmdView, cmdDelete, cmdNew, cmdPlayOptions, cmdExit},
        2, 42);
    setPicture(cmdView, MessagePicture::View, false);
    showIdleButtons();

    keepComments(lstMessages, txtComments,
                 [](const QListWidgetItem *item) { return MessageCommentName(messageOf(item)); });
    setSwitch(cmdWhichMsgs,
              {{cmdStore, MessagePicture::Save}, {cmdNew, MessagePicture::RecordNew}});
    connect(cmdWhichMsgs, &QToolButton::clicked, this, &frmPlayMBXMsgs::switchItems);
    connect(cmdNew, &QToolButton::clicked, this, &frmPlayMBXMsgs::cmdNew_Click);
    connect(cmdStore, &QToolButton::clicked, this, &frmPlayMBXMsgs::cmdStore_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmPlayMBXMsgs::cmdDelete_Click);
    connect(cmdView, &QToolButton::clicked, this, &frmPlayMBXMsgs::cmdView_Click);
    connect(cmdForward, &QToolButton::clicked, this, &frmPlayMBXMsgs::cmdForward_Click);
    connect(cmdPlayOptions, &QToolButton::clicked, this, [this] {
        BusyPointer busy(this);
        OpenWindow(QStringLiteral("frmPlayOptions"), this);
    });
    connect(cmdExit, &QToolButton::clicked, this, &frmPlayMBXMsgs::cmdExit_Click);
    connect(cmdPlay, &QToolButton::clicked, this, [this] { playStep(0); });
    connect(cmdNext, &QToolButton::clicked, this, [this] { playStep(1); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { playStep(-1); });
    connect(cmdButton, &QPushButton::clicked, this, &frmPlayMBXMsgs::cmdButton_Click);
    connect(Command1, &QPushButton::clicked, List1, &QListWidget::clear);
    connect(tmrTimer, &QTimer::timeout, this, &frmPlayMBXMsgs::tmrTimer_Timer);
    connect(&EngineConversation::instance(), &EngineConversation::linkClosed, this,
            &frmPlayMBXMsgs::engineGone);

    // Load.
    const int line = ReadConsoleLine();
    optChan[line >= 1 && line <= 8 ? line : 1]->setChecked(true);
    gLocalChannel = QString::number(line >= 1 && line <= 8 ? line : 1);
    showItems(true);
    setCursor(Qt::ArrowCursor);
}

// The global view and log pointers must not outlive this window and its List1. They are cleared
// only if they still point here, so a registration made by another window stays.
frmPlayMBXMsgs::~frmPlayMBXMsgs()
{
    if (CurrentMailboxPlayerView() == this)
        SetMailboxPlayerView(nullptr);
    if (EngineConversation::instance().mailboxLog() == List1)
        EngineConversation::instance().setMailboxLog(nullptr);
}

void frmPlayMBXMsgs::setPicture(QToolButton *button, MessagePicture which, bool on)
{
    SetMessagePicture(button, which, on);
}

// ---------------------------------------------------------------- the list

void frmPlayMBXMsgs::fillList(const QString &pattern)
{
    const QList<MessageListEntry> entries = MessageListEntries(folder(), pattern);
    // Lines are added to what the list already holds, and a pattern without a match changes
    // nothing. cmdNew_Click() uses this to add a single message.
    if (entries.isEmpty())
        return;
    // Keeps the list's signals quiet to the end of the function, so neither the new lines nor the
    // first selection set off a handler halfway through the filling.
    const QSignalBlocker block(lstMessages);
    for (const MessageListEntry &e : entries) {
        QListWidgetItem *item = newLine(e.line, e.file);
        item->setData(kFaxRole, e.hasFax);
        lstMessages->addItem(item);
    }
    // A selection that already exists is kept; only a list without one gets its first line
    // selected.
    if (lstMessages->currentRow() < 0)
        lstMessages->setCurrentRow(0);
}

void frmPlayMBXMsgs::selectionMoved()
{
    lstMessages_Click();
}

void frmPlayMBXMsgs::lstMessages_Click()
{
    // While the comment keeper is restoring, this handler is reached again through the selection;
    // acting then would handle the same move twice.
    if (mComments->restoring())
        return;
    mComments->follow();
    const QListWidgetItem *item = lstMessages->currentItem();
    // With no current line the condition is false, so an empty list also turns View off.
    setPicture(cmdView, MessagePicture::View, item && item->data(kFaxRole).toBool());
}

// ---------------------------------------------------------------- new, save, delete, view

void frmPlayMBXMsgs::cmdNew_Click()
{
    const QString title = QStringLiteral("Record New Message");
    QString number;
    // Without a number there is no file name, so nothing is recorded.
    if (!takeNumber(&number, title))
        return;
    gMessageFolder = folder();
    // The number is the file's extension: a number of 012 gives VOICEMSG.012.
    gMessageFileName = QStringLiteral("VOICEMSG.") + number;
    gNoExtensionsButton = 1;
    // The Play/Record window records on its own panel, not on the player's.
    gMailboxPlayerMode = 0;
    {
        BusyPointer busy(this);
        ShowPlayRecord(this);
    }
    // The folder decides whether something was recorded. An empty result means the user left
    // without recording, and the number then stays unused for the next try. The name found is the
    // one on disk, whatever its case.
    const QString recorded = plat::findNoCase(gMessageFolder, gMessageFileName);
    if (recorded.isEmpty())
        return;
    advanceNumber(number, title);
    // The file name itself serves as the pattern, so only the new message's line is added.
    fillList(recorded);
    // The list sorts itself, so the new line can stand anywhere and is looked up by its file name.
    for (int i = 0; i < lstMessages->count(); ++i) {
        if (messageOf(lstMessages->item(i)) == recorded)
            lstMessages->setCurrentRow(i);
    }
}

void frmPlayMBXMsgs::cmdStore_Click()
{
    const QString title = QStringLiteral("Save Message");
    QListWidgetItem *item = selectedOrSay(QStringLiteral("There are no messages to save."), title);
    if (!item)
        return;
    // The comment is settled before the message is touched; if that fails, the message stays where
    // it is.
    if (!mComments->saveIfChanged())
        return;
    const int index = lstMessages->currentRow();
    // Row and name are taken before the change, because saveEnded() needs both to update the list
    // and to word its report.
    const QString file = messageOf(item);
    QString detail;
    const MessageChange saved
        = SaveMailboxMessage(folder(), file, item->data(kFaxRole).toBool(), &detail);
    saveEnded(saved, index, QStringLiteral("message ") + file, detail, title);
}

void frmPlayMBXMsgs::cmdDelete_Click()
{
    BusyPointer busy(this);
    QListWidgetItem *item = selectedToDelete(
        QStringLiteral("There are no messages to delete."), QStringLiteral("Delete Message"),
        QStringLiteral("Deleting mailbox message.  Continue?"), QStringLiteral("Deleting Message"));
    if (!item)
        return;
    const int index = lstMessages->currentRow();
    // Copied out of the line because the name is still needed for a report after the line has been
    // removed.
    const QString file = messageOf(item);
    const bool fax = item->data(kFaxRole).toBool();
    QString detail;
    // Any result but Done can mean that part of the work was carried out. The folder is therefore
    // asked: the line goes if the message file is gone and stays if it is still there, and the
    // failure is reported either way.
    if (DeleteMailboxMessage(folder(), file, &detail) != MessageChange::Done) {
        if (!plat::fileExistsNoCase(folder(), file)) {
            // The message is gone, only its comment stayed.
            removeSelectedLine(index);
        }
        plat::messageBox(this,
                         QStringLiteral("The message ") + file
                             + QStringLiteral(" could not be deleted completely."),
                         QStringLiteral("Delete Message"), plat::MsgIcon::Exclamation);
        return;
    }
    mComments->clear();
    // The order of the conditions matters: the question is put only for a message with a fax, and
    // the fax is deleted only on Yes. After No, or a complete deletion, control falls through to
    // the last line. The message itself is already gone, so its line is removed in each case.
    if (fax
        && plat::ask(this, QStringLiteral("This message has a fax attached.  Delete the fax also?"),
                     QStringLiteral("Attached Fax"))
            == plat::MsgYes
        && DeleteMessageFax(folder(), file, &detail) != MessageChange::Done) {
        removeSelectedLine(index);
        plat::messageBox(this,
                         QStringLiteral("The fax of the message ") + file
                             + QStringLiteral(" could not be deleted completely."),
                         QStringLiteral("Attached Fax"), plat::MsgIcon::Exclamation);
        return;
    }
    removeSelectedLine(index);
}

void frmPlayMBXMsgs::cmdView_Click()
{
    QListWidgetItem *item = lstMessages->currentItem();
    // The fax flag is tested here again, so without a selected fax message gViewerFile keeps its
    // value and no viewer is opened.
    if (!item || !item->data(kFaxRole).toBool())
        return;
    BusyPointer busy(this);
    const QString base = MessageFaxBase(messageOf(item));
    // The viewer gets one string: the path of the .001 file, a blank, and 1 for the new messages
    // or 3 for the saved ones.
    gViewerFile = plat::joinPath(folder(), base + QStringLiteral(".001"))
        + (showingNew() ? QStringLiteral(" 1") : QStringLiteral(" 3"));
    ShowInViewer(this);
}

// ---------------------------------------------------------------- forward

void frmPlayMBXMsgs::cmdForward_Click()
{
    if (const QListWidgetItem *item = selectedOrSay(
            QStringLiteral("There are no messages to Forward."), QStringLiteral("Forward Message")))
        forwardMessage(messageOf(item), item->data(kFaxRole).toBool());
    // Runs on every way out: after forwarding, after a failed annotation and when no message was
    // selected.
    EndForward();
    setCursor(Qt::ArrowCursor);
}

bool frmPlayMBXMsgs::forwardMessage(const QString &message, bool hasFax)
{
    const QString title = QStringLiteral("Add Annotation");
    // With the player not in use, voice mode counts as not set up. cmdPlay_Click() reads this 0 as
    // the need to initialize before playing.
    if (gMailboxPlayerMode == 0)
        gVoiceModeState = 0;
    // Starts from the plain message and empties the other two names, so nothing from an earlier
    // forward is carried along.
    gForwardMsgName = message;
    gForwardMsgOrigName.clear();
    gForwardFaxName.clear();
    const QString dir = folder();
    if (plat::ask(this, QStringLiteral("Do you want to attach a voice annotation to this message?"),
                  title)
        == plat::MsgYes) {
        const Annotation annotation = RecordForwardAnnotation(this, dir, title);
        // Three outcomes are told apart: a failure ends the forward, a recording is joined with
        // the message, and anything else lets the user choose to go on with the plain message.
        if (annotation == Annotation::Failed)
            return false;
        if (annotation == Annotation::Recorded) {
            const bool joined = BuildForwardMessage(dir, message);
            // The annotation's own file is no longer needed once the joining was tried, whether it
            // worked or not. After a failed joining the half-made kForwardTemp is removed too.
            RemoveMailboxFile(dir, kAnnotationTemp);
            if (!joined) {
                RemoveMailboxFile(dir, kForwardTemp);
                plat::messageBox(this,
                                 QStringLiteral("The annotated message could not be "
                                                "written into ")
                                     + kForwardTemp + QLatin1Char('.'),
                                 title, plat::MsgIcon::Exclamation);
                return false;
            }
            // gForwardMsgName now names the temporary file, so the message's real name has to be
            // kept separately.
            gForwardMsgOrigName = message;
            gForwardMsgName = kForwardTemp;
        } else if (plat::ask(this,
                             QStringLiteral("A voice annotation was NOT recorded.  Do you want to "
                                            "continue forwarding this message?"),
                             title)
                   != plat::MsgYes) {
            return false;
        }
    }
    // Built from the message's own name and not from gForwardMsgName, which may be the temporary
    // file by now.
    if (hasFax)
        gForwardFaxName = MessageFaxBase(message);
    openForwarding();
    // Must wait until openForwarding() has returned, since the name handed over may be that of
    // kForwardTemp. Both removals also run when no annotation was made.
    RemoveMailboxFile(dir, kForwardTemp);
    RemoveMailboxFile(dir, kAnnotationTemp);
    return true;
}

// ---------------------------------------------------------------- exit

void frmPlayMBXMsgs::cmdExit_Click()
{
    // Stays 9 when no channel is checked; reading 9 back selects channel 1.
    int line = 9;
    for (int n = 1; n <= 8; ++n) {
        if (optChan[n]->isChecked()) {
            line = n;
            break;
        }
    }
    // A failed write is reported but doesn't keep the window open.
    if (!WriteConsoleLine(line))
        plat::messageBox(
            this, QStringLiteral("The line could not be stored in ") + kComDat + QLatin1Char('.'),
            QStringLiteral("Mailbox Messages"), plat::MsgIcon::Exclamation);
    setCursor(Qt::WaitCursor);
    accept();
}

void frmPlayMBXMsgs::unload()
{
    // Gives the shared player state back, so that the next window starts without a player and with
    // the extensions button allowed again.
    gMailboxPlayerMode = 0;
    gNoExtensionsButton = 0;
    tmrTimer->stop();
    // Once these are withdrawn, the same tests in the destructor find nothing left to do.
    if (CurrentMailboxPlayerView() == this)
        SetMailboxPlayerView(nullptr);
    if (EngineConversation::instance().mailboxLog() == List1)
        EngineConversation::instance().setMailboxLog(nullptr);
}

// ---------------------------------------------------------------- the player

bool frmPlayMBXMsgs::eventFilter(QObject *watched, QEvent *event)
{
    // Writes the hint for the button under the mouse. The text is cleared only when the mouse
    // moves over a free part of the panel, and the position is in the panel's coordinates because
    // the panel is the watched widget there.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (watched == cmdPlay)
            pnlPRButton->setText(QStringLiteral("Play Message"));
        else if (watched == cmdNext)
            pnlPRButton->setText(QStringLiteral("Play Next Message"));
        else if (watched == cmdPrevious)
            pnlPRButton->setText(QStringLiteral("Play Previous Message"));
        else if (watched == Panel3D2
                 && event->type() == QEvent::MouseMove
                 // A move over a button reaches the panel too.
                 && !Panel3D2->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            pnlPRButton->clear();
    }
    // Nothing is swallowed here; the buttons still react, and the base class sees each event.
    return MailboxItemsWindow::eventFilter(watched, event);
}

void frmPlayMBXMsgs::playStep(int step)
{
    if (lstMessages->count() == 0) {
        plat::messageBox(this, QStringLiteral("There are no messages to play."),
                         QStringLiteral("Play Message"));
        return;
    }
    const int row = lstMessages->currentRow();
    // At either end of the list the selection stays, and the same message is played again: Next on
    // row 2 of three messages plays row 2.
    if (step > 0 && row < lstMessages->count() - 1)
        lstMessages->setCurrentRow(row + 1);
    else if (step < 0 && row > 0)
        lstMessages->setCurrentRow(row - 1);
    cmdPlay_Click();
}

void frmPlayMBXMsgs::cmdPlay_Click()
{
    QListWidgetItem *item = lstMessages->currentItem();
    if (!item) {
        plat::messageBox(this, QStringLiteral("There are no messages to play."),
                         QStringLiteral("Play Message"));
        return;
    }
    LoadPlayRecordHidden();
    gNoExtensionsButton = 1;
    gMailboxPlayerMode = 1;
    // Registered before the engine is started, because the start lets events run and reports
    // should already find this window and its log.
    SetMailboxPlayerView(this);
    EngineConversation::instance().setMailboxLog(List1);
    gMessageFolder = folder();
    gMessageFileName = messageOf(item);
    // The list may be older than the folder, so the file is looked for again. Leaving here is
    // harmless for the buttons, which haven't been disabled yet.
    if (!plat::dirFiles(gMessageFolder, gMessageFileName).contains(gMessageFileName)) {
        plat::messageBox(this,
                         QStringLiteral("The message file ") + gMessageFileName
                             + QStringLiteral(" does not exist."),
                         QStringLiteral("Play Message"));
        return;
    }
    // Disabled before the engine is started (which lets events run), so a
    // second press cannot start a second play.
    setPlayButtonsEnabled(false);
    StartEngineLink();
    // A result of 31 or less counts as a failed start. The play buttons were disabled just above
    // and must be enabled again before leaving.
    if (gEngineStartResult <= 31) {
        showIdleButtons();
        return;
    }
    setStatusColour(Qt::black);
    pnlStatus->show();
    // Until playing begins the panel's button cancels, which is action 4 in cmdButton_Click().
    gMailboxButtonAction = 4;
    // Voice mode is already set up, so the initialization is skipped: action 1 is armed and the
    // button is pressed from code, which starts the play at once.
    if (gVoiceModeState != 0) {
        gMailboxButtonAction = 1;
        cmdButton->show();
        cmdButton_Click();
    } else {
        gMailboxStatus1 = QStringLiteral("PLEASE WAIT");
        gMailboxStatus2 = QStringLiteral("Initializing Voice Mode");
        showStatus(gMailboxStatus1, gMailboxStatus2);
        cmdButton->setText(QStringLiteral("&Cancel"));
        cmdButton->show();
        // Set before the command goes out, because sendToEngine() lets events run and their
        // handlers may look at this state.
        gVoiceModeState = 1;
        sendToEngine(EngineCommand(gLocalChannel, QStringLiteral("01")));
    }
    gSendingToEngine = 0;
}

void frmPlayMBXMsgs::sendToEngine(const QString &command)
{
    // Hands one command to the engine through the conversation's text box. Events run both at the
    // start and at the end, so a click or an engine report can be handled inside this call.
    // Callers therefore set action, caption and status texts first.
    mLastCommand = command;
    plat::doEvents();
    // Marks the change of the box as our own, so that it isn't taken for an answer from the
    // engine.
    gSendingToEngine = 1;
    EngineConversation::instance().text1()->setText(command);
    PokeEngine();
    // The same text as the box held raised no change: the flag would
    // swallow the engine's answer.
    gSendingToEngine = 0;
    plat::doEvents();
}

// One button serves the whole play, and gMailboxButtonAction says what a press means: 1 and 2
// start the play, 3 stops it, 4 cancels and resets the modem, 5 only closes the panel. An ordinary
// play that the user stops goes from 1 to 3 to 5, and the next press closes the panel.
void frmPlayMBXMsgs::cmdButton_Click()
{
    tmrTimer->stop();
    setStatusColour(Qt::black);
    switch (gMailboxButtonAction) {
    case 1:
    case 2: // the player only plays: a record start is never armed here
        gMailboxStatus2 = QStringLiteral("Playing ") + gMessageFileName;
        gMailboxStatus1.clear();
        // The next press must mean Stop before the play command is sent, since that press can
        // arrive while the command is still being sent.
        gMailboxButtonAction = 3;
        cmdButton->setText(QStringLiteral("&Stop"));
        showStatus(gMailboxStatus1, gMailboxStatus2);
        sendToEngine(
            EnginePlayCommand(gLocalChannel, gVoiceConfig, gMessageFolder, gMessageFileName));
        break;
    case 3:
        gMailboxStatus1 = QStringLiteral("Please Wait");
        gMailboxStatus2 = QStringLiteral("Resetting Modem.");
        // The reset is under way from here, so another press only closes the panel and doesn't
        // send 99 a second time.
        gMailboxButtonAction = 5;
        cmdButton->setText(QStringLiteral("E&xit"));
        showStatus(gMailboxStatus1, gMailboxStatus2);
        sendToEngine(EngineCommand(gLocalChannel, QStringLiteral("99")));
        cmdButton->show();
        break;
    case 4:
        // The panel is hidden before the reset is sent; a late timeout or a closed link then finds
        // it hidden and shows no error.
        pnlStatus->hide();
        cmdButton->hide();
        showIdleButtons();
        sendToEngine(EngineCommand(gLocalChannel, QStringLiteral("99")));
        break;
    case 5:
        // Nothing is sent here: either the reset has already gone out or the engine is no longer
        // there.
        pnlStatus->hide();
        cmdButton->hide();
        showIdleButtons();
        break;
    default:
        break;
    }
    // Written again from the globals, because events handled during sendToEngine() may have
    // changed them.
    showStatus(gMailboxStatus1, gMailboxStatus2);
    gSendingToEngine = 0;
}

void frmPlayMBXMsgs::setStatusColour(const QColor &colour)
{
    for (QLabel *l : {lblStatus1, lblStatus2})
        setTextColour(l, colour);
}

void frmPlayMBXMsgs::setPlayButtonsEnabled(bool enabled)
{
    setPicture(cmdPlay, MessagePicture::Play, enabled);
    setPicture(cmdNext, MessagePicture::Next, enabled);
    setPicture(cmdPrevious, MessagePicture::Previous, enabled);
}

void frmPlayMBXMsgs::tmrTimer_Timer()
{
    tmrTimer->stop();
    // A reset whose panel has been closed is no longer watched.
    if (pnlStatus->isHidden())
        return;
    // Only the labels are changed, not gMailboxStatus1 and gMailboxStatus2, so the error stays
    // until the next showStatus().
    setStatusColour(Qt::red);
    lblStatus1->setText(QStringLiteral("ERROR - Timed Out"));
    lblStatus2->setText(QStringLiteral("While Resetting Modem"));
    cmdButton->setText(QStringLiteral("&Continue"));
    cmdButton->show();
    // Continue works like Cancel: it closes the panel, enables the play buttons and sends the
    // reset once more.
    gMailboxButtonAction = 4;
}

void frmPlayMBXMsgs::engineGone()
{
    // A play whose engine has gone never reports its end: say so, and let
    // Continue close the panel without sending anything.
    if (pnlStatus->isHidden())
        return;
    tmrTimer->stop();
    // The voice mode ended with the engine, so the next play has to initialize it again.
    gVoiceModeState = 0;
    gMailboxStatus1 = QStringLiteral("Cannot continue.");
    gMailboxStatus2 = QStringLiteral("The engine does not answer.");
    // Action 5 and not 4, because 4 would send a reset to an engine that is gone.
    gMailboxButtonAction = 5;
    showStatus(gMailboxStatus1, gMailboxStatus2);
    cmdButton->setText(QStringLiteral("&Continue"));
    cmdButton->show();
}

void frmPlayMBXMsgs::setTimerEnabled(bool enabled)
{
    // The length of the wait is asked for at each start. Starting a running timer begins the wait
    // anew, so repeated calls put the timeout off and don't add a second one.
    if (enabled)
        tmrTimer->start(PlayRecordTimeout());
    else
        tmrTimer->stop();
}

void frmPlayMBXMsgs::setButtonCaption(const QString &caption)
{
    // Changes the text only. What a press does depends on gMailboxButtonAction, which has to be
    // set to match.
    cmdButton->setText(caption);
}

void frmPlayMBXMsgs::setButtonVisible(bool visible)
{
    cmdButton->setVisible(visible);
}

void frmPlayMBXMsgs::showStatus(const QString &line1, const QString &line2)
{
    lblStatus1->setText(line1);
    lblStatus2->setText(line2);
}

void frmPlayMBXMsgs::setStatusPanelVisible(bool visible)
{
    // Hiding the panel also silences tmrTimer_Timer() and engineGone(), which both return when it
    // is hidden. The timer and the play buttons are left as they are, so whoever closes the panel
    // this way must see to them.
    pnlStatus->setVisible(visible);
}

void frmPlayMBXMsgs::showIdleButtons()
{
    // Undoes the disabling done at the start of a play. Each way that closes the panel from its
    // button comes through here; otherwise no further message could be played.
    setPlayButtonsEnabled(true);
}

void RegisterMessageWindows()
{
    // The window lives on the stack for one showing, so its destructor runs as soon as execModal()
    // returns.
    RegisterWindowOpener(QStringLiteral("frmPlayMBXMsgs"), [](QWidget *parent) {
        frmPlayMBXMsgs w(parent);
        plat::execModal(&w);
    });
    // The Internet windows are registered along with this one, so a caller needs only this one
    // call for both.
    RegisterInternetWindows();
}
