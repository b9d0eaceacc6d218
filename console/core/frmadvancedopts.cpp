/*
 * Builds the dialog, fills it once from ReadAdvancedOptions and keeps every setting in its widgets
 * until Save. A toggle's status label is the setting itself: addToggle flips its word, setStatus
 * loads it, and shown() turns it back into an AdvancedOptions by comparing it with the same
 * constants. cmdSave_Click checks the boxes, then the collected values, then writes them, and
 * closes the window only when the write succeeds. Cancel rejects the dialog without writing.
 */
#include "frmadvancedopts.h"

#include "advancedoptions.h"
#include "configfiles.h"
#include "frmfaxoverride.h"
#include "optionboxes.h"
#include "scriptservices.h"
#include "setupwidgets.h"

#include "platform/messagebox.h"
#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// These words are both what the user sees and what shown() compares with, so a label set to
// another spelling would read back as off, or as tone for the dial mode.
const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");
const QString kTone = QStringLiteral("TONE");
const QString kPulse = QStringLiteral("PULSE");

// The panel has no layout yet. The caller constructs a grid on it, and the widgets of a toggle
// then find their parent through that grid.
QGroupBox *makePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QGroupBox(parent);
    panel->setObjectName(name);
    return panel;
}

// A plain button that flips its status label between two words, with the
// label after its caption ("Toll Saver is" ON).
QPushButton *addToggle(QGridLayout *grid, int row, const QString &name, const QString &caption,
                       const QString &statusCaption, QLabel *&status, const QString &labelName,
                       const QString &first, const QString &second)
{
    // The grid must already be installed on its panel, because the button and both labels take
    // their parent from it.
    QWidget *parent = grid->parentWidget();
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter in a text box must not flip a setting.
    button->setAutoDefault(false);
    auto *label = new QLabel(statusCaption, parent);
    status = new QLabel(parent);
    status->setObjectName(labelName);
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->setMinimumWidth(44);
    status->setAlignment(Qt::AlignCenter);
    // A plain copy of the pointer for the lambda, which runs long after the reference parameter is
    // gone.
    QLabel *shown = status;
    // The label is the context object, so the connection ends when the label is destroyed.
    QObject::connect(button, &QPushButton::clicked, status, [shown, button, first, second] {
        // A label that does not show the first word gets it. With ON and OFF, ON becomes OFF, and
        // OFF or an empty label becomes ON.
        shown->setText(shown->text() == first ? second : first);
        button->setAccessibleDescription(shown->text());
    });
    // Each toggle takes two grid rows, the button above and its caption and status below, so
    // callers stacking toggles step the row by two (0, 2, 4).
    grid->addWidget(button, row, 0, 1, 2);
    grid->addWidget(label, row + 1, 0);
    grid->addWidget(status, row + 1, 1);
    return button;
}

// Sets the same pair as the click handler in addToggle. Change a status through here, or the label
// and the button's description drift apart.
void setStatus(QPushButton *toggle, QLabel *status, const QString &word)
{
    status->setText(word);
    // Screen readers hear the setting with the button that changes it.
    toggle->setAccessibleDescription(word);
}

// keys and limit go straight to setCharFilter. The silence boxes pass a limit of 0, the two fax
// time-outs 2 and the conference beep 3.
QLineEdit *makeNumberBox(QWidget *parent, const QString &name, const QString &keys, int limit)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(48);
    plat::setCharFilter(box, keys, limit);
    return box;
}
} // namespace

// Makes the widgets, connects them and loads the stored values last. The header gives most of the
// widget pointers no initial value, so each of them must be set here before anything uses it.
frmAdvancedOpts::frmAdvancedOpts(QWidget *parent) : QDialog(parent)
{
    auto *top = new QVBoxLayout(this);
    auto *upper = new QHBoxLayout;
    top->addLayout(upper);

    auto *left = makePanel(this, QStringLiteral("Panel3D2"));
    auto *lg = new QGridLayout(left);
    cmdToggleTS = addToggle(lg, 0, QStringLiteral("cmdToggleTS"),
                            QStringLiteral("Toggle Toll Saver"), QStringLiteral("Toll Saver is"),
                            lblTollSaverOnOff, QStringLiteral("lblTollSaverOnOff"), kOn, kOff);
    cmdToggleVerification
        = addToggle(lg, 2, QStringLiteral("cmdToggleVerification"),
                    QStringLiteral("Toggle Verification"), QStringLiteral("Verification is"),
                    lblVerificationStatus, QStringLiteral("lblVerificationStatus"), kOn, kOff);
    cmdToggleDialMode
        = addToggle(lg, 4, QStringLiteral("cmdToggleDialMode"), QStringLiteral("Toggle Dial Mode"),
                    QStringLiteral("Dial Mode is set to"), lblDialModeStatus,
                    QStringLiteral("lblDialModeStatus"), kPulse, kTone);
    upper->addWidget(left);

    auto *right = new QVBoxLayout;
    upper->addLayout(right);
    auto *pager = makePanel(this, QStringLiteral("Panel3D3"));
    auto *pg = new QGridLayout(pager);
    cmdTogglePPD = addToggle(pg, 0, QStringLiteral("cmdTogglePPD"),
                             QStringLiteral("Toggle Pager Pulse Dial"),
                             QStringLiteral("Pager Pulse Dial is"), lblPagerPulseStatus,
                             QStringLiteral("lblPagerPulseStatus"), kOn, kOff);
    right->addWidget(pager);
    auto *silence = makePanel(this, QStringLiteral("Panel3D4"));
    auto *sg = new QGridLayout(silence);
    cmdSD = addToggle(sg, 0, QStringLiteral("cmdSD"), QStringLiteral("Toggle Silence Detection"),
                      QStringLiteral("Silence Detection is"), lblSDetection,
                      QStringLiteral("lblSDetection"), kOn, kOff);
    txtSTime = makeNumberBox(silence, QStringLiteral("txtSTime"), plat::kDigits, 0);
    Spin2 = makeSpin(silence, QStringLiteral("Spin2"), txtSTime, SpinSilenceDuration, true);
    txtSLevel = makeNumberBox(silence, QStringLiteral("txtSLevel"), QStringLiteral("123"), 0);
    Spin3 = makeSpin(silence, QStringLiteral("Spin3"), txtSLevel, SpinSilenceLevel, true);
    auto *times = new QGridLayout;
    addBoxRow(times, 0, QStringLiteral("Silence Duration"), txtSTime, Spin2);
    addBoxRow(times, 1, QStringLiteral("Silence Sensitivity"), txtSLevel, Spin3);
    // The toggle above filled rows 0 and 1, so the two boxes start at row 2 and span both of its
    // columns.
    sg->addLayout(times, 2, 0, 1, 2);
    right->addWidget(silence);

    auto *lower = new QHBoxLayout;
    top->addLayout(lower);
    auto *fax = makePanel(this, QStringLiteral("Panel3D5"));
    auto *fg = new QGridLayout(fax);
    // captions, units, txtOptions and Spin1 share one index: 0 and 1 are minutes, 2 is seconds.
    // The limits and step functions chosen in the loop depend on the same order.
    const char *captions[]
        = {"Fax Receive Time Out", "Fax Send Time Out", "Conference Beep Interval"};
    const char *units[] = {"Minutes", "Minutes", "Seconds"};
    for (int i = 0; i < 3; ++i) {
        txtOptions[i] = makeNumberBox(fax, QStringLiteral("txtOptions%1").arg(i), plat::kDigits,
                                      i < 2 ? 2 : 3);
        Spin1[i] = makeSpin(fax, QStringLiteral("Spin1%1").arg(i), txtOptions[i],
                            i < 2 ? SpinFaxMinutes : SpinConfBeep);
        addBoxRow(fg, i, QString::fromLatin1(captions[i]), txtOptions[i], Spin1[i]);
        fg->addWidget(new QLabel(QString::fromLatin1(units[i]), fax), i, 3);
    }
    txtCFCode = new QLineEdit(fax);
    txtCFCode->setObjectName(QStringLiteral("txtCFCode"));
    plat::setTypingLimit(txtCFCode, 15);
    auto *cfLabel = new QLabel(QStringLiteral("Call  Forwarding Code"), fax);
    cfLabel->setBuddy(txtCFCode);
    fg->addWidget(cfLabel, 3, 0);
    // Spans columns 1 to 3, so the code box reaches as far right as the unit labels above it.
    fg->addWidget(txtCFCode, 3, 1, 1, 3);
    auto *fodLabel = new QLabel(QStringLiteral("Fax On Demand Override"), fax);
    // A label, not an edit box: its text comes from the stored value or from cmdFunction5_Click
    // and cannot be typed.
    txtFODOverride = new QLabel(fax);
    txtFODOverride->setObjectName(QStringLiteral("txtFODOverride"));
    txtFODOverride->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cmdFunction5
        = makePictureButton(fax, QStringLiteral("cmdFunction5"), QStyle::SP_FileDialogContentsView,
                            QStringLiteral("Choose the Fax On Demand Override"));
    cmdFunction5->setFixedSize(26, 26);
    cmdFunction5->setIconSize(QSize(16, 16));
    fg->addWidget(fodLabel, 4, 0);
    fg->addWidget(txtFODOverride, 4, 1, 1, 2);
    fg->addWidget(cmdFunction5, 4, 3);
    lower->addWidget(fax);

    const ButtonPanel buttons = makeButtonPanel(this, true);
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    lower->addWidget(buttons.panel, 0, Qt::AlignBottom);

    connect(cmdFunction5, &QToolButton::clicked, this, &frmAdvancedOpts::cmdFunction5_Click);
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmAdvancedOpts::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmAdvancedOpts"), QStringLiteral("Advanced Options"));

    // Read once, as the window opens. Save writes what the widgets show then, even if the file has
    // changed in the meantime.
    const AdvancedOptions o = ReadAdvancedOptions();
    setStatus(cmdToggleTS, lblTollSaverOnOff, o.tollSaver ? kOn : kOff);
    setStatus(cmdToggleVerification, lblVerificationStatus, o.verification ? kOn : kOff);
    setStatus(cmdToggleDialMode, lblDialModeStatus, o.pulseDial ? kPulse : kTone);
    setStatus(cmdTogglePPD, lblPagerPulseStatus, o.pagerPulse ? kOn : kOff);
    setStatus(cmdSD, lblSDetection, o.silenceDetection ? kOn : kOff);
    setBoxText(txtSTime, o.silenceDuration);
    setBoxText(txtSLevel, o.silenceLevel);
    setBoxText(txtOptions[0], o.faxReceiveMinutes);
    setBoxText(txtOptions[1], o.faxSendMinutes);
    setBoxText(txtOptions[2], o.confBeep);
    setBoxText(txtCFCode, o.callForwardingCode);
    txtFODOverride->setText(o.faxOverride);
    // The label showing the override takes no keyboard focus, so its text is also attached to the
    // button beside it.
    cmdFunction5->setAccessibleDescription(o.faxOverride);
}

// Reads the widgets, not the file, so unsaved edits are included. Text is passed on as it stands,
// an empty box as an empty string, with no conversion or range check. Save calls it once for the
// check and again for the write.
AdvancedOptions frmAdvancedOpts::shown() const
{
    AdvancedOptions o;
    o.tollSaver = lblTollSaverOnOff->text() == kOn;
    o.verification = lblVerificationStatus->text() == kOn;
    // A label showing TONE gives false, which the constructor turns back into TONE when the value
    // is loaded.
    o.pulseDial = lblDialModeStatus->text() == kPulse;
    o.pagerPulse = lblPagerPulseStatus->text() == kOn;
    o.silenceDetection = lblSDetection->text() == kOn;
    o.silenceDuration = txtSTime->text();
    o.silenceLevel = txtSLevel->text();
    o.faxReceiveMinutes = txtOptions[0]->text();
    o.faxSendMinutes = txtOptions[1]->text();
    o.confBeep = txtOptions[2]->text();
    o.callForwardingCode = txtCFCode->text();
    o.faxOverride = txtFODOverride->text();
    return o;
}

// Lets the user pick an override from the groups the script has. Only the label changes here; the
// choice reaches the file through Save, and Cancel on this dialog drops it.
void frmAdvancedOpts::cmdFunction5_Click()
{
    const QStringList groups = ScriptFaxOnDemandGroups();
    if (groups.isEmpty()) {
        plat::messageBox(this,
                         QStringLiteral("There is not a FAX ON DEMAND function\nin the present "
                                        "script"),
                         QStringLiteral("Fax Override"));
        // With no group to name, an earlier override is replaced too, so a later Save stores
        // kNoFaxOverride in its place.
        txtFODOverride->setText(kNoFaxOverride);
    } else {
        plat::Hourglass wait;
        frmFaxOverride chooser(groups, this);
        // Cancelling the chooser, or accepting it with nothing chosen, leaves the current override
        // as it was.
        if (plat::execModal(&chooser) == QDialog::Accepted && !chooser.chosen().isEmpty())
            txtFODOverride->setText(chooser.chosen());
    }
    // Runs after both branches, so the description matches the label whichever way it went.
    cmdFunction5->setAccessibleDescription(txtFODOverride->text());
}

// Each stage returns early when it fails, leaving the dialog open with the user's entries still in
// place.
void frmAdvancedOpts::cmdSave_Click()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    // Checks the values as a set before the write, so one refused value keeps all of them out of
    // the file.
    if (!CheckConfigText(AdvancedOptionValues(shown()), kMlCfg,
                         QStringLiteral("Save Advanced Options"), this))
        return;
    bool saved = false;
    {
        // The inner block ends the hourglass before the dialog closes or the error box appears.
        plat::Hourglass wait;
        saved = WriteAdvancedOptions(shown());
    }
    if (saved) {
        accept();
        return;
    }
    plat::messageBox(this,
                     QStringLiteral("ML.CFG could not be written, so the advanced options were "
                                    "not saved."),
                     QStringLiteral("Save Advanced Options"), plat::MsgIcon::Critical);
}
