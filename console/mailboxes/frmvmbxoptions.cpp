#include "frmvmbxoptions.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/scriptwidgets.h"
#include "frmlocalpaging.h"
#include "frmmmbxoptions.h"
#include "mailboxoptions.h"
#include "mailboxwidgets.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kDesignWidth = px(7455);
constexpr int kFrameTop = 4;
constexpr int kDesignLeftWidth = 236;
constexpr int kStatusWordWidth = 56;
constexpr int kTopHeight = 96;
constexpr int kMiddleTop = kFrameTop + kTopHeight + 4;
constexpr int kMiddleHeight = 92;
constexpr int kPanelTop = kMiddleTop + kMiddleHeight + 6;
constexpr int kPanelHeight = px(615) + 10;
constexpr int kHeight = kPanelTop + kPanelHeight + 6;

// What a mailbox password may hold: printable characters, without the comma
// and the double quote, which would shift the profile's later fields.
QString passwordCharacters()
{
    QString chars;
    // Runs from the blank (0x20) to the tilde (0x7e), 95 characters, of which 93 remain after the
    // two exclusions. A blank is therefore allowed in a password.
    for (char c = 0x20; c < 0x7f; ++c) {
        if (c != ',' && c != '"')
            chars += QLatin1Char(c);
    }
    return chars;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &title, QRect where)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(where);
    return g;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, int top)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(10, top, parent->width() - 16, 22);
    return c;
}

const char *const kRecordChecks[]
    = {"Record Message", "Play Pre-Record Instructions", "Play Post-Record Options"};
const char *const kStatusCaptions[] = {"Local Paging is", "Call Forwarding is",
                                       "Message Forwarding is set to", "Fax Forwarding is set to"};

} // namespace

frmVMBXOptions::frmVMBXOptions(QWidget *parent) : QDialog(parent)
{
    setUpMailboxDialog(this, QStringLiteral("frmVMBXOptions"),
                       QStringLiteral("Voice Mailbox Options - ") + gCurrentMailbox,
                       QSize(kDesignWidth, kHeight));
    // The two columns widen where the font needs it: the record options by
    // their checks, the status frame by its longest caption and its word.
    int leftWidth = kDesignLeftWidth;
    for (const char *text : kRecordChecks)
        leftWidth = qMax(leftWidth, OptionWidth(this, QLatin1String(text)) + 16);
    const int rightLeft = leftWidth + 10;
    int rightWidth = kDesignWidth - rightLeft - 6;
    for (const char *text : kStatusCaptions)
        rightWidth = qMax(rightWidth,
                          10 + CaptionWidth(this, QLatin1String(text)) + 2 + kStatusWordWidth + 6);
    const int windowWidth = rightLeft + rightWidth + 6;
    setFixedSize(windowWidth, kHeight);

    fraSetup = frame(this, "fraSetup", QStringLiteral("Setup"),
                     QRect(6, kFrameTop, leftWidth, kTopHeight));
    captionLabel(fraSetup, QStringLiteral("Greeting"), QRect(10, 22, 70, 20));
    txtGreeting = new QLineEdit(fraSetup);
    txtGreeting->setObjectName(QStringLiteral("txtGreeting"));
    txtGreeting->setAccessibleName(QStringLiteral("Greeting"));
    txtGreeting->setGeometry(84, 20, 92, 22);
    plat::setTypingLimit(txtGreeting, 8);
    InstallFileNameRule(txtGreeting, NameRule::NoComma);
    cmdPlayRec = faceButton(fraSetup, "cmdPlayRec", QStringLiteral("Play or Record the Greeting"),
                            ButtonFace::PlayRecord);
    cmdPlayRec->move(leftWidth - cmdPlayRec->width() - 8, 18);
    captionLabel(fraSetup, QStringLiteral("Password"), QRect(10, 48, 70, 20));
    txtPassword = new QLineEdit(fraSetup);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    txtPassword->setGeometry(84, 46, 92, 22);
    txtPassword->setEchoMode(QLineEdit::Password);
    plat::setCharFilter(txtPassword, passwordCharacters(), 10);
    chkShowPassword = new QCheckBox(QStringLiteral("Show password"), fraSetup);
    chkShowPassword->setObjectName(QStringLiteral("chkShowPassword"));
    chkShowPassword->setGeometry(84, 70, leftWidth - 90, 22);
    connect(chkShowPassword, &QCheckBox::toggled, this, [this](bool shown) {
        txtPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });

    fraAction = frame(this, "fraAction", QStringLiteral("Action After Mailbox"),
                      QRect(rightLeft, kFrameTop, rightWidth, kTopHeight));
    cmdVector = faceButton(fraAction, "cmdVector",
                           QStringLiteral("Choose the Action After Mailbox"), ButtonFace::Route);
    cmdVector->move(8, 30);
    captionLabel(fraAction, QStringLiteral("Function"), QRect(56, 26, 64, 20));
    captionLabel(fraAction, QStringLiteral("Vector"), QRect(56, 56, 64, 20));
    lblFunction = valueLabel(fraAction, QStringLiteral("lblFunction"),
                             QStringLiteral("Function after the mailbox"),
                             QRect(122, 26, rightWidth - 130, 20));
    lblVector = valueLabel(fraAction, QStringLiteral("lblVector"),
                           QStringLiteral("Vector after the mailbox"),
                           QRect(122, 56, rightWidth - 130, 20));

    fraRecordOptions = frame(this, "fraRecordOptions", QStringLiteral("Record Options"),
                             QRect(6, kMiddleTop, leftWidth, kMiddleHeight));
    chkRecMessage = check(fraRecordOptions, "chkRecMessage", QLatin1String(kRecordChecks[0]), 20);
    chkRecInstructions
        = check(fraRecordOptions, "chkRecInstructions", QLatin1String(kRecordChecks[1]), 42);
    chkPostRecInst = check(fraRecordOptions, "chkPostRecInst", QLatin1String(kRecordChecks[2]), 64);

    fraStatus = frame(this, "fraStatus", QStringLiteral("Options Status"),
                      QRect(rightLeft, kMiddleTop, rightWidth, kMiddleHeight));
    const int wordLeft = rightWidth - kStatusWordWidth - 6;
    const struct
    {
        const char *name, *accessible;
        QLabel **label;
    } lines[] = {
        {"lblPageOnOff", "Local paging", &lblPageOnOff},
        {"lblCallForwardOnOff", "Call forwarding", &lblCallForwardOnOff},
        {"lblMsgForwardOnOff", "Message forwarding", &lblMsgForwardOnOff},
        {"lblFaxForwardOnOff", "Fax forwarding", &lblFaxForwardOnOff},
    };
    int top = 20;
    for (size_t i = 0; i < std::size(lines); ++i) {
        captionLabel(fraStatus, QLatin1String(kStatusCaptions[i]),
                     QRect(10, top, wordLeft - 12, 18));
        *lines[i].label = statusLabel(fraStatus, QLatin1String(lines[i].name),
                                      QLatin1String(lines[i].accessible),
                                      QRect(wordLeft, top, kStatusWordWidth, 18));
        top += 17;
    }

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(6, kPanelTop, windowWidth - 12, kPanelHeight);
    cmdLocalPaging
        = faceButton(panel, "cmdLocalPaging", QStringLiteral("Local Paging"), ButtonFace::Paging);
    cmdMsgFaxForward = faceButton(panel, "cmdMsgFaxForward", QStringLiteral("Call Forwarding"),
                                  ButtonFace::CallForward);
    cmdCallForwarding = faceButton(panel, "cmdCallForwarding",
                                   QStringLiteral("Message - Fax Forwarding"), ButtonFace::Forward);
    cmdCancel = faceButton(panel, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdSave = faceButton(panel, "cmdSave", QStringLiteral("Save"), ButtonFace::Save);
    const int step = (panel->width() - 20 - cmdSave->width()) / 4;
    int left = 10;
    for (QToolButton *b :
         {cmdLocalPaging, cmdMsgFaxForward, cmdCallForwarding, cmdCancel, cmdSave}) {
        b->move(left, 5);
        left += step;
    }

    connect(cmdPlayRec, &QToolButton::clicked, this, &frmVMBXOptions::playRecord);
    connect(cmdVector, &QToolButton::clicked, this, [this] {
        // Nothing is written until Save.
        ChooseVectorForLabels(lblFunction, lblVector, this, VectorMode::HangUp);
    });
    connect(cmdLocalPaging, &QToolButton::clicked, this, [this] {
        openForwarding(QStringLiteral("frmLocalPaging"), QStringLiteral("Local Paging"));
    });
    connect(cmdMsgFaxForward, &QToolButton::clicked, this, [this] {
        openForwarding(QStringLiteral("frmCallForwarding"), QStringLiteral("Call Forwarding"));
    });
    connect(cmdCallForwarding, &QToolButton::clicked, this, [this] {
        openForwarding(QStringLiteral("frmMsgFaxForwarding"),
                       QStringLiteral("Message - Fax Forwarding"));
    });
    // Cancel, Escape and the close box write nothing.
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmVMBXOptions::save);

    mLoaded = ReadMailboxProfile(gCurrentMailbox, ProfileFile::Voice);
    plat::setProgramText(txtPassword, gMailboxProfile.item(1));
    plat::setProgramText(txtGreeting, gMailboxProfile.item(2));
    chkRecMessage->setChecked(gMailboxProfile.item(4) == QLatin1String("2"));
    chkRecInstructions->setChecked(gMailboxProfile.item(5) == QLatin1String("2"));
    chkPostRecInst->setChecked(gMailboxProfile.item(6) == QLatin1String("2"));
    showStatus();
    const MailboxAction action = LoadMailboxAction(gCurrentMailbox, gMailboxProfile);
    lblFunction->setText(action.function);
    lblVector->setText(action.vector);
}

// Takes the words from gMailboxProfile in memory and does not read the file again. It therefore
// has to be called after anything that may have changed the forwarding or paging items.
void frmVMBXOptions::showStatus()
{
    lblPageOnOff->setText(LocalPagingWord(gMailboxProfile));
    lblCallForwardOnOff->setText(CallForwardingWord(gMailboxProfile));
    lblMsgForwardOnOff->setText(MessageForwardingWord(gMailboxProfile));
    lblFaxForwardOnOff->setText(FaxForwardingWord(gMailboxProfile));
}

// The name is checked before it is handed on; when the check fails nothing is opened. The text
// used is the one in the box, even if it has not been saved yet.
void frmVMBXOptions::playRecord()
{
    if (CheckFileNameBox(txtGreeting, NameRule::NoComma))
        PlayRecordInMailbox(this, gCurrentMailbox, txtGreeting->text());
}

void frmVMBXOptions::openForwarding(const QString &window, const QString &caption)
{
    {
        // The inner block ends the busy pointer as soon as OpenWindow returns, before the status
        // words are redrawn.
        BusyPointer busy(this);
        OpenWindow(window, this, caption);
    }
    // Each forwarding window saves its items into gMailboxProfile and the
    // file itself; the status words follow what it saved.
    showStatus();
}

void frmVMBXOptions::save()
{
    // Save is reached without leaving the greeting box: its rule applies here too.
    if (!plat::checkTypingLimits(this, QStringLiteral("Voice Mailbox Options")))
        return;
    if (!CheckFileNameBox(txtGreeting, NameRule::NoComma))
        return;
    const MailboxProfile before = gMailboxProfile;
    gMailboxProfile.item(1) = txtPassword->text();
    gMailboxProfile.item(2) = txtGreeting->text();
    gMailboxProfile.item(4)
        = chkRecMessage->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    gMailboxProfile.item(5)
        = chkRecInstructions->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    gMailboxProfile.item(6)
        = chkPostRecInst->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    StoreMailboxAction(gMailboxProfile, {lblFunction->text(), lblVector->text()});
    bool saved = false;
    {
        BusyPointer busy(this);
        saved = SaveMailboxOptions(gCurrentMailbox, lblFunction->text(), ProfileFile::Voice);
    }
    if (!saved) {
        // What the file does not hold is not kept in memory either.
        gMailboxProfile = before;
        plat::messageBox(this,
                         QStringLiteral("The options of the mailbox ") + gCurrentMailbox
                             + QStringLiteral(" could not be saved."),
                         QStringLiteral("Voice Mailbox Options"), plat::MsgIcon::Exclamation);
        return;
    }
    accept();
}

void RegisterMailboxOptionsWindows()
{
    RegisterForwardingWindows();
    RegisterMessageEntryOptions();
    // The window is built anew at each opening, so it reads the profile of whichever mailbox is
    // current then, and it is destroyed when the opener returns.
    RegisterWindowOpener(QStringLiteral("frmVMBXOptions"), [](QWidget *parent) {
        frmVMBXOptions w(parent);
        if (!w.loaded()) {
            plat::messageBox(parent,
                             QStringLiteral("The mailbox ") + gCurrentMailbox
                                 + QStringLiteral(" has no PROFILE.DAT."),
                             QStringLiteral("Voice Mailbox Options"), plat::MsgIcon::Exclamation);
            return;
        }
        plat::execModal(&w);
    });
}
