#include "frmplaymsgs.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/core/playrecord.h"
#include "filechooser.h"
#include "frmfunctions.h"
#include "frmpassword.h"
#include "functioncode.h"
#include "nodeopeners.h"
#include "nodepath.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptindex.h"
#include "scriptwidgets.h"

#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Rows are spaced 44 pixels from y = 6, so row 2 starts at 6 + 2 * 44 = 94. A left row ends at 6 +
// 34 + 4 + 140 + 2 + 20 = 206, ten pixels short of kRightColumn; widening a label means moving the
// right column too.
constexpr int kRowHeight = 44;
constexpr int kTop = 6;
constexpr int kLeftColumn = 6;
constexpr int kRightColumn = 216;
constexpr int kKeySize = 34;
// Wide enough for the longest label ("RECEIVE FAX IN MBX") and for eight
// characters in the name box, in the window's bold 8.25-point face.
constexpr int kLabelWidth = 140;
constexpr int kCaptionWidth = 58;
constexpr int kNameLength = 8;

// Where each key stands: column and row. Keys 1 to 6 down the left column;
// 7, 8, 9, 0, # and * down the right one, None below them.
struct KeyPlace
{
    const char *caption;
    int column; // 0 left, 1 right
    int row;
};

// The index is the key number used throughout: the widget arrays, m_kept and NodeEditorState::keys
// share it. Index 10 is * and 11 is #, although # stands one row higher on the screen, so the
// entries must not be sorted by row.
constexpr std::array<KeyPlace, kNodeKeys> kKeyPlaces {{
    {"1", 0, 0},
    {"2", 0, 1},
    {"3", 0, 2},
    {"4", 0, 3},
    {"5", 0, 4},
    {"6", 0, 5},
    {"7", 1, 0},
    {"8", 1, 1},
    {"9", 1, 2},
    {"0", 1, 3},
    {"*", 1, 5},
    {"#", 1, 4},
    {"None", 1, 6},
}};

// The bottom panel's two arrangements (twips), ordinary and password-play.
struct PanelLayout
{
    int panelLeft, panelWidth;
    int password, playRec, cancel, save; // left edges; password < 0: hidden
};
// The password panel starts further left and is 720 wider, which is the step between two buttons,
// so the fourth button fits and the others move one step right.
constexpr PanelLayout kOrdinaryPanel {420, 2445, -1, 120, 840, 1560};
constexpr PanelLayout kPasswordPanel {30, 3165, 120, 840, 1560, 2280};

struct ModuleGroup
{
    const char *title;
};
// By gListKind 4 to 8.
constexpr std::array<ModuleGroup, 5> kModuleGroups {{
    {"Real Estate"},
    {"Bar/Hotel"},
    {"Dating Module"},
    {"Yellow Pages"},
    {"Referral Module"},
}};

QString messageFileType()
{
    return gVoiceConfig.item(19);
}

} // namespace

frmPlayMsgs::frmPlayMsgs(QWidget *parent) : QDialog(parent)
{
    setUpScriptDialog(this, QStringLiteral("frmPlayMsgs"), QSize(px(6375), px(5235)));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    setFont(bold);

    // Made in the order they stand on screen (# above *), so that Tab goes
    // down the columns.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12}) {
        const KeyPlace &place = kKeyPlaces[size_t(i)];
        const int x = place.column == 0 ? kLeftColumn : kRightColumn;
        const int y = kTop + place.row * kRowHeight;
        const bool none = i == 12;

        auto *key = new QPushButton(QString::fromLatin1(place.caption), this);
        key->setObjectName(QStringLiteral("cmdKey1%1").arg(i));
        key->setAccessibleName(QStringLiteral("Key ") + QString::fromLatin1(place.caption));
        const int keyWidth = none ? kKeySize + 8 : kKeySize;
        key->setGeometry(x, y + 4, keyWidth, kKeySize);
        // Enter in a name box must not click a key.
        key->setAutoDefault(false);
        if (i == 10) {
            QFont courier(QStringLiteral("Courier"), 12);
            courier.setStyleHint(QFont::TypeWriter);
            key->setFont(courier);
        }
        connect(key, &QPushButton::clicked, this, [this, i] { keyClicked(i); });
        m_cmdKey1[size_t(i)] = key;

        const int left = x + keyWidth + 4;
        auto *label = new QLabel(kNotUsedLabel, this);
        label->setObjectName(QStringLiteral("lblFunction%1").arg(i));
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(left, y + 2, kLabelWidth, 18);
        m_lblFunction[size_t(i)] = label;

        auto *choose = new QToolButton(this);
        choose->setObjectName(QStringLiteral("cmdFunction%1").arg(i));
        choose->setText(QStringLiteral("..."));
        choose->setAccessibleName(QStringLiteral("Choose the function of key ")
                                  + QString::fromLatin1(place.caption));
        choose->setToolTip(QStringLiteral("Choose Function"));
        choose->setGeometry(left + kLabelWidth + 2, y + 1, 20, 20);
        connect(choose, &QToolButton::clicked, this, [this, i] { functionClicked(i); });
        m_cmdFunction[size_t(i)] = choose;

        auto *caption = new QLabel(QStringLiteral("Filename"), this);
        caption->setObjectName(QStringLiteral("Label1%1").arg(i));
        caption->setGeometry(left, y + 22, kCaptionWidth, 18);
        m_Label1[size_t(i)] = caption;

        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtFilename%1").arg(i));
        box->setAccessibleName(QStringLiteral("Filename of key ")
                               + QString::fromLatin1(place.caption));
        // The box reaches under the function button.
        box->setGeometry(left + kCaptionWidth, y + 22, kLabelWidth + 22 - kCaptionWidth, 18);
        plat::setTypingLimit(box, kNameLength);
        caption->setBuddy(box);
        // eventFilter() casts the watched object to QLineEdit unchecked, so the filter may be
        // installed on line edits only.
        box->installEventFilter(this);
        m_txtFilename[size_t(i)] = box;
    }

    // Stays hidden: it carries the password from loadNode() to frmPassword and on to
    // editorState().
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->hide();

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    cmdPassword
        = faceButton(Panel3D1, "cmdPassword", QStringLiteral("Password"), ButtonFace::Password);
    cmdPlayRec = faceButton(Panel3D1, "cmdPlayRec", QStringLiteral("Record or Play Message"),
                            ButtonFace::PlayRecord);
    cmdCancel = faceButton(Panel3D1, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdSave = faceButton(Panel3D1, "cmdSave", QStringLiteral("Exit"), ButtonFace::Exit);
    connect(cmdPassword, &QToolButton::clicked, this, &frmPlayMsgs::passwordClicked);
    connect(cmdPlayRec, &QToolButton::clicked, this, &frmPlayMsgs::playRecClicked);
    connect(cmdCancel, &QToolButton::clicked, this, &frmPlayMsgs::cancelClicked);
    connect(cmdSave, &QToolButton::clicked, this, &frmPlayMsgs::saveClicked);

    imgExit = new QLabel(this);
    imgExit->setObjectName(QStringLiteral("imgExit"));
    imgExit->setPixmap(ButtonPicture(ButtonFace::Exit));
    imgExit->hide();
    imgBack = new QLabel(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    imgBack->setPixmap(ButtonPicture(ButtonFace::Back));
    imgBack->hide();

    loadNode();
}

// Shows the node at the end of the path in the existing widgets, so going to a child or back to a
// parent needs no second window. Callers update the path and gNodeLevel first, and save first if
// the edits are to survive, since all boxes are overwritten here.
void frmPlayMsgs::loadNode()
{
    QString name = NodePathEntry(gNodeDepth);
    // A trailing * in the path entry marks a password-play node: MENU* gives gIsPasswordNode 1 and
    // the name MENU. The mark is removed before the key map is loaded by name.
    gIsPasswordNode = name.endsWith(QLatin1Char('*')) ? 1 : 0;
    name = WithoutMark(name);

    const QString level = QStringLiteral("      Level ") + QString::number(gNodeLevel);
    setWindowTitle((gIsPasswordNode ? QStringLiteral("PASSWORD / PLAY MESSAGE  -  ")
                                    : QStringLiteral("PLAY MESSAGE  -  "))
                   + name + level);

    const PanelLayout &p = gIsPasswordNode ? kPasswordPanel : kOrdinaryPanel;
    // Below the six left-hand rows, 6 + 6 * 44 + 2 = 272. The right column has a seventh row,
    // None, which stands beside the panel.
    const int panelTop = kTop + 6 * kRowHeight + 2;
    Panel3D1->setGeometry(px(p.panelLeft), panelTop, px(p.panelWidth), height() - panelTop - 4);
    const int buttonTop = (Panel3D1->height() - cmdSave->height()) / 2;
    cmdPassword->setVisible(p.password >= 0);
    cmdPassword->setEnabled(p.password >= 0);
    if (p.password >= 0)
        cmdPassword->move(px(p.password), buttonTop);
    cmdPlayRec->move(px(p.playRec), buttonTop);
    cmdCancel->move(px(p.cancel), buttonTop);
    cmdSave->move(px(p.save), buttonTop);

    const bool atRoot = gNodeDepth < 2;
    cmdSave->setIcon(QIcon((atRoot ? imgExit : imgBack)->pixmap()));
    cmdSave->setAccessibleName(atRoot ? QStringLiteral("Exit") : QStringLiteral("Back"));
    cmdSave->setToolTip(cmdSave->accessibleName());

    NodeFile::ReadResult read = NodeFile::ReadResult::Missing;
    QString path;
    const NodeEditorState state = LoadNodeState(name, &read, &path);
    // Missing is also the answer for a file that is there but can't be read. Asking for the file
    // separates the two: a new node without a key map opens silently, an unreadable one is
    // reported because the next save replaces it.
    if (read == NodeFile::ReadResult::Missing && QFileInfo::exists(path)) {
        plat::messageBox(this,
                         QStringLiteral("The key map of ") + name
                             + QStringLiteral(" could not be read.  Its keys are shown as NOT "
                                              "USED; saving the node replaces its key map."),
                         QStringLiteral("Load Node"), plat::MsgIcon::Exclamation);
    }
    // A check still waiting belongs to the node just left; it would otherwise run on the new
    // node's text in the same box.
    m_pendingCheck = nullptr;
    plat::setProgramText(txtPassword, state.password);
    for (int i = 0; i < kNodeKeys; ++i) {
        const NodeKeyState &key = state.keys[size_t(i)];
        lblFunction(i)->setText(key.label);
        plat::setProgramText(txtFilename(i), key.box);
        // Remembered as loaded, so that editorState() can tell whether a key's function has been
        // changed since.
        m_kept[size_t(i)] = key;
    }
}

NodeEditorState frmPlayMsgs::editorState() const
{
    NodeEditorState s;
    s.node = NodePathEntry(gNodeDepth);
    s.parent = gNodeDepth >= 2 ? NodePathEntry(gNodeDepth - 1) : QString();
    s.password = txtPassword->text();
    for (int i = 0; i < kNodeKeys; ++i) {
        NodeKeyState &key = s.keys[size_t(i)];
        key.label = lblFunction(i)->text();
        key.box = txtFilename(i)->text();
        const NodeKeyState &kept = m_kept[size_t(i)];
        // The code and target read from the key map go back only while the label is still the one
        // loaded. After another function is chosen they would describe the old one. The filename
        // isn't compared, so a new name alone doesn't drop them.
        if (!kept.keptCode.isEmpty() && key.label == kept.label) {
            key.keptCode = kept.keptCode;
            key.keptTarget = kept.keptTarget;
        }
    }
    return s;
}

bool frmPlayMsgs::saveNode()
{
    // A box left by a click or a key of its own may not have been
    // upper-cased yet; names are stored in upper case.
    for (QLineEdit *box : m_txtFilename) {
        const QString upper = UpperFileName(box->text());
        if (upper != box->text())
            plat::setRuledText(box, upper);
    }
    return SaveNode(editorState(), this);
}

bool frmPlayMsgs::saveAndReindex()
{
    if (!saveNode())
        return false;
    RebuildScriptIndex();
    return true;
}

void frmPlayMsgs::focusBox(int i)
{
    txtFilename(i)->setFocus(Qt::OtherFocusReason);
}

// Puts the chooser's answer in the key's label; the key map isn't touched until the node is saved.
// A choice other than NOT USED or replay leaves the filename as it was, so switching functions
// keeps a name already typed.
void frmPlayMsgs::functionClicked(int i)
{
    const int chosen = [this] {
        plat::Hourglass hourglass;
        return ChooseFunction(this);
    }();
    QLineEdit *box = txtFilename(i);
    switch (chosen) {
    case FunctionCode::NotUsed:
        lblFunction(i)->setText(kNotUsedLabel);
        box->clear();
        break;
    case FunctionCode::ReplayMessage:
        lblFunction(i)->setText(FunctionLabel(FunctionCode::ReplayMessage));
        plat::setProgramText(box, WithoutMark(gCurrentNode));
        return;
    case FunctionCode::HangUp:
    case FunctionCode::PlayMessage:
    case FunctionCode::VoiceMailbox:
    case FunctionCode::SendFax:
    case FunctionCode::PasswordPlay:
    case FunctionCode::MailboxGroup:
    case FunctionCode::FaxOnDemand:
    case FunctionCode::MessageGroup:
    case FunctionCode::ReplaceFax:
    case FunctionCode::ReplaceMessage:
    case FunctionCode::RealEstate:
    case FunctionCode::DatingModule:
    case FunctionCode::Referral:
    case FunctionCode::YellowPages:
    case FunctionCode::BarHotel:
    // The chooser has its own value for this function, 25, while the label written here is turned
    // back into the stored code 9 in keyClicked().
    case FunctionCode::ChooserReceiveFaxInMbx:
        lblFunction(i)->setText(ChooserResultLabel(chosen));
        break;
    default: // cancelled
        break;
    }
    // Cancel's 24 passes this test as well, so the key's box gets the focus even when nothing was
    // chosen.
    if (chosen > 1)
        focusBox(i);
}

// Works on what key i points to. The order matters: a name still waiting for its check is checked
// first, then the node is saved and the index rebuilt, and only then does the function's own
// window open. A failure in either step stops the click with the user still on this node.
void frmPlayMsgs::keyClicked(int i)
{
    if (!runPendingNameCheck())
        return;
    plat::Hourglass hourglass;
    if (!saveAndReindex())
        return;

    // Read after the save, which may have upper-cased the name.
    const QString box = txtFilename(i)->text();
    const auto code = FunctionCodeOfLabel(lblFunction(i)->text());
    switch (code.value_or(0)) {
    case FunctionCode::NotUsed:
        plat::messageBox(this,
                         QStringLiteral("There is nothing to edit.  The function\n\"NOT USED\" "
                                        "is currently selected."),
                         QStringLiteral("NOT USED selected"));
        break;
    case FunctionCode::HangUp:
        if (box.isEmpty()) {
            plat::messageBox(
                this,
                QStringLiteral("Enter a filename to be played to the caller before the phone "
                               "line is hung up.  To hang up the phone line without playing a "
                               "message, leave the filename box empty."),
                QStringLiteral("HANG UP"));
            focusBox(i);
        } else {
            playRecordTarget(i);
        }
        break;
    case FunctionCode::ReplaceMessage:
        if (box.isEmpty()) {
            plat::messageBox(this,
                             QStringLiteral("Please enter a file name for the message to be "
                                            "replaced."),
                             QStringLiteral("Replace Message"));
            focusBox(i);
        } else {
            playRecordTarget(i);
        }
        break;
    case FunctionCode::PlayMessage:
        enterChild(i, false);
        break;
    case FunctionCode::PasswordPlay:
        enterChild(i, true);
        break;
    case FunctionCode::ReplayMessage:
        plat::messageBox(this,
                         QStringLiteral("The Replay function will replay the current Play "
                                        "Message"),
                         QStringLiteral("Replay Message"));
        // Written after the save above, so it reaches the key map with the node's next save. Names
        // put in a box by the mailbox, fax and group choosers below wait in the same way.
        plat::setProgramText(txtFilename(i), WithoutMark(gCurrentNode));
        break;
    case FunctionCode::VoiceMailbox:
    case FunctionCode::ReceiveFaxInMbx:
        editMailboxKey(i);
        break;
    case FunctionCode::SendFax:
        chooseFax(i, false);
        break;
    case FunctionCode::ReplaceFax:
        chooseFax(i, true);
        break;
    case FunctionCode::FaxOnDemand:
        openGroup(i, 1, "Please enter a filename for the Fax On Demand group.", "Fax On Demand");
        break;
    case FunctionCode::MessageGroup:
        openGroup(i, 2, "Please enter a filename for the Message group.", "Message Group");
        break;
    case FunctionCode::MailboxGroup:
        openGroup(i, 3, "Please enter a filename for the Mailbox group.", "Mailbox Group");
        break;
    case FunctionCode::RealEstate:
        // chooseModuleGroup() takes the kind from this global and not as an argument, so it must
        // be set first, here and in the four cases below.
        gListKind = kListRealEstate;
        chooseModuleGroup(i);
        break;
    case FunctionCode::BarHotel:
        gListKind = kListBarHotel;
        chooseModuleGroup(i);
        break;
    case FunctionCode::DatingModule:
        gListKind = kListDating;
        chooseModuleGroup(i);
        break;
    case FunctionCode::YellowPages:
        gListKind = kListYellowPages;
        chooseModuleGroup(i);
        break;
    case FunctionCode::Referral:
        gListKind = kListReferral;
        chooseModuleGroup(i);
        break;
    default:
        // A code that no window writes: saved as read, nothing to work on.
        break;
    }
}

void frmPlayMsgs::enterChild(int i, bool passwordPlay)
{
    const QString box = txtFilename(i)->text();
    if (box.isEmpty()) {
        plat::messageBox(this, QStringLiteral("Please enter a file name for the play message."),
                         QStringLiteral("Play Message"));
        focusBox(i);
        return;
    }
    // The child's key map is NAME.DAT: a system file's name is refused here,
    // before the editor would show (and later overwrite) that file.
    if (!CheckNodeName(box, this)) {
        focusBox(i);
        return;
    }
    // The added * makes loadNode() treat the child as a password node: SALES becomes SALES*. A
    // name pushes the path and an empty string pops it, and gNodeLevel is moved by hand to match.
    gCurrentNode = PushOrPopNode(passwordPlay ? box + QLatin1Char('*') : box);
    ++gNodeLevel;
    loadNode();
}

void frmPlayMsgs::playRecordTarget(int i)
{
    gMessageFolder = gProgramDir;
    gMessageFileName = txtFilename(i)->text() + QLatin1Char('.') + messageFileType();
    ShowPlayRecord(this);
}

// A filled box is passed to CreateVoiceMailbox(), and the mailbox's options open when that returns
// 1; any other result sends the user back to the name. An empty box offers the existing mailboxes,
// and No, an empty list or no choice ends with the focus in the box.
void frmPlayMsgs::editMailboxKey(int i)
{
    QLineEdit *box = txtFilename(i);
    if (!box->text().isEmpty()) {
        if (CreateVoiceMailbox(box->text(), this) == 1)
            OpenVoiceMailboxOptions(this, box->text());
        else
            focusBox(i);
        return;
    }
    const auto answer
        = plat::ask(this,
                    QStringLiteral("A mailbox name must be entered.  To use an existing mailbox, "
                                   "choose 'Yes'.  To enter a new mailbox name, choose 'No'."),
                    QStringLiteral("Voice Mailbox"));
    if (answer != plat::MsgYes) {
        focusBox(i);
        return;
    }
    if (ExistingFileNames(kListMailboxes).isEmpty()) {
        plat::messageBox(this, QStringLiteral("There are no existing Mailboxes to use."),
                         QStringLiteral("VoiceMailbox"));
        focusBox(i);
        return;
    }
    const QString chosen = ChooseExistingFile(this, kListMailboxes);
    if (chosen.isEmpty())
        focusBox(i);
    else
        plat::setProgramText(box, UpperFileName(chosen));
}

void frmPlayMsgs::chooseFax(int i, bool replace)
{
    QLineEdit *box = txtFilename(i);
    const QString title = replace ? QStringLiteral("Replace Fax") : QStringLiteral("Send Fax");
    if (!box->text().isEmpty()) {
        const QString handedBack
            = replace ? OpenReceiveFax(this, box->text()) : OpenSendFax(this, box->text());
        // An empty answer means keep the name: the box is changed only when the fax window hands
        // one back.
        if (!handedBack.isEmpty())
            plat::setProgramText(box, handedBack);
        return;
    }
    const QString question = replace
        ? QStringLiteral("A filename of the fax to be replaced must be entered.  To replace an "
                         "existing fax, choose 'Yes'.  To enter a filename, choose 'No'.")
        : QStringLiteral("A filename of the fax to be sent must be entered.  To use an existing "
                         "fax, choose 'Yes'.  To enter a filename, choose 'No'.");
    if (plat::ask(this, question, title) != plat::MsgYes) {
        focusBox(i);
        return;
    }
    if (ExistingFileNames(kListFaxes).isEmpty()) {
        plat::messageBox(this,
                         replace ? QStringLiteral("There are no existing faxes to replace.")
                                 : QStringLiteral("There are no existing faxes to use."),
                         title);
        focusBox(i);
        return;
    }
    const QString chosen = ChooseExistingFile(this, kListFaxes);
    if (chosen.isEmpty())
        focusBox(i);
    else
        plat::setProgramText(box, UpperFileName(chosen));
}

void frmPlayMsgs::openGroup(int i, int listKind, const char *emptyText, const char *title)
{
    const QString box = txtFilename(i)->text();
    if (box.isEmpty()) {
        plat::messageBox(this, QString::fromLatin1(emptyText), QString::fromLatin1(title));
        focusBox(i);
        return;
    }
    OpenGroupEditor(this, listKind, box);
}

void frmPlayMsgs::chooseModuleGroup(int i)
{
    // Copied once, so that title and list stay the same kind even if the global changes while a
    // dialog is open.
    const int kind = gListKind;
    // The table starts at kListRealEstate, 4, so kind 6 takes entry 6 - 4 = 2, Dating Module. A
    // kind outside 4 to 8 would index outside the table.
    const QString title = QString::fromLatin1(kModuleGroups[size_t(kind - kListRealEstate)].title);
    QLineEdit *box = txtFilename(i);
    // An empty box is asked about first. A filled one goes straight to the list, where picking a
    // group replaces the name and picking none keeps it.
    if (box->text().isEmpty()) {
        const QString question = QStringLiteral("A filename of a ") + title
            + QStringLiteral(" group must be entered.  To choose an existing group, choose "
                             "'Yes'.  To enter a filename, choose 'No'.");
        if (plat::ask(this, question, title) != plat::MsgYes) {
            focusBox(i);
            return;
        }
    }
    if (ExistingFileNames(kind).isEmpty()) {
        plat::messageBox(
            this, QStringLiteral("There are no existing ") + title + QStringLiteral(" Groups."),
            title);
        focusBox(i);
        return;
    }
    const QString chosen = ChooseExistingFile(this, kind);
    if (chosen.isEmpty())
        focusBox(i);
    else
        plat::setProgramText(box, UpperFileName(chosen));
}

void frmPlayMsgs::saveClicked()
{
    if (!runPendingNameCheck())
        return;
    plat::Hourglass hourglass;
    if (gNodeDepth < 2) {
        if (saveAndReindex())
            accept();
        return;
    }
    if (!saveNode())
        return;
    // Popped only after the save, because editorState() takes the node and its parent from the
    // path.
    gCurrentNode = PushOrPopNode(QString());
    --gNodeLevel;
    RebuildScriptIndex();
    loadNode();
}

// The climb of saveClicked() without the save. It drops what changed since the last save; a key
// clicked earlier on this node has already stored the node, and that isn't undone.
void frmPlayMsgs::cancelClicked()
{
    // What was typed on this node is dropped, its name check with it.
    m_pendingCheck = nullptr;
    plat::Hourglass hourglass;
    if (gNodeDepth < 2) {
        QDialog::reject();
        return;
    }
    gCurrentNode = PushOrPopNode(QString());
    --gNodeLevel;
    RebuildScriptIndex();
    loadNode();
}

// The close box ends the dialog from any depth; the nodes above were saved when their keys were
// clicked, the shown one isn't saved here.
void frmPlayMsgs::reject()
{
    m_pendingCheck = nullptr;
    QDialog::reject();
}

// Opens the shown node's own message, not a key's: the name comes from the path without its mark,
// so MENU* gives MENU plus the type. Nothing is saved first, as the node's keys play no part.
void frmPlayMsgs::playRecClicked()
{
    plat::Hourglass hourglass;
    gMessageFileName
        = WithoutMark(NodePathEntry(gNodeDepth)) + QLatin1Char('.') + messageFileType();
    gMessageFolder = gProgramDir;
    ShowPlayRecord(this);
}

void frmPlayMsgs::passwordClicked()
{
    // frmPassword edits the hidden box, so a new password reaches the key map only when the node
    // is saved, and Cancel on the node drops it.
    frmPassword dlg(txtPassword, this);
    plat::Hourglass hourglass;
    plat::execModal(&dlg);
}

// Puts the check off until control is back in the event loop, so that a message box can't open in
// the middle of a focus change. One box is remembered at a time; a later one takes its place.
void frmPlayMsgs::queueNameCheck(QLineEdit *box)
{
    m_pendingCheck = box;
    QTimer::singleShot(0, this, [this] { runPendingNameCheck(); });
}

bool frmPlayMsgs::runPendingNameCheck()
{
    if (!m_pendingCheck)
        return true;
    QLineEdit *box = m_pendingCheck;
    // Cleared before the check: a message box runs its own event loop, in which a queued timer
    // could otherwise check the same box again.
    m_pendingCheck = nullptr;
    return CheckFileNameBox(box, NameRule::KeyBox);
}

bool frmPlayMsgs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window coming up leaves the box the focus of this one.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            queueNameCheck(static_cast<QLineEdit *>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

void frmPlayMsgs::keyPressEvent(QKeyEvent *event)
{
    // Escape steps back one node without saving, as Cancel does; only the
    // close box leaves the whole editor at once.
    if (event->key() == Qt::Key_Escape) {
        cancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditCurrentScript(QWidget *parent)
{
    if (gSystemGreeting.isEmpty()) {
        plat::messageBox(parent, kNoGreetingText, kEditScriptTitle, plat::MsgIcon::Exclamation);
        return;
    }
    // The greeting is the root node; a name that cannot be its key map's
    // file name is refused before anything is shown.
    if (!CheckFileName(gSystemGreeting, NameRule::KeyBox, parent)
        || !CheckNodeName(gSystemGreeting, parent))
        return;
    // The path must be seeded before the editor is made, as its constructor already loads the node
    // at gNodeDepth.
    SeedNodePath(gSystemGreeting);
    frmPlayMsgs editor(parent);
    plat::execModal(&editor);
}
