/*
 * Loads the system settings from CONFIG.VOI and ML.CFG into one window and writes them back on
 * Save. The constructor takes a private copy, m_config, of the global voice settings, and save()
 * edits a further copy that replaces the global only when every check has passed. The recording
 * window gets its file through globals set just before it opens, whether from the picture buttons
 * or from a question asked during Save. CONFIG.VOI is written before ML.CFG, and the window closes
 * only when both writes succeed.
 */
#include "frmdialfaxsetup.h"

#include "configfiles.h"
#include "filenamerule.h"
#include "globals.h"
#include "mailboxstore.h"
#include "openers.h"
#include "optionboxes.h"
#include "playrecord.h"
#include "scriptservices.h"
#include "setupwidgets.h"
#include "systemsetup.h"
#include "voicefiles.h"

#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {
// The status label holds the multilingual setting as one of these words. The toggle and save()
// both compare with kOn, so the label must be set from these constants.
const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");

QLineEdit *makeBox(QWidget *parent, const QString &name, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(width);
    return box;
}

// A name box: typed up to limit characters; the name rule (with the comma,
// as the name goes into CONFIG.VOI's comma-separated lines) when it is left.
QLineEdit *makeNameBox(QWidget *parent, const QString &name, int limit)
{
    // A limit of 3 marks the file extension box, which is drawn narrower than the eight-character
    // name boxes.
    QLineEdit *box = makeBox(parent, name, limit == 3 ? 44 : 100);
    plat::setTypingLimit(box, limit);
    InstallFileNameRule(box, NameRule::NoComma);
    return box;
}

// For numbers and dialling strings: the characters are filtered, but the file-name rule is not
// installed, since these texts do not become file names.
QLineEdit *makeFilteredBox(QWidget *parent, const QString &name, const QString &keys, int limit,
                           int width)
{
    QLineEdit *box = makeBox(parent, name, width);
    plat::setCharFilter(box, keys, limit);
    return box;
}

// With a spin button the whole row is left to addBoxRow. Without one, the caption is tied to the
// box here, both as buddy and as accessible name.
void addRow(QGridLayout *grid, int row, const QString &caption, QLineEdit *box,
            QWidget *spin = nullptr)
{
    if (spin) {
        addBoxRow(grid, row, caption, box, spin);
        return;
    }
    auto *label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(box);
    box->setAccessibleName(caption);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1, Qt::AlignLeft);
}
} // namespace

// Builds the groups, fixes the tab order, connects the buttons and only then loads the values, so
// every widget exists before it is filled.
frmDialFaxSetup::frmDialFaxSetup(QWidget *parent) : QDialog(parent)
{
    auto *top = new QGridLayout(this);

    auto *messages = new QGroupBox(QStringLiteral("Messages Setup"), this);
    messages->setObjectName(QStringLiteral("Frame3D1"));
    auto *mh = new QHBoxLayout(messages);
    auto *mg = new QGridLayout;
    // The grid must join the outer layout before addRow uses it. A loose grid has no parent
    // widget, and the row labels would be created without a parent.
    mh->addLayout(mg);
    txtSysGreeting = makeNameBox(messages, QStringLiteral("txtSysGreeting"), 8);
    txtMultiFilename = makeNameBox(messages, QStringLiteral("txtMultiFilename"), 8);
    txtMsgFileType = makeNameBox(messages, QStringLiteral("txtMsgFileType"), 3);
    addRow(mg, 0, QStringLiteral("System Greeting"), txtSysGreeting);
    addRow(mg, 1, QStringLiteral("Multilingual Filename"), txtMultiFilename);
    addRow(mg, 2, QStringLiteral("Message File Extension"), txtMsgFileType);
    lblMultiStatus = new QLabel(messages);
    lblMultiStatus->setObjectName(QStringLiteral("lblMultiStatus"));
    lblMultiStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblMultiStatus->setMinimumWidth(40);
    lblMultiStatus->setAlignment(Qt::AlignCenter);
    mg->addWidget(new QLabel(QStringLiteral("Multilingual Messages is"), messages), 3, 0);
    mg->addWidget(lblMultiStatus, 3, 1, Qt::AlignLeft);
    cmdToggleMulti = new QPushButton(QStringLiteral("Toggle Multilingual Messages"), messages);
    cmdToggleMulti->setObjectName(QStringLiteral("cmdToggleMulti"));
    // Enter in a text box must not flip the setting.
    cmdToggleMulti->setAutoDefault(false);
    mg->addWidget(cmdToggleMulti, 4, 0, 1, 2);
    auto *pictures = new QVBoxLayout;
    mh->addLayout(pictures);
    cmdGreeting = makePictureButton(messages, QStringLiteral("cmdGreeting"), QStyle::SP_MediaPlay,
                                    QStringLiteral("Play or Record the System Greeting"));
    cmdMulti = makePictureButton(messages, QStringLiteral("cmdMulti"), QStyle::SP_MediaVolume,
                                 QStringLiteral("Play or Record the Multilingual Menu"));
    cmdMultiExt = makePictureButton(messages, QStringLiteral("cmdMultiExt"),
                                    QStyle::SP_FileDialogDetailedView,
                                    QStringLiteral("Edit the Language Extensions"));
    pictures->addWidget(cmdGreeting);
    pictures->addWidget(cmdMulti);
    pictures->addWidget(cmdMultiExt);
    top->addWidget(messages, 0, 0);

    auto *fax = new QGroupBox(QStringLiteral("Fax on Demand Setup"), this);
    fax->setObjectName(QStringLiteral("Frame3D3"));
    auto *fg = new QGridLayout(fax);
    // The step functions share one signature and the index of the captions and boxes: 0 is the
    // document limit (MAXFAXDOCS), 1 the retry count (RETRIES).
    QString (*const faxSpins[])(const QString &, bool) = {SpinMaxFaxDocs, SpinFaxRetries};
    const QString faxCaptions[]
        = {QStringLiteral("Maximum Documents"), QStringLiteral("Number of Retries")};
    for (int i = 0; i < 2; ++i) {
        txtOptions[i]
            = makeFilteredBox(fax, QStringLiteral("txtOptions%1").arg(i), plat::kDigits, 2, 32);
        Spin1[i]
            = makeSpin(fax, QStringLiteral("Spin1%1").arg(i), txtOptions[i], faxSpins[i], true);
        addRow(fg, i, faxCaptions[i], txtOptions[i], Spin1[i]);
    }
    chkAllow900 = new QCheckBox(QStringLiteral("Allow Faxing to 900 Numbers"), fax);
    chkAllow900->setObjectName(QStringLiteral("chkAllow900"));
    chkAllowDialOut = new QCheckBox(QStringLiteral("Allow Fax on Demand Dial Out"), fax);
    chkAllowDialOut->setObjectName(QStringLiteral("chkAllowDialOut"));
    fg->addWidget(chkAllow900, 2, 0, 1, 3);
    fg->addWidget(chkAllowDialOut, 3, 0, 1, 3);
    top->addWidget(fax, 0, 1);

    auto *dialing = new QGroupBox(QStringLiteral("Dialing Setup"), this);
    dialing->setObjectName(QStringLiteral("Frame3D2"));
    auto *dg = new QGridLayout(dialing);
    txtLDPrefix
        = makeFilteredBox(dialing, QStringLiteral("txtLDPrefix"), plat::kDialChars, 20, 150);
    txtLocalAC = makeFilteredBox(dialing, QStringLiteral("txtLocalAC"), plat::kDigits, 5, 50);
    txtDialingPrefix
        = makeFilteredBox(dialing, QStringLiteral("txtDialingPrefix"), plat::kDialChars, 30, 150);
    txtDialingSuffix
        = makeFilteredBox(dialing, QStringLiteral("txtDialingSuffix"), plat::kDialChars, 30, 150);
    addRow(dg, 0, QStringLiteral("Long Distance Prefix"), txtLDPrefix);
    addRow(dg, 1, QStringLiteral("Local Area Code"), txtLocalAC);
    addRow(dg, 2, QStringLiteral("Dialing Prefix"), txtDialingPrefix);
    addRow(dg, 3, QStringLiteral("LD Suffix"), txtDialingSuffix);
    top->addWidget(dialing, 1, 0, 2, 1);

    auto *rings = new QGroupBox(QStringLiteral("Rings Till Answer"), this);
    rings->setObjectName(QStringLiteral("Frame3D4"));
    auto *rg = new QGridLayout(rings);
    // Zero is not among the characters and the limit is one, so a typed value is a single digit
    // from 1 to 9.
    txtRingsTillAns = makeFilteredBox(rings, QStringLiteral("txtRingsTillAns"),
                                      QStringLiteral("123456789"), 1, 24);
    spnRingsTillAns
        = makeSpin(rings, QStringLiteral("spnRingsTillAns"), txtRingsTillAns, SpinRings, true);
    addRow(rg, 0, QStringLiteral("Number of rings"), txtRingsTillAns, spnRingsTillAns);
    top->addWidget(rings, 1, 1);

    const ButtonPanel buttons = makeButtonPanel(this, false);
    cmdAdvancedOpts
        = makePictureButton(buttons.panel, QStringLiteral("cmdAdvancedOpts"),
                            QStyle::SP_FileDialogContentsView, QStringLiteral("Advanced Options"));
    // Position 0 puts this button ahead of what makeButtonPanel has already laid out.
    buttons.layout->insertWidget(0, cmdAdvancedOpts);
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    top->addWidget(buttons.panel, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    // Tab goes through the picture buttons in the order they are shown.
    setTabOrder(spnRingsTillAns, cmdAdvancedOpts);
    // Each call places its second widget directly after its first, so the calls must keep this
    // order to form one chain.
    setTabOrder(cmdAdvancedOpts, cmdCancel);
    setTabOrder(cmdCancel, cmdSave);

    // Changes only the label and its description. The setting itself is taken from the label's
    // word in save().
    connect(cmdToggleMulti, &QPushButton::clicked, this, [this] {
        lblMultiStatus->setText(lblMultiStatus->text() == kOn ? kOff : kOn);
        cmdToggleMulti->setAccessibleDescription(lblMultiStatus->text());
    });
    connect(cmdGreeting, &QToolButton::clicked, this, &frmDialFaxSetup::cmdGreeting_Click);
    connect(cmdMulti, &QToolButton::clicked, this, &frmDialFaxSetup::cmdMulti_Click);
    connect(cmdMultiExt, &QToolButton::clicked, this, &frmDialFaxSetup::cmdMultiExt_Click);
    connect(cmdAdvancedOpts, &QToolButton::clicked, this, &frmDialFaxSetup::cmdAdvancedOpts_Click);
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmDialFaxSetup::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmDialFaxSetup"), QStringLiteral("System Setup"));

    ReadVoiceConfig();
    // Taken after ReadVoiceConfig, so the copy holds freshly read settings. Items this window does
    // not edit go back to the file from this copy.
    m_config = gVoiceConfig;
    // The item numbers below are used again in save(). Changing one here without the other would
    // load a box from one setting and store it in another.
    const VoiceConfig &c = m_config;
    setBoxText(txtSysGreeting, c.item(20));
    // Item 18 could not fill this box: save() clears it while multilingual messages are off, and
    // the name would vanish from the window.
    setBoxText(txtMultiFilename, ConfiguredMultilingualMenuName());
    setBoxText(txtMsgFileType, c.item(19));
    // Item 18 serves as both name and switch: any text means ON, empty means OFF.
    lblMultiStatus->setText(c.item(18).isEmpty() ? kOff : kOn);
    cmdToggleMulti->setAccessibleDescription(lblMultiStatus->text());
    setBoxText(txtLDPrefix, c.item(15));
    setBoxText(txtLocalAC, c.item(16));
    setBoxText(txtDialingPrefix, c.item(21));
    setBoxText(txtDialingSuffix, c.item(23));
    const QString docs = ReadConfigValue(QStringLiteral("MAXFAXDOCS"), kMlCfg);
    const QString retries = ReadConfigValue(QStringLiteral("RETRIES"), kMlCfg);
    // A missing or empty key shows as 10 documents or 3 retries. Save writes both keys from the
    // boxes, so these defaults go through the same path as typed values.
    setBoxText(txtOptions[0], docs.isEmpty() ? QStringLiteral("10") : docs);
    setBoxText(txtOptions[1], retries.isEmpty() ? QStringLiteral("3") : retries);
    // The two ticks are decoded here by Allows900 and AllowsDialOut and encoded again in save() by
    // Saved900 and SavedDialOut. Each pair must agree on the stored text.
    chkAllow900->setChecked(Allows900(c.item(17)));
    chkAllowDialOut->setChecked(AllowsDialOut(c.item(14)));
    setBoxText(txtRingsTillAns, c.item(13));
}

// Opens the recording window for the named file, with the extension taken from its own box. If
// either box fails the name rule, CheckFileNameBox has already shown why and nothing is opened.
void frmDialFaxSetup::playOrRecord(QLineEdit *nameBox, bool noExtensions)
{
    plat::Hourglass wait;
    // The names become a path: the rule holds even when a box was not left.
    if (!CheckFileNameBox(nameBox, NameRule::NoComma)
        || !CheckFileNameBox(txtMsgFileType, NameRule::NoComma))
        return;
    // ShowPlayRecord is given only the parent window, so the folder, the file name and the flag
    // must be in their globals before the call.
    gMessageFolder = gProgramDir;
    // Read after the checks, which upper-case the boxes: "hello" and "vox" give HELLO.VOX.
    gMessageFileName = nameBox->text() + QLatin1Char('.') + txtMsgFileType->text();
    if (noExtensions)
        gNoExtensionsButton = 1;
    ShowPlayRecord(this);
}

void frmDialFaxSetup::cmdGreeting_Click()
{
    playOrRecord(txtSysGreeting, false);
}

void frmDialFaxSetup::cmdMulti_Click()
{
    playOrRecord(txtMultiFilename, true);
}

// Opens the editor for the language extensions, which needs a menu name to work from. The name is
// checked but not saved by this step.
void frmDialFaxSetup::cmdMultiExt_Click()
{
    // Tested separately because CheckFileNameBox lets an empty text pass.
    if (txtMultiFilename->text().isEmpty()) {
        plat::messageBox(
            this, QStringLiteral("A filename must be entered in\nMultilingual Filename box."),
            QStringLiteral("Multilingual Extensions"));
        txtMultiFilename->setFocus();
        return;
    }
    if (!CheckFileNameBox(txtMultiFilename, NameRule::NoComma))
        return;
    // Created only after the checks, so their message boxes appear without the wait pointer.
    plat::Hourglass wait;
    // The extension editor takes the menu's name from this window's box.
    OpenWindow(QStringLiteral("frmMsgExts"), this, QStringLiteral("Multilingual Extensions"));
}

// The advanced options have a Save of their own, so what is stored there stays even if this window
// is cancelled afterwards.
void frmDialFaxSetup::cmdAdvancedOpts_Click()
{
    plat::Hourglass wait;
    OpenWindow(QStringLiteral("frmAdvancedOpts"), this, QStringLiteral("Advanced Options"));
}

// A false result from save() keeps the window open with the entries as they stand.
void frmDialFaxSetup::cmdSave_Click()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    if (save())
        accept();
}

// Returns true only when both configuration files were written. The checks run first: name rule,
// multilingual prompt, greeting name, root key map, greeting recording. It also returns false when
// the user chooses to record a missing prompt, and Save must then be pressed again.
bool frmDialFaxSetup::save()
{
    // Optional so that the wait pointer can be dropped before a box opens and put back afterwards.
    // Resetting it while it is already empty does nothing.
    std::optional<plat::Hourglass> wait;
    // Every stop shows its box with the arrow pointer and writes nothing.
    const auto stop = [&](QLineEdit *focus, const QString &text, const QString &title) {
        wait.reset();
        plat::messageBox(this, text, title);
        if (focus)
            focus->setFocus();
        // The fixed result lets a check show its box and leave save() in one return statement.
        return false;
    };
    // Opens the recording window in the middle of a save and ends that save. Since the settings
    // are not yet stored, the next Save repeats every check and looks for the file again.
    const auto record = [&](const QString &name, bool noExtensions) {
        wait.reset();
        gMessageFolder = gProgramDir;
        gMessageFileName = name;
        if (noExtensions)
            gNoExtensionsButton = 1;
        ShowPlayRecord(this);
        return false;
    };
    // Save may be reached without leaving a name box, so the rule runs here
    // too: these names go into CONFIG.VOI and become file names.
    for (QLineEdit *box : {txtSysGreeting, txtMultiFilename, txtMsgFileType}) {
        // The first refused box ends the save, so one message is shown at a time. Boxes that pass
        // are upper-cased, and the names read below are in that form.
        if (!CheckFileNameBox(box, NameRule::NoComma))
            return false;
    }
    wait.emplace();
    // All edits go into c. Until the write below, neither m_config nor the global has changed, so
    // an early return leaves the running settings alone.
    VoiceConfig c = m_config;

    // The adjusted extension is put back in the box first, so the window shows what is saved and
    // the file names below are built with the same text.
    setBoxText(txtMsgFileType, SavedMessageFileType(txtMsgFileType->text()));
    const QString type = txtMsgFileType->text();
    c.item(19) = type;

    // Read whether the option is on or off, because the ML.CFG write at the end stores the name in
    // both cases.
    const QString multi = txtMultiFilename->text();
    if (lblMultiStatus->text() == kOn) {
        if (multi.isEmpty())
            return stop(txtMultiFilename,
                        QStringLiteral("Multilingual Messages is on.  Please enter\na filename in "
                                       "the Multilingual Filename box\nor turn off Multilingual "
                                       "Messages."),
                        QStringLiteral("Multilingual Messages Setup"));
        // With MENU in the box and VOX as the extension this is MENU.VOX, looked for in the
        // program folder whatever its case there.
        const QString prompt = multi + QLatin1Char('.') + type;
        if (!plat::fileExistsNoCase(gProgramDir, prompt)) {
            wait.reset();
            const QString question
                = QStringLiteral("Multilingual Messages is on.  The multilingual message ") + multi
                + QStringLiteral(" has not been recorded.  This will cause an error when the "
                                 "system is answering calls.  Would you like to record it now?");
            // Yes leaves through the recording window. With any other answer the save goes on
            // without the recording.
            if (plat::ask(this, question, QStringLiteral("Multilingual Messages")) == plat::MsgYes)
                return record(prompt, true);
            wait.emplace();
        }
        c.item(18) = multi;
    } else {
        // An empty item is what records the option as off; the constructor reads it back as OFF.
        c.item(18).clear();
    }

    const QString greeting = txtSysGreeting->text();
    // Required whether or not multilingual messages are on, unlike the menu name above.
    if (greeting.isEmpty())
        return stop(txtSysGreeting,
                    QStringLiteral("A filename MUST be entered for the System Greeting to "
                                   "continue."),
                    QStringLiteral("System Greeting"));
    // Comes before the recording question, so a greeting without its key map stops the save first.
    // Only the pointer and the focus are handled here; this window adds no message of its own.
    if (!EnsureRootKeyMap(greeting, this)) {
        wait.reset();
        txtSysGreeting->setFocus();
        return false;
    }
    const QString greetingFile = greeting + QLatin1Char('.') + type;
    // The same question as for the multilingual prompt: a missing recording is a warning the user
    // may decline, not a reason to refuse the save.
    if (!plat::fileExistsNoCase(gProgramDir, greetingFile)) {
        wait.reset();
        const QString question = QStringLiteral("The System Greeting ") + greeting
            + QStringLiteral(" has not been recorded.  This will cause an error when the system "
                             "is answering calls.  Would you like to record it now?");
        if (plat::ask(this, question, QStringLiteral("System Greeting")) == plat::MsgYes)
            return record(greetingFile, false);
        wait.emplace();
    }
    // No more questions from here on. The dialling texts are stored as they stand in their boxes,
    // while the rings and the two ticks pass through their conversion functions.
    c.item(20) = greeting;
    c.item(15) = txtLDPrefix->text();
    c.item(16) = txtLocalAC->text();
    c.item(21) = txtDialingPrefix->text();
    c.item(23) = txtDialingSuffix->text();
    c.item(13) = SavedRings(txtRingsTillAns->text());
    c.item(17) = Saved900(chkAllow900->isChecked());
    c.item(14) = SavedDialOut(chkAllowDialOut->isChecked());

    // WriteVoiceConfig takes no argument, so the new settings must be in the global before the
    // call. The old ones are kept here to undo that if the write fails.
    const VoiceConfig before = gVoiceConfig;
    gVoiceConfig = c;
    if (!WriteVoiceConfig()) {
        // The console's commands must not use settings the file does not hold.
        gVoiceConfig = before;
        wait.reset();
        plat::messageBox(this,
                         QStringLiteral("CONFIG.VOI could not be written, so the system settings "
                                        "were not saved."),
                         QStringLiteral("Save System Setup"), plat::MsgIcon::Critical);
        return false;
    }
    // Updated only after a successful write. If ML.CFG fails next, another Save starts from what
    // CONFIG.VOI now holds.
    m_config = gVoiceConfig;
    gSystemGreeting = greeting;

    // The three keys in one write of ML.CFG: all of them or none.
    const bool keys
        = WriteConfigValues({{QStringLiteral("MAXFAXDOCS"), SavedMaxFaxDocs(txtOptions[0]->text())},
                             {QStringLiteral("RETRIES"), SavedFaxRetries(txtOptions[1]->text())},
                             {QStringLiteral("MULTILINGUAL"), multi}},
                            kMlCfg);
    // CONFIG.VOI is not rolled back here, which is why the message names the part that was saved.
    // The window stays open, and another Save goes through both writes again.
    if (!keys) {
        wait.reset();
        plat::messageBox(this,
                         QStringLiteral("CONFIG.VOI was saved, but ML.CFG could not be written, "
                                        "so the fax on demand limits and the multilingual "
                                        "filename were not saved."),
                         QStringLiteral("Save System Setup"), plat::MsgIcon::Critical);
        return false;
    }
    return true;
}
