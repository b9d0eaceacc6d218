// The main window's file operations: copy and move (by the Copy Files
// dialog or a drop onto the folder tree), delete, rename (by the dialog or
// by editing a caption in place), properties, drive information and the
// desktop's openers. The work itself is done by the routines of fileops.h.
#include "browserglobals.h"
#include "directorylistbox.h"
#include "fileops.h"
#include "tform1.h"
#include "tform4.h"
#include "tform5.h"
#include "tform8.h"
#include "thumblistview.h"
#include "tokbottomdlg1.h"

#include "platform/filecopy.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>

namespace {

void errorBox(QWidget *parent, const QString &text)
{
    plat::messageBox(parent, text, QStringLiteral("Error"), plat::MsgIcon::Critical);
}

} // namespace

// Must run after the menus, buttons, folder tree and list exist, since it connects them all. The
// four dialogs take the window as parent, are made once and are reused, so each handler has to
// reset their fields before it shows them.
void TForm1::buildFileOperations()
{
    Form4 = new TForm4(this);
    Form5 = new TForm5(this);
    Form8 = new TForm8(this);
    OKBottomDlg1 = new TOKBottomDlg1(this);

    for (QAction *a : {Move1, Move2})
        connect(a, &QAction::triggered, this, [this] { Copy1Click(true); });
    for (QAction *a : {Copy1, Copy2})
        connect(a, &QAction::triggered, this, [this] { Copy1Click(false); });
    connect(MoveButton, &QToolButton::clicked, this, [this] { Copy1Click(true); });
    connect(CopyButton, &QToolButton::clicked, this, [this] { Copy1Click(false); });
    for (QAction *a : {Delete1, Delete2})
        connect(a, &QAction::triggered, this, &TForm1::Delete1Click);
    connect(DeleteButton, &QToolButton::clicked, this, &TForm1::Delete1Click);
    for (QAction *a : {Rename1, Rename2})
        connect(a, &QAction::triggered, this, &TForm1::Rename1Click);
    connect(RenameButton, &QToolButton::clicked, this, &TForm1::Rename1Click);
    for (QAction *a : {Properties2, Properties1})
        connect(a, &QAction::triggered, this, &TForm1::Properties2Click);
    connect(Explore1, &QAction::triggered, this, &TForm1::Explore1Click);
    connect(LaunchApp1, &QAction::triggered, this, &TForm1::LaunchApp1Click);

    // DirectoryListBox1DragOver: only what the list view drags.
    DirectoryListBox1->acceptDrag = [](const QMimeData *d) { return ThumbListView::isOwnDrag(d); };
    connect(DirectoryListBox1, &DirectoryListBox::dropped, this,
            &TForm1::DirectoryListBox1DragDrop);
    // A caption edited in place is a rename with the same checks.
    ListView1->renameHandler = [this](const QString &oldName, const QString &newName) {
        // The result tells the list whether the file was really renamed. Rename1Click calls the
        // same routine but must then change the caption itself through renameItem.
        return RenameListedFile(this, oldName, newName);
    };
}

// Asks for a target folder, then hands the selection to copySelected. The menu items and buttons
// for both Move and Copy end here and differ only in the flag.
void TForm1::Copy1Click(bool move)
{
    // Shortcuts can reach here while another operation holds the window.
    if (m_locked)
        return;
    // Taken before the dialog runs its own event loop, so that the source stays the folder the
    // captions were listed from.
    const QString source = QDir::currentPath();
    Form5->setWindowTitle(move ? QStringLiteral("Move") : QStringLiteral("Copy"));
    Form5->Label1->setText(move ? QStringLiteral("Location to Move Files")
                                : QStringLiteral("Location to Copy Files"));
    if (ListView1->selectedCaptions().isEmpty())
        return;
    Form5->Edit1->clear();
    // An accepted dialog is not enough: CopyConfirmed must be set as well, or nothing is copied.
    if (plat::execModal(Form5) != QDialog::Accepted || !CopyConfirmed)
        return;
    const QString typed = Form5->Edit1->text();
    // A relative entry is resolved against the source folder: with /pics as the source, "old"
    // gives /pics/old, while "/tmp/x" stays as typed.
    const QString target = QDir(source).absoluteFilePath(typed);
    if (!MakeTargetFolder(this, typed, target))
        return;
    copySelected(source, target, move);
}

// Copies or moves the selected rows one at a time, with the window disabled. Rows are not removed
// inside the loop, so the row numbers gathered in kept still fit when the list is trimmed
// afterwards.
void TForm1::copySelected(const QString &source, const QString &target, bool move)
{
    // Every file would be its own target.
    if (plat::sameFile(source, target)) {
        errorBox(this, QStringLiteral("Files cannot be copied into their own folder ") + target);
        return;
    }
    setStatus(QStringLiteral("Copying Files"));
    disablewindow();
    // Handed to CopyOneFile so that events can also be handled during a single file.
    const auto pump = [] { plat::doEvents(); };
    QList<int> kept;
    // The count is read again on each pass because the event pump in the loop can run other
    // handlers.
    for (int row = 0; row < ListView1->count(); ++row) {
        plat::doEvents();
        // Closing the window ends the operation after the file in hand.
        if (m_closing)
            break;
        if (!ListView1->isSelected(row))
            continue;
        const QString name = ListView1->caption(row);
        // A move takes the file away; a copy leaves the source alone.
        if (move)
            ChangeAttrib(QDir(source).absoluteFilePath(name));
        // Any outcome other than Copied marks the row as kept. The loop goes on to the next file,
        // so one failure does not end the operation.
        if (CopyOneFile(this, name, source, target, move, pump) != CopyOutcome::Copied)
            kept << row;
    }
    // Only what was moved leaves the list.
    if (move) {
        // DeleteSelected works from the selection alone, so a file that was not moved has to be
        // deselected first or its row would vanish while the file is still there.
        for (int row : kept)
            ListView1->setSelected(row, false);
        DeleteSelected();
    }
    // Captions are bare names that the other handlers resolve against the working folder, so it
    // must be the source again before the window is given back.
    QDir::setCurrent(source);
    enablewindow();
}

// A drop copies and never moves, and it asks for no target because the tree supplies the folder.
// An empty folder name, an empty selection or a running operation makes it do nothing.
void TForm1::DirectoryListBox1DragDrop(const QString &folder)
{
    if (m_locked || folder.isEmpty() || ListView1->selectedCaptions().isEmpty())
        return;
    copySelected(QDir::currentPath(), folder, false);
}

void TForm1::DeleteSelected()
{
    // The row number advances only past rows that stay, because a removal slides the next row into
    // the same place. With rows 1 and 2 of four selected, row 1 is removed twice and the old row 3
    // is then looked at as row 1.
    for (int row = 0; row < ListView1->count();) {
        if (ListView1->isSelected(row)) {
            ListView1->removeRow(row);
            ListView1->repaint();
        } else {
            ++row;
        }
    }
}

// Works in two passes: the files are deleted first while the rows stay put, then the rows still
// selected are taken out together.
void TForm1::Delete1Click()
{
    if (m_locked)
        return;
    const QStringList names = ListView1->selectedCaptions();
    if (names.isEmpty()) {
        errorBox(this, QStringLiteral("No Files Selected"));
        return;
    }
    if (plat::messageBox(this, QStringLiteral("Confirm File Delete"), QStringLiteral("Confirm"),
                         plat::MsgIcon::Question, plat::MsgButtons::OkCancel)
        != plat::MsgOk)
        return;
    for (int row = 0; row < ListView1->count(); ++row) {
        if (!ListView1->isSelected(row))
            continue;
        const QString name = ListView1->caption(row);
        if (!DeleteListedFile(name)) {
            errorBox(this, QStringLiteral("Error Deleting File ") + name);
            // Only what was deleted leaves the list.
            ListView1->setSelected(row, false);
        }
    }
    DeleteSelected();
}

// Leaves name untouched when it returns false, so callers must test the result before using it.
// Only the first caption is given, however many rows are selected.
bool TForm1::firstSelected(QString &name) const
{
    const QStringList names = ListView1->selectedCaptions();
    if (m_locked || names.isEmpty())
        return false;
    name = names.constFirst();
    return true;
}

void TForm1::Rename1Click()
{
    QString oldName;
    if (!firstSelected(oldName))
        return;
    Form4->Label2->setText(oldName);
    Form4->Edit1->clear();
    if (plat::execModal(Form4) != QDialog::Accepted)
        return;
    const QString newName = Form4->Edit1->text();
    if (RenameListedFile(this, oldName, newName))
        ListView1->renameItem(oldName, newName);
}

void TForm1::Properties2Click()
{
    QString name;
    if (!firstSelected(name))
        return;
    // The size comes from stat, which follows symbolic links, so a link shows the size of the file
    // it points to. If stat fails, the dialog shows 0.
    struct stat st;
    const bool found
        = ::stat(plat::encodeFileName(QDir::current().absoluteFilePath(name)).constData(), &st)
        == 0;
    FileAttributes a;
    readAttributes(name, a);
    Form8->FileLabel->setText(name);
    Form8->DirLabel->setText(QDir::toNativeSeparators(DirectoryListBox1->directory()));
    Form8->SizeLabel->setText(QString::number(found ? qint64(st.st_size) : 0));
    Form8->readonly->setChecked(a.readOnly);
    Form8->hidden->setChecked(a.hidden);
    // These two boxes are cleared at each showing and are not read back after OK.
    Form8->archive->setChecked(false);
    Form8->system->setChecked(false);
    if (plat::execModal(Form8) != QDialog::Accepted)
        return;
    // The file is touched only when the box differs from the state read before the dialog. A plain
    // OK changes nothing.
    if (Form8->readonly->isChecked() != a.readOnly
        && !setReadOnly(name, Form8->readonly->isChecked()))
        errorBox(this, QStringLiteral("Cannot Change File Attributes ") + name);
}

void TForm1::Explore1Click()
{
    // The desktop's failures are its own to show.
    openUrl(QUrl::fromLocalFile(DirectoryListBox1->directory()));
}

void TForm1::LaunchApp1Click()
{
    QString name;
    if (firstSelected(name))
        openUrl(QUrl::fromEncoded(
            "file://"
            + plat::encodeFileName(QDir::current().absoluteFilePath(name)).toPercentEncoding("/")));
}
