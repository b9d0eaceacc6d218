/*
 * Builds the modal window that lists one mailbox's faxes and carries out the actions on the
 * selected one. The base class switches between new and saved faxes and calls back into fillList,
 * which turns the fax files matching a pattern into list lines; every handler then gets from a
 * line to its files through the fax base the line carries. The file work is done by helpers that
 * report an outcome, and the handlers turn that into a list update or a message. Edited comment
 * text is written out before a fax is saved or the list is refilled. The viewer and the forwarding
 * steps take their input from globals, so those are set before the call.
 */
#include "frmviewmbxfaxes.h"

#include "console/core/enginelink.h"
#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/core/setupwidgets.h"
#include "console/core/viewerlink.h"
#include "console/script/filechooser.h"
#include "console/script/messagecomment.h"
#include "console/script/nodeopeners.h"
#include "console/script/scriptwidgets.h"
#include "mailboxfiles.h"
#include "mailboxglobals.h"
#include "mailboxmessages.h"
#include "mailboxwidgets.h"
#include "messagepictures.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

frmViewMBXFaxes::frmViewMBXFaxes(QWidget *parent)
    : MailboxItemsWindow(parent, QStringLiteral("Faxes"), kNewFaxPattern, kSavedFaxPattern)
{
    // The caption is the view's: set when the list is loaded.
    setUpMailboxDialog(this, QStringLiteral("frmViewMBXFaxes"), QString(),
                       QSize(px(5850), px(4665)));

    Panel3D2 = makeFramePanel(this, QStringLiteral("Panel3D2"), QFrame::Sunken);
    Panel3D2->setGeometry(8, 24, 310, 156);
    lstFaxes = new QListWidget(Panel3D2);
    lstFaxes->setObjectName(QStringLiteral("lstFaxes"));
    lstFaxes->setAccessibleName(QStringLiteral("Faxes"));
    lstFaxes->setFont(MailboxListFont());
    // Sorting places each line on insertion, so a fax's row can't be inferred from the order in
    // which it was added; cmdNew_Click has to search for its copy.
    lstFaxes->setSortingEnabled(true);
    lstFaxes->setGeometry(2, 2, 306, 152);
    // Brings the headings over the list's text: the panel's left edge (8), the list's offset
    // inside it (2), the list's own frame, and 2 more. With a frame of 1 that is 13.
    const int textLeft = 8 + 2 + lstFaxes->frameWidth() + 2;
    Label1 = columnHeading("Label1", QStringLiteral("Filename"), textLeft, 0);
    Label2 = columnHeading("Label2", QStringLiteral("Date"), textLeft, 13);
    Label3 = columnHeading("Label3", QStringLiteral("Time"), textLeft, 23);
    Label4 = columnHeading("Label4", QStringLiteral("Pages"), textLeft, 31);

    txtComments = CommentPane(this, QRect(8, 206, 310, 96), &Label5);

    Panel3D1 = makeFramePanel(this, QStringLiteral("Panel3D1"));
    // Depends on the size set by setUpMailboxDialog above. The strip is 58 wide and starts 64 from
    // the right edge, which leaves a margin of 6.
    Panel3D1->setGeometry(width() - 64, 4, 58, height() - 8);
    cmdWhichFaxes = MessageButton(Panel3D1, "cmdWhichFaxes", QStringLiteral("Show Saved Faxes"),
                                  MessagePicture::SavedMessages);
    cmdView = MessageButton(Panel3D1, "cmdView", QStringLiteral("View Fax"), MessagePicture::View);
    cmdForward = MessageButton(Panel3D1, "cmdForward", QStringLiteral("Forward Fax"),
                               MessagePicture::Forward);
    cmdStore
        = MessageButton(Panel3D1, "cmdStore", QStringLiteral("Save Fax"), MessagePicture::Save);
    cmdDelete = MessageButton(Panel3D1, "cmdDelete", QStringLiteral("Delete Fax"),
                              MessagePicture::Delete);
    cmdNew = MessageButton(Panel3D1, "cmdNew", QStringLiteral("Copy a Fax Document In"),
                           MessagePicture::RecordNew);
    cmdExit = MessageButton(Panel3D1, "cmdExit", QStringLiteral("Exit"), MessagePicture::Exit);
    stackButtons(Panel3D1,
                 {cmdWhichFaxes, cmdView, cmdForward, cmdStore, cmdDelete, cmdNew, cmdExit}, 2, 42);

    // Comments are filed by a name made from the fax base, not by row, so they stay with their fax
    // when lines move. This is set up before the first showItems below.
    keepComments(lstFaxes, txtComments,
                 [](const QListWidgetItem *item) { return FaxCommentName(faxOf(item)); });
    setSwitch(cmdWhichFaxes, {{cmdStore, MessagePicture::Save}});
    connect(cmdWhichFaxes, &QToolButton::clicked, this, &frmViewMBXFaxes::switchItems);
    connect(cmdView, &QToolButton::clicked, this, &frmViewMBXFaxes::cmdView_Click);
    connect(cmdForward, &QToolButton::clicked, this, &frmViewMBXFaxes::cmdForward_Click);
    connect(cmdStore, &QToolButton::clicked, this, &frmViewMBXFaxes::cmdStore_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmViewMBXFaxes::cmdDelete_Click);
    connect(cmdNew, &QToolButton::clicked, this, &frmViewMBXFaxes::cmdNew_Click);
    connect(cmdExit, &QToolButton::clicked, this, [this] {
        setCursor(Qt::WaitCursor);
        accept();
    });

    // Load.
    showItems(true);
    setCursor(Qt::ArrowCursor);
}

void frmViewMBXFaxes::fillList(const QString &pattern)
{
    // Keeps the list silent until this method returns, so handlers don't run against a half-filled
    // list. The selection of row 0 below is not signalled either. Lines are only added here, never
    // cleared.
    const QSignalBlocker block(lstFaxes);
    for (const FaxListEntry &e : FaxListEntries(folder(), pattern))
        lstFaxes->addItem(newLine(e.line, e.base));
    // An empty list keeps no current row.
    if (lstFaxes->count() > 0)
        lstFaxes->setCurrentRow(0);
}

// ---------------------------------------------------------------- view, save, delete

void frmViewMBXFaxes::cmdView_Click()
{
    const QListWidgetItem *item
        = selectedOrSay(QStringLiteral("There are no Faxes to view."), QStringLiteral("View Fax"));
    if (!item)
        return;
    BusyPointer busy(this);
    // Page 1; the viewer finds the fax's other pages beside it.
    gViewerFile = plat::joinPath(folder(), faxOf(item) + QStringLiteral(".001"));
    // The viewer is told what to show through gViewerFile, so it has to be set first. For the base
    // RECV007 the name ends in RECV007.001.
    ShowInViewer(this);
}

void frmViewMBXFaxes::cmdStore_Click()
{
    const QString title = QStringLiteral("Save Fax");
    const QListWidgetItem *item
        = selectedOrSay(QStringLiteral("There are no Faxes to save."), title);
    if (!item)
        return;
    // Only a new fax can be saved. Its comment is written first, while the fax still has its
    // present base, and if that fails the fax is left as it is.
    if (!showingNew() || !mComments->saveIfChanged())
        return;
    // Row and base are taken before the files change, since both are needed afterwards to update
    // the list and word the message.
    const int index = lstFaxes->currentRow();
    const QString base = faxOf(item);
    QString detail;
    MessageChange saved;
    {
        // The inner block ends the busy pointer before saveEnded runs.
        BusyPointer busy(this);
        saved = SaveMailboxFax(folder(), base, &detail);
    }
    saveEnded(saved, index, QStringLiteral("fax ") + base, detail, title);
}

void frmViewMBXFaxes::cmdDelete_Click()
{
    // Null covers both an empty selection and a refused confirmation; either way nothing has been
    // touched yet.
    QListWidgetItem *item = selectedToDelete(
        QStringLiteral("There are no faxes to delete."), QStringLiteral("Delete Fax"),
        QStringLiteral("Deleting mailbox fax.  Continue?"), QStringLiteral("Deleting Fax"));
    if (!item)
        return;
    const int index = lstFaxes->currentRow();
    const QString base = faxOf(item);
    QString detail;
    MessageChange deleted;
    {
        BusyPointer busy(this);
        deleted = DeleteMailboxFax(folder(), base, &detail);
    }
    // Any outcome other than Done counts as incomplete, as some pages may already be gone.
    if (deleted == MessageChange::Done) {
        removeSelectedLine(index);
        return;
    }
    // The line stays, with the pages that are left.
    const QString line = item->text();
    // The page count is the text after the last space, so all up to and including that space is
    // kept and the count is read afresh from the folder. A line ending in " 5" with two pages left
    // then ends in " 2".
    item->setText(line.left(line.lastIndexOf(QLatin1Char(' ')) + 1)
                  + QString::number(FaxPageCount(folder(), base)));
    plat::messageBox(this,
                     QStringLiteral("The fax ") + base
                         + QStringLiteral(" could not be deleted completely."),
                     QStringLiteral("Delete Fax"), plat::MsgIcon::Exclamation);
}

// ---------------------------------------------------------------- new

void frmViewMBXFaxes::cmdNew_Click()
{
    const QString title = QStringLiteral("New Fax");
    const QString document = ChooseExistingFile(this, kListFaxes);
    // An empty name means no document was chosen. The name is used without a page extension,
    // because the pages are found by adding .001 and so on.
    if (document.isEmpty() || !CheckFileName(document, NameRule::Plain, this))
        return;
    // The comment on screen is written before the list is filled again.
    if (!mComments->saveIfChanged())
        return;
    BusyPointer busy(this);
    QString number;
    // The number is only taken here; it is moved on by advanceNumber once the copy has succeeded.
    if (!takeNumber(&number, title))
        return;
    QString detail;
    switch (CopyFaxDocumentIn(gProgramDir, document, folder(), number, &detail)) {
    case FaxCopy::Done:
        break;
    case FaxCopy::NoFirstPage:
        plat::messageBox(this,
                         QStringLiteral("The fax document ") + document
                             + QStringLiteral(" has no first page ") + document
                             + QStringLiteral(".001."),
                         title, plat::MsgIcon::Exclamation);
        return;
    case FaxCopy::Failed:
        plat::messageBox(this,
                         QStringLiteral("The page ") + detail
                             + QStringLiteral(" could not be copied into the mailbox ")
                             + gCurrentMailbox + QStringLiteral("; nothing was copied."),
                         title, plat::MsgIcon::Exclamation);
        return;
    }
    // Reached only after a complete copy. Both failure cases return earlier, so a failed attempt
    // leaves the number for the next one.
    advanceNumber(number, title);
    // The new faxes, with the copy selected.
    showItems(true);
    const QString base = QStringLiteral("RECV") + number;
    // The copy must be selected before the comment text is set below, as that text belongs to
    // whichever fax is current, and after showItems that is the first line. Case is ignored in
    // comparing the names.
    for (int i = 0; i < lstFaxes->count(); ++i) {
        if (faxOf(lstFaxes->item(i)).compare(base, Qt::CaseInsensitive) == 0)
            lstFaxes->setCurrentRow(i);
    }
    // A change like any typed one: written when the selection moves, the
    // view is switched, the fax is saved or the window closes.
    txtComments->setPlainText(QStringLiteral("Copied from fax file ") + document
                              + QLatin1Char('.'));
}

// ---------------------------------------------------------------- forward

void frmViewMBXFaxes::cmdForward_Click()
{
    // The result of forwardFax is not needed: whether the forward went ahead, was stopped or had
    // no fax selected, the same clearing up follows.
    if (const QListWidgetItem *item = selectedOrSay(
            QStringLiteral("There are no Faxes to forward."), QStringLiteral("Forward Fax")))
        forwardFax(faxOf(item));
    // Nothing of this forward is left for a later one to carry.
    EndForward();
    setCursor(Qt::ArrowCursor);
}

bool frmViewMBXFaxes::forwardFax(const QString &faxBase)
{
    const QString title = QStringLiteral("Voice Annotation");
    // The forward is described by globals. Both message names are emptied so that without an
    // annotation the fax travels alone, and not with a message left from before.
    gForwardFaxName = faxBase;
    gForwardMsgName.clear();
    gForwardMsgOrigName.clear();
    const QString dir = folder();
    if (plat::ask(this, QStringLiteral("Do you want to voice annotate this fax?"), title)
        == plat::MsgYes) {
        // There are three ways on: a failed recording ends the forward at once, a recorded one is
        // attached, and with none recorded the user decides whether the fax goes out alone.
        const Annotation annotation = RecordForwardAnnotation(this, dir, title);
        if (annotation == Annotation::Failed)
            return false;
        if (annotation == Annotation::Recorded) {
            // The annotation travels as a message with the fax attached.
            gForwardMsgName = kAnnotationTemp;
        } else if (plat::ask(this,
                             QStringLiteral("A voice annotation was not recorded.  Continue "
                                            "forwarding the fax anyway?"),
                             title)
                   != plat::MsgYes) {
            return false;
        }
    }
    openForwarding();
    // The temporary annotation may be removed only after openForwarding returns, since the forward
    // refers to it by name until then. The call is also made when none was recorded.
    RemoveMailboxFile(dir, kAnnotationTemp);
    return true;
}

// ---------------------------------------------------------------- unload

void frmViewMBXFaxes::unload()
{
    // Clears the forward state again on closing, so that it can't outlast the window.
    EndForward();
}

void RegisterMailboxFaxesWindow()
{
    // Each opening builds a fresh window on the stack and destroys it when the modal run ends, so
    // no list, selection or view carries over to the next opening.
    RegisterWindowOpener(QStringLiteral("frmViewMBXFaxes"), [](QWidget *parent) {
        frmViewMBXFaxes w(parent);
        plat::execModal(&w);
    });
}
