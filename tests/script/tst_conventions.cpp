// What every console window shares: the button-face background, picture
// buttons that screen readers can name, and the hourglass while a window
// opened from another is up.
#include "boxes.h"
#include "controls.h"
#include "nodeeditorfixture.h"
#include "programfolder.h"

#include "console/core/frmabout.h"
#include "console/core/frmadvancedopts.h"
#include "console/core/frmcomaddress.h"
#include "console/core/frmdialfaxsetup.h"
#include "console/core/frmfaxoverride.h"
#include "console/core/frmfourline.h"
#include "console/core/frmlogfile.h"
#include "console/core/frmmainscreen.h"
#include "console/core/frmplayoptions.h"
#include "console/core/frmplayrecord.h"
#include "console/core/frmrecordoptions.h"
#include "console/core/frmsingleline.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/core/setupwindows.h"
#include "console/mailboxes/consolewindows.h"
#include "console/mailboxes/frmcallforwarding.h"
#include "console/mailboxes/frmforwardfaxmsg.h"
#include "console/mailboxes/frmforwardtimes.h"
#include "console/mailboxes/frminet.h"
#include "console/mailboxes/frmlocalpaging.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmmmbxoptions.h"
#include "console/mailboxes/frmmsgfaxforwarding.h"
#include "console/mailboxes/frmplaymbxmsgs.h"
#include "console/mailboxes/frmviewmbxfaxes.h"
#include "console/mailboxes/frmvmbxoptions.h"
#include "console/script/entrymode.h"
#include "console/script/filechooser.h"
#include "console/script/frmcallerid.h"
#include "console/script/frmfaxdialogs.h"
#include "console/script/frmfod.h"
#include "console/script/frmfunctions.h"
#include "console/script/frmmessageextension.h"
#include "console/script/frmmsgexts.h"
#include "console/script/frmpassword.h"
#include "console/script/frmplaymsgs.h"
#include "console/script/frmsystemmsgs.h"
#include "console/script/frmvector.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/nodeopeners.h"
#include "console/script/nodepath.h"
#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
using Factory = std::function<std::unique_ptr<QWidget>()>;

// Wraps the constructor call instead of a finished window, so nothing is built while the rows are
// listed. The test body calls the factory after its ProgramFolder and BoxRecorder exist. The null
// parent leaves the returned unique_ptr as sole owner.
template<class W> Factory make()
{
    return [] { return std::unique_ptr<QWidget>(new W(nullptr)); };
}

// A window of the mailbox JOHN, made in the test's program folder first.
template<class W> Factory makeForMailbox(const char *profileFile = "PROFILE.DAT")
{
    // The lambda keeps the bare pointer to the file name and reads it only when the row runs, so
    // callers must pass a string that lives that long, as a literal does. gProgramDir is read at
    // that time too. The folder, the profile and gCurrentMailbox are set before the constructor
    // runs, which may therefore rely on them.
    return [profileFile] {
        QDir().mkpath(gProgramDir + QStringLiteral("/JOHN"));
        QFile f(gProgramDir + QStringLiteral("/JOHN/") + QLatin1String(profileFile));
        if (f.open(QIODevice::WriteOnly))
            f.write(",GREETING,1,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                    "0,PAGEMSG,3\r\n0,\"\",1,0\r\n0,\r\n");
        gCurrentMailbox = QStringLiteral("JOHN");
        return std::unique_ptr<QWidget>(new W(nullptr));
    };
}
} // namespace
// QTest stores a row's values by meta-type, so addColumn<Factory> and QFETCH need this. The macro
// has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Factory)

class tst_Conventions : public QObject
{
    Q_OBJECT
    static void everyWindow();
private slots:
    // QTest runs this slot once, before the first test function, so the palette is in force for
    // each window the factories make later.
    void initTestCase()
    {
        // A desktop whose button face differs from its window colour, so a
        // window painted in the window colour is told apart.
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Window, QColor(250, 240, 230));
        p.setColor(QPalette::Button, QColor(192, 192, 192));
        QApplication::setPalette(p);
        RegisterCoreSetupWindows();
    }

    // QTest pairs a slot with the one of the same name plus _data and runs the test once for each
    // row that one adds. everyWindow itself is declared outside the slots, so it is not taken for
    // a test.
    void backgroundIsButtonFace_data() { everyWindow(); }
    void backgroundIsButtonFace();
    void pictureButtonsAreNamed_data() { everyWindow(); }
    void pictureButtonsAreNamed();

    void controlsNamedForScreenReaders_data() { everyWindow(); }
    void controlsNamedForScreenReaders();
    void enterClicksNoButton_data() { everyWindow(); }
    void enterClicksNoButton();
    void labelsHoldTheirText_data() { everyWindow(); }
    void labelsHoldTheirText();
    void labelsReadOutTheirText_data() { everyWindow(); }
    void labelsReadOutTheirText();

    void closeBoxWritesNothing_data();
    void closeBoxWritesNothing();
    void saveChecksTypingLimits_data();
    void saveChecksTypingLimits();
    void everyOpenedWindowIsRegistered();
    void aboutBoxUnderHourglass();
    void promptPlayRecordUnderHourglass();
};

// The common table behind the tests that must hold for the whole console. A window added here is
// checked for background, names, Enter and labels at once. Each factory must be callable many
// times over, since several tests use the same row and labelsHoldTheirText calls it once per font.
void tst_Conventions::everyWindow()
{
    QTest::addColumn<Factory>("factory");
    // Only pictureButtonsAreNamed fetches this column. It is true for a window that shows tips by
    // its own means, which then need not set a toolTip on its buttons.
    QTest::addColumn<bool>("ownTips");
    QTest::newRow("frmMainScreen") << make<frmMainScreen>() << true;
    QTest::newRow("frmAbout") << make<frmAbout>() << false;
    QTest::newRow("frmFourLine") << make<frmFourLine>() << false;
    QTest::newRow("frmSingleLine") << make<frmSingleLine>() << false;
    QTest::newRow("frmComAddress") << make<frmComAddress>() << false;
    QTest::newRow("frmPlayOptions") << make<frmPlayOptions>() << false;
    QTest::newRow("frmRecordOptions") << make<frmRecordOptions>() << false;
    QTest::newRow("frmAdvancedOpts") << make<frmAdvancedOpts>() << false;
    QTest::newRow("frmDialFaxSetup") << make<frmDialFaxSetup>() << false;
    QTest::newRow("frmLogFile") << make<frmLogFile>() << false;
    // The constructor wants a list of names before the parent, so make<> with its single null
    // argument does not fit and the factory is written out.
    QTest::newRow("frmFaxOverride")
        << Factory([] { return std::unique_ptr<QWidget>(new frmFaxOverride({"PRICES"}, nullptr)); })
        << false;
    QTest::newRow("frmPlayRecord") << make<frmPlayRecord>() << false;
    QTest::newRow("frmFunctions") << make<frmFunctions>() << false;
    QTest::newRow("frmMsgExts") << make<frmMsgExts>() << false;
    QTest::newRow("frmMessageExtension") << make<frmMessageExtension>() << false;
    QTest::newRow("frmReplaceFaxName") << make<frmReplaceFaxName>() << false;
    QTest::newRow("frmMBXMsgs") << make<frmMBXMsgs>() << false;
    QTest::newRow("frmPlayMBXMsgs") << make<frmPlayMBXMsgs>() << false;
    QTest::newRow("frmInet") << make<frmInet>() << false;
    QTest::newRow("frmViewMBXFaxes") << make<frmViewMBXFaxes>() << false;
    QTest::newRow("frmShowInet") << make<frmShowInet>() << false;
    QTest::newRow("frmSystemMsgs") << make<frmSystemMsgs>() << false;
    QTest::newRow("frmAddSysMsg") << Factory([] {
        return std::unique_ptr<QWidget>(new frmAddSysMsg(nullptr, nullptr));
    }) << false;
    QTest::newRow("frmVectorChoices") << make<frmVectorChoices>() << false;
    QTest::newRow("frmVector") << make<frmVector>() << false;
    QTest::newRow("frmCallerID") << make<frmCallerID>() << false;
    QTest::newRow("frmSendFax") << make<frmSendFax>() << false;
    QTest::newRow("frmReceiveFax") << make<frmReceiveFax>() << false;
    // Each kind gives two rows, the list editor and its entry window, named for example "frmFOD 2"
    // and "frmFODEntry 2".
    for (int kind : {1, 2, 3}) {
        QTest::addRow("frmFOD %d", kind) << Factory([kind] {
            // The global is set inside the lambda, from the captured copy. Set in the loop body
            // instead, it would hold 3 for each of these rows, because the whole table is built
            // before the first row runs.
            gListKind = kind;
            gGroupFileName = "GROUP";
            return std::unique_ptr<QWidget>(new frmFOD(nullptr));
        }) << false;
        QTest::addRow("frmFODEntry %d", kind) << Factory([kind] {
            gListKind = kind;
            auto *editor = new frmFOD(nullptr);
            gEntryMode = kEntryAdd;
            // The caller owns the entry, not the editor it was built on. When the entry is
            // destroyed its signal schedules the editor's deletion. deleteLater is needed because
            // the entry is still inside its own destructor at that moment, and deleting the editor
            // there and then would pull down the object it was built on.
            auto *entry = new frmFODEntry(editor);
            QObject::connect(entry, &QObject::destroyed, editor, &QObject::deleteLater);
            return std::unique_ptr<QWidget>(entry);
        }) << false;
    }
    QTest::newRow("frmVMBXOptions") << makeForMailbox<frmVMBXOptions>() << false;
    QTest::newRow("frmCallForwarding") << makeForMailbox<frmCallForwarding>() << false;
    QTest::newRow("frmForwardTimes") << makeForMailbox<frmForwardTimes>() << false;
    QTest::newRow("frmMsgFaxForwarding") << makeForMailbox<frmMsgFaxForwarding>() << false;
    QTest::newRow("frmLocalPaging") << makeForMailbox<frmLocalPaging>() << false;
    QTest::newRow("frmForwardFaxMsg") << makeForMailbox<frmForwardFaxMsg>() << false;
    // The only row with a profile name of its own; the other mailbox rows take the default
    // PROFILE.DAT.
    QTest::newRow("frmMMBXOptions") << makeForMailbox<frmMMBXOptions>("MPROFILE.DAT") << false;
    for (int mode : {kEntryAdd, kEntryReplace}) {
        QTest::addRow("frmCallerIDEntry %d", mode) << Factory([mode] {
            // The entry window lives inside its list window, which goes with it.
            auto *list = new frmCallerID(nullptr);
            // Set after the list window is built and directly before the entry window, so the
            // entry's constructor runs with this row's mode whatever an earlier row left in the
            // global.
            gEntryMode = mode;
            auto *entry = new frmCallerIDEntry(list);
            QObject::connect(entry, &QObject::destroyed, list, &QObject::deleteLater);
            return std::unique_ptr<QWidget>(entry);
        }) << false;
    }
    // The same class has a plain row above. This one switches the mode after construction, so
    // controls that differ between the two are checked in both forms.
    QTest::newRow("frmVectorChoices hang-up") << Factory([] {
        auto w = std::make_unique<frmVectorChoices>(nullptr);
        w->setHangUpMode();
        return std::unique_ptr<QWidget>(std::move(w));
    }) << false;
    QTest::newRow("frmPassword") << Factory([] {
        return std::unique_ptr<QWidget>(new frmPassword(nullptr, nullptr));
    }) << false;
    QTest::newRow("frmPlayMsgs") << Factory([] {
        // The path is seeded before the constructor runs, and again on each call, so the window
        // does not depend on what an earlier test left behind.
        SeedNodePath(QStringLiteral("MAINMENU"));
        return std::unique_ptr<QWidget>(new frmPlayMsgs(nullptr));
    }) << false;
}

void tst_Conventions::backgroundIsButtonFace()
{
    QFETCH(Factory, factory);
    // The order of these three locals matters: they are destroyed in reverse, so the window goes
    // first, while the box recorder and the program folder are still there for it.
    ProgramFolder pf;
    BoxRecorder boxes;
    const std::unique_ptr<QWidget> w = factory();
    // Without auto-fill a palette role alone would not paint the window, so both halves are
    // checked: that it fills, and with which colour.
    QVERIFY(w->autoFillBackground());
    // The role is resolved through the window's own palette. A window left on the usual Window
    // role gives 250, 240, 230 here and fails against the button face of 192, 192, 192.
    QCOMPARE(w->palette().color(w->backgroundRole()),
             QApplication::palette().color(QPalette::Button));
}

void tst_Conventions::pictureButtonsAreNamed()
{
    QFETCH(Factory, factory);
    QFETCH(bool, ownTips);
    ProgramFolder pf;
    BoxRecorder boxes;
    const std::unique_ptr<QWidget> w = factory();
    // findChildren searches the whole tree below the window, so buttons inside frames and nested
    // panels are found as well.
    for (QToolButton *b : w->findChildren<QToolButton *>()) {
        // Qt's own buttons (the menu bar's overflow) and the spin buttons'
        // arrows, which are parts of one control, are not picture buttons.
        if (b->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<plat::SpinButton *>(b->parentWidget()))
            continue;
        QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
        // The main window shows its own tips over the toolbar.
        if (!ownTips)
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
    }
}

// What a screen reader reads out for each control says what it is: frames
// without the tabs and blanks of their captions, lists by their name rather
// than their value, each spin by its own row.
void tst_Conventions::controlsNamedForScreenReaders()
{
    QFETCH(Factory, factory);
    ProgramFolder pf;
    BoxRecorder boxes;
    const std::unique_ptr<QWidget> w = factory();
    // Asks the accessibility interface, as a screen reader does, and not the widget's property.
    // The answer therefore includes what Qt derives by itself, such as a group box's title when no
    // accessible name is set.
    const auto name = [](QWidget *c) {
        return QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name);
    };
    for (QGroupBox *g : w->findChildren<QGroupBox *>())
        QVERIFY2(name(g) == name(g).trimmed(), qPrintable(g->objectName()));
    // An editable list is passed over. For the others the name must be set and must also be what
    // the interface gives out, so a list never announces its current entry in place of its name.
    for (QComboBox *c : w->findChildren<QComboBox *>()) {
        if (c->isEditable())
            continue;
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        QCOMPARE(name(c), c->accessibleName());
    }
    // Names seen so far in this window. Two spins both called "Volume" would fail at the second
    // one, since a listener could not tell the rows apart.
    QStringList spins;
    for (plat::SpinButton *s : w->findChildren<plat::SpinButton *>()) {
        QVERIFY2(!s->accessibleName().isEmpty(), qPrintable(s->objectName()));
        QVERIFY2(!spins.contains(s->accessibleName()), qPrintable(s->accessibleName()));
        spins << s->accessibleName();
    }
}

namespace {
// Shows the window as the user sees it, laid out and active.
bool showActive(QWidget *w)
{
    // Activation comes from the window system some time after show, so the wait runs the event
    // loop until it arrives. The result is false when the wait times out; callers verify it,
    // because focus and key tests mean nothing in an inactive window.
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// What a label shows: its mnemonic marker is drawn as an underline.
QString shownText(const QLabel *l)
{
    // QLabel treats an ampersand as a marker only when it has a buddy. With one, "&Name" becomes
    // "Name" and "R&&D" becomes "R&D"; without one the text is shown, and returned, unchanged.
    QString t = l->text();
    if (l->buddy())
        t.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return t;
}

// Leaves out empty labels, pictures and rich text. The raw string of a rich text holds tags, so
// neither its width nor its spoken form can be compared with what is on screen.
bool plainLabel(const QLabel *l)
{
    return !l->text().isEmpty() && Qt::mightBeRichText(l->text()) == false && l->pixmap().isNull();
}
} // namespace

// Enter in a text box is the box's own: no button of a console window is a
// default, so no toggle or Save is clicked by it.
void tst_Conventions::enterClicksNoButton()
{
    QFETCH(Factory, factory);
    ProgramFolder pf;
    BoxRecorder boxes;
    const std::unique_ptr<QWidget> w = factory();
    QVERIFY(showActive(w.get()));
    QStringList clicked;
    // Clicks are gathered by name and judged at the end, so a failure lists each button that Enter
    // reached. Connecting comes before the first key is sent.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        connect(b, &QAbstractButton::clicked, w.get(),
                [&clicked, b] { clicked << b->objectName(); });
    // A QPushButton in a dialog is autoDefault unless told otherwise, and Enter would then click
    // it. Both flags are checked because a button can be the default without being autoDefault.
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        QVERIFY2(!b->autoDefault(), qPrintable(b->objectName() + b->text()));
        QVERIFY2(!b->isDefault(), qPrintable(b->objectName() + b->text()));
    }
    for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
        // The window's own visibility is tested on each round, since a key sent to an earlier box
        // might have closed it.
        if (!box->isVisible() || !box->isEnabled() || !w->isVisible())
            continue;
        box->setFocus();
        // Key_Return is the main key and Key_Enter the one on the number pad. Qt reports them as
        // different keys, so both are tried.
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    QVERIFY2(clicked.isEmpty(), qPrintable(clicked.join(QLatin1Char(' '))));
}

// A caption is never cut off: each label is as wide as the text it shows,
// under the desktop's own font and under each of the common desktop fonts.
void tst_Conventions::labelsHoldTheirText()
{
    QFETCH(Factory, factory);
    ProgramFolder pf;
    BoxRecorder boxes;
    const QFont desktop = QApplication::font();
    // The font belongs to the whole application. The guard puts it back even when a failed check
    // returns from the middle of the loop, so later tests still measure with the desktop's font.
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
    for (const QString &family : {QString(), QStringLiteral("DejaVu Sans"),
                                  QStringLiteral("Noto Sans"), QStringLiteral("Liberation Sans")}) {
        QFont font = desktop;
        if (!family.isEmpty()) {
            // Qt quietly substitutes another font for a family that is not installed. Without this
            // check the round would measure the substitute and pass or fail under the wrong name.
            QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
            font.setFamilies({family});
        }
        // The font is set before the window is made, so that sizes worked out in its constructor
        // already use it. That is why each family gets a fresh window.
        QApplication::setFont(font);
        const std::unique_ptr<QWidget> w = factory();
        QVERIFY(showActive(w.get()));
        // QFontInfo gives the family really in use, which may differ from the one asked for, so
        // the failure text names the right font.
        const QString in = QStringLiteral(" in ") + QFontInfo(w->font()).family();
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (!l->isVisible() || !plainLabel(l))
                continue;
            // contentsRect leaves out the frame but not the label's margin, which is taken off
            // here. A label 100 wide with a frame of 1 and a margin of 2 has 94 left for its text.
            const QRect room = l->contentsRect().marginsRemoved(
                QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
            const QFontMetrics fm(l->font());
            const QString what = l->objectName() + QLatin1Char(' ') + l->text() + in;
            if (!l->wordWrap()) {
                const int need = fm.horizontalAdvance(shownText(l));
                QVERIFY2(
                    need <= room.width(),
                    qPrintable(what
                               + QStringLiteral(": needs %1, has %2").arg(need).arg(room.width())));
                continue;
            }
            // A wrapped caption keeps every line; the last line's descent
            // may touch the frame.
            const QRect need = fm.boundingRect(room.left(), room.top(), room.width(), 100000,
                                               Qt::TextWordWrap, shownText(l));
            QVERIFY2(need.height() - fm.descent() <= room.height(),
                     qPrintable(what
                                + QStringLiteral(": needs %1 high, has %2")
                                      .arg(need.height())
                                      .arg(room.height())));
        }
        // An option's or a check's caption sits beside its mark.
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || b->text().isEmpty()
                || !(qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)))
                continue;
            // The size hint of these two kinds counts the mark and the gap beside it as well as
            // the caption, so the whole button is compared and not the text alone.
            QVERIFY2(b->sizeHint().width() <= b->width(),
                     qPrintable(b->objectName() + QLatin1Char(' ') + b->text() + in
                                + QStringLiteral(": needs %1, has %2")
                                      .arg(b->sizeHint().width())
                                      .arg(b->width())));
        }
    }
}

// A label that shows a value (a status word, a chosen function) is read out
// as that value; what it means goes in its description.
void tst_Conventions::labelsReadOutTheirText()
{
    QFETCH(Factory, factory);
    ProgramFolder pf;
    BoxRecorder boxes;
    const std::unique_ptr<QWidget> w = factory();
    QVERIFY(showActive(w.get()));
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisible() || !plainLabel(l))
            continue;
        // The spoken name is compared with the text after its marker is removed. A label given an
        // accessible name that differs from its text fails here, even if that name is helpful.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(l);
        QVERIFY(a);
        QVERIFY2(a->text(QAccessible::Name) == shownText(l),
                 qPrintable(l->objectName() + QLatin1Char(' ') + l->text()
                            + QStringLiteral(" read as ") + a->text(QAccessible::Name)));
    }
}

namespace {
// Every file of the folder with its bytes.
QMap<QString, QByteArray> snapshot(const ProgramFolder &pf)
{
    // Keyed by file name, so two snapshots are equal only when the same names are there with the
    // same bytes. A file added, removed or changed makes them differ.
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(pf.path()).entryList(QDir::Files))
        out.insert(name, pf.read(name));
    return out;
}

// Changes every box and list of the window, as a user editing it would.
void editEverything(QWidget *w)
{
    // The text is selected first, so the typed 5 replaces it and a full box still has room. Real
    // key events are used because they pass the validator and raise the signals for user edits,
    // which setText would skip.
    for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
        if (box->isVisibleTo(w)) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("5"));
        }
    }
    // Choosing the last entry changes a list unless it already stood there. An empty list gets
    // index -1, which means no selection.
    for (QComboBox *list : w->findChildren<QComboBox *>())
        list->setCurrentIndex(list->count() - 1);
}
} // namespace

// Rows are named after window and way, such as "frmVector Escape". Windows with a Save row prove
// that the edit can reach the disk; the rest have only the two ways of leaving without saving.
void tst_Conventions::closeBoxWritesNothing_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<int>("way"); // 0 close box, 1 Escape, 2 Save (the edit is real)
    const QList<QPair<const char *, Factory>> windows {
        {"frmFourLine", make<frmFourLine>()},           {"frmSingleLine", make<frmSingleLine>()},
        {"frmComAddress", make<frmComAddress>()},       {"frmPlayOptions", make<frmPlayOptions>()},
        {"frmRecordOptions", make<frmRecordOptions>()}, {"frmMsgExts", make<frmMsgExts>()},
        {"frmAdvancedOpts", make<frmAdvancedOpts>()},   {"frmVector", make<frmVector>()},
    };
    // The mailbox options windows, each on a mailbox of its own kind.
    const QList<QPair<const char *, Factory>> mailboxWindows {
        {"frmVMBXOptions", makeForMailbox<frmVMBXOptions>()},
        {"frmMMBXOptions", makeForMailbox<frmMMBXOptions>("MPROFILE.DAT")},
    };
    for (const auto &[name, factory] : mailboxWindows) {
        QTest::addRow("%s close box", name) << factory << 0;
        QTest::addRow("%s Escape", name) << factory << 1;
        QTest::addRow("%s Save", name) << factory << 2;
    }
    // The forwarding windows write only the mailbox's profile; their Save has
    // tests of its own.
    const QList<QPair<const char *, Factory>> forwardingWindows {
        {"frmCallForwarding", makeForMailbox<frmCallForwarding>()},
        {"frmLocalPaging", makeForMailbox<frmLocalPaging>()},
        {"frmMsgFaxForwarding", makeForMailbox<frmMsgFaxForwarding>()},
        {"frmForwardTimes", makeForMailbox<frmForwardTimes>()},
        {"frmForwardFaxMsg", makeForMailbox<frmForwardFaxMsg>()},
    };
    for (const auto &[name, factory] : forwardingWindows) {
        QTest::addRow("%s close box", name) << factory << 0;
        QTest::addRow("%s Escape", name) << factory << 1;
    }
    for (const auto &[name, factory] : windows) {
        QTest::addRow("%s close box", name) << factory << 0;
        QTest::addRow("%s Escape", name) << factory << 1;
        QTest::addRow("%s Save", name) << factory << 2;
    }
    // Saving these asks about missing recordings first; their Save has tests
    // of its own.
    QTest::addRow("frmDialFaxSetup close box") << make<frmDialFaxSetup>() << 0;
    QTest::addRow("frmDialFaxSetup Escape") << make<frmDialFaxSetup>() << 1;
    // The log window has no Cancel and no Save: only its Exit writes.
    QTest::addRow("frmLogFile close box") << make<frmLogFile>() << 0;
    QTest::addRow("frmLogFile Escape") << make<frmLogFile>() << 1;
}

void tst_Conventions::closeBoxWritesNothing()
{
    QFETCH(Factory, factory);
    QFETCH(int, way);
    ProgramFolder pf;
    // The configuration files are in place before the factory runs, so the window has settings to
    // load and the snapshots have contents to compare.
    pf.write(QStringLiteral("CONFIG.VOI"),
             "6,6,1,1,300,0,0,1,6,6,6,2\r\n0,0,0,0\r\n0,0,0,0\r\nMSG,0,0,0\r\n0,0,0\r\n0\r\n0\r\n");
    pf.write(QStringLiteral("COM.DAT"), "1,4\r\n0,0,2,3\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n");
    pf.write(QStringLiteral("ML.CFG"), "[CALLORA]\r\nCOM1=1016\r\nMULTILINGUAL=LANG\r\n");
    // Back to defaults, so that settings loaded or saved by an earlier row do not show through in
    // this one.
    gVoiceConfig = VoiceConfig();
    BoxRecorder boxes;
    const std::unique_ptr<QWidget> w = factory();
    auto *dialog = qobject_cast<QDialog *>(w.get());
    QVERIFY(dialog);
    // Taken after the window is built, so whatever the factory or the constructor wrote, such as a
    // mailbox profile, is not counted as a change. The edits come later.
    const QMap<QString, QByteArray> before = snapshot(pf);
    const VoiceConfig config = gVoiceConfig;
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    editEverything(dialog);
    if (way == 0)
        dialog->close();
    else if (way == 1)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->findChild<QToolButton *>(QStringLiteral("cmdSave")),
                          Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // The counter-test for the other two ways: it shows that the same edits do change a file when
    // saved. Without it, edits that never took effect would let the checks below pass.
    if (way == 2) {
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(snapshot(pf) != before);
        return;
    }
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(snapshot(pf), before);
    // The files alone are not enough. A window could leave them as they were and still have
    // altered the shared settings in memory.
    QVERIFY(gVoiceConfig == config);
}

void tst_Conventions::saveChecksTypingLimits_data()
{
    QTest::addColumn<Factory>("factory");
    const QList<QPair<const char *, Factory>> windows {
        {"frmComAddress", make<frmComAddress>()},
        {"frmPlayOptions", make<frmPlayOptions>()},
        {"frmRecordOptions", make<frmRecordOptions>()},
        {"frmMsgExts", make<frmMsgExts>()},
        {"frmAdvancedOpts", make<frmAdvancedOpts>()},
        {"frmDialFaxSetup", make<frmDialFaxSetup>()},
        {"frmVMBXOptions", makeForMailbox<frmVMBXOptions>()},
        {"frmLocalPaging", makeForMailbox<frmLocalPaging>()},
        {"frmMsgFaxForwarding", makeForMailbox<frmMsgFaxForwarding>()},
    };
    for (const auto &[name, factory] : windows)
        QTest::newRow(name) << factory;
}

// A value longer than its box, put there around the key filter (UI
// automation, a screen reader's text interface), is refused by Save with a
// box naming the box; nothing is written.
void tst_Conventions::saveChecksTypingLimits()
{
    QFETCH(Factory, factory);
    int limited = 0;
    // Tries one limited box per round, each in a new folder and window, because a Save may close
    // the window or rewrite files. The count is known only once a window is up, so the loop ends
    // from inside: with 3 such boxes, a fourth window is built and finds none left.
    for (int i = 0;; ++i) {
        ProgramFolder pf;
        pf.write(QStringLiteral("CONFIG.VOI"),
                 "6,6,1,1,300,0,0,1,6,6,6,2\r\n0,0,0,0\r\n0,0,0,0\r\n"
                 "MSG,0,0,0\r\n0,0,0\r\n0\r\n0\r\n");
        pf.write(QStringLiteral("COM.DAT"), "1,4\r\n0,0,2,3\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n");
        pf.write(QStringLiteral("ML.CFG"), "[CALLORA]\r\nCOM1=1016\r\nMULTILINGUAL=LANG\r\n");
        gVoiceConfig = VoiceConfig();
        BoxRecorder boxes;
        const std::unique_ptr<QWidget> w = factory();
        QVERIFY(showActive(w.get()));
        // Rebuilt on each round and indexed by i. This relies on findChildren giving the boxes in
        // the same order for each new window of the same class.
        QList<QLineEdit *> boxesWithLimits;
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            if (box->isVisible() && box->isEnabled() && !box->isReadOnly()
                && plat::typingLimit(box) > 0)
                boxesWithLimits << box;
        }
        if (i >= boxesWithLimits.size())
            break;
        QLineEdit *box = boxesWithLimits.at(i);
        ++limited;
        // A character the box takes, one more time than it takes by typing.
        const auto *filter = qobject_cast<const plat::CharFilter *>(box->validator());
        // A filter with an empty list of allowed characters gets the letter A. For a limit of 4
        // and a list beginning with 0, the value becomes 00000, so its length is the only thing
        // wrong with it.
        const QChar c = filter->allowed().isEmpty() ? QLatin1Char('A') : filter->allowed().at(0);
        const QString value(plat::typingLimit(box) + 1, c);
        const QMap<QString, QByteArray> before = snapshot(pf);
        setAccessibleText(box, value);
        // Makes sure the long value really went in. If the box had cut or refused it, Save would
        // have nothing to object to and the rest would prove nothing.
        QCOMPARE(box->text(), value);
        auto *save = w->findChild<QToolButton *>(QStringLiteral("cmdSave"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        const QString what = box->objectName();
        if (box->text() != value) {
            // The box's own rule put a value of the window's into it when
            // Save took the focus (a volume above 11 becomes 11).
            QVERIFY2(box->text().size() <= plat::typingLimit(box), qPrintable(what));
            continue;
        }
        // A refused Save must leave the window open, so the user can correct the value. The last
        // recorded box is the one compared, since others may have come before it.
        QVERIFY2(w->isVisible(), qPrintable(what));
        QVERIFY2(boxes.count() >= 1, qPrintable(what));
        // For a box named Port with a limit of 4 the text is "Port can have at most 4 characters."
        // The accessible name is what identifies the box to the user.
        QCOMPARE(boxes.last().text,
                 QStringLiteral("%1 can have at most %2 characters.")
                     .arg(box->accessibleName())
                     .arg(plat::typingLimit(box)));
        QVERIFY2(snapshot(pf) == before, qPrintable(what));
    }
    // Fails a window in which no limited box was found, since the loop would otherwise end at once
    // and pass without testing anything.
    QVERIFY(limited > 0);
}

namespace {
// The text of a call's parentheses, from the one at open.
QString callArguments(const QString &text, qsizetype open)
{
    // Counts nested parentheses, so an inner call does not end the text early. From the first one
    // in OpenWindow(f(a), b) the depth goes 1, 2, 1, 0 and the result is "f(a), b". If the
    // parentheses never balance, a null string is returned.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('('))
            ++depth;
        else if (text.at(i) == QLatin1Char(')') && --depth == 0)
            return text.mid(open + 1, i - open - 1);
    }
    return {};
}
} // namespace

// No window name the console opens is left without its opener, so the
// "not available yet" box never shows: every name handed to OpenWindow, or
// to the helpers that hand their name parameter on to it, is registered
// once the console has registered its windows.
void tst_Conventions::everyOpenedWindowIsRegistered()
{
    RegisterConsoleWindows();
    // The sources are read at run time from the folder named by the environment. With the variable
    // unset the path is just "/console", and the next check fails with that path in its message.
    const QString root = qEnvironmentVariable("CALLORA_SOURCE_DIR") + QStringLiteral("/console");
    QVERIFY2(QDir(root).exists(), qPrintable(root));
    // The helpers pass on the parameter named here.
    const QMap<QString, QString> helpers {
        {QStringLiteral("openFromMainWindow"), QStringLiteral("windowName")},
        {QStringLiteral("openForwarding"), QStringLiteral("window")},
        {QStringLiteral("openMailboxWindow"), QStringLiteral("window")},
        {QStringLiteral("openOptions"), QStringLiteral("window")},
        {QStringLiteral("openFaxDialog"), QStringLiteral("window")},
    };
    // The names are joined into one alternation, so a new helper needs only an entry in the map.
    // The match ends on the opening parenthesis, which is why capturedEnd() - 1 is where the
    // arguments start.
    const QRegularExpression call(QStringLiteral("\\b(OpenWindow|") + helpers.keys().join('|')
                                  + QStringLiteral(")\\s*\\("));
    const QRegularExpression literal(QStringLiteral("\"(frm[A-Za-z]+)\""));
    const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    QSet<QString> names;
    QDirIterator files(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String("/openers.cpp")))
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Line comments are dropped first, so a call or a window name that is only mentioned in
        // one is not counted.
        const QString text = QString::fromUtf8(f.readAll()).remove(comment);
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch c = m.next();
            const QString args = callArguments(text, c.capturedEnd() - 1);
            // A helper's own definition names its parameters' types; a
            // function of the same name without arguments opens by no name.
            if (args.contains(QLatin1String("const ")) || args.trimmed().isEmpty())
                continue;
            const QString where = QFileInfo(path).fileName() + QStringLiteral(": ") + c.captured(1)
                + QLatin1Char('(') + args.simplified() + QLatin1Char(')');
            bool named = false;
            // Takes each window name found in the arguments, not just the first. A call that picks
            // between two names with a condition therefore has both checked.
            for (auto l = literal.globalMatch(args); l.hasNext();) {
                names.insert(l.next().captured(1));
                named = true;
            }
            if (named)
                continue;
            // Without a name of its own the call passes on a helper's
            // parameter; any other name could not be checked here.
            const QString first = args.section(QLatin1Char(','), 0, 0).trimmed();
            bool passedOn = false;
            // Going over the map yields its values, the parameter names. Accepted as first
            // argument are the bare name, such as window, and the same name wrapped as
            // QLatin1String(window).
            for (const QString &parameter : helpers) {
                passedOn = passedOn || first == parameter
                    || first == QStringLiteral("QLatin1String(%1)").arg(parameter);
            }
            // Only OpenWindow may be called with a passed-on name, since the helper's own callers
            // are scanned for the literal. A helper called without a literal fails here, and the
            // message gives the file and the call.
            QVERIFY2(c.captured(1) == QLatin1String("OpenWindow") && passedOn, qPrintable(where));
        }
    }
    // A floor against an empty search. If the patterns stopped matching the sources, the loop
    // below would have nothing to check and the test would pass.
    QVERIFY(names.size() > 20);
    for (const QString &name : names)
        QVERIFY2(HasWindowOpener(name), qPrintable(name));
}

void tst_Conventions::aboutBoxUnderHourglass()
{
    frmMainScreen w;
    ModalDriver modal;
    // Starts as the arrow, so the test also fails if the handler never runs and nothing is
    // recorded.
    Qt::CursorShape during = Qt::ArrowCursor;
    // The handler is handed over before the action is triggered, because trigger() does not come
    // back until the modal window closes. It reads the cursor while that window is up, and its
    // accept() lets the call return.
    modal.then([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("frmAbout"));
        during = w.cursor().shape();
        d.accept();
    });
    auto *about = w.findChild<QAction *>(QStringLiteral("mnuAbout"));
    QVERIFY(about);
    about->trigger();
    QCOMPARE(modal.opened, QStringList {"frmAbout"});
    QCOMPARE(during, Qt::WaitCursor);
    // The hourglass must be gone once the window is closed, or the main window would go on looking
    // busy.
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

void tst_Conventions::promptPlayRecordUnderHourglass()
{
    EditorFixture f;
    f.open();
    bool busy = false;
    f.modal.then([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("frmPlayRecord"));
        // Here the hourglass is looked for as the application's override cursor, not on one window
        // as in the About test. The pointer is null when no override is set, so it is tested
        // before its shape is read.
        const QCursor *c = QGuiApplication::overrideCursor();
        busy = c && c->shape() == Qt::WaitCursor;
        d.accept();
    });
    f.w->cmdPlayRec->click();
    QCOMPARE(f.modal.opened, QStringList {"frmPlayRecord"});
    QVERIFY(busy);
    // Override cursors form a stack, and each one set has to be restored. One left over would keep
    // the hourglass over the whole application, so none may remain.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Supplies main() with a QApplication and runs the slots. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_Conventions)
#include "tst_conventions.moc"
