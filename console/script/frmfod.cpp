#include "frmfod.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/listdate.h"
#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/core/viewerlink.h"
#include "entrymode.h"
#include "faxdocument.h"
#include "filechooser.h"
#include "nodeopeners.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptwidgets.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>

namespace {
constexpr int kButton = px(615);
constexpr int kGap = px(60);
// The raw number and name are stored beside the display text, so an entry never has to be cut back
// out of its padded line.
constexpr int kNumberRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

QLabel *heading(QWidget *parent, const char *name, const QString &text, int left)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(left, px(60));
    return l;
}

const QString kEntryTitle = QStringLiteral("Group Entry");
} // namespace

QString GroupListLine(int listKind, const GroupEntry &entry, const QString &notFoundMarker)
{
    QString line = GroupListKey(entry);
    if (listKind != kListFaxes)
        return line;
    line += QStringLiteral("  ");
    const QString first = FaxDocumentFirstPage(gProgramDir, entry.name);
    if (first.isEmpty())
        return line + notFoundMarker;
    const QDateTime when = QFileInfo(programPath(first)).lastModified();
    // Eight characters in every locale, followed by the blank of the
    // short dates of 6 to 8 characters.
    const QString date = FixedListDate(when.date()).leftJustified(9);
    const int hour = when.time().hour() % 12 == 0 ? 12 : when.time().hour() % 12;
    const QString time = QStringLiteral("%1:%2%3")
                             .arg(hour, 2, 10, QLatin1Char('0'))
                             .arg(when.time().minute(), 2, 10, QLatin1Char('0'))
                             .arg(when.time().hour() < 12 ? QLatin1Char('a') : QLatin1Char('p'));
    return line + date + time + QStringLiteral("  ")
        + QString::number(FaxDocumentPages(gProgramDir, entry.name).size());
}

frmFOD::frmFOD(QWidget *parent) : QDialog(parent), mKind(gListKind), mGroup(gGroupFileName)
{
    const bool faxes = mKind == kListFaxes;
    setUpScriptDialog(this, QStringLiteral("frmFOD"), QSize(px(faxes ? 6735 : 4935), px(4305)));
    setWindowTitle(GroupEditorCaption(mKind, mGroup));

    lstFOD = new QListWidget(this);
    lstFOD->setObjectName(QStringLiteral("lstFOD"));
    lstFOD->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lstFOD->setGeometry(px(120), px(300), px(faxes ? 6375 : 4575), px(2850));
    const int ch = QFontMetrics(lstFOD->font()).horizontalAdvance(QLatin1Char('0'));
    const int left = px(120) + lstFOD->frameWidth() + 2;
    const QString nameHeading = mKind == kListMessageEntries ? QStringLiteral("Message")
        : mKind == kListMailboxes                            ? QStringLiteral("Mailbox")
                                                             : QStringLiteral("Filename");
    Label4 = heading(this, "Label4", QStringLiteral("Number"), left);
    Label1 = heading(this, "Label1", nameHeading, left + 22 * ch);
    Label2 = heading(this, "Label2", QStringLiteral("Date"), left + 32 * ch);
    Label3 = heading(this, "Label3", QStringLiteral("Time"), left + 41 * ch);
    Label5 = heading(this, "Label5", QStringLiteral("Pages"), left + 49 * ch);
    lstFOD->setAccessibleName(QStringLiteral("Group entries"));
    if (!faxes) {
        Label2->hide();
        Label3->hide();
        Label5->hide();
    }

    const int w = 6 * kButton + 7 * kGap;
    Panel3D1
        = raisedPanel(this, "Panel3D1",
                      QRect(faxes ? (width() - w) / 2 : px(120), px(3240), w, kButton + 2 * kGap));
    const ButtonFace viewFace = faxes  ? ButtonFace::Faxes
        : mKind == kListMessageEntries ? ButtonFace::Messages
                                       : ButtonFace::Edit;
    cmdView = faceButton(Panel3D1, "cmdView",
                         faxes                              ? tr("View Fax")
                             : mKind == kListMessageEntries ? tr("Message Setup")
                                                            : tr("Mailbox Options"),
                         viewFace);
    cmdAddFax = faceButton(Panel3D1, "cmdAddFax", tr("Add Entry"), ButtonFace::New);
    cmdEditFax = faceButton(Panel3D1, "cmdEditFax", tr("Edit Entry"), ButtonFace::Edit);
    cmdDelete = faceButton(Panel3D1, "cmdDelete", tr("Delete Entry"), ButtonFace::Delete);
    cmdCancel = faceButton(Panel3D1, "cmdCancel", tr("Cancel"), ButtonFace::Cancel);
    cmdExit = faceButton(Panel3D1, "cmdExit", tr("Exit"), ButtonFace::Exit);
    int x = kGap;
    for (QToolButton *b : {cmdView, cmdAddFax, cmdEditFax, cmdDelete, cmdCancel, cmdExit}) {
        b->move(x, kGap);
        x += kButton + kGap;
    }
    connect(cmdView, &QToolButton::clicked, this, &frmFOD::view);
    connect(cmdAddFax, &QToolButton::clicked, this, [this] { addOrEdit(kEntryAdd); });
    connect(cmdEditFax, &QToolButton::clicked, this, [this] { addOrEdit(kEntryReplace); });
    connect(cmdDelete, &QToolButton::clicked, this, &frmFOD::deleteEntry);
    connect(cmdCancel, &QToolButton::clicked, this, &frmFOD::reject);
    connect(cmdExit, &QToolButton::clicked, this, &frmFOD::exitEditor);

    QList<GroupEntry> entries;
    mUnreadable = !ReadGroupTable(mGroup, mKind, &entries);
    if (mUnreadable)
        plat::messageBox(this,
                         QStringLiteral("The group ") + mGroup + GroupFileExtension(mKind)
                             + QStringLiteral(" could not be read."),
                         windowTitle(), plat::MsgIcon::Exclamation);
    SortGroupEntries(entries);
    for (const GroupEntry &e : entries) {
        auto *item = new QListWidgetItem(GroupListLine(mKind, e, kFileNotFoundLoaded), lstFOD);
        item->setData(kNumberRole, e.number);
        item->setData(kNameRole, e.name);
    }
    if (lstFOD->count() > 0)
        lstFOD->setCurrentRow(0);
}

// A row outside the list, such as the -1 of no current row, gives an entry with empty number and
// name.
GroupEntry frmFOD::entryAt(int row) const
{
    const QListWidgetItem *item = lstFOD->item(row);
    if (!item)
        return {};
    return {item->data(kNumberRole).toString(), item->data(kNameRole).toString()};
}

// Numbers are compared as text, so 0123 and 123 count as different. A skipRow of -1 leaves no row
// out, which is what adding needs; editing passes its own row so that an unchanged number is not
// taken for a duplicate.
bool frmFOD::numberInUse(const QString &number, int skipRow) const
{
    for (int i = 0; i < lstFOD->count(); ++i) {
        if (i != skipRow && entryAt(i).number == number)
            return true;
    }
    return false;
}

void frmFOD::addEntry(const GroupEntry &entry, const QString &notFoundMarker)
{
    const QString key = GroupListKey(entry);
    int row = 0;
    // The walk passes smaller and equal keys, ignoring case, so a new entry lands behind its
    // equals. With keys B, D, D, F a new d stops at row 3, before F.
    while (row < lstFOD->count()
           && GroupListKey(entryAt(row)).compare(key, Qt::CaseInsensitive) <= 0)
        ++row;
    // The item is made without a parent, as that would append it at the end. insertItem puts it in
    // its row and hands it to the list, which then owns it.
    auto *item = new QListWidgetItem(GroupListLine(mKind, entry, notFoundMarker));
    item->setData(kNumberRole, entry.number);
    item->setData(kNameRole, entry.name);
    lstFOD->insertItem(row, item);
    lstFOD->setCurrentRow(row);
}

void frmFOD::view()
{
    if (lstFOD->count() == 0) {
        plat::messageBox(this, QStringLiteral("There are no entries in this group."),
                         QStringLiteral("Cannot Continue"));
        return;
    }
    const QString name = entryAt(lstFOD->currentRow()).name;
    BusyPointer busy(this);
    if (mKind == kListFaxes) {
        const QString first = FaxDocumentFirstPage(gProgramDir, name);
        // Without a first page the viewer is still given a definite path, NAME.001, so it does not
        // show the file left in gViewerFile by an earlier call.
        gViewerFile = programPath(first.isEmpty() ? name + QStringLiteral(".001") : first);
        ShowInViewer(this);
    } else if (mKind == kListMessageEntries) {
        CreateMessageMailbox(name, this);
        OpenMessageEntryOptions(this, name);
    } else {
        CreateVoiceMailbox(name, this);
        OpenVoiceMailboxOptions(this, name);
    }
}

void frmFOD::addOrEdit(int mode)
{
    // Editing in an empty group does nothing and gives no message.
    if (mode == kEntryReplace && lstFOD->count() == 0)
        return;
    // The mode must be set before the entry window is constructed, since its constructor copies
    // gEntryMode and fills the boxes accordingly.
    gEntryMode = mode;
    frmFODEntry entry(this);
    plat::execModal(&entry);
}

void frmFOD::deleteEntry()
{
    const QString title = QStringLiteral("Deleting Entry");
    if (lstFOD->count() == 0) {
        plat::messageBox(this, QStringLiteral("There are no entries to delete."),
                         QStringLiteral("Delete Entry"));
        return;
    }
    // With no current row the first entry is offered; the list is known to hold at least one here.
    const int row = lstFOD->currentRow() < 0 ? 0 : lstFOD->currentRow();
    // A copy is taken because the item is destroyed below, while the number and name are still
    // needed for the questions and the page deletion.
    const GroupEntry e = entryAt(row);
    if (plat::ask(this,
                  QStringLiteral("You are deleting the entry:\n\n") + e.number
                      + QStringLiteral("  ") + e.name + QStringLiteral("\n\nContinue?"),
                  title)
        != plat::MsgYes)
        return;
    // The second question is asked only for a fax that has pages on disk. A mailbox behind a
    // deleted entry is left as it is.
    const bool hasPages = mKind == kListFaxes && !FaxDocumentPages(gProgramDir, e.name).isEmpty();
    // takeItem gives up the list's ownership, so the item has to be deleted here. The table itself
    // changes only on Exit, whereas pages deleted below are gone at once.
    delete lstFOD->takeItem(row);
    if (hasPages
        && plat::ask(this,
                     QStringLiteral("The entry has been deleted.  Do you want to delete the "
                                    "file from the hard drive also?"),
                     title)
            == plat::MsgYes) {
        if (!DeleteFaxDocument(gProgramDir, e.name))
            plat::messageBox(this,
                             QStringLiteral("Some pages of the fax ") + e.name
                                 + QStringLiteral(" could not be deleted."),
                             title, plat::MsgIcon::Exclamation);
    }
    // The row above becomes current: after deleting row 3 it is row 2, after deleting row 0 it is
    // the new row 0.
    if (lstFOD->count() > 0)
        lstFOD->setCurrentRow(row > 0 ? row - 1 : 0);
}

void frmFOD::exitEditor()
{
    if (mUnreadable) {
        // Writing the empty list would replace every entry the file holds.
        plat::messageBox(this,
                         QStringLiteral("The group ") + mGroup + GroupFileExtension(mKind)
                             + QStringLiteral(" could not be read, so it was left as it is."),
                         windowTitle(), plat::MsgIcon::Exclamation);
        accept();
        return;
    }
    QList<GroupEntry> entries;
    for (int i = 0; i < lstFOD->count(); ++i)
        entries.append(entryAt(i));
    bool written;
    {
        BusyPointer busy(this);
        written = WriteGroupTable(mGroup, mKind, entries);
    }
    if (!written) {
        // The old table stays whole; the edits stay in the window.
        plat::messageBox(this,
                         QStringLiteral("The group ") + mGroup + GroupFileExtension(mKind)
                             + QStringLiteral(" could not be saved."),
                         windowTitle(), plat::MsgIcon::Exclamation);
        return;
    }
    accept();
}

// The mode is copied at construction, so a later change of gEntryMode does not turn an add into an
// edit while the window is open.
frmFODEntry::frmFODEntry(frmFOD *editor) : QDialog(editor), mEditor(editor), mMode(gEntryMode)
{
    setUpScriptDialog(this, QStringLiteral("frmFODEntry"), QSize(px(2670), px(2310)));
    setWindowTitle(kEntryTitle);
    lblNumber = new QLabel(QStringLiteral("Number"), this);
    lblNumber->setGeometry(px(120), px(60), px(2430), px(240));
    txtNumber = new QLineEdit(this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setAccessibleName(QStringLiteral("Number"));
    txtNumber->setGeometry(px(120), px(300), px(2430), px(300));
    // The limits of 20 digits here and 8 characters for the name match the list: the name heading
    // stands at column 22 and the key ends at 30.
    plat::setCharFilter(txtNumber, plat::kDigits, 20);
    lblName = new QLabel(QStringLiteral("Name"), this);
    lblName->setGeometry(px(120), px(660), px(2430), px(240));
    txtFilename = new QLineEdit(this);
    txtFilename->setObjectName(QStringLiteral("txtFilename"));
    txtFilename->setAccessibleName(QStringLiteral("Name"));
    txtFilename->setGeometry(px(120), px(900), px(2430), px(300));
    plat::setTypingLimit(txtFilename, 8);
    InstallFileNameRule(txtFilename);
    lblNumber->setBuddy(txtNumber);
    lblName->setBuddy(txtFilename);

    const int w = 3 * kButton + 4 * kGap;
    Panel3D1
        = raisedPanel(this, "Panel3D1", QRect((width() - w) / 2, px(1320), w, kButton + 2 * kGap));
    cmdChange = faceButton(Panel3D1, "cmdChange", tr("Choose Existing"), ButtonFace::Edit);
    cmdCancel = faceButton(Panel3D1, "cmdCancel", tr("Cancel"), ButtonFace::Cancel);
    cmdAdd = faceButton(Panel3D1, "cmdAdd", tr("Add"), ButtonFace::Save);
    cmdChange->move(kGap, kGap);
    cmdCancel->move(2 * kGap + kButton, kGap);
    cmdAdd->move(3 * kGap + 2 * kButton, kGap);
    connect(cmdChange, &QToolButton::clicked, this, &frmFODEntry::change);
    connect(cmdCancel, &QToolButton::clicked, this, &frmFODEntry::reject);
    connect(cmdAdd, &QToolButton::clicked, this, &frmFODEntry::add);

    // An edit starts from the editor's current row. Adding leaves both boxes empty.
    if (mMode == kEntryReplace) {
        const GroupEntry e = editor->entryAt(editor->lstFOD->currentRow());
        plat::setProgramText(txtNumber, e.number);
        plat::setProgramText(txtFilename, e.name);
    }
}

void frmFODEntry::change()
{
    // The editor's own kind is passed, so the chooser offers files of the kind this group holds
    // whatever gListKind says at that time.
    const QString chosen = ChooseExistingFile(this, mEditor->kind());
    // The chooser shares gListKind; the editor's kind is what it was.
    gListKind = mEditor->kind();
    if (!chosen.isEmpty())
        plat::setProgramText(txtFilename, chosen);
}

// The checks run in turn: number present, number unused, name acceptable, name present, mailbox
// made. The first that fails returns with this window open and the editor's list untouched, so the
// list changes only once everything has succeeded.
void frmFODEntry::add()
{
    const QString number = txtNumber->text();
    if (number.isEmpty()) {
        plat::messageBox(this, QStringLiteral("A number must be entered to continue."),
                         kEntryTitle);
        txtNumber->setFocus();
        return;
    }
    // The -1 for an added entry serves twice: numberInUse then compares every row, and no row is
    // removed further down.
    const int editedRow = mMode == kEntryReplace ? mEditor->lstFOD->currentRow() : -1;
    // The checks come before any mailbox is made for the entry.
    if (mEditor->numberInUse(number, editedRow)) {
        plat::messageBox(this,
                         QStringLiteral("Number ") + number
                             + QStringLiteral(" is already in use in this Group.  Please enter "
                                              "another number."),
                         kEntryTitle);
        txtNumber->clear();
        txtNumber->setFocus();
        return;
    }
    if (!CheckFileNameBox(txtFilename))
        return;
    // Emptiness is tested separately from CheckFileNameBox, with its own message, so that no entry
    // or mailbox is made without a name.
    const QString name = txtFilename->text();
    if (name.isEmpty()) {
        plat::messageBox(this, QStringLiteral("A Filename must be entered to continue."),
                         kEntryTitle);
        txtFilename->setFocus();
        return;
    }
    const int kind = mEditor->kind();
    // A fax entry needs no document yet; its line then shows the marker. For the other two kinds
    // only a result of 1 lets the entry into the list.
    if (kind == kListMessageEntries || kind == kListMailboxes) {
        BusyPointer busy(this);
        const int made = kind == kListMessageEntries ? CreateMessageMailbox(name, this)
                                                     : CreateVoiceMailbox(name, this);
        // Its box has said why; the entry stays in the window to be mended.
        if (made != 1)
            return;
    }
    // The old row goes first, so the edited entry is sorted in among the others alone. A changed
    // number may move it to another row.
    if (editedRow >= 0)
        delete mEditor->lstFOD->takeItem(editedRow);
    mEditor->addEntry({number, name}, kFileNotFoundAdded);
    accept();
}

void RegisterGroupEditor()
{
    // gListKind and gGroupFileName must be set before the opener is called, because the
    // constructor reads both. The editor lives on the stack and is gone when the modal call
    // returns.
    RegisterWindowOpener(QStringLiteral("frmFOD"), [](QWidget *parent) {
        frmFOD w(parent);
        plat::execModal(&w);
    });
}
