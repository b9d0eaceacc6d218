// The main window: every toolbar button and menu item reaches its action,
// the tool tips' timing and placement, the line-button row, help and About.
#include "console/core/enginelink.h"
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "platform/dde.h"
#include "platform/process.h"
#include "platform/windowbus.h"
#include "tests/common/boxes.h"
#include "tests/common/enginefolder.h"
#include "tests/common/programfolder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The windows that init() gives a fake opener. frmPlayRecord is not among them: it is reached
// through RegisterWindowLoader instead, so a press on button 3 leaves reached empty.
const QStringList kWindows = {
    "frmPlayMsgs",      "frmMBXMsgs",     "frmDialFaxSetup", "frmSystemMsgs",
    "frmRecordOptions", "frmPlayOptions", "frmLogFile",      "frmFourLine",
    "frmSingleLine",    "frmCallerID",    "frmVector",       "frmAdvancedOpts",
};

// The event goes straight to the widget with no button held, so the real pointer plays no part.
// sendEvent returns only after the handler has run, which is why the tests can look at the timer
// or the tip on the very next line.
void moveOver(QWidget *w, QPoint at = QPoint(5, 5))
{
    QMouseEvent ev(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

} // namespace

class tst_MainScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actionReached_data();
    void actionReached();
    void unregisteredWindowSaysSo();
    void startSystemDoesNothing();
    void menuAccessKeys();
    void menusShowOnTheBar();
    void toolbarButtonsHavePicturesAndNames();

    void tipAppearsAfterDelay_data();
    void tipAppearsAfterDelay();
    void firstButtonUsesItsOwnDelay();
    void tipFollowsFromButtonToButton();
    void tipHidesOnGap();
    void tipHidesOnClickAndStaysHiddenWhileWindowOpen();

    void lineRowShownAndHidden();
    void helpOpensHelpFile();
    void helpWithoutFileSaysSo();
    void aboutBox();

    void beginAnsweringCallsShowsLineRow();
    void engineClosingLinkHidesLineRow();
    void beginAnsweringCallsWithoutEngine();
    void lineButtonSendsLocalMode_data();
    void lineButtonSendsLocalMode();
    void lineButtonStartsEngineFirst();

private:
    void installEngine(const QByteArray &scenario = {});
    void answerCallsUntilLinked();
    QStringList engineLog() const;

    frmMainScreen *w = nullptr;
    ProgramFolder *folder = nullptr;
    QStringList reached;
    int exits = 0;
    // Filled inside a fake opener: what the main window looked like while
    // the window was up.
    int openingFormDuring = -1;
    Qt::CursorShape cursorDuring = Qt::ArrowCursor;
    QString extensionDuring;
    // Run by the fake opener while its window counts as open. A test may capture its own locals
    // here by reference, so init() empties it before the next test.
    std::function<void()> whileOpen;

    QFrame *tip() const { return w->findChild<QFrame *>("picTT"); }
    QString tipText() const { return w->findChild<QLabel *>("txtToolTip")->text(); }
    QTimer *timer() const { return w->findChild<QTimer *>("Timer1"); }
};

void tst_MainScreen::init()
{
    folder = new ProgramFolder;
    reached.clear();
    exits = 0;
    openingFormDuring = -1;
    whileOpen = {};
    for (const QString &name : kWindows) {
        RegisterWindowOpener(name, [this, name](QWidget *parent) {
            reached << name;
            auto *main = qobject_cast<frmMainScreen *>(parent);
            // -2 marks a parent that is not the main window and -1, set above, that no opener ran,
            // so neither can be mistaken for a real value of 0 or 1.
            openingFormDuring = main ? main->mOpeningForm : -2;
            cursorDuring = parent->cursor().shape();
            extensionDuring = gSelectedExtension;
            if (whileOpen)
                whileOpen();
        });
    }
    frmMainScreen::setExitHandler([this] { ++exits; });
    w = new frmMainScreen;
    // Short delays in milliseconds keep the tests quick: 80 before a tip on buttons 2 to 12, 60 on
    // button 1, and 30 once a tip is showing and the pointer moves on. The tests below compare the
    // timer's interval with these three numbers.
    w->setTipTimings(80, 60, 30);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void tst_MainScreen::cleanup()
{
    // One test registers a loader that captures its own locals by reference; an empty function
    // takes its place before a later test can call it.
    RegisterWindowLoader(QStringLiteral("frmPlayRecord"), {});
    // The engines go first, because they were started from the folder that is deleted at the end.
    endEngines();
    EngineConversation::instance().link()->setLinkMode(plat::LinkMode::None);
    // These globals outlive the window, so a link or start result left by one test would otherwise
    // be seen by the next.
    gEngineLinkOpen = 0;
    gEngineStartResult = 0;
    delete w;
    w = nullptr;
    frmMainScreen::setExitHandler({});
    frmMainScreen::setHelpHandler({});
    delete folder;
    folder = nullptr;
}

// The multiLine column matters for cmdFourLine and mnuHardware: with 1 they open frmFourLine, with
// 0 frmSingleLine. mnuAdvancedOpts is the one window row that expects mOpeningForm to stay 0 while
// its window is open.
void tst_MainScreen::actionReached_data()
{
    QTest::addColumn<QString>("control"); // a button's or a menu item's objectName
    QTest::addColumn<int>("multiLine");
    QTest::addColumn<QString>("window"); // "" for none, "exit" for the end
    QTest::addColumn<int>("openingForm"); // mOpeningForm while it is open

    const struct
    {
        const char *control;
        int multiLine;
        const char *window;
        int openingForm;
    } rows[] = {
        {"Command3D6", 1, "frmPlayMsgs", 1},
        {"Command3D7", 1, "frmMBXMsgs", 1},
        {"cmdDialSetup", 1, "frmDialFaxSetup", 1},
        {"Command3D1", 1, "frmSystemMsgs", 1},
        {"Command3D3", 1, "frmRecordOptions", 1},
        {"Command3D2", 1, "frmPlayOptions", 1},
        {"cmdLogfile", 1, "frmLogFile", 1},
        {"cmdFourLine", 1, "frmFourLine", 1},
        {"cmdFourLine", 0, "frmSingleLine", 1},
        {"cmdCallerID", 1, "frmCallerID", 1},
        {"cmdVector", 1, "frmVector", 1},
        {"Command3D5", 1, "exit", 0},
        {"mnuSystem", 1, "frmDialFaxSetup", 1},
        {"mnuAdvancedOpts", 1, "frmAdvancedOpts", 0},
        {"mnuMailboxes", 1, "frmMBXMsgs", 1},
        {"mnuCallLogging", 1, "frmLogFile", 1},
        {"mnuCallerID", 1, "frmCallerID", 1},
        {"mnuChannelVector", 1, "frmVector", 1},
        {"mnuHardware", 1, "frmFourLine", 1},
        {"mnuHardware", 0, "frmSingleLine", 1},
        {"mnuPlayOptions", 1, "frmPlayOptions", 1},
        {"mnuRecordOptions", 1, "frmRecordOptions", 1},
        {"mnuExit", 1, "exit", 0},
        {"mnuSystemMessages", 1, "frmSystemMsgs", 1},
        {"mnuMailboxMessages", 1, "frmMBXMsgs", 1},
        {"mnuEditScript", 1, "frmPlayMsgs", 1},
    };
    for (const auto &r : rows) {
        // multiLine is part of the row name because two controls appear twice, giving for example
        // cmdFourLine-1 and cmdFourLine-0.
        QTest::addRow("%s-%d", r.control, r.multiLine)
            << QString::fromLatin1(r.control) << r.multiLine << QString::fromLatin1(r.window)
            << r.openingForm;
    }
}

void tst_MainScreen::actionReached()
{
    QFETCH(QString, control);
    QFETCH(int, multiLine);
    QFETCH(QString, window);
    QFETCH(int, openingForm);
    BoxRecorder boxes;
    gMultiLineEngine = multiLine;
    // Item 19 and gSelectedExtension start out different, so the fake opener can tell whether the
    // extension was switched before the window opened.
    gVoiceConfig.item(19) = QStringLiteral("VOX");
    gSelectedExtension = QStringLiteral("OLD");

    if (auto *b = w->findChild<QToolButton *>(control))
        b->click();
    else if (auto *a = w->findChild<QAction *>(control))
        a->trigger();
    else
        QFAIL("no such control");

    QCOMPARE(boxes.count(), 0);
    if (window == QLatin1String("exit")) {
        QCOMPARE(exits, 1);
        QVERIFY(reached.isEmpty());
        return;
    }
    QCOMPARE(exits, 0);
    QCOMPARE(reached, QStringList {window});
    QCOMPARE(openingFormDuring, openingForm);
    QCOMPARE(cursorDuring, Qt::WaitCursor);
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w->mOpeningForm, 0);
    // System messages are opened on the configured message file type.
    if (window == QLatin1String("frmSystemMsgs"))
        QCOMPARE(extensionDuring, QStringLiteral("VOX"));
    else
        QCOMPARE(extensionDuring, QStringLiteral("OLD"));
}

void tst_MainScreen::unregisteredWindowSaysSo()
{
    // A window nobody has built yet: one plain box, nothing pretends.
    RegisterWindowOpener(QStringLiteral("frmCallerID"), {});
    BoxRecorder boxes;
    w->findChild<QToolButton *>("cmdCallerID")->click();
    QVERIFY(reached.isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, kNotAvailableTitle);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("Caller ID Setup ")));
    QCOMPARE(w->mOpeningForm, 0);
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

void tst_MainScreen::startSystemDoesNothing()
{
    BoxRecorder boxes;
    ModalDriver modal;
    w->findChild<QAction *>("mnuStartSystem")->trigger();
    QCOMPARE(boxes.count(), 0);
    QVERIFY(reached.isEmpty());
    QVERIFY(modal.opened.isEmpty());
    QCOMPARE(exits, 0);
}

void tst_MainScreen::menuAccessKeys()
{
    const QList<QAction *> menus = w->menuBar()->actions();
    QStringList titles;
    for (QAction *a : menus)
        titles << a->text();
    QCOMPARE(titles, (QStringList {"&Setup", "&Messages", "S&cript", "&Help"}));
    const QStringList setup = {"&System",       "&Advanced Options", "&Mailboxes", "Call &Logging",
                               "&Caller ID",    "Channel &Vector",   "&Hardware",  "",
                               "&Play Options", "&Record Options",   "",           "E&xit"};
    QStringList got;
    // A separator counts as an empty string, so the two empty entries in setup also fix where the
    // separators stand: after Hardware and after Record Options.
    for (QAction *a : menus.at(0)->menu()->actions())
        got << (a->isSeparator() ? QString() : a->text());
    QCOMPARE(got, setup);
    got.clear();
    for (QAction *a : menus.at(3)->menu()->actions())
        got << a->text();
    QCOMPARE(got, (QStringList {"&Help", "&About..."}));
}

void tst_MainScreen::menusShowOnTheBar()
{
    // With a taller desktop font the four menus must still sit on the bar
    // itself, not behind its overflow arrow.
    const QFont old = QApplication::font();
    QFont big = old;
    big.setPointSizeF(big.pointSizeF() * 1.5);
    QApplication::setFont(big);
    const auto restore = qScopeGuard([&] { QApplication::setFont(old); });
    delete w;
    w = new frmMainScreen;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QMenuBar *bar = w->menuBar();
    for (QAction *a : bar->actions()) {
        const QRect r = bar->actionGeometry(a);
        QVERIFY2(!r.isEmpty() && bar->rect().contains(r), qPrintable(a->text()));
    }
    auto *more = bar->findChild<QToolButton *>("qt_menubar_ext_button");
    QVERIFY(!more || !more->isVisible());
    // The toolbar keeps its size under the taller bar.
    QCOMPARE(w->centralWidget()->height(),
             frmMainScreen::kToolbarHeight - frmMainScreen::kMenuBarHeight);
}

void tst_MainScreen::toolbarButtonsHavePicturesAndNames()
{
    for (int k = 1; k <= 12; ++k) {
        QToolButton *b = w->toolbarButton(k);
        QCOMPARE(b->objectName(), QString::fromLatin1(frmMainScreen::kToolbar[k - 1].name));
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->accessibleName(), QString::fromLatin1(frmMainScreen::kToolbar[k - 1].tip));
        // Positions are laid out in units of 15 to a pixel, and adding 7 before the division
        // rounds to the nearest pixel. Button 1 is at 127 / 15 = 8 and button 2 at 847 / 15 = 56,
        // so the buttons stand 48 pixels apart.
        QCOMPARE(b->x(), (120 + 720 * (k - 1) + 7) / 15);
    }
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(w->lineButton(n)->text(), QString::number(n));
}

void tst_MainScreen::tipAppearsAfterDelay_data()
{
    QTest::addColumn<int>("k");
    for (int k = 2; k <= 12; ++k)
        QTest::addRow("%s", frmMainScreen::kToolbar[k - 1].name) << k;
}

void tst_MainScreen::tipAppearsAfterDelay()
{
    QFETCH(int, k);
    QToolButton *b = w->toolbarButton(k);
    moveOver(b);
    QCOMPARE(timer()->interval(), 80);
    QVERIFY(timer()->isActive());
    QVERIFY(!tip()->isVisible());
    // Moving on within the button does not put the tip off.
    QTest::qWait(40);
    moveOver(b, QPoint(10, 10));
    // After the 40 ms wait about 40 ms remain; a restarted timer would show close to 80, above the
    // limit of 75. On a slow machine the tip may already be up, which is just as good.
    QVERIFY(tip()->isVisible() || timer()->remainingTime() < 75);
    QTRY_VERIFY_WITH_TIMEOUT(tip()->isVisible(), 2000);
    const auto &e = frmMainScreen::kToolbar[k - 1];
    QCOMPARE(tipText(), QString::fromLatin1(e.tip));
    QCOMPARE(tip()->y(), 0);
    QVERIFY(tip()->width() >= (e.tipWidth + 7) / 15);
    // Same rounding as for the buttons, but a negative offset is turned positive first, because
    // integer division cuts towards zero. An offset of -100 gives -(107 / 15) = -7, whereas (-100
    // + 7) / 15 would give -6.
    int left = b->x() + (e.tipLeft < 0 ? -((-e.tipLeft + 7) / 15) : (e.tipLeft + 7) / 15);
    left = qMin(left, w->centralWidget()->width() - tip()->width());
    QCOMPARE(tip()->x(), left);
    // Inside the window, also at the right end.
    QVERIFY(tip()->geometry().right() < w->centralWidget()->width());
    QCOMPARE(timer()->interval(), 30);
}

void tst_MainScreen::firstButtonUsesItsOwnDelay()
{
    moveOver(w->toolbarButton(1));
    QCOMPARE(timer()->interval(), 60);
    QTRY_VERIFY_WITH_TIMEOUT(tip()->isVisible(), 2000);
    QCOMPARE(tipText(), QStringLiteral("Edit Current Script"));
    QCOMPARE(tip()->x(), w->toolbarButton(1)->x() + 23);
    // From button 2 onto button 1 while a tip shows: only the index moves.
    w->StopTips();
    // Both moves run without an event loop between them, so the timer started by button 2 cannot
    // fire. Button 1 then takes over that running wait: the interval stays 80 and does not change
    // to 60.
    moveOver(w->toolbarButton(2));
    moveOver(w->toolbarButton(1));
    QCOMPARE(timer()->interval(), 80);
    QCOMPARE(w->mToolTipIndex, 1);
}

void tst_MainScreen::tipFollowsFromButtonToButton()
{
    moveOver(w->toolbarButton(4));
    QTRY_VERIFY_WITH_TIMEOUT(tip()->isVisible(), 2000);
    QCOMPARE(tipText(), QStringLiteral("Callora Properties"));
    moveOver(w->toolbarButton(5));
    QVERIFY(tip()->isVisible());
    // The tip stays up on the way over and changes its text only when the short timer fires, so
    // the text has to be waited for while visibility is checked at once.
    QTRY_COMPARE_WITH_TIMEOUT(tipText(), QStringLiteral("Play/Rec System Messages"), 2000);
    QVERIFY(tip()->isVisible());
    QCOMPARE(tip()->x(), w->toolbarButton(5)->x() + 23);
}

void tst_MainScreen::tipHidesOnGap()
{
    moveOver(w->toolbarButton(7));
    QTRY_VERIFY_WITH_TIMEOUT(tip()->isVisible(), 2000);
    auto *panel = w->findChild<QFrame *>("Panel3D1");
    moveOver(panel, QPoint(w->toolbarButton(7)->x() + 5, 52));
    QVERIFY(!tip()->isVisible());
    QVERIFY(!timer()->isActive());
    QCOMPARE(timer()->interval(), 80);
    // 120 ms is longer than the full delay of 80, so a timer left running would have shown the tip
    // by now.
    QTest::qWait(120);
    QVERIFY(!tip()->isVisible());
    // And over the window itself.
    moveOver(w->toolbarButton(7));
    QTRY_VERIFY_WITH_TIMEOUT(tip()->isVisible(), 2000);
    moveOver(w->centralWidget(), QPoint(300, 58));
    QVERIFY(!tip()->isVisible());
}

void tst_MainScreen::tipHidesOnClickAndStaysHiddenWhileWindowOpen()
{
    BoxRecorder boxes;
    // Starts as true so that the test fails if whileOpen never runs.
    bool visibleWhileOpen = true;
    // The mouseClick below does not return until this function has ended, so it plays out inside
    // the click. Its 200 ms wait outlasts the 80 ms delay, so a tip that was merely late would be
    // caught.
    whileOpen = [&] {
        QVERIFY(!tip()->isVisible());
        // The pointer wanders over the toolbar while the window is up.
        moveOver(w->toolbarButton(3));
        QTest::qWait(200);
        visibleWhileOpen = tip()->isVisible();
    };
    moveOver(w->toolbarButton(2));
    QTRY_VERIFY_WITH_TIMEOUT(tip()->isVisible(), 2000);
    QTest::mouseClick(w->toolbarButton(2), Qt::LeftButton);
    QCOMPARE(reached, QStringList {"frmMBXMsgs"});
    QVERIFY(!visibleWhileOpen);
    QVERIFY(!tip()->isVisible());
}

void tst_MainScreen::lineRowShownAndHidden()
{
    auto *lines = w->findChild<QFrame *>("Panel3D2");
    QVERIFY(!lines->isVisible());
    QVERIFY(!w->lineButtonsShown());
    const int shortHeight = w->height();
    QCOMPARE(shortHeight - w->menuBar()->height(),
             frmMainScreen::kToolbarHeight - frmMainScreen::kMenuBarHeight);
    w->showLineButtons(true);
    QVERIFY(lines->isVisible());
    QVERIFY(w->lineButtonsShown());
    QCOMPARE(w->height() - shortHeight, 37);
    // Nobody else can stretch it.
    w->resize(w->width(), 400);
    QCOMPARE(w->height() - shortHeight, 37);
    w->showLineButtons(false);
    QVERIFY(!lines->isVisible());
    QCOMPARE(w->height(), shortHeight);
}

void tst_MainScreen::helpOpensHelpFile()
{
    BoxRecorder boxes;
    folder->write("callora.hlp", "help");
    QString opened;
    frmMainScreen::setHelpHandler([&](const QString &path) {
        opened = path;
        return true;
    });
    QTest::keyClick(w, Qt::Key_F1);
    QCOMPARE(opened, programPath("callora.hlp"));
    opened.clear();
    w->findChild<QAction *>("mnuHelp")->trigger();
    QCOMPARE(opened, programPath("callora.hlp"));
    QCOMPARE(boxes.count(), 0);
}

void tst_MainScreen::helpWithoutFileSaysSo()
{
    BoxRecorder boxes;
    bool called = false;
    frmMainScreen::setHelpHandler([&](const QString &) { return called = true; });
    w->findChild<QAction *>("mnuHelp")->trigger();
    QVERIFY(!called);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Callora Help"));
    QVERIFY(boxes.last().text.contains(programPath("callora.hlp")));
}

void tst_MainScreen::aboutBox()
{
    ModalDriver modal;
    QString version;
    bool closed = false;
    // Queued before the trigger, because opening the About box blocks until it is closed. A failed
    // QCOMPARE in the lambda leaves only the lambda, so the results are carried out in version and
    // closed and checked afterwards.
    modal.then([&](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("About"));
        version = d.findChild<QLabel *>("lblVersion")->text();
        d.findChild<QToolButton *>("cmdExit")->click();
        closed = !d.isVisible();
    });
    w->findChild<QAction *>("mnuAbout")->trigger();
    QCOMPARE(modal.opened, QStringList {"frmAbout"});
    QCOMPARE(version, QStringLiteral("Version 3.10"));
    QVERIFY(closed);
}

void tst_MainScreen::installEngine(const QByteArray &scenario)
{
    QVERIFY(installEngineIn(*folder, "KALMWENG.EXE", scenario));
    pointEngineAt(*folder);
    gMultiLineEngine = 1;
}

// A freshly started engine may not answer its first link requests: the
// console then shows the line row all the same and links on the next try.
void tst_MainScreen::answerCallsUntilLinked()
{
    // At most 40 presses with 50 ms before each but the first, so the loop gives up after about
    // two seconds of waiting. Button 3 is Begin Answering Calls.
    for (int i = 0; i < 40 && gEngineLinkOpen != 1; ++i) {
        if (i > 0)
            QTest::qWait(50);
        w->toolbarButton(3)->click();
        QVERIFY(w->lineButtonsShown());
    }
    QCOMPARE(gEngineLinkOpen, 1);
}

QStringList tst_MainScreen::engineLog() const
{
    return engineLogIn(*folder);
}

void tst_MainScreen::beginAnsweringCallsShowsLineRow()
{
    installEngine();
    BoxRecorder boxes;
    int loadedOpening = -1;
    bool tipDuringLoad = true;
    // The loader runs during the click on button 3, so it sees the state in the middle of the
    // action: mOpeningForm set and the tip already hidden.
    RegisterWindowLoader(QStringLiteral("frmPlayRecord"), [&](QWidget *) {
        loadedOpening = w->mOpeningForm;
        tipDuringLoad = tip()->isVisible();
    });
    moveOver(w->toolbarButton(3));
    QTRY_VERIFY_WITH_TIMEOUT(tip()->isVisible(), 2000);
    w->toolbarButton(3)->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(loadedOpening, 1);
    QVERIFY(!tipDuringLoad);
    // A start result above 31 counts as success here. When the engine is already running the
    // result is 40 and the process stays the same, as checked further down.
    QVERIFY(gEngineStartResult > 31);
    QVERIFY(w->lineButtonsShown());
    QVERIFY(w->lineButton(8)->isVisible());
    QCOMPARE(w->mOpeningForm, 0);
    QVERIFY(reached.isEmpty());
    answerCallsUntilLinked();
    // Again with the engine there: no second engine, the row stays.
    const qint64 engine = EngineProcessId();
    w->toolbarButton(3)->click();
    QCOMPARE(gEngineStartResult, 40);
    QCOMPARE(EngineProcessId(), engine);
    QVERIFY(w->lineButtonsShown());
}

void tst_MainScreen::engineClosingLinkHidesLineRow()
{
    // The engine ends the conversation when it is asked to put line 1 into
    // local mode.
    installEngine("reply 103 close\n");
    BoxRecorder boxes;
    answerCallsUntilLinked();
    const int tall = w->height();
    w->lineButton(1)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w->lineButtonsShown(), 5000);
    QCOMPARE(gEngineLinkOpen, 0);
    QCOMPARE(w->height(), tall - 37);
    QCOMPARE(boxes.count(), 0);
    // Begin Answering Calls brings the row back.
    answerCallsUntilLinked();
}

void tst_MainScreen::beginAnsweringCallsWithoutEngine()
{
    gMultiLineEngine = 1;
    BoxRecorder boxes;
    w->toolbarButton(3)->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Error Starting Engine"));
    QVERIFY(!w->lineButtonsShown());
    QCOMPARE(w->mOpeningForm, 0);
}

void tst_MainScreen::lineButtonSendsLocalMode_data()
{
    QTest::addColumn<int>("line");
    for (int n = 1; n <= 8; ++n)
        QTest::addRow("line%d", n) << n;
}

void tst_MainScreen::lineButtonSendsLocalMode()
{
    QFETCH(int, line);
    installEngine();
    BoxRecorder boxes;
    answerCallsUntilLinked();
    QTest::mouseClick(w->lineButton(line), Qt::LeftButton);
    const QString command = QString::number(line) + "03";
    QTRY_VERIFY_WITH_TIMEOUT(engineLog().contains("POKE " + command), 5000);
    QCOMPARE(EngineConversation::instance().text1()->text(), command);
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(boxes.count(), 0);
}

void tst_MainScreen::lineButtonStartsEngineFirst()
{
    installEngine();
    BoxRecorder boxes;
    // Shows the row by hand, without Begin Answering Calls, so the button can be pressed while no
    // engine is running. The click must then start the engine, link to it and still send 203.
    w->showLineButtons(true);
    QVERIFY(!plat::windowExists(kEngineWindowTitle));
    w->lineButton(2)->click();
    QVERIFY(gEngineStartResult > 31);
    QTRY_VERIFY_WITH_TIMEOUT(engineLog().contains("POKE 203"), 5000);
    QCOMPARE(boxes.count(), 0);
}

QTEST_MAIN(tst_MainScreen)
#include "tst_mainscreen.moc"
