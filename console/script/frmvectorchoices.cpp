#include "frmvectorchoices.h"

#include "addonmodules.h"
#include "console/core/openers.h"
#include "console/core/setupwidgets.h"
#include "functioncode.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptpictures.h"
#include "scriptwidgets.h"
#include "vectorfunction.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include <algorithm>

// Globals and not members, because the dialog is a local of ChooseVector and is already destroyed
// when the caller reads the choice.
QString gChosenFunction;
QString gChosenVector;

namespace {
constexpr int kButtonSize = px(615); // 41
constexpr int kMargin = 4;
// Three columns by six rows of 41-pixel squares plus a 2-pixel border on each side: 127 by 250.
// The other sizes follow from these, so the client area comes to 298 by 280.
constexpr int kGridWidth = 3 * kButtonSize + 4;
constexpr int kGridHeight = 6 * kButtonSize + 4;
constexpr int kHintTop = kMargin + kGridHeight + 2;
constexpr int kHintHeight = 20;
constexpr int kRightLeft = kMargin + kGridWidth + 5;
constexpr int kRightWidth = 158;
constexpr int kClientWidth = kRightLeft + kRightWidth + kMargin; // 4470 twips less the frame
constexpr int kClientHeight = kHintTop + kHintHeight + kMargin;
constexpr int kButtonPanelHeight = kButtonSize + 22;
// What the right column has left above the button panel: 280 - 8 - 63 - 4 = 205 pixels.
constexpr int kListPanelHeight = kClientHeight - 2 * kMargin - kButtonPanelHeight - 4;

// The chooser's face of the node editor's function of the same meaning.
int faceOf(int nodeCode)
{
    for (const FunctionInfo &f : FunctionTable()) {
        if (f.code == nodeCode)
            return f.chooserButton;
    }
    return 0; // NO VECTOR looks like the node editor's NOT USED
}
} // namespace

frmVectorChoices::frmVectorChoices(QWidget *parent) : QDialog(parent)
{
    setUpScriptDialog(this, QStringLiteral("frmVectorChoices"), QSize(kClientWidth, kClientHeight));
    setWindowTitle(QStringLiteral("Vector To"));
    QFont f = font();
    f.setBold(true);
    setFont(f);

    Panel3D1 = makeFramePanel(this, "Panel3D1", QFrame::Raised);
    Panel3D1->setGeometry(kMargin, kMargin, kGridWidth, kGridHeight);
    // Moving over the panel between the buttons clears the hint.
    Panel3D1->setMouseTracking(true);
    Panel3D1->installEventFilter(this);

    // Created in the order they stand, row by row, so Tab follows the screen.
    std::array<const VectorFunction *, kButtons> byPlace {};
    int n = 0;
    for (const VectorFunction &v : VectorFunctions()) {
        if (!v.hangUpMode)
            byPlace[size_t(n++)] = &v;
    }
    std::stable_sort(byPlace.begin(), byPlace.end(), [](auto *a, auto *b) {
        return std::pair(a->row, a->column) < std::pair(b->row, b->column);
    });
    const QSize iconSize(kPictureSize, kPictureSize);
    const auto place = [](int column, int row) {
        return QRect(2 + (column - 1) * kButtonSize, 2 + (row - 1) * kButtonSize, kButtonSize,
                     kButtonSize);
    };
    for (const VectorFunction *v : byPlace) {
        auto *btn = new QToolButton(Panel3D1);
        btn->setObjectName(QStringLiteral("cmdFunction%1").arg(v->button));
        btn->setGeometry(place(v->column, v->row));
        btn->setIconSize(iconSize);
        btn->setIcon(QIcon(FunctionPicture(faceOf(v->nodeCode))));
        btn->setAccessibleName(QString::fromLatin1(v->hint));
        btn->setToolTip(QString::fromLatin1(v->hint));
        btn->installEventFilter(this);
        connect(btn, &QToolButton::clicked, this, [this, b = v->button] { functionClicked(b); });
        m_cmdFunction[size_t(v->button)] = btn;
    }
    // The bottom row's two empty squares.
    Panel3D4 = makeFramePanel(Panel3D1, "Panel3D4", QFrame::Sunken);
    Panel3D4->setGeometry(place(1, 6));
    Panel3D5 = makeFramePanel(Panel3D1, "Panel3D5", QFrame::Sunken);
    Panel3D5->setGeometry(place(2, 6));
    for (QFrame *square : {Panel3D4, Panel3D5}) {
        square->setMouseTracking(true);
        square->installEventFilter(this);
    }

    pnlWhichFunction = new QLabel(this);
    pnlWhichFunction->setObjectName(QStringLiteral("pnlWhichFunction"));
    pnlWhichFunction->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlWhichFunction->setAlignment(Qt::AlignCenter);
    pnlWhichFunction->setGeometry(kMargin, kHintTop, kGridWidth, kHintHeight);

    Panel3D3 = makeFramePanel(this, "Panel3D3", QFrame::Raised);
    Panel3D3->setGeometry(kRightLeft, kMargin, kRightWidth, kListPanelHeight);
    lblChosenFunction = new QLabel(Panel3D3);
    lblChosenFunction->setObjectName(QStringLiteral("lblChosenFunction"));
    lblChosenFunction->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblChosenFunction->setAlignment(Qt::AlignCenter);
    lblChosenFunction->setGeometry(6, 6, kRightWidth - 12, 22);
    lblChosenFunction->setAccessibleDescription(QStringLiteral("Chosen function"));
    lstFilename = new QListWidget(Panel3D3);
    lstFilename->setObjectName(QStringLiteral("lstFilename"));
    lstFilename->setGeometry(6, 32, kRightWidth - 12, kListPanelHeight - 38);
    lstFilename->setAccessibleName(QStringLiteral("Vector to"));
    connect(lstFilename, &QListWidget::itemDoubleClicked, this, [this] {
        const QString word = lblChosenFunction->text();
        if (!word.isEmpty() && word != kNoVector)
            save();
    });

    Panel3D2 = makeFramePanel(this, "Panel3D2", QFrame::Raised);
    Panel3D2->setGeometry(kRightLeft, kClientHeight - kMargin - kButtonPanelHeight, kRightWidth,
                          kButtonPanelHeight);
    Command3D1 = faceButton(Panel3D2, "Command3D1", QStringLiteral("Cancel"), ButtonFace::Cancel);
    Command3D1->move(10, 11);
    cmdSave = faceButton(Panel3D2, "cmdSave", QStringLiteral("Save"), ButtonFace::Save);
    cmdSave->move(kRightWidth - 10 - kButtonSize, 11);
    // Cancel, Escape and the close box alike leave the caller's vector.
    connect(Command3D1, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmVectorChoices::save);

    // The picture stores: the faces of missing add-ons and of HANG UP.
    for (const VectorFunction &v : VectorFunctions()) {
        const AddOnModule *a = AddOnModuleOf(v.nodeCode);
        if (!a)
            continue;
        auto *img = new QLabel(this);
        img->setObjectName(QString::fromLatin1(a->offPicture));
        img->setPixmap(FunctionPicture(faceOf(v.nodeCode), true));
        img->hide();
        if (*a->flag != 1) {
            cmdFunction(v.button)->setIcon(QIcon(img->pixmap()));
            cmdFunction(v.button)->setProperty("missingAddOn", true);
        }
    }
    imgHangUp = new QLabel(this);
    imgHangUp->setObjectName(QStringLiteral("imgHangUp"));
    imgHangUp->setPixmap(FunctionPicture(faceOf(FunctionCode::HangUp)));
    imgHangUp->hide();

    lblChosenFunction->setText(kNoVector);
}

// Turns button 14 into HANG UP and chooses it as if it had been clicked. The flag also makes later
// lookups in eventFilter and functionClicked return the hang-up entry for that button; without it
// the face would say HANG UP while a click chose NO VECTOR.
void frmVectorChoices::setHangUpMode()
{
    mHangUpMode = true;
    const VectorFunction *hangUp = VectorFunctionOfButton(14, true);
    QToolButton *b = cmdFunction(14);
    b->setIcon(QIcon(imgHangUp->pixmap()));
    b->setAccessibleName(QString::fromLatin1(hangUp->hint));
    b->setToolTip(QString::fromLatin1(hangUp->hint));
    lblChosenFunction->setText(QString::fromLatin1(hangUp->word));
    fillTargets(*hangUp);
}

// Keeps the hint line in step with the pointer and the keyboard focus: a button's hint appears on
// entering or focusing it and stays until the pointer reaches bare panel or another button takes
// over. Events are only watched, so each one goes on to the base class.
bool frmVectorChoices::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == Panel3D1 || watched == Panel3D4 || watched == Panel3D5) {
        if (t == QEvent::MouseMove || t == QEvent::Enter)
            pnlWhichFunction->clear();
    } else if (t == QEvent::Enter || t == QEvent::FocusIn) {
        for (int i = 0; i < kButtons; ++i) {
            if (watched == m_cmdFunction[size_t(i)])
                showFittedHint(pnlWhichFunction,
                               QString::fromLatin1(VectorFunctionOfButton(i, mHangUpMode)->hint));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces the list and selects its first name, so Save works without a further click. A function
// with no targets leaves the list empty and no current item.
void frmVectorChoices::fillTargets(const VectorFunction &f)
{
    lstFilename->clear();
    lstFilename->addItems(VectorTargetNames(f));
    if (lstFilename->count() > 0)
        lstFilename->setCurrentRow(0);
}

// Makes the clicked function the current choice, in an order that matters: the list is emptied
// before the add-on check, so a refusal cannot leave the old names beside the old word. Save then
// asks for a name, unless that word is NO VECTOR.
void frmVectorChoices::functionClicked(int button)
{
    const VectorFunction *f = VectorFunctionOfButton(button, mHangUpMode);
    lstFilename->clear();
    // A missing add-on keeps the word chosen before, with an empty list.
    if (RefuseMissingAddOn(f->nodeCode, this))
        return;
    const QString word = QString::fromLatin1(f->word);
    {
        plat::Hourglass wait;
        lblChosenFunction->setText(word);
        fillTargets(*f);
    }
    // HANG UP always counts as used: its list holds at least "NO MESSAGE".
    const bool used = lstFilename->count() > 0;
    // Clearing the word makes save ask for a function again, so an unused function cannot be
    // stored without a target.
    if (!used && word != kNoVector && word != kHangUpVector) {
        lblChosenFunction->clear();
        plat::messageBox(this, QStringLiteral("This function is not used in the script."),
                         QStringLiteral("Function Not Used"));
    } else if (word == kNoVector) {
        // NO VECTOR needs no name, so the focus skips the list and goes straight to Save.
        cmdSave->setFocus();
    } else {
        lstFilename->setFocus();
    }
}

// Checks the word first and then the name, and leaves the dialog open with the globals untouched
// if either is lacking.
void frmVectorChoices::save()
{
    const QString word = lblChosenFunction->text();
    if (word.isEmpty()) {
        plat::messageBox(this, QStringLiteral("Please Select a Function to vector to."),
                         QStringLiteral("No Selection Made"));
        return;
    }
    const QListWidgetItem *item = lstFilename->currentItem();
    // The current item can exist without being selected, so both are tested; an empty list has no
    // current item.
    const bool selected = item && item->isSelected();
    if (!selected && word != kNoVector) {
        plat::messageBox(this, QStringLiteral("Please select a name to vector to."),
                         QStringLiteral("No Name Selected"));
        lstFilename->setFocus();
        return;
    }
    gChosenFunction = word;
    // With NO VECTOR the item may be null, and this choice avoids reading it.
    gChosenVector = word == kNoVector ? QString() : item->text();
    accept();
}

// The mode is set before execModal, which returns only once the dialog has closed.
bool ChooseVector(QWidget *parent, VectorMode mode)
{
    frmVectorChoices picker(parent);
    if (mode == VectorMode::HangUp)
        picker.setHangUpMode();
    return plat::execModal(&picker) == QDialog::Accepted;
}

// The labels are rewritten whatever the result: after a cancel the globals still hold the texts
// loaded here, so the labels get their own texts back.
bool ChooseVectorForLabels(QLabel *function, QLabel *vector, QWidget *opener, VectorMode mode)
{
    gChosenFunction = function->text();
    gChosenVector = vector->text();
    opener->setCursor(Qt::WaitCursor);
    const bool saved = ChooseVector(opener, mode);
    function->setText(gChosenFunction);
    vector->setText(gChosenVector);
    opener->setCursor(Qt::ArrowCursor);
    return saved;
}

// The openers drop ChooseVector's result and load no globals first, so a saved choice is found
// only in the globals.
void RegisterVectorChoices()
{
    RegisterWindowOpener(QStringLiteral("frmVectorChoices"),
                         [](QWidget *parent) { ChooseVector(parent, VectorMode::Vector); });
    RegisterWindowOpener(QStringLiteral("frmVectorChoicesHangUp"),
                         [](QWidget *parent) { ChooseVector(parent, VectorMode::HangUp); });
}
