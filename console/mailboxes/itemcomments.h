#pragma once
// The comment pane of the mailbox messages and faxes windows: which comment
// file of the mailbox's _MSGTXT it shows, written back only when it changed
// (gCommentsDirty), and the list lines it follows.
#include <QString>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QWidget;

class ItemComments
{
public:
    // The comment name of a list line.
    using NameOf = std::function<QString(const QListWidgetItem *)>;
    ItemComments(QWidget *window, QPlainTextEdit *pane, QListWidget *list, NameOf nameOf);

    // The comment file shown, "" when none (mCommentFile).
    const QString &file() const { return mFile; }
    // True while the selection is put back after a comment could not be
    // written: the list's selection handler then does nothing.
    bool restoring() const { return mRestoring; }

    // Writes the pane to the comment shown when it changed; false (after a
    // box) when it could not be written.
    bool saveIfChanged();
    // Empties the pane; no comment is shown.
    void clear();
    // The selection moved: writes the comment shown if changed and shows the
    // selected line's ("" without a line). When the comment cannot be
    // written the selection goes back to its line, so the typed text stays
    // with the item it belongs to.
    void follow();
    // Removes the line at index and selects the first line when it was the
    // first, else the line before it, and empties the pane; the window's
    // selection handler is to run next.
    void removeLine(int index);

private:
    QWidget *mWindow;
    QPlainTextEdit *mPane;
    QListWidget *mList;
    NameOf mNameOf;
    QString mFile;
    bool mRestoring = false;
};
