#include "frmmsgfaxforwarding.h"

#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/core/setupwidgets.h"
#include "console/script/scriptwidgets.h"
#include "mailboxwidgets.h"
#include "platform/messagebox.h"
#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dial strings, and what a pager receives (no comma, which would shift the
// profile's fields; the upper-case W only).
const QString kDialStringChars = QStringLiteral("0123456789,() -*#");
const QString kPagerMessageChars = QStringLiteral("0123456789() -!W*#");

// Makes a named line edit that takes only the characters in allowed. The delay boxes also pass a
// length of 2, so nothing above 99 can be typed there.
QLineEdit *box(QWidget *parent, const QString &name, const QString &accessible,
               const QString &allowed, int maxLength = 0)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    plat::setCharFilter(b, allowed, maxLength);
    return b;
}

// Puts a label and its box on one grid row. Without an extra widget the box spans columns 1 and 2,
// so its right edge lines up with the delay row, whose arrows take column 2. The label gets the
// box's parent, so the box must already have one.
void addRow(QGridLayout *g, int row, const QString &label, QWidget *w, QWidget *extra = nullptr)
{
    g->addWidget(new QLabel(label, w->parentWidget()), row, 0);
    g->addWidget(w, row, 1, 1, extra ? 1 : 2);
    if (extra)
        g->addWidget(extra, row, 2);
}

// The option pair's frame: three options that exclude each other.
QFrame *modePanel(QWidget *parent, const QString &name, const QStringList &captions,
                  const QString &kind, std::array<QRadioButton *, 3> &options)
{
    // The position of a caption becomes the index in options, and load() and cmdSave_Click() rely
    // on that order: 0 is Off, 1 the direct way, 2 the pager.
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *row = new QHBoxLayout(panel);
    // A button group is exclusive by default, so checking one option clears the other two.
    auto *group = new QButtonGroup(panel);
    for (int i = 0; i < 3; ++i) {
        options[size_t(i)] = new QRadioButton(captions.at(i), panel);
        // The kind keeps the names of the two sides apart: "Msg" with index 2 gives
        // optMsgForwardMode2.
        options[size_t(i)]->setObjectName(QStringLiteral("opt%1ForwardMode%2").arg(kind).arg(i));
        options[size_t(i)]->setAccessibleName(
            QStringLiteral("%1 Forwarding %2").arg(kind, captions.at(i)));
        group->addButton(options[size_t(i)]);
        row->addWidget(options[size_t(i)]);
    }
    // Each option only as wide as its caption, so a click beside it is no
    // choice.
    row->addStretch(1);
    return panel;
}

// Reads a decimal number with blanks around it allowed. Empty or unreadable text counts as 0,
// which the two delay functions then treat as a low value and not as an error.
int numberOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

} // namespace

QString LimitedPagerDelay(const QString &text)
{
    // "75" becomes "60", while "60", "05" and an empty text come back exactly as typed, since the
    // text and not the parsed number is returned.
    return numberOf(text) > 60 ? QStringLiteral("60") : text;
}

QString SpunPagerDelay(const QString &text, int step)
{
    // Only the sign of step counts; the delay moves by one. An empty box counts as 0, so an up
    // arrow gives "1" and a down arrow leaves it empty. "1" stays at a down arrow and "60" at an
    // up arrow. A typed "75" goes down to "74", and the limit of 60 is applied when the box loses
    // the focus or on Save.
    const int n = numberOf(text);
    if (step < 0 && n > 1)
        return QString::number(n - 1);
    if (step > 0 && n < 60)
        return QString::number(n + 1);
    return text;
}

frmMsgFaxForwarding::frmMsgFaxForwarding(QWidget *parent) : QDialog(parent)
{
    auto *top = new QVBoxLayout(this);
    auto *sides = new QHBoxLayout;
    top->addLayout(sides);

    // Messages, on the left.
    auto *msg = new QGroupBox(QStringLiteral("Message Forwarding"), this);
    msg->setObjectName(QStringLiteral("Frame3D1"));
    auto *msgLayout = new QVBoxLayout(msg);
    msgLayout->addWidget(
        modePanel(msg, QStringLiteral("Panel3D3"),
                  {QStringLiteral("Off"), QStringLiteral("Voice"), QStringLiteral("Pager")},
                  QStringLiteral("Msg"), optMsgForwardMode));
    auto *msgPager = new QGroupBox(QStringLiteral("Pager Mode"), msg);
    msgPager->setObjectName(QStringLiteral("Frame3D3"));
    auto *g = new QGridLayout(msgPager);
    txtMsgPagerNum = box(msgPager, QStringLiteral("txtMsgPagerNum"),
                         QStringLiteral("Message Pager Number"), kDialStringChars);
    // The name ends in the array index, 0 for messages and 1 for faxes; the same index ties the
    // box to its arrows in the loop further down.
    txtPagerDelay[0] = box(msgPager, QStringLiteral("txtPagerDelay0"),
                           QStringLiteral("Message Pager Delay"), plat::kDigits, 2);
    spnPagerDelay[0] = new plat::SpinButton(msgPager);
    spnPagerDelay[0]->setObjectName(QStringLiteral("spnPagerDelay0"));
    spnPagerDelay[0]->setAccessibleName(QStringLiteral("Message Pager Delay Spin"));
    txtMsgPagerMsg = box(msgPager, QStringLiteral("txtMsgPagerMsg"),
                         QStringLiteral("Message Pager Message"), kPagerMessageChars);
    addRow(g, 0, QStringLiteral("Pager Number"), txtMsgPagerNum);
    addRow(g, 1, QStringLiteral("Pager Delay"), txtPagerDelay[0], spnPagerDelay[0]);
    addRow(g, 2, QStringLiteral("Pager Message"), txtMsgPagerMsg);
    msgLayout->addWidget(msgPager);
    auto *voice = new QGroupBox(QStringLiteral("Voice Mode"), msg);
    voice->setObjectName(QStringLiteral("Frame3D4"));
    auto *v = new QGridLayout(voice);
    txtMsgVoiceNum = box(voice, QStringLiteral("txtMsgVoiceNum"), QStringLiteral("Voice Number"),
                         kDialStringChars);
    addRow(v, 0, QStringLiteral("Voice Number"), txtMsgVoiceNum);
    auto *outgoing = new QGroupBox(QStringLiteral("Forwarding Message"), voice);
    outgoing->setObjectName(QStringLiteral("Frame3D5"));
    auto *o = new QHBoxLayout(outgoing);
    o->addWidget(new QLabel(QStringLiteral("Outgoing Message"), outgoing));
    SSCommand1
        = faceButton(outgoing, "SSCommand1", QStringLiteral("Play or Record the Outgoing Message"),
                     ButtonFace::PlayRecord);
    o->addWidget(SSCommand1);
    v->addWidget(outgoing, 1, 0, 1, 3);
    msgLayout->addWidget(voice);
    sides->addWidget(msg);

    // Faxes, on the right, with the buttons below.
    auto *right = new QVBoxLayout;
    auto *fax = new QGroupBox(QStringLiteral("Fax Forwarding"), this);
    fax->setObjectName(QStringLiteral("Frame3D2"));
    auto *faxLayout = new QVBoxLayout(fax);
    faxLayout->addWidget(
        modePanel(fax, QStringLiteral("Panel3D4"),
                  {QStringLiteral("Off"), QStringLiteral("Fax"), QStringLiteral("Pager")},
                  QStringLiteral("Fax"), optFaxForwardMode));
    auto *faxPager = new QGroupBox(QStringLiteral("Pager Mode"), fax);
    faxPager->setObjectName(QStringLiteral("Frame3D6"));
    auto *f = new QGridLayout(faxPager);
    txtFaxPagerNum = box(faxPager, QStringLiteral("txtFaxPagerNum"),
                         QStringLiteral("Fax Pager Number"), kDialStringChars);
    txtPagerDelay[1] = box(faxPager, QStringLiteral("txtPagerDelay1"),
                           QStringLiteral("Fax Pager Delay"), plat::kDigits, 2);
    spnPagerDelay[1] = new plat::SpinButton(faxPager);
    spnPagerDelay[1]->setObjectName(QStringLiteral("spnPagerDelay1"));
    spnPagerDelay[1]->setAccessibleName(QStringLiteral("Fax Pager Delay Spin"));
    txtFaxPagerMsg = box(faxPager, QStringLiteral("txtFaxPagerMsg"),
                         QStringLiteral("Fax Pager Message"), kPagerMessageChars);
    addRow(f, 0, QStringLiteral("Pager Number"), txtFaxPagerNum);
    addRow(f, 1, QStringLiteral("Pager Delay"), txtPagerDelay[1], spnPagerDelay[1]);
    addRow(f, 2, QStringLiteral("Pager Message"), txtFaxPagerMsg);
    faxLayout->addWidget(faxPager);
    auto *faxMode = new QGroupBox(QStringLiteral("Fax Mode"), fax);
    faxMode->setObjectName(QStringLiteral("Frame3D7"));
    auto *fm = new QGridLayout(faxMode);
    txtFaxFaxNumber = box(faxMode, QStringLiteral("txtFaxFaxNumber"), QStringLiteral("Fax Number"),
                          kDialStringChars);
    addRow(fm, 0, QStringLiteral("Fax Number"), txtFaxFaxNumber);
    faxLayout->addWidget(faxMode);
    faxLayout->addStretch(1);
    right->addWidget(fax);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D2"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *buttons = new QHBoxLayout(panel);
    SSCommand2 = faceButton(panel, "SSCommand2", QStringLiteral("Forwarding Schedule"),
                            ButtonFace::Forward);
    cmdCancel = faceButton(panel, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdSave = faceButton(panel, "cmdSave", QStringLiteral("Save"), ButtonFace::Save);
    for (QToolButton *b : {SSCommand2, cmdCancel, cmdSave})
        buttons->addWidget(b);
    right->addWidget(panel, 0, Qt::AlignRight);
    sides->addLayout(right);

    // Ties each delay box to its own arrows. The lambdas take i by value because they run long
    // after the loop has ended. The event filter tells this window when a delay box loses the
    // focus.
    for (int i = 0; i < 2; ++i) {
        txtPagerDelay[size_t(i)]->installEventFilter(this);
        connect(spnPagerDelay[size_t(i)], &plat::SpinButton::spinUp, this,
                [this, i] { spnPagerDelay_Spin(i, 1); });
        connect(spnPagerDelay[size_t(i)], &plat::SpinButton::spinDown, this,
                [this, i] { spnPagerDelay_Spin(i, -1); });
    }
    connect(SSCommand1, &QToolButton::clicked, this, &frmMsgFaxForwarding::SSCommand1_Click);
    connect(SSCommand2, &QToolButton::clicked, this, &frmMsgFaxForwarding::SSCommand2_Click);
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmMsgFaxForwarding::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmMsgFaxForwarding"),
                     QStringLiteral("Message - Fax Forwarding"));
    // Comes last because it writes into the boxes and options created above.
    load();
}

// Turns profile items into widget states. The fax items repeat the message items seven places on:
// 7 and 14 hold the off flag, 10 and 17 the way of forwarding, 8 and 15 the direct number, 9 and
// 16 the pager message, 11 and 18 the delay, 12 and 19 the pager number.
void frmMsgFaxForwarding::load()
{
    const MailboxProfile &p = gMailboxProfile;
    const auto one = [](const QString &s) { return s == QLatin1String("1"); };
    // The off flag is tested first, so item 10 counts only when item 7 isn't "1". Items 7 and 10
    // as "2" and "1" select Voice, "2" and "2" select Pager, and "1" in item 7 selects Off
    // whatever item 10 holds. Any other value, an empty one included, counts like "2".
    optMsgForwardMode[one(p.item(7)) ? 0 : one(p.item(10)) ? 1 : 2]->setChecked(true);
    plat::setProgramText(txtMsgVoiceNum, p.item(8));
    plat::setProgramText(txtMsgPagerMsg, p.item(9));
    plat::setProgramText(txtPagerDelay[0], p.item(11));
    plat::setProgramText(txtMsgPagerNum, p.item(12));
    // The same test for faxes, with Fax in the place of Voice.
    optFaxForwardMode[one(p.item(14)) ? 0 : one(p.item(17)) ? 1 : 2]->setChecked(true);
    plat::setProgramText(txtFaxFaxNumber, p.item(15));
    plat::setProgramText(txtFaxPagerMsg, p.item(16));
    plat::setProgramText(txtPagerDelay[1], p.item(18));
    plat::setProgramText(txtFaxPagerNum, p.item(19));
}

// Limits a pager delay when its box loses the focus, not at each key. The event is passed on and
// not swallowed, so the box still does its own work on losing the focus.
bool frmMsgFaxForwarding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (QLineEdit *b : txtPagerDelay) {
            if (watched == b)
                plat::setProgramText(b, LimitedPagerDelay(b->text()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMsgFaxForwarding::spnPagerDelay_Spin(int index, int step)
{
    // index picks the delay box, 0 for messages and 1 for faxes; step is 1 for the up arrow and -1
    // for the down arrow.
    QLineEdit *b = txtPagerDelay[size_t(index)];
    plat::setProgramText(b, SpunPagerDelay(b->text(), step));
}

void frmMsgFaxForwarding::SSCommand1_Click()
{
    // The outgoing message goes by the fixed name BARKER, whereas the entry options window passes
    // the entry's own name here.
    PlayRecordInMailbox(this, gCurrentMailbox, QStringLiteral("BARKER"));
}

void frmMsgFaxForwarding::SSCommand2_Click()
{
    // The busy pointer lasts until OpenWindow returns.
    BusyPointer busy(this);
    OpenWindow(QStringLiteral("frmForwardTimes"), this, QStringLiteral("Forwarding Schedule"));
}

void frmMsgFaxForwarding::cmdSave_Click()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    // A Save reached without leaving a delay box still keeps it within 60.
    for (QLineEdit *b : txtPagerDelay)
        plat::setProgramText(b, LimitedPagerDelay(b->text()));
    const MailboxProfile before = gMailboxProfile;
    MailboxProfile &p = gMailboxProfile;
    const QString one = QStringLiteral("1");
    const QString two = QStringLiteral("2");
    if (optMsgForwardMode[0]->isChecked()) {
        p.item(7) = one;
        p.item(10) = one;
    } else {
        p.item(7) = two;
        const bool voice = optMsgForwardMode[1]->isChecked();
        p.item(10) = voice ? one : two;
    }
    p.item(8) = txtMsgVoiceNum->text();
    p.item(9) = txtMsgPagerMsg->text();
    p.item(11) = txtPagerDelay[0]->text();
    p.item(12) = txtMsgPagerNum->text();
    if (optFaxForwardMode[0]->isChecked()) {
        p.item(14) = one;
        p.item(17) = one;
    } else {
        p.item(14) = two;
        const bool toFax = optFaxForwardMode[1]->isChecked();
        p.item(17) = toFax ? one : two;
    }
    p.item(15) = txtFaxFaxNumber->text();
    p.item(16) = txtFaxPagerMsg->text();
    p.item(18) = txtPagerDelay[1]->text();
    p.item(19) = txtFaxPagerNum->text();

    // The options window that opened this one takes its status words from
    // gMailboxProfile when this window closes.
    if (!SaveForwardingProfile(this, before,
                               QStringLiteral("The message and fax forwarding of the mailbox %1 "
                                              "could not be saved.")
                                   .arg(gCurrentMailbox),
                               QStringLiteral("Message - Fax Forwarding")))
        return;
    accept();
}

void RegisterMsgFaxForwardingWindow()
{
    // The window lives on the stack for one showing. Its result isn't needed by the opener,
    // because the saved values travel back through gMailboxProfile.
    RegisterWindowOpener(QStringLiteral("frmMsgFaxForwarding"), [](QWidget *parent) {
        frmMsgFaxForwarding w(parent);
        plat::execModal(&w);
    });
}
