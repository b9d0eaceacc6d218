#include "frmsystemmsgs.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/core/playrecord.h"
#include "frmmessageextension.h"
#include "frmmsgexts.h"
#include "messagecomment.h"
#include "multilingualmenu.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptwidgets.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString kNewMessageTitle = QStringLiteral("New System Message");
const QString kExtensionsTitle = QStringLiteral("Multilingual Extensions");

QPlainTextEdit *commentPane(QWidget *parent)
{
    auto *pane = new QPlainTextEdit(parent);
    pane->setObjectName(QStringLiteral("txtComments"));
    pane->setAccessibleName(QStringLiteral("Comments"));
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setTabChangesFocus(true);
    return pane;
}

QLabel *caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// True while a language variant of the system message whose comment is
// commentName lies in the program folder: any file NAME.* but the node's key
// map NAME.DAT. A variant whose language is no longer on the menu still
// counts, as it keeps being listed under its extension.
bool variantRemains(const QString &commentName)
{
    // The cut takes off exactly three characters, so the name must end in a three-letter
    // extension: "HELLO.abc" gives "HELLO.".
    const QString stem = commentName.left(commentName.size() - 3); // "NAME."
    const QString keyMap = stem + QStringLiteral("DAT");
    for (const QString &f : plat::dirFiles(gProgramDir, stem + QLatin1Char('*'))) {
        if (f.compare(keyMap, Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

} // namespace

frmSystemMsgs::frmSystemMsgs(QWidget *parent) : QDialog(parent)
{
    setUpScriptDialog(this, QStringLiteral("frmSystemMsgs"), QSize(px(3735), px(5370)));
    setWindowTitle(QStringLiteral("System Messages"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    plat::useButtonFace(this);

    lstMessages = new QListWidget(this);
    lstMessages->setObjectName(QStringLiteral("lstMessages"));
    lstMessages->setAccessibleName(QStringLiteral("System messages"));
    // Sorting decides where an added entry lands, so code that adds one holds on to the item, not
    // to a row number.
    lstMessages->setSortingEnabled(true);
    lstMessages->setGeometry(px(120), px(120), px(2640), px(3240));

    cmdPlayRecord = faceButton(this, "cmdPlayRecord", QStringLiteral("Play or Record Message"),
                               ButtonFace::PlayRecord);
    cmdNewMsg = faceButton(this, "cmdNewMsg", QStringLiteral("New Message"), ButtonFace::New);
    cmdDelMsg = faceButton(this, "cmdDelMsg", QStringLiteral("Delete Message"), ButtonFace::Delete);
    cmdExtensions = faceButton(this, "cmdExtensions", QStringLiteral("Language Extensions"),
                               ButtonFace::Extensions);
    cmdExit = faceButton(this, "cmdExit", QStringLiteral("Exit"), ButtonFace::Exit);
    // The buttons stack downwards with a pitch of 660, so their tops lie at 120, 780, 1440, 2100
    // and 2760 before px() scales them.
    int y = px(120);
    for (QToolButton *b : {cmdPlayRecord, cmdNewMsg, cmdDelMsg, cmdExtensions, cmdExit}) {
        b->move(px(2880), y);
        y += px(660);
    }

    txtComments = commentPane(this);
    lblComments = caption(this, QStringLiteral("Comments"), txtComments);
    lblComments->setObjectName(QStringLiteral("lblComments"));
    lblComments->setGeometry(px(120), px(3420), px(2000), px(240));
    txtComments->setGeometry(px(120), px(3660), px(3480), px(1560));

    // Connected before listMessages runs below, so that selecting the first row also loads its
    // comment.
    connect(lstMessages, &QListWidget::currentItemChanged, this, &frmSystemMsgs::lstMessages_Click);
    // This fires for setPlainText and clear as well as for typing. Code that loads or empties the
    // pane must therefore reset the flag afterwards, not before.
    connect(txtComments, &QPlainTextEdit::textChanged, this, [] { gCommentsDirty = 1; });
    connect(cmdPlayRecord, &QToolButton::clicked, this, &frmSystemMsgs::cmdPlayRecord_Click);
    connect(cmdNewMsg, &QToolButton::clicked, this, &frmSystemMsgs::cmdNewMsg_Click);
    connect(cmdDelMsg, &QToolButton::clicked, this, &frmSystemMsgs::cmdDelMsg_Click);
    connect(cmdExtensions, &QToolButton::clicked, this, &frmSystemMsgs::cmdExtensions_Click);
    // reject() ends in done(), so Exit saves a changed comment like the other ways out.
    connect(cmdExit, &QToolButton::clicked, this, [this] {
        BusyPointer busy(this);
        reject();
    });

    // The flag is global and may still be set from elsewhere. It is reset with the file name
    // before the first selection, which would otherwise try to save.
    mCommentFile.clear();
    gCommentsDirty = 0;
    // The add dialog takes its extension from the same configuration item, so a new message
    // normally fits the list shown at the start.
    listMessages(gVoiceConfig.item(19));
    setCursor(Qt::ArrowCursor);
}

void frmSystemMsgs::listMessages(const QString &extension)
{
    // Emptying the list leaves the pane and mCommentFile alone, because the selection handler
    // ignores a null item. An unsaved comment is thus still pending when the next row is selected
    // or the window closes.
    lstMessages->clear();
    // An extension that breaks the name rule would make a pattern of it.
    if (!FirstBadFileNameChar(extension, NameRule::Plain))
        lstMessages->addItems(plat::dirFiles(gProgramDir, QStringLiteral("*.") + extension));
    if (lstMessages->count() > 0)
        lstMessages->setCurrentRow(0);
}

// Swaps the comment in the pane when the selection moves. The old text is saved first, while
// mCommentFile still names its file; if that fails, neither the pane nor mCommentFile changes.
void frmSystemMsgs::lstMessages_Click(QListWidgetItem *item, QListWidgetItem *previous)
{
    if (!item || mReselecting)
        return;
    const QString c = SystemMessageCommentName(item->text());
    // Language variants share one comment file, so moving between them keeps the pane as it is,
    // unsaved typing included.
    if (c == mCommentFile)
        return;
    if (gCommentsDirty == 1 && !saveComment()) {
        // The typed comment is not lost: its entry is selected again.
        if (previous && lstMessages->row(previous) >= 0) {
            // The flag keeps the restored selection from entering this handler again and trying
            // the failed save a second time.
            mReselecting = true;
            lstMessages->setCurrentItem(previous);
            mReselecting = false;
        }
        return;
    }
    // The order matters: setting the text raises gCommentsDirty through textChanged, so the reset
    // has to follow it.
    txtComments->setPlainText(MessageComment::readIn(gProgramDir, c));
    gCommentsDirty = 0;
    mCommentFile = c;
}

bool frmSystemMsgs::saveComment()
{
    if (mCommentFile.isEmpty())
        return true;
    const QString text = plat::plainTextOf(txtComments);
    const QString unstorable = MessageComment::unstorableText(text);
    if (!unstorable.isEmpty()) {
        plat::messageBox(this, MessageComment::unstorableMessage(unstorable),
                         QStringLiteral("Save Comment"), plat::MsgIcon::Exclamation);
        return false;
    }
    if (!MessageComment::writeIn(gProgramDir, mCommentFile, text)) {
        plat::messageBox(this,
                         QStringLiteral("The comment could not be saved in ") + kCommentFolder
                             + QLatin1Char('/') + mCommentFile + QLatin1Char('.'),
                         QStringLiteral("Save Comment"), plat::MsgIcon::Exclamation);
        return false;
    }
    gCommentsDirty = 0;
    return true;
}

void frmSystemMsgs::done(int result)
{
    if (gCommentsDirty == 1 && !saveComment())
        return;
    setCursor(Qt::ArrowCursor);
    QDialog::done(result);
}

void frmSystemMsgs::cmdPlayRecord_Click()
{
    // With no message there is nothing to play or record under.
    QListWidgetItem *item = lstMessages->currentItem();
    if (!item)
        return;
    BusyPointer busy(this);
    // ShowPlayRecord gets no message name as an argument, so the globals must be filled in before
    // the call.
    gMessageFolder = gProgramDir;
    gMessageFileName = item->text();
    gNoExtensionsButton = 0;
    ShowPlayRecord(this);
}

void frmSystemMsgs::cmdNewMsg_Click()
{
    BusyPointer busy(this);
    // The dialog adds its recording to this list itself through addRecordedMessage, so its result
    // is not needed here.
    frmAddSysMsg add(this, this);
    plat::execModal(&add);
}

// Reuses a row whose name differs only in case, as MatchFixedString ignores case: "Hello.abc"
// finds "HELLO.ABC". The comment is only put in the pane here; textChanged marks it unsaved, and
// the next selection change or close writes it.
void frmSystemMsgs::addRecordedMessage(const QString &fileName, const QString &comment)
{
    QList<QListWidgetItem *> same = lstMessages->findItems(fileName, Qt::MatchFixedString);
    QListWidgetItem *item = same.isEmpty() ? nullptr : same.first();
    if (!item) {
        item = new QListWidgetItem(fileName);
        lstMessages->addItem(item);
    }
    // Selecting runs lstMessages_Click, which saves the previous comment and loads the one on
    // disk. The new comment must come after this, or that load would overwrite it.
    lstMessages->setCurrentItem(item);
    // Only when the selection reached it: a comment that could not be saved
    // keeps its own entry selected.
    if (lstMessages->currentItem() == item && !comment.isEmpty())
        txtComments->setPlainText(comment);
}

// Deletes in a fixed order: the file, its row, the shared comment if no variant is left, then the
// pane. A refused or failed deletion returns before the list or comment is touched.
void frmSystemMsgs::cmdDelMsg_Click()
{
    QListWidgetItem *item = lstMessages->currentItem();
    if (lstMessages->count() == 0 || !item) {
        plat::messageBox(this, QStringLiteral("There are no messages to delete."),
                         QStringLiteral("Delete Message"));
        return;
    }
    const QString name = item->text();
    if (plat::ask(this,
                  QStringLiteral("Deleting the Message \"") + name
                      + QStringLiteral("\".\nAre you sure?"),
                  QStringLiteral("Deleting System Message"), plat::MsgIcon::Question)
        != plat::MsgYes)
        return;
    BusyPointer busy(this);
    const QString path = programPath(name);
    // A file that is already gone counts as deleted, so its leftover row can still be removed.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        plat::messageBox(
            this, QStringLiteral("The message ") + name + QStringLiteral(" could not be deleted."),
            QStringLiteral("Delete Message"), plat::MsgIcon::Exclamation);
        return;
    }
    const int row = lstMessages->row(item);
    // Taking the current row moves the selection to a neighbour. Unguarded, the handler would save
    // the unsaved comment of the message being deleted.
    mReselecting = true;
    // takeItem passes ownership to the caller, so the item is deleted here, and its row and name
    // had to be read earlier.
    delete lstMessages->takeItem(row);
    mReselecting = false;
    // The variants in other languages keep the comment they share.
    const QString comment = SystemMessageCommentName(name);
    // The message file is already removed at this point, so it does not count as a remaining
    // variant of itself.
    if (!variantRemains(comment))
        MessageComment::removeIn(gProgramDir, comment);
    txtComments->clear();
    gCommentsDirty = 0;
    // With the name cleared, a neighbour that shares the same comment file is read again instead
    // of being taken as already shown in the emptied pane.
    mCommentFile.clear();
    if (lstMessages->count() > 0) {
        // The entry above, which loads its comment.
        const int next = row == 0 ? 0 : row - 1;
        // Qt may already have made the wanted row current while signals were ignored, and
        // selecting it again would emit nothing. Dropping to no row first makes the next call a
        // real change that loads the comment.
        mReselecting = true;
        lstMessages->setCurrentRow(-1);
        mReselecting = false;
        lstMessages->setCurrentRow(next);
    }
}

// Offers the extension chooser when the configured menu file exists, and otherwise offers to set
// the extensions up. After that editor closes nothing is listed anew; the button must be pressed
// again to choose.
void frmSystemMsgs::cmdExtensions_Click()
{
    BusyPointer busy(this);
    const QString menu = ConfiguredMultilingualMenuName();
    if (menu.isEmpty()) {
        plat::messageBox(this,
                         QStringLiteral("A Multilingual Filename must be entered in 'Setup' to "
                                        "continue."),
                         kExtensionsTitle);
        return;
    }
    // The name is checked before a path is built from it. A name that breaks the rule is handled
    // like a menu file that does not exist.
    if (!FirstBadFileNameChar(menu, NameRule::NoComma)
        && QFileInfo(MultilingualMenuPath(menu)).isFile()) {
        // Preset, so a Cancel is told from a choice and lists nothing anew.
        const QString before = gSelectedExtension;
        gSelectedExtension.clear();
        ChooseMessageExtension(this);
        // Still empty means no choice was made, so the earlier extension is put back and the list
        // stays as it was.
        if (gSelectedExtension.isEmpty())
            gSelectedExtension = before;
        else
            listMessages(gSelectedExtension);
        return;
    }
    if (plat::ask(this,
                  QStringLiteral("Multilingual Extensions must be set up to continue.  Do you "
                                 "want to configure the extensions now?"),
                  kExtensionsTitle)
        == plat::MsgYes) {
        frmMsgExts editor(this);
        plat::execModal(&editor);
    }
}

// The messages window is kept as a plain pointer that this dialog does not own, so it must outlive
// the dialog. It may be null, in which case a recording is not reported.
frmAddSysMsg::frmAddSysMsg(frmSystemMsgs *messages, QWidget *parent)
    : QDialog(parent), mMessages(messages)
{
    setUpScriptDialog(this, QStringLiteral("frmAddSysMsg"), QSize(px(3735), px(3000)));
    setWindowTitle(QStringLiteral("Add Message"));
    plat::useButtonFace(this);

    txtMsgToAdd = new QLineEdit(this);
    txtMsgToAdd->setObjectName(QStringLiteral("txtMsgToAdd"));
    txtMsgToAdd->setAccessibleName(QStringLiteral("Message Name"));
    auto *nameLabel = caption(this, QStringLiteral("Message Name"), txtMsgToAdd);
    nameLabel->setGeometry(px(120), px(120), px(2200), px(240));
    txtMsgToAdd->setGeometry(px(120), px(360), px(2200), px(315));
    InstallFileNameRule(txtMsgToAdd);

    cmdCancel = faceButton(this, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdAdd = faceButton(this, "cmdAdd", QStringLiteral("Add and Record Message"),
                        ButtonFace::PlayRecord);
    cmdCancel->move(px(2340), px(120));
    cmdAdd->move(px(3060), px(120));

    txtComments = commentPane(this);
    auto *commentLabel = caption(this, QStringLiteral("Comments"), txtComments);
    commentLabel->setGeometry(px(120), px(840), px(2200), px(240));
    txtComments->setGeometry(px(120), px(1080), px(3480), px(1440));

    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdAdd, &QToolButton::clicked, this, &frmAddSysMsg::cmdAdd_Click);
}

void frmAddSysMsg::cmdAdd_Click()
{
    // Enter or a click may come before the box was left: the rule again.
    if (!CheckFileNameBox(txtMsgToAdd))
        return;
    const QString name = txtMsgToAdd->text();
    if (name.isEmpty()) {
        plat::messageBox(this, QStringLiteral("A filename for the new message must be entered."),
                         kNewMessageTitle);
        txtMsgToAdd->setFocus();
        return;
    }
    BusyPointer busy(this);
    gMessageFolder = gProgramDir;
    gMessageFileName = name + QLatin1Char('.') + gVoiceConfig.item(19);
    if (plat::fileExistsNoCase(gProgramDir, gMessageFileName)) {
        plat::messageBox(this,
                         QStringLiteral("The message ") + gMessageFileName
                             + QStringLiteral(" already exists."),
                         kNewMessageTitle);
        txtMsgToAdd->clear();
        txtMsgToAdd->setFocus();
        return;
    }
    gNoExtensionsButton = 0;
    ShowPlayRecord(this);
    // The extension button may have changed the name recorded.
    const QString recorded = plat::findNoCase(gProgramDir, gMessageFileName);
    if (!recorded.isEmpty() && mMessages)
        mMessages->addRecordedMessage(recorded, plat::plainTextOf(txtComments));
    accept();
}
