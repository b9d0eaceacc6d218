/*
 * Lists the internet messages of a mailbox, shows a comment for the selected one and opens its
 * text in a second, read-only window. Two values tie the comment box to the list: mCommentFile
 * names the comment the text belongs to, and the global gCommentsDirty is 1 while that text is
 * unsaved. Changing the row and closing the window both save a dirty text first, and are given up
 * when the save fails. The path for the viewer travels through gViewerFile, which must be set
 * before frmShowInet is constructed because its constructor reads the file.
 */
#include "frminet.h"

#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/script/messagecomment.h"
#include "console/script/scriptwidgets.h"
#include "internetmessages.h"
#include "mailboxfiles.h"
#include "mailboxglobals.h"
#include "mailboxwidgets.h"
#include "messagepictures.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// The text of a row holds the date as well as the name, so the plain file name is kept under this
// role, and the path and the comment name are made from it.
constexpr int kFileRole = Qt::UserRole + 1;

// A file that cannot be read gives an empty text, with no message to the user.
QString readText(const QString &path)
{
    QByteArray data;
    if (plat::readDataFile(path, data) != plat::ReadStatus::Ok)
        return QString();
    return MessageComment::fromBytes(data);
}

} // namespace

frmInet::frmInet(QWidget *parent) : QDialog(parent)
{
    setUpMailboxDialog(this, QStringLiteral("frmInet"), QStringLiteral("Internet Messages"),
                       QSize(px(5535), px(5550)));
    PaintDesignedGrey(this);

    const QFont fixed = MailboxListFont();
    const int cw = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('M'));

    Panel3D2 = new QFrame(this);
    Panel3D2->setObjectName(QStringLiteral("Panel3D2"));
    Panel3D2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3D2->setGeometry(8, 24, 290, 180);
    lstFaxes = new QListWidget(Panel3D2);
    lstFaxes->setObjectName(QStringLiteral("lstFaxes"));
    lstFaxes->setAccessibleName(QStringLiteral("Internet Messages"));
    lstFaxes->setFont(fixed);
    lstFaxes->setSortingEnabled(true);
    lstFaxes->setGeometry(2, 2, 286, 176);
    // Lines the heading up with the text of the rows: 8 for the panel, 2 for the list inside it,
    // the list's own frame, and 2 more for the space before the text.
    const int textLeft = 8 + 2 + lstFaxes->frameWidth() + 2;
    Label1 = new QLabel(QStringLiteral("Filename"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(textLeft, 6);
    Label2 = new QLabel(QStringLiteral("Date/Time Retrieved "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The date heading stands 13 character widths to the right, which fits the rows only while
    // they use the same fixed font and InternetListLine starts the date in that column.
    Label2->move(textLeft + 13 * cw, 6);

    txtComments = CommentPane(this, QRect(8, 230, 290, 130), &Label5);

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setGeometry(width() - 64, 4, 58, height() - 8);
    // Only View and Exit act: what the others would do with an internet
    // message is not settled, so they are shown disabled.
    cmdWhichFaxes
        = MessageButton(Panel3D1, "cmdWhichFaxes", QStringLiteral("New or Saved Messages"),
                        MessagePicture::SavedMessages, false);
    cmdForward = MessageButton(Panel3D1, "cmdForward", QStringLiteral("Forward Message"),
                               MessagePicture::Forward, false);
    cmdStore = MessageButton(Panel3D1, "cmdStore", QStringLiteral("Save Message"),
                             MessagePicture::Save, false);
    cmdView = MessageButton(Panel3D1, "cmdView", QStringLiteral("Read Message"),
                            MessagePicture::View, true);
    cmdDelete = MessageButton(Panel3D1, "cmdDelete", QStringLiteral("Delete Message"),
                              MessagePicture::Delete, false);
    cmdNew = MessageButton(Panel3D1, "cmdNew", QStringLiteral("New Message"),
                           MessagePicture::RecordNew, false);
    cmdExit
        = MessageButton(Panel3D1, "cmdExit", QStringLiteral("Exit"), MessagePicture::Exit, true);
    stackButtons(Panel3D1,
                 {cmdWhichFaxes, cmdForward, cmdStore, cmdView, cmdDelete, cmdNew, cmdExit}, 2, 42);

    connect(lstFaxes, &QListWidget::currentRowChanged, this, [this] { lstFaxes_Click(); });
    // This fires for text set by the program as well as for typing, so code that fills the box has
    // to block the signal and set the flag itself.
    connect(txtComments, &QPlainTextEdit::textChanged, this, [] { gCommentsDirty = 1; });
    connect(cmdView, &QToolButton::clicked, this, &frmInet::cmdView_Click);
    connect(cmdExit, &QToolButton::clicked, this, &frmInet::reject);

    // Load.
    gCommentsDirty = 0;
    // Has to come before the list is filled, since folder() builds its path from gCurrentMailbox.
    gCurrentMailbox = gSelectedMailbox;
    {
        // Keeps row changes from reaching lstFaxes_Click while the list is still being filled and
        // sorted.
        const QSignalBlocker block(lstFaxes);
        for (const QString &f : plat::dirFiles(folder(), kInternetMessagePattern)) {
            auto *item = new QListWidgetItem(
                InternetListLine(f, QFileInfo(plat::joinPath(folder(), f)).lastModified()));
            item->setData(kFileRole, f);
            lstFaxes->addItem(item);
        }
    }
    txtComments->setEnabled(lstFaxes->count() > 0);
    if (lstFaxes->count() > 0) {
        lstFaxes->setCurrentRow(0);
        // Covers the case that the row was current already and no signal came. After a signal this
        // is a second call, which ends at the comparison with mCommentFile.
        lstFaxes_Click();
    }
    setCursor(Qt::ArrowCursor);
}

QString frmInet::folder() const
{
    return programPath(gCurrentMailbox);
}

// Saves the comment of the message being left, then loads the one of the message now current. The
// order matters, as the box and mCommentFile still belong to the old message until the save is
// done.
void frmInet::lstFaxes_Click()
{
    QListWidgetItem *item = lstFaxes->currentItem();
    if (!item)
        return;
    const QString file = item->data(kFileRole).toString();
    const QString name = InternetCommentName(file);
    // The message is already shown; loading it again would overwrite text not yet saved.
    if (name == mCommentFile)
        return;
    if (gCommentsDirty == 1 && !saveInetMessageComments()) {
        // The text stays on screen with the message it belongs to.
        const QSignalBlocker block(lstFaxes);
        // mCommentFile still names the message that was left, so its row is found by that name and
        // made current again.
        for (int i = 0; i < lstFaxes->count(); ++i) {
            if (InternetCommentName(lstFaxes->item(i)->data(kFileRole).toString()) == mCommentFile)
                lstFaxes->setCurrentRow(i);
        }
        return;
    }
    const QString comment = FindItemComment(folder(), name);
    {
        // Without the block, setting the text would mark it as changed; each branch below sets the
        // flag to the value it needs.
        const QSignalBlocker block(txtComments);
        if (!comment.isEmpty()) {
            txtComments->setPlainText(ReadItemComment(folder(), name));
            gCommentsDirty = 0;
        } else {
            // The header's summary stands as the comment until one is
            // written: it is saved when the selection moves on.
            QByteArray data;
            plat::readDataFile(plat::joinPath(folder(), file), data);
            txtComments->setPlainText(MessageComment::fromBytes(InternetHeaderSummary(data)));
            gCommentsDirty = 1;
        }
    }
    // Set last, once the box holds the new text. Set earlier, a save would write the old text
    // under the name of the new message.
    mCommentFile = name;
}

// Writes the box under mCommentFile and clears the flag. With no message loaded yet there is
// nothing to write, which counts as success, so an empty list does not keep the window from
// closing. After a failed save the flag stays 1, and the next row change or close tries again.
bool frmInet::saveInetMessageComments()
{
    if (mCommentFile.isEmpty())
        return true;
    if (!SaveItemComment(this, folder(), mCommentFile, plat::plainTextOf(txtComments)))
        return false;
    gCommentsDirty = 0;
    return true;
}

void frmInet::cmdView_Click()
{
    QListWidgetItem *item = lstFaxes->currentItem();
    if (!item) {
        plat::messageBox(this, QStringLiteral("There are no messages to read."),
                         QStringLiteral("Read Message"));
        return;
    }
    BusyPointer busy(this);
    gViewerFile = plat::joinPath(folder(), item->data(kFileRole).toString());
    frmShowInet show(this);
    plat::execModal(&show);
}

// Returning without calling QDialog::done leaves the window open, so a text that could not be
// saved is not lost. A header summary the user never touched is written here too, since it was
// loaded with the flag at 1.
void frmInet::done(int result)
{
    // A changed comment is kept when the window closes too, as in the
    // messages window.
    if (gCommentsDirty == 1 && !saveInetMessageComments())
        return;
    QDialog::done(result);
}

frmShowInet::frmShowInet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShowInet"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(px(6735), px(4215));
    PaintDesignedGrey(this);
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setGeometry(px(120), px(120), width() - px(360), px(480));
    txtMsg = new QPlainTextEdit(this);
    txtMsg->setObjectName(QStringLiteral("txtMsg"));
    txtMsg->setAccessibleName(QStringLiteral("Message"));
    txtMsg->setReadOnly(true);
    txtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMsg->setGeometry(px(120), px(720), width() - px(360), px(3240));
    const QFileInfo fi(gViewerFile);
    // The name is matched without regard to case, and the path is resolved to the spelling on disk
    // before reading. When there is no such file the box stays empty.
    if (plat::fileExistsNoCase(fi.path(), fi.fileName()))
        txtMsg->setPlainText(readText(plat::resolveNoCase(gViewerFile)));
}

// Only the widths follow the window; the heights stay as the constructor set them. The resize in
// the constructor delivers its event when the window is first shown, by which time both children
// exist.
void frmShowInet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    SSPanel1->resize(width() - px(360), SSPanel1->height());
    txtMsg->resize(width() - px(360), txtMsg->height());
}

void RegisterInternetWindows()
{
    // Only the list window gets an opener; the viewer is made directly by cmdView_Click, which
    // sets its file first.
    RegisterWindowOpener(QStringLiteral("frmInet"), [](QWidget *parent) {
        frmInet w(parent);
        plat::execModal(&w);
    });
}
