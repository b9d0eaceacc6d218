/*
 * Runs the part of the messages and faxes windows that does not depend on the kind of item. A
 * derived window first calls keepComments and setSwitch, then showItems, which reaches back into
 * its fillList. From then on selection changes drive the comment pane, and a changed comment is
 * written before the list is switched or the window closes. The list shown is remembered only in
 * the window title, and the mailbox only in gCurrentMailbox.
 */
#include "mailboxitemswindow.h"

#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/script/messagecomment.h"
#include "console/script/scriptwidgets.h"
#include "mailboxfiles.h"
#include "mailboxglobals.h"
#include "mailboxwidgets.h"
#include "platform/messagebox.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

constexpr int kItemRole = Qt::UserRole + 1;

} // namespace

// Does not fill the list: fillList is pure virtual and the widgets are not known yet, so the
// derived class calls showItems once it has set both up.
MailboxItemsWindow::MailboxItemsWindow(QWidget *parent, const QString &kind,
                                       const QString &newPattern, const QString &savedPattern)
    : QDialog(parent), mKind(kind), mNewPattern(newPattern), mSavedPattern(savedPattern)
{
    gCommentsDirty = 0;
    gCurrentMailbox = gSelectedMailbox;
}

QString MailboxItemsWindow::itemOf(const QListWidgetItem *item)
{
    // A null item gives an empty string, so the current item can be passed without a test.
    return item ? item->data(kItemRole).toString() : QString();
}

QString MailboxItemsWindow::caption(bool newItems) const
{
    return gCurrentMailbox + (newItems ? QStringLiteral(" - NEW ") : QStringLiteral(" - SAVED "))
        + mKind;
}

bool MailboxItemsWindow::showingNew() const
{
    // Compares the whole title, so a title set anywhere but in showItems, or a changed
    // gCurrentMailbox, makes this answer false. For mailbox SALES and kind Messages the title
    // sought is "SALES - NEW Messages".
    return windowTitle() == caption(true);
}

QString MailboxItemsWindow::folder() const
{
    return programPath(gCurrentMailbox);
}

QLabel *MailboxItemsWindow::columnHeading(const char *name, const QString &text, int left,
                                          int column)
{
    // One character cell is as wide as an M, which holds for a fixed-width face. With cells of 8
    // pixels, left 10 and column 14, the heading starts at 10 + 14 * 8 = 122.
    const int cw = QFontMetrics(MailboxListFont()).horizontalAdvance(QLatin1Char('M'));
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->move(left + column * cw, 6);
    l->adjustSize();
    return l;
}

// ---------------------------------------------------------------- the list

void MailboxItemsWindow::keepComments(QListWidget *list, QPlainTextEdit *pane,
                                      ItemComments::NameOf nameOf)
{
    mList = list;
    // Must exist before the row signal is connected, since selectionMoved uses mComments without a
    // test.
    mComments = std::make_unique<ItemComments>(this, pane, list, std::move(nameOf));
    // Goes through the virtual selectionMoved, so a derived window's override runs on each row
    // change too.
    connect(list, &QListWidget::currentRowChanged, this, [this] { selectionMoved(); });
    connect(pane, &QPlainTextEdit::textChanged, this, [] { gCommentsDirty = 1; });
}

void MailboxItemsWindow::setSwitch(QToolButton *which,
                                   QList<QPair<QToolButton *, MessagePicture>> newOnly)
{
    mWhich = which;
    mNewOnly = std::move(newOnly);
}

// Does not save the comment being shown; callers that may have a changed one call saveIfChanged
// first, as switchItems does.
void MailboxItemsWindow::showItems(bool newItems)
{
    {
        // Clearing the list would emit currentRowChanged and make the comment pane follow lines
        // that are just being deleted.
        const QSignalBlocker block(mList);
        mList->clear();
    }
    mComments->clear();
    setWindowTitle(caption(newItems));
    // The switch names the list a click leads to, so it shows the saved picture while the new
    // items are listed.
    SetMessagePicture(mWhich,
                      newItems ? MessagePicture::SavedMessages : MessagePicture::NewMessages, true);
    mWhich->setAccessibleName(
        (newItems ? QStringLiteral("Show Saved ") : QStringLiteral("Show New ")) + mKind);
    mWhich->setToolTip(mWhich->accessibleName());
    for (const auto &[button, picture] : mNewOnly)
        SetMessagePicture(button, picture, newItems);
    fillList(newItems ? mNewPattern : mSavedPattern);
    // Called outright because filling the list need not change the current row, and the pane must
    // match even an empty list.
    selectionMoved();
}

void MailboxItemsWindow::switchItems()
{
    BusyPointer busy(this);
    // A comment that cannot be written stops the switch, leaving its line and text on the screen.
    if (!mComments->saveIfChanged())
        return;
    showItems(!showingNew());
}

void MailboxItemsWindow::selectionMoved()
{
    mComments->follow();
}

QListWidgetItem *MailboxItemsWindow::newLine(const QString &line, const QString &file)
{
    // Created without a list, so the item belongs to the caller until it is added to one.
    auto *item = new QListWidgetItem(line);
    item->setData(kItemRole, file);
    return item;
}

QListWidgetItem *MailboxItemsWindow::selectedOrSay(const QString &text, const QString &title)
{
    QListWidgetItem *item = mList->currentItem();
    if (!item)
        plat::messageBox(this, text, title);
    return item;
}

QListWidgetItem *MailboxItemsWindow::selectedToDelete(const QString &none, const QString &noneTitle,
                                                      const QString &question,
                                                      const QString &questionTitle)
{
    QListWidgetItem *item = selectedOrSay(none, noneTitle);
    // The question is put only when a line is selected; without one, selectedOrSay has already
    // shown its box.
    if (!item || plat::ask(this, question, questionTitle) != plat::MsgYes)
        return nullptr;
    return item;
}

void MailboxItemsWindow::removeSelectedLine(int index)
{
    mComments->removeLine(index);
    // After a removal another line may stand at the same row, so the pane is told explicitly.
    selectionMoved();
}

// Only Refused uses detail, which then holds the name already in use; renameAll fills it that way.
void MailboxItemsWindow::saveEnded(MessageChange saved, int index, const QString &what,
                                   const QString &detail, const QString &title)
{
    switch (saved) {
    case MessageChange::Done:
        removeSelectedLine(index);
        return;
    case MessageChange::Refused:
        plat::messageBox(this,
                         QStringLiteral("The ") + what + QStringLiteral(" cannot be saved: ")
                             + detail + QStringLiteral(" already exists."),
                         title, plat::MsgIcon::Exclamation);
        return;
    case MessageChange::Failed:
        plat::messageBox(this,
                         QStringLiteral("The ") + what
                             + QStringLiteral(" could not be saved; it is kept as it was."),
                         title, plat::MsgIcon::Exclamation);
        return;
    }
}

// ---------------------------------------------------------------- numbers, forward

bool MailboxItemsWindow::takeNumber(QString *number, const QString &title)
{
    // Taking a number does not store the one after it; advanceNumber does that as a separate step.
    if (TakeNewMessageNumber(gCurrentMailbox, number))
        return true;
    plat::messageBox(this,
                     QStringLiteral("The profile of the mailbox ") + gCurrentMailbox
                         + QStringLiteral(" could not be read."),
                     title, plat::MsgIcon::Exclamation);
    return false;
}

void MailboxItemsWindow::advanceNumber(const QString &number, const QString &title)
{
    // A failure is only reported, as the caller gets no result to act on.
    if (!AdvanceMessageCounter(gCurrentMailbox, number))
        plat::messageBox(this,
                         QStringLiteral("The next message number could not be stored in the "
                                        "profile of the mailbox ")
                             + gCurrentMailbox + QLatin1Char('.'),
                         title, plat::MsgIcon::Exclamation);
}

void MailboxItemsWindow::openForwarding()
{
    BusyPointer busy(this);
    OpenWindow(QStringLiteral("frmForwardFaxMsg"), this, QStringLiteral("Forwarding"));
}

// ---------------------------------------------------------------- unload

void MailboxItemsWindow::done(int result)
{
    // Returning without QDialog::done is what keeps the dialog open; the close box and Escape
    // arrive here as well through reject.
    if (!mComments->saveIfChanged()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // Runs before QDialog::done, which hides the window and emits the signals that tell others it
    // has finished.
    unload();
    setCursor(Qt::ArrowCursor);
    QDialog::done(result);
}
