#include "frmlocalpaging.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/core/optionboxes.h"
#include "console/core/optionrules.h"
#include "console/script/scriptwidgets.h"
#include "frmcallforwarding.h"
#include "mailboxwidgets.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kWidth = px(2895);
constexpr int kHeight = px(3585);
// The frames start at x = 6, so taking off 12 leaves the same 6 pixels on the right.
constexpr int kInner = kWidth - 12;
const QString kTitle = QStringLiteral("Local Paging");

// The parent owns the frame and deletes it, so callers need not keep the pointer beyond placing
// controls in it.
QFrame *frame(QWidget *parent, const char *name, QRect where)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(where);
    return f;
}
} // namespace

frmLocalPaging::frmLocalPaging(QWidget *parent) : QDialog(parent)
{
    setUpMailboxDialog(this, QStringLiteral("frmLocalPaging"), kTitle, QSize(kWidth, kHeight));
    const TogglePanel toggle = makeTogglePanel(
        this, QStringLiteral("cmdToggleLocalPage"), QStringLiteral("Toggle Local Paging"),
        QStringLiteral("Local Paging is"), QStringLiteral("txtOnOff"), kWidth);
    cmdToggleLocalPage = toggle.button;
    // save() compares this label's text with ON, so the wording is data as well as display and
    // must not be changed on its own.
    txtOnOff = toggle.state;

    QFrame *message = frame(this, "Frame1", QRect(6, 76, kInner, 54));
    captionLabel(message, QStringLiteral("Page Message"), QRect(8, 4, 110, 18));
    txtPageMessage = new QLineEdit(message);
    txtPageMessage->setObjectName(QStringLiteral("txtPageMessage"));
    txtPageMessage->setAccessibleName(QStringLiteral("Page Message"));
    txtPageMessage->setGeometry(8, 24, 96, 22);
    plat::setTypingLimit(txtPageMessage, 8);
    // The same NoComma rule is checked again before playing and before saving; all three places
    // must agree.
    InstallFileNameRule(txtPageMessage, NameRule::NoComma);
    cmdPlayRec
        = faceButton(message, "cmdPlayRec", QStringLiteral("Play or Record the Page Message"),
                     ButtonFace::PlayRecord);
    // Right-aligned with 8 pixels to spare, using the width the button has after faceButton() has
    // made it.
    cmdPlayRec->move(kInner - cmdPlayRec->width() - 8, 6);

    QFrame *tries = frame(this, "Frame2", QRect(6, 136, kInner, 34));
    captionLabel(tries, QStringLiteral("Number of Tries"), QRect(8, 7, 110, 20));
    txtPageTries = new QLineEdit(tries);
    txtPageTries->setObjectName(QStringLiteral("txtPageTries"));
    txtPageTries->setAccessibleName(QStringLiteral("Number of Tries"));
    txtPageTries->setGeometry(120, 6, 32, 22);
    // 0 cannot be typed: 10 and 11 are reached with the spin button.
    plat::setCharFilter(txtPageTries, QStringLiteral("123456789"), 2);
    // The tries step within 1 to 11, as a volume does.
    spnPageTries = makeSpin(tries, QStringLiteral("spnPageTries"), txtPageTries, SpinVolume);
    spnPageTries->setAccessibleName(QStringLiteral("Number of Tries spin button"));
    spnPageTries->move(154, 6);

    cmdSave = makeCancelSavePanel(this, QRect(6, 176, kInner, px(615) + 10), &cmdCancel);
    connect(cmdSave, &QToolButton::clicked, this, &frmLocalPaging::save);
    connect(cmdPlayRec, &QToolButton::clicked, this, [this] {
        // A name that fails the rule never reaches the recorder. The name passed is the one in the
        // box, not the one stored in the profile.
        if (CheckFileNameBox(txtPageMessage, NameRule::NoComma))
            PlayRecordInMailbox(this, gCurrentMailbox, txtPageMessage->text());
    });

    // Any stored value other than 2 shows as OFF. Since save() writes 0 for OFF, a stored 1 would
    // become 0 on the next save.
    txtOnOff->setText(gMailboxProfile.item(21) == QLatin1String("2") ? QStringLiteral("ON")
                                                                     : QStringLiteral("OFF"));
    plat::setProgramText(txtPageMessage, gMailboxProfile.item(22));
    setBoxText(txtPageTries, gMailboxProfile.item(23));
}

void frmLocalPaging::save()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    // The name is stored whether paging is on or off: the rule applies to it
    // either way.
    if (!CheckFileNameBox(txtPageMessage, NameRule::NoComma))
        return;
    const QString name = txtPageMessage->text();
    const bool on = txtOnOff->text() == QLatin1String("ON");
    if (on && name.isEmpty()) {
        plat::messageBox(this,
                         QStringLiteral("Local Paging is enabled.  Please enter the filename of "
                                        "the page message to play, OR disable Local Paging"),
                         kTitle);
        txtPageMessage->setFocus();
        return;
    }
    if (on
        && !QFileInfo(plat::joinPath(programPath(gCurrentMailbox),
                                     name + QLatin1Char('.') + gVoiceConfig.item(19)))
                .isFile()) {
        plat::messageBox(this,
                         QStringLiteral("The Local Page Message, ") + name
                             + QStringLiteral(", needs to be recorded OR disable local paging."),
                         kTitle);
        cmdPlayRec->setFocus();
        return;
    }
    const MailboxProfile before = gMailboxProfile;
    gMailboxProfile.item(21) = on ? QStringLiteral("2") : QStringLiteral("0");
    gMailboxProfile.item(22) = name;
    gMailboxProfile.item(23) = txtPageTries->text();
    if (SaveForwardingProfile(this, before,
                              QStringLiteral("The local paging of the mailbox ") + gCurrentMailbox
                                  + QStringLiteral(" could not be saved."),
                              kTitle))
        accept();
}

// Must run before either window is asked for by name. Each opener builds its dialog on the stack
// for one modal run, so nothing typed survives from one opening to the next except through the
// profile.
void RegisterForwardingWindows()
{
    RegisterWindowOpener(QStringLiteral("frmLocalPaging"), [](QWidget *parent) {
        frmLocalPaging w(parent);
        plat::execModal(&w);
    });
    RegisterWindowOpener(QStringLiteral("frmCallForwarding"), [](QWidget *parent) {
        frmCallForwarding w(parent);
        plat::execModal(&w);
    });
}
