#pragma once
// What the messages and the faxes windows of a mailbox share: the list of
// the mailbox's items, new or saved (the caption says which), each line
// keeping the file it stands for; the comment pane that follows the
// selection; the New/Saved switch with the buttons that act on new items
// only; and the boxes of a save and of the mailbox's message number.
#include "itemcomments.h"
#include "mailboxmessages.h"
#include "messagepictures.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QToolButton;

class MailboxItemsWindow : public QDialog
{
    Q_OBJECT
public:
    // The file a list line stands for (a message file, or a fax's base
    // RECVnnn or RESTnnn), kept with the line so a number of four digits is
    // served whole.
    static QString itemOf(const QListWidgetItem *item);
    bool showingNew() const;

    // Every way the window closes (Exit, the close box, Escape) unloads it;
    // a comment that cannot be written keeps the window open, so no typed
    // text is lost.
    void done(int result) override;

protected:
    // The window opens on the selected mailbox. kind ("Messages", "Faxes")
    // names the items in the caption and on the switch; the patterns match
    // the new and the saved items' files.
    MailboxItemsWindow(QWidget *parent, const QString &kind, const QString &newPattern,
                       const QString &savedPattern);

    QString folder() const;
    // A list heading over the column (counted in characters of the list's
    // face) of a list whose text starts at left.
    QLabel *columnHeading(const char *name, const QString &text, int left, int column);

    // The pane shows the comment of the line selected in list; nameOf gives
    // a line's comment name.
    void keepComments(QListWidget *list, QPlainTextEdit *pane, ItemComments::NameOf nameOf);
    // The switch shows the list a click brings; the buttons (with their
    // pictures) act on new items only.
    void setSwitch(QToolButton *which, QList<QPair<QToolButton *, MessagePicture>> newOnly);
    // The new or the saved items: the list emptied, caption, switch and
    // buttons set, the list filled and the first line's comment shown.
    void showItems(bool newItems);
    // The switch clicked: the comment shown is written, then the other list.
    void switchItems();

    // A list line for file, for the list to take.
    static QListWidgetItem *newLine(const QString &line, const QString &file);
    // The selected line; without one, a box text titled title says so and
    // there is none.
    QListWidgetItem *selectedOrSay(const QString &text, const QString &title);
    // The selected line once the owner answers Yes to question (a box titled
    // questionTitle); without a line, a box none titled noneTitle says so.
    QListWidgetItem *selectedToDelete(const QString &none, const QString &noneTitle,
                                      const QString &question, const QString &questionTitle);
    // Removes the line at index and follows the line selected then.
    void removeSelectedLine(int index);
    // The end of a save of the line at index: Done removes the line, Refused
    // and Failed say so of what ("fax RECV003") in a box titled title.
    void saveEnded(MessageChange saved, int index, const QString &what, const QString &detail,
                   const QString &title);

    // The mailbox's next message number; when its profile cannot be read a
    // box titled title says so and there is none (false).
    bool takeNumber(QString *number, const QString &title);
    // The number after number becomes the mailbox's next; when it cannot be
    // stored a box titled title says so.
    void advanceNumber(const QString &number, const QString &title);
    // The forwarding window, the hourglass over this one meanwhile.
    void openForwarding();

    // Adds the lines of the files of the folder matching pattern.
    virtual void fillList(const QString &pattern) = 0;
    // The selection moved: the comment follows.
    virtual void selectionMoved();
    // What the window leaves behind when it closes.
    virtual void unload() = 0;

    std::unique_ptr<ItemComments> mComments;

private:
    QString caption(bool newItems) const;

    QString mKind;
    QString mNewPattern;
    QString mSavedPattern;
    QListWidget *mList = nullptr;
    QToolButton *mWhich = nullptr;
    QList<QPair<QToolButton *, MessagePicture>> mNewOnly;
};
