/*
 * A modal grid of three columns by six rows lets the user pick a function, and ChooseFunction
 * returns its code. One table drives it all: position, hint, picture and result code of each
 * button come from Buttons(), and the other methods look a button up there by its number. The
 * result travels in gChosenFunctionCode, set by a click that is accepted or by any kind of
 * cancelling. Add-ons whose flag is not 1 get another picture when the dialog is built, and clicks
 * on them are checked separately.
 */
#include "frmfunctions.h"

#include "addonmodules.h"
#include "functioncode.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptindex.h"
#include "scriptpictures.h"
#include "scriptwidgets.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

// Keeps the last result after the dialog is gone, until the next choice or cancel overwrites it.
int gChosenFunctionCode = 0;

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kButtonSize = 615 / kTwipsPerPixel; // 41
constexpr int kGridBottom = 6 * kButtonSize;
constexpr int kPanelTop = kGridBottom + 2;
constexpr int kPanelHeight = 20;
constexpr int kCancelTop = kPanelTop + kPanelHeight + 4;
constexpr int kClientWidth = 3 * kButtonSize;
// With 41-pixel buttons the grid ends at 6 * 41 = 246, the hint panel starts at 248, Cancel at 248
// + 20 + 4 = 272, and the height is 272 + 41 + 4 = 317. The width is 3 * 41 = 123.
constexpr int kClientHeight = kCancelTop + kButtonSize + 4;

// The search goes by button number because table order differs from it: button 17 stands at index
// 8. An unknown number falls back to the first entry, "Not Used".
const ChooserButton &buttonInfo(int button)
{
    for (const ChooserButton &b : frmFunctions::Buttons()) {
        if (b.button == button)
            return b;
    }
    return frmFunctions::Buttons().front();
}

// The add-on behind a chooser button, nullptr for the built-in functions.
const AddOnModule *addOnOf(int button)
{
    return AddOnModuleOf(buttonInfo(button).result);
}
} // namespace

const std::array<ChooserButton, frmFunctions::kButtons> &frmFunctions::Buttons()
{
    using namespace FunctionCode;
    // Each line gives button number, column, row, hint and result code. The numbers must stay
    // distinct and run from 0 to 17, as they also index m_cmdFunction. The static array is built
    // once, so references into it remain valid.
    static const std::array<ChooserButton, kButtons> b {{
        {0, 1, 1, "Not Used", NotUsed},
        {1, 1, 2, "Hang Up", HangUp},
        {2, 1, 3, "Voice Mailbox", VoiceMailbox},
        {3, 1, 4, "Play Message", PlayMessage},
        {4, 1, 5, "Replace Message", ReplaceMessage},
        {5, 1, 6, "Send Fax", SendFax},
        {6, 2, 1, "Replace Fax", ReplaceFax},
        {7, 2, 2, "Fax On Demand", FaxOnDemand},
        {17, 2, 3, "Receive Fax in MBX", ChooserReceiveFaxInMbx},
        {8, 2, 4, "Password-Play Message", PasswordPlay},
        {9, 2, 5, "Replay Message", ReplayMessage},
        {10, 2, 6, "Message Group", MessageGroup},
        {11, 3, 1, "Mailbox Group", MailboxGroup},
        {12, 3, 2, "Real Estate", RealEstate},
        {13, 3, 3, "Bar/Hotel", BarHotel},
        {14, 3, 4, "Dating Module", DatingModule},
        {15, 3, 5, "Yellow Pages", YellowPages},
        {16, 3, 6, "Referral", Referral},
    }};
    return b;
}

int frmFunctions::IsAvailable(int button)
{
    return IsFunctionInstalled(buttonInfo(button).result);
}

frmFunctions::frmFunctions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFunctions"));
    setWindowTitle(QStringLiteral("Functions"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    plat::useButtonFace(this);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // The designed outer size of about 1800 x 4545 twips counted the frame;
    // the client area is what the three columns, the panel and Cancel need.
    setFixedSize(kClientWidth, kClientHeight);

    const QSize iconSize(kPictureSize, kPictureSize);
    for (const ChooserButton &b : Buttons()) {
        auto *btn = new QToolButton(this);
        btn->setObjectName(QStringLiteral("cmdFunction%1").arg(b.button));
        // Columns and rows count from 1. Button 17, in column 2 and row 3, thus sits at x = 41 and
        // y = 82.
        btn->setGeometry((b.column - 1) * kButtonSize, (b.row - 1) * kButtonSize, kButtonSize,
                         kButtonSize);
        btn->setIconSize(iconSize);
        btn->setIcon(QIcon(FunctionPicture(b.button)));
        btn->setAccessibleName(QString::fromLatin1(b.hint));
        btn->setToolTip(QString::fromLatin1(b.hint));
        btn->installEventFilter(this);
        // The number is copied into the lambda, which runs long after the loop variable is gone.
        connect(btn, &QToolButton::clicked, this, [this, n = b.button] { functionClicked(n); });
        // Stored by button number, not by table position, so the add-on loop and the event filter
        // can find it again.
        m_cmdFunction[size_t(b.button)] = btn;
    }

    pnlWhichFunction = new QLabel(this);
    pnlWhichFunction->setObjectName(QStringLiteral("pnlWhichFunction"));
    pnlWhichFunction->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlWhichFunction->setAlignment(Qt::AlignCenter);
    pnlWhichFunction->setGeometry(0, kPanelTop, width(), kPanelHeight);

    cmdCancel = new QToolButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setIconSize(iconSize);
    cmdCancel->setIcon(QIcon(ButtonPicture(ButtonFace::Cancel)));
    cmdCancel->setAccessibleName(QStringLiteral("Cancel"));
    cmdCancel->setToolTip(QStringLiteral("Cancel"));
    cmdCancel->setGeometry((width() - kButtonSize) / 2, kCancelTop, kButtonSize, kButtonSize);
    cmdCancel->installEventFilter(this);
    connect(cmdCancel, &QToolButton::clicked, this, &frmFunctions::cancelClicked);

    // The faces of the add-ons that are missing, kept outside the visible
    // area as the buttons' alternative pictures.
    for (const ChooserButton &b : Buttons()) {
        // Built-in functions have no add-on record and keep the picture set above.
        const AddOnModule *a = addOnOf(b.button);
        if (!a)
            continue;
        auto *img = new QLabel(this);
        img->setObjectName(QString::fromLatin1(a->offPicture));
        img->setPixmap(FunctionPicture(b.button, true));
        img->setGeometry(width() + 10, 0, kPictureSize, kPictureSize);
        img->hide();
        // A missing add-on's button stays enabled and only changes its face; functionClicked is
        // where the choice is refused.
        if (*a->flag != 1) {
            QToolButton *btn = m_cmdFunction[size_t(b.button)];
            btn->setIcon(QIcon(img->pixmap()));
            btn->setProperty("missingAddOn", true);
        }
    }
}

bool frmFunctions::eventFilter(QObject *watched, QEvent *event)
{
    // Hints follow both the mouse and the keyboard focus. Leaving a button is not handled, so the
    // last hint stays until another button is reached.
    if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
        if (watched == cmdCancel) {
            showHint(QStringLiteral("Cancel"));
        } else {
            for (const ChooserButton &b : Buttons()) {
                if (watched == m_cmdFunction[size_t(b.button)])
                    showHint(QString::fromLatin1(b.hint));
            }
        }
    }
    // The event is passed on, so the buttons still do their own hover and focus handling.
    return QDialog::eventFilter(watched, event);
}

void frmFunctions::showHint(const QString &hint)
{
    showFittedHint(pnlWhichFunction, hint);
}

void frmFunctions::functionClicked(int button)
{
    // A refused click leaves the dialog open and gChosenFunctionCode unchanged, so another
    // function can be picked.
    if (RefuseMissingAddOn(buttonInfo(button).result, this))
        return;
    gChosenFunctionCode = buttonInfo(button).result;
    accept();
}

void frmFunctions::cancelClicked()
{
    gChosenFunctionCode = FunctionCode::ChooserCancelled;
    // The base class must be named here: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// QDialog also sends the Escape key here, so that too yields ChooserCancelled.
void frmFunctions::reject()
{
    // Closing by the close box counts as Cancel, so the editor never acts on
    // the result of an earlier choice.
    cancelClicked();
}

// The dialog's own result is not looked at, so a caller has to compare the returned code with
// ChooserCancelled before using it.
int ChooseFunction(QWidget *parent)
{
    frmFunctions dlg(parent);
    plat::execModal(&dlg);
    return gChosenFunctionCode;
}
