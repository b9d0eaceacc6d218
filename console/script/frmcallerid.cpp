/*
 * Edits the caller-ID table in memory through two windows and writes it to disk only on Exit. The
 * list window loads the table, keeps the four fields of each entry in its row's item data, and
 * opens the entry window after setting gEntryMode. The entry window reads the selected row when it
 * replaces, checks what was typed, and hands the result back through putEntry before it closes.
 * Numbers that leave the list are collected in mDeletedNumbers, so that saving can also remove
 * their function keys. The ON/OFF label is itself the state of the switch, which is saved after
 * the table.
 */
#include "frmcallerid.h"

#include "console/core/filenamerule.h"
#include "entrymode.h"
#include "frmvectorchoices.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptwidgets.h"
#include "vectorfunction.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

// The entry window reads this while it is being built and again when its entry is accepted, so it
// has to be set before the window is constructed and stay unchanged until it closes.
int gEntryMode = 0;

namespace {
constexpr int kGap = 6;
constexpr int kButton = px(615);

// The order here is the one entryOf reads back by index; change both together. A string list goes
// into the item's data without registering a type of its own.
QStringList fieldsOf(const CallerIdEntry &e)
{
    return {e.number, e.name, e.target, e.function};
}

// The item must not be null. A field missing from the stored list reads as an empty string,
// because value() tolerates an index past the end.
CallerIdEntry entryOf(const QListWidgetItem *item)
{
    const QStringList f = item->data(Qt::UserRole).toStringList();
    return {f.value(0), f.value(1), f.value(2), f.value(3)};
}

QFrame *raisedPanel(QWidget *parent, QRect where)
{
    auto *p = new QFrame(parent);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setGeometry(where);
    return p;
}

// The characters the name field of CID.GCD can hold: printable single-byte
// text (a control character would end the record or cut the name short).
const QString &nameChars()
{
    // Built on the first call and kept. It holds 0x20 to 0x7e and 0xa0 to 0xff, 95 and 96
    // characters. The range left out between them covers DEL and the C1 control codes; the codes
    // kept have the same meaning in Latin-1 and Windows-1252, so each is stored as a single byte.
    static const QString chars = [] {
        QString s;
        for (ushort c = 0x20; c <= 0xff; ++c) {
            if (c < 0x7f || c >= 0xa0)
                s += QChar(c);
        }
        return s;
    }();
    return chars;
}

// Children without a font of their own inherit the bold face from the window.
void setBold(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}
} // namespace

// Builds the controls first, then fills the list, sets the switch word and only then reports a
// table that could not be read, so the box appears over a window that is already complete.
frmCallerID::frmCallerID(QWidget *parent) : QDialog(parent)
{
    constexpr int width = px(6495) - 8;
    constexpr int listTop = 64;
    constexpr int listHeight = 170;
    // Each position is derived from the one above it: the list ends at 64 + 170 = 234 and the
    // bottom panel starts 6 lower, at 240. A taller list moves the panel and the window's lower
    // edge with it.
    constexpr int bottomTop = listTop + listHeight + kGap;
    constexpr int height = bottomTop + kButton + 10 + kGap;
    setUpScriptDialog(this, QStringLiteral("frmCallerID"), QSize(width, height));
    setWindowTitle(QStringLiteral("Caller ID Setup"));
    setBold(this);

    QFrame *top = raisedPanel(this, QRect(kGap, kGap, width - 2 * kGap, 36));
    cmdToggleCID = new QPushButton(QStringLiteral("Toggle Caller ID"), top);
    cmdToggleCID->setObjectName(QStringLiteral("cmdToggleCID"));
    // A push button in a dialog is otherwise an auto-default button, and Enter pressed in the
    // window could turn the switch over.
    cmdToggleCID->setAutoDefault(false);
    cmdToggleCID->setGeometry(8, 6, 140, 24);
    auto *is = new QLabel(QStringLiteral("Caller ID is"), top);
    is->setGeometry(170, 6, 90, 24);
    lblCallerIDStatus = new QLabel(QStringLiteral("OFF"), top);
    lblCallerIDStatus->setObjectName(QStringLiteral("lblCallerIDStatus"));
    lblCallerIDStatus->setGeometry(262, 6, 60, 24);
    lblCallerIDStatus->setAccessibleDescription(QStringLiteral("Caller ID status"));
    lblCallerIDStatus->setStyleSheet(QStringLiteral("color: blue"));

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    lstCallerID = new QListWidget(this);
    lstCallerID->setObjectName(QStringLiteral("lstCallerID"));
    lstCallerID->setAccessibleName(QStringLiteral("Caller ID entries"));
    lstCallerID->setFont(fixed);
    // Rows are ordered by their text, which begins with the number. An added row can therefore
    // land anywhere in the list, and entries() returns the rows in this order for the file.
    lstCallerID->setSortingEnabled(true);
    lstCallerID->setGeometry(kGap, listTop, width - 2 * kGap, listHeight);
    // The headings stand over the list's columns 1, 15, 25 and 35.
    const int charWidth = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));
    const int textLeft = kGap + lstCallerID->frameWidth() + 3;
    // The offsets follow from CallerIdListLine: the number takes 12 characters and the gap 2, so
    // the name starts at 14; the name's 8 and a gap give 24, the target's 8 and a gap give 34. A
    // change of the line's layout has to be repeated here.
    const QList<QPair<const char *, int>> headings {
        {"Number", 0}, {"Name", 14}, {"Vector", 24}, {"Function", 34}};
    for (const auto &[text, column] : headings) {
        auto *h = new QLabel(QString::fromLatin1(text), this);
        h->setGeometry(textLeft + column * charWidth, listTop - 20, 80, 18);
    }

    QFrame *bottom = raisedPanel(this, QRect(kGap, bottomTop, width - 2 * kGap, kButton + 10));
    const QList<QPair<QToolButton **, QPair<const char *, ButtonFace>>> buttons {
        {&cmdAdd, {"cmdAdd", ButtonFace::New}},
        {&cmdEdit, {"cmdEdit", ButtonFace::Edit}},
        {&cmdDelete, {"cmdDelete", ButtonFace::Delete}},
        {&cmdCancel, {"cmdCancel", ButtonFace::Cancel}},
        {&cmdExit, {"cmdExit", ButtonFace::Exit}},
    };
    // Matched to the buttons by index, so both lists need the same order and length.
    const QStringList roles {QStringLiteral("Add"), QStringLiteral("Edit"),
                             QStringLiteral("Delete"), QStringLiteral("Cancel"),
                             QStringLiteral("Exit")};
    // The panel less a margin of 10 on either side is cut into equal slots, and each button is
    // centred in its slot. A panel 420 wide would give slots of 80, starting at 10, 90, 170, 250
    // and 330.
    const int step = (bottom->width() - 20) / int(buttons.size());
    for (int i = 0; i < buttons.size(); ++i) {
        const auto &[member, spec] = buttons[i];
        *member = faceButton(bottom, spec.first, roles[i], spec.second);
        (*member)->move(10 + i * step + (step - kButton) / 2, 5);
    }

    // Only the word changes here; exitClicked compares the label with "ON" to decide what to
    // write. The spelling must stay the same in both places and where the word is first set.
    connect(cmdToggleCID, &QPushButton::clicked, this, [this] {
        lblCallerIDStatus->setText(lblCallerIDStatus->text() == QLatin1String("ON")
                                       ? QStringLiteral("OFF")
                                       : QStringLiteral("ON"));
    });
    connect(cmdAdd, &QToolButton::clicked, this, &frmCallerID::addClicked);
    connect(cmdEdit, &QToolButton::clicked, this, &frmCallerID::editClicked);
    connect(lstCallerID, &QListWidget::itemDoubleClicked, this, &frmCallerID::editClicked);
    connect(cmdDelete, &QToolButton::clicked, this, &frmCallerID::deleteClicked);
    // Cancel, Escape and the close box write nothing.
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdExit, &QToolButton::clicked, this, &frmCallerID::exitClicked);

    QList<CallerIdEntry> table;
    const CallerIdRead read = ReadCallerIdTable(table);
    // Kept for the life of the window. While it is true, exitClicked leaves CID.GCD alone,
    // including any rows entered in the meantime.
    mTableUnreadable = read == CallerIdRead::Failed;
    for (const CallerIdEntry &e : table) {
        auto *item = new QListWidgetItem(CallerIdListLine(e));
        // The fields are stored beside the text because the line cannot be split back reliably:
        // names are padded with blanks and may contain blanks themselves.
        item->setData(Qt::UserRole, fieldsOf(e));
        lstCallerID->addItem(item);
    }
    // Selects the first row, so that Edit and Delete have an entry to work on at once.
    if (lstCallerID->count() > 0)
        lstCallerID->setCurrentRow(0);
    // The switch is ML.CFG's alone: a table that cannot be read must not
    // turn routing off on the next Exit.
    lblCallerIDStatus->setText(IsCallerIdOn() ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // A first opening without CID.GCD is an empty table.
    if (read == CallerIdRead::Failed)
        plat::messageBox(this, QStringLiteral("CID.GCD could not be read."),
                         QStringLiteral("Callora Error"));
}

// A list can have a current row that is not selected, so both are tested. With no selected row the
// result is empty, and Edit and Delete then do nothing.
std::optional<CallerIdEntry> frmCallerID::selectedEntry() const
{
    const QListWidgetItem *item = lstCallerID->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return entryOf(item);
}

// Compares the stored fields rather than the displayed text, in which the number has dashes.
// except is a row to pass over, compared by pointer; null searches the whole list.
bool frmCallerID::holdsNumber(const QString &number, const QListWidgetItem *except) const
{
    for (int i = 0; i < lstCallerID->count(); ++i) {
        const QListWidgetItem *item = lstCallerID->item(i);
        if (item != except && entryOf(item).number == number)
            return true;
    }
    return false;
}

// Puts the entry into the list and makes it the current row. With replace there must be a current
// row, since it is read without a test; editClicked ensures that by opening the entry window only
// for a selected one.
void frmCallerID::putEntry(const CallerIdEntry &entry, bool replace)
{
    if (replace) {
        QListWidgetItem *old = lstCallerID->currentItem();
        // A number edited away leaves no routing key behind.
        const QString oldNumber = entryOf(old).number;
        // When 2125550100 is changed to 2125550101, the old number is queued so that its key is
        // removed on Exit. It is not queued if only the name changed, or if another row still has
        // the old number, which a loaded table may contain twice: that row needs the key.
        if (oldNumber != entry.number && !holdsNumber(oldNumber, old))
            mDeletedNumbers.append(oldNumber);
        // Deleting an item also takes it out of its list. The edited entry goes in as a new item,
        // so it is sorted into the place its new number calls for.
        delete old;
    }
    auto *item = new QListWidgetItem(CallerIdListLine(entry));
    item->setData(Qt::UserRole, fieldsOf(entry));
    lstCallerID->addItem(item);
    // Selected by item, not by row, because sorting decides which row it received.
    lstCallerID->setCurrentItem(item);
}

QList<CallerIdEntry> frmCallerID::entries() const
{
    QList<CallerIdEntry> out;
    for (int i = 0; i < lstCallerID->count(); ++i)
        out.append(entryOf(lstCallerID->item(i)));
    return out;
}

// Runs the entry window to its end. No result is read afterwards: an accepted entry has already
// reached the list through putEntry, and a cancelled one has changed nothing.
void frmCallerID::openEntry(int mode)
{
    setCursor(Qt::WaitCursor);
    gEntryMode = mode;
    frmCallerIDEntry entry(this);
    plat::execModal(&entry);
    setCursor(Qt::ArrowCursor);
}

void frmCallerID::addClicked()
{
    openEntry(kEntryAdd);
}

// An empty list is answered with a box, a list without a selection with nothing.
void frmCallerID::editClicked()
{
    if (lstCallerID->count() == 0) {
        plat::messageBox(this, QStringLiteral("There are no listings to edit!"),
                         QStringLiteral("Nothing To Edit"));
        return;
    }
    if (selectedEntry())
        openEntry(kEntryReplace);
}

void frmCallerID::deleteClicked()
{
    if (lstCallerID->count() == 0) {
        plat::messageBox(this, QStringLiteral("There are no listings to delete!"),
                         QStringLiteral("Nothing To Delete"));
        return;
    }
    const std::optional<CallerIdEntry> e = selectedEntry();
    if (!e)
        return;
    // The first 12 characters of the line are the number with its dashes: 3 + 1 + 3 + 1 + 4.
    const QString text = QStringLiteral("Deleting the entry:  ")
        + lstCallerID->currentItem()->text().left(12) + QStringLiteral("\n\n")
        + QString(17, QLatin1Char(' ')) + QStringLiteral("Continue?");
    if (plat::ask(this, text, QStringLiteral("Deleting Caller ID Entry"), plat::MsgIcon::Question)
        != plat::MsgYes)
        return;
    // Queued even if another row has the same number or it is entered again later.
    // WriteCallerIdTable handles the removals before the entries' own keys, so a number still in
    // the list gets its function back.
    mDeletedNumbers.append(e->number);
    const int row = lstCallerID->currentRow();
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lstCallerID->takeItem(row);
    // The row above becomes current: after row 3 is deleted it is row 2, and after row 0 it is the
    // new row 0. An emptied list is left without a selection.
    if (lstCallerID->count() > 0)
        lstCallerID->setCurrentRow(qMax(0, row - 1));
}

// Saves and closes. After a failed write the window stays open with its rows and mDeletedNumbers
// unchanged, so that Exit can be pressed again and repeats the whole save.
void frmCallerID::exitClicked()
{
    bool saved = false;
    {
        // The inner block ends the hourglass before a box is shown.
        plat::Hourglass wait;
        // Writing the empty list of a table that could not be read would
        // replace every entry it holds; the switch is ML.CFG's alone.
        saved = (mTableUnreadable || WriteCallerIdTable(entries(), mDeletedNumbers))
            && WriteCallerIdSwitch(lblCallerIDStatus->text() == QLatin1String("ON"));
    }
    if (!saved) {
        plat::messageBox(this, QStringLiteral("The caller ID table could not be saved."),
                         QStringLiteral("Caller ID Setup"), plat::MsgIcon::Exclamation);
        return;
    }
    if (mTableUnreadable)
        plat::messageBox(this,
                         QStringLiteral("CID.GCD could not be read, so it was left as it is."),
                         QStringLiteral("Caller ID Setup"), plat::MsgIcon::Exclamation);
    accept();
}

// Reads gEntryMode for the name of the save button and for whether to fill the fields, so the mode
// and the list's selection must be in place before this runs. The list window is the parent and is
// also kept as mList for the calls back into it.
frmCallerIDEntry::frmCallerIDEntry(frmCallerID *list) : QDialog(list), mList(list)
{
    constexpr int width = px(4200) - 8;
    constexpr int height = 190;
    setUpScriptDialog(this, QStringLiteral("frmCallerIDEntry"), QSize(width, height));
    setWindowTitle(QStringLiteral("Caller ID Entry"));
    setBold(this);

    auto *phone = new QGroupBox(QStringLiteral("Phone Number"), this);
    phone->setGeometry(kGap, 4, 190, 50);
    // Makes one part of the number. The three parts take 3, 3 and 4 characters, together the 10 of
    // kCallerNumberLength, and accept only digits and "*".
    const auto box
        = [](QWidget *parent, const char *name, const QString &role, int maxLength, QRect where) {
              auto *b = new QLineEdit(parent);
              b->setObjectName(QLatin1String(name));
              b->setAccessibleName(role);
              b->setGeometry(where);
              plat::setCharFilter(b, kCallerNumberChars, maxLength);
              return b;
          };
    txtCallerIDAC
        = box(phone, "txtCallerIDAC", QStringLiteral("Area code"), 3, QRect(8, 20, 40, 22));
    txtCallerIDPrefix
        = box(phone, "txtCallerIDPrefix", QStringLiteral("Prefix"), 3, QRect(64, 20, 40, 22));
    txtCallerIDNum
        = box(phone, "txtCallerIDNum", QStringLiteral("Line number"), 4, QRect(120, 20, 52, 22));
    (new QLabel(QStringLiteral("-"), phone))->setGeometry(52, 20, 10, 22);
    (new QLabel(QStringLiteral("-"), phone))->setGeometry(108, 20, 10, 22);

    auto *nameFrame = new QGroupBox(QStringLiteral("Caller ID Name"), this);
    nameFrame->setGeometry(kGap, 58, 190, 50);
    txtCallerIDName = new QLineEdit(nameFrame);
    txtCallerIDName->setObjectName(QStringLiteral("txtCallerIDName"));
    txtCallerIDName->setAccessibleName(QStringLiteral("Caller ID name"));
    txtCallerIDName->setGeometry(8, 20, 110, 22);
    // Eight characters, because the name field of the record is 9 long and its last place is
    // needed for the NUL.
    plat::setCharFilter(txtCallerIDName, nameChars(), 8);
    txtCallerIDName->installEventFilter(this);

    auto *vector = new QGroupBox(this);
    vector->setGeometry(kGap, 112, width - 2 * kGap, 72);
    cmdCIDVec
        = faceButton(vector, "cmdCIDVec", QStringLiteral("Choose the vector"), ButtonFace::Route);
    cmdCIDVec->move(8, (vector->height() - kButton) / 2);
    (new QLabel(QStringLiteral("Function"), vector))->setGeometry(58, 10, 64, 22);
    (new QLabel(QStringLiteral("Vector"), vector))->setGeometry(58, 40, 64, 22);
    const auto bordered = [vector](const char *name, const QString &role, int top) {
        auto *l = new QLabel(vector);
        l->setObjectName(QLatin1String(name));
        l->setAccessibleDescription(role);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setGeometry(124, top, vector->width() - 132, 22);
        return l;
    };
    lblFunction = bordered("lblFunction", QStringLiteral("Function"), 10);
    lblVector = bordered("lblVector", QStringLiteral("Vector"), 40);

    QFrame *right = raisedPanel(this, QRect(202, 4, width - 202 - kGap, 104));
    cmdCancel = faceButton(right, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdCancel->move((right->width() - kButton) / 2, 6);
    cmdAdd = faceButton(right, "cmdAdd",
                        gEntryMode == kEntryReplace ? QStringLiteral("Replace")
                                                    : QStringLiteral("Add"),
                        ButtonFace::Save);
    cmdAdd->move((right->width() - kButton) / 2, 56);
    setTabOrder(txtCallerIDNum, txtCallerIDName);
    setTabOrder(txtCallerIDName, cmdCIDVec);
    setTabOrder(cmdCIDVec, cmdCancel);
    setTabOrder(cmdCancel, cmdAdd);

    // The two labels hold the choice: addClicked takes the target and the function from their
    // texts.
    connect(cmdCIDVec, &QToolButton::clicked, this,
            [this] { ChooseVectorForLabels(lblFunction, lblVector, this); });
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdAdd, &QToolButton::clicked, this, &frmCallerIDEntry::addClicked);

    // Splits the stored number over the boxes, so 2125550100 is shown as 212, 555 and 0100. An
    // empty target is shown as kNoVector, which addClicked turns back into an empty one. When
    // adding, the fields and both labels start empty.
    if (gEntryMode == kEntryReplace) {
        if (const std::optional<CallerIdEntry> e = mList->selectedEntry()) {
            plat::setProgramText(txtCallerIDAC, e->number.left(3));
            plat::setProgramText(txtCallerIDPrefix, e->number.mid(3, 3));
            plat::setProgramText(txtCallerIDNum, e->number.mid(6, 4));
            plat::setProgramText(txtCallerIDName, e->name);
            lblVector->setText(e->target.isEmpty() ? kNoVector : e->target);
            lblFunction->setText(e->function);
        }
    }
}

// Converts the name when its box loses the focus. The event is still passed on, so the box carries
// out its own handling of the focus change.
bool frmCallerIDEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCallerIDName && event->type() == QEvent::FocusOut)
        upperCaseName();
    return QDialog::eventFilter(watched, event);
}

// Sets the text only when it differs, which spares the box a needless change and the cursor a
// jump.
void frmCallerIDEntry::upperCaseName()
{
    const QString upper = UpperFileName(txtCallerIDName->text());
    if (upper != txtCallerIDName->text())
        plat::setRuledText(txtCallerIDName, upper);
}

// Checks the typing limits, the length of each part, the joined number and then duplicates. The
// first check that fails ends the method with the window still open and the input kept; the list
// is touched only after the last one.
void frmCallerIDEntry::addClicked()
{
    // A value set around a box's key filter would shift the number's parts.
    if (!plat::checkTypingLimits(this, QStringLiteral("Caller ID Number")))
        return;
    // Each part is measured by itself, since the total can deceive: 21, 5555 and 0100 also join to
    // 10 characters, but with the parts shifted. The first part that is too short gets the focus.
    for (QLineEdit *b : {txtCallerIDAC, txtCallerIDPrefix, txtCallerIDNum}) {
        if (b->text().size() < (b == txtCallerIDNum ? 4 : 3)) {
            plat::messageBox(this, QStringLiteral("A complete phone number must be entered."),
                             QStringLiteral("Caller ID Number"));
            b->setFocus();
            return;
        }
    }
    // The focus can still be in the name box when the button is clicked, in which case the
    // conversion on leaving it has not run yet.
    upperCaseName();
    CallerIdEntry e;
    e.number = txtCallerIDAC->text() + txtCallerIDPrefix->text() + txtCallerIDNum->text();
    // A pasted or stored value can be longer than a box takes by typing.
    if (!IsCallerNumber(e.number)) {
        plat::messageBox(this, QStringLiteral("A complete phone number must be entered."),
                         QStringLiteral("Caller ID Number"));
        txtCallerIDAC->setFocus();
        return;
    }
    // When replacing, the edited row is left out of the search below; otherwise changing just the
    // name of an entry would be refused as a duplicate of itself.
    const bool replace = gEntryMode == kEntryReplace;
    // One number routed by two entries would take one's target and the
    // other's function.
    if (mList->holdsNumber(e.number, replace ? mList->lstCallerID->currentItem() : nullptr)) {
        plat::messageBox(
            this,
            QStringLiteral("The number %1 is already in the list.").arg(CallerNumberText(e.number)),
            QStringLiteral("Caller ID Number"));
        txtCallerIDAC->setFocus();
        return;
    }
    // Cut first and trimmed afterwards, because the cut can itself leave a blank at the end:
    // "ABCDEFG HI" becomes "ABCDEFG " and then "ABCDEFG".
    QString name = txtCallerIDName->text().left(8);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    e.name = name;
    // kNoVector is display text and must not be stored as a target.
    e.target = lblVector->text() == kNoVector ? QString() : lblVector->text().left(8);
    e.function = lblFunction->text();
    mList->putEntry(e, replace);
    accept();
}
