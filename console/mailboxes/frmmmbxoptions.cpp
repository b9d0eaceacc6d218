#include "frmmmbxoptions.h"

#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/scriptwidgets.h"
#include "mailboxoptions.h"
#include "mailboxwidgets.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace {
constexpr int kWidth = px(5025);
constexpr int kHeight = px(2655);
// The width left beside the button column. The column's panel starts at kFrameWidth + 12 and is
// px(615) + 10 wide, so it ends 8 pixels before the window's right edge.
constexpr int kFrameWidth = kWidth - px(615) - 30;
const QString kTitle = QStringLiteral("Message Setup");
} // namespace

frmMMBXOptions::frmMMBXOptions(QWidget *parent) : QDialog(parent)
{
    setUpMailboxDialog(this, QStringLiteral("frmMMBXOptions"),
                       QStringLiteral("Message Setup - ") + gCurrentMailbox,
                       QSize(kWidth, kHeight));

    auto *setup = new QGroupBox(QStringLiteral("Setup"), this);
    setup->setObjectName(QStringLiteral("fraSetup"));
    setup->setGeometry(6, 4, kFrameWidth, 72);
    m_optPlay[0] = new QRadioButton(QStringLiteral("Play Message"), setup);
    m_optPlay[1] = new QRadioButton(QStringLiteral("Don't Play Message"), setup);
    // Both options have the group box as parent, and Qt makes radio buttons of one parent exclude
    // each other, so no button group is needed. Their rows start at 20 and 44.
    for (int i = 0; i < 2; ++i) {
        m_optPlay[size_t(i)]->setObjectName(QStringLiteral("optPlay%1").arg(i));
        m_optPlay[size_t(i)]->setGeometry(10, 20 + 24 * i, kFrameWidth - 70, 22);
    }
    cmdPlayRec = faceButton(setup, "cmdPlayRec", QStringLiteral("Play or Record the Message"),
                            ButtonFace::PlayRecord);
    cmdPlayRec->move(kFrameWidth - cmdPlayRec->width() - 8, 20);

    auto *action = new QGroupBox(QStringLiteral("Action After Message"), this);
    action->setObjectName(QStringLiteral("fraAction"));
    action->setGeometry(6, 80, kFrameWidth, kHeight - 86);
    cmdVector = faceButton(action, "cmdVector", QStringLiteral("Choose the Action After Message"),
                           ButtonFace::Route);
    cmdVector->move(8, 26);
    captionLabel(action, QStringLiteral("Function"), QRect(56, 24, 64, 20));
    captionLabel(action, QStringLiteral("Vector"), QRect(56, 54, 64, 20));
    lblFunction = valueLabel(action, QStringLiteral("lblFunction"),
                             QStringLiteral("Function after the message"),
                             QRect(122, 24, kFrameWidth - 130, 20));
    lblVector = valueLabel(action, QStringLiteral("lblVector"),
                           QStringLiteral("Vector after the message"),
                           QRect(122, 54, kFrameWidth - 130, 20));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(kFrameWidth + 12, 10, px(615) + 10, 2 * px(615) + 20);
    cmdCancel = faceButton(panel, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdCancel->move(5, 5);
    cmdSave = faceButton(panel, "cmdSave", QStringLiteral("Save"), ButtonFace::Save);
    cmdSave->move(5, px(615) + 15);

    connect(cmdPlayRec, &QToolButton::clicked, this,
            [this] { PlayRecordInMailbox(this, gCurrentMailbox, gCurrentMailbox); });
    connect(cmdVector, &QToolButton::clicked, this, [this] {
        // Nothing is written until Save.
        ChooseVectorForLabels(lblFunction, lblVector, this, VectorMode::HangUp);
    });
    // Cancel, Escape and the close box write nothing.
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmMMBXOptions::save);

    // A constructor can't return a failure, so the result is kept for loaded(). The lines below
    // run even after a failed read; the opener then drops the window unseen.
    mLoaded = ReadMailboxProfile(gCurrentMailbox, ProfileFile::Entry);
    // Item 3 is the play flag here: 1 is "Don't Play Message", anything
    // else plays.
    bool isNumber = false;
    // Text that is no number leaves isNumber false, so an empty item selects "Play Message", as
    // "0" does; only the number 1 selects the second option.
    const int play = gMailboxProfile.item(3).toInt(&isNumber);
    m_optPlay[isNumber && play == 1 ? 1 : 0]->setChecked(true);
    const MailboxAction a = LoadMailboxAction(gCurrentMailbox, gMailboxProfile);
    lblFunction->setText(a.function);
    lblVector->setText(a.vector);
}

void frmMMBXOptions::save()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    const MailboxProfile before = gMailboxProfile;
    const bool play = m_optPlay[0]->isChecked();
    gMailboxProfile.item(1).clear();
    for (int n = 4; n <= 6; ++n)
        gMailboxProfile.item(n) = QStringLiteral("1");
    gMailboxProfile.item(3) = play ? QStringLiteral("0") : QStringLiteral("1");
    gMailboxProfile.item(2) = play ? gCurrentMailbox : QString();
    StoreMailboxAction(gMailboxProfile, {lblFunction->text(), lblVector->text()});
    bool saved = false;
    {
        BusyPointer busy(this);
        saved = SaveMailboxOptions(gCurrentMailbox, lblFunction->text(), ProfileFile::Entry);
    }
    if (!saved) {
        gMailboxProfile = before;
        plat::messageBox(this,
                         QStringLiteral("The options of the entry ") + gCurrentMailbox
                             + QStringLiteral(" could not be saved."),
                         kTitle, plat::MsgIcon::Exclamation);
        return;
    }
    accept();
}

void RegisterMessageEntryOptions()
{
    RegisterWindowOpener(QStringLiteral("frmMMBXOptions"), [](QWidget *parent) {
        frmMMBXOptions w(parent);
        // The message belongs to the parent because this window is never shown when its profile is
        // absent.
        if (!w.loaded()) {
            plat::messageBox(parent,
                             QStringLiteral("The entry ") + gCurrentMailbox
                                 + QStringLiteral(" has no MPROFILE.DAT."),
                             kTitle, plat::MsgIcon::Exclamation);
            return;
        }
        plat::execModal(&w);
    });
}
