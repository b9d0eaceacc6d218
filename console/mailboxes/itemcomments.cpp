#include "itemcomments.h"

#include "console/core/globals.h"
#include "console/script/messagecomment.h"
#include "mailboxfiles.h"
#include "messagepictures.h"
#include "platform/ui.h"

#include <QListWidget>
#include <QPlainTextEdit>

ItemComments::ItemComments(QWidget *window, QPlainTextEdit *pane, QListWidget *list, NameOf nameOf)
    : mWindow(window), mPane(pane), mList(list), mNameOf(std::move(nameOf))
{
}

bool ItemComments::saveIfChanged()
{
    if (gCommentsDirty != 1 || mFile.isEmpty())
        return true;
    if (!SaveItemComment(mWindow, programPath(gCurrentMailbox), mFile, plat::plainTextOf(mPane)))
        return false;
    gCommentsDirty = 0;
    return true;
}

void ItemComments::clear()
{
    // Blocks the pane's signals, so emptying it is not reported as an edit.
    const QSignalBlocker block(mPane);
    mPane->clear();
    gCommentsDirty = 0;
    mFile.clear();
}

void ItemComments::follow()
{
    if (mRestoring)
        return;
    const QListWidgetItem *item = mList->currentItem();
    // With no line there is nothing to comment on.
    const QString name = item ? mNameOf(item) : QString();
    mPane->setEnabled(item != nullptr);
    if (name == mFile)
        return;
    if (!saveIfChanged()) {
        // Set before setCurrentRow, whose selection signal can lead back into follow.
        mRestoring = true;
        for (int i = 0; i < mList->count(); ++i) {
            if (mNameOf(mList->item(i)) == mFile)
                mList->setCurrentRow(i);
        }
        mRestoring = false;
        return;
    }
    {
        const QSignalBlocker block(mPane);
        mPane->setPlainText(name.isEmpty() ? QString()
                                           : ReadItemComment(programPath(gCurrentMailbox), name));
    }
    gCommentsDirty = 0;
    mFile = name;
}

void ItemComments::removeLine(int index)
{
    {
        const QSignalBlocker block(mList);
        // takeItem hands ownership to the caller, hence the delete.
        delete mList->takeItem(index);
        // Forgets the file name too, so the follow that comes next does not save the removed
        // item's comment.
        clear();
        if (mList->count() > 0)
            mList->setCurrentRow(index == 0 ? 0 : index - 1);
        else
            mList->setCurrentRow(-1);
    }
}
