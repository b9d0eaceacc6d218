// The Play/Record window without an engine: its controls, its rules, the
// line choice and COM.DAT, the extension swap, and the reply handler's
// mailbox mode on a fake mailbox window.
#include "boxes.h"
#include "programfolder.h"
#include "widgets.h"

#include "console/core/enginelink.h"
#include "console/core/frmplayrecord.h"
#include "console/core/globals.h"
#include "console/core/mailboxplayerview.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/core/setupwindows.h"
#include "platform/dde.h"

#include <QAccessible>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A mailbox messages window as the reply handler sees it.
class FakeMailboxView : public MailboxPlayerView
{
public:
    // Holds what the handler last asked for. Tests preset it to the opposite of the expected
    // value, so a call that never came shows up as a failure.
    bool timerEnabled = false;
    int timerCalls = 0;
    QString caption;
    bool buttonVisible = false;
    QString line1, line2;
    int statusShown = 0;
    bool panelVisible = false;
    // A count and not a flag, so a test can tell a second return to the idle buttons from the
    // first.
    int idleShown = 0;
    // What initialisedFor() answers. In mailboxReady 1 leads to the texts and action for playing,
    // 2 to those for recording.
    int startedFor = 1;
    // What lastCommand() answers. mailboxReplies fills it with a command that ends in a full path,
    // while the status texts are expected to keep the bare file name.
    QString command;

    void setTimerEnabled(bool enabled) override
    {
        timerEnabled = enabled;
        ++timerCalls;
    }
    void setButtonCaption(const QString &c) override { caption = c; }
    void setButtonVisible(bool v) override { buttonVisible = v; }
    void showStatus(const QString &a, const QString &b) override
    {
        line1 = a;
        line2 = b;
        ++statusShown;
    }
    void setStatusPanelVisible(bool v) override { panelVisible = v; }
    void showIdleButtons() override { ++idleShown; }
    int initialisedFor() const override { return startedFor; }
    QString lastCommand() const override { return command; }
};

const QByteArray kComDat = "1,3\r\n"
                           "2,5\r\n"
                           "0,0,3,4\r\n"
                           "\r\n"
                           "\r\n"
                           "\r\n"
                           "\r\n"
                           "4,7\r\n"
                           "3\r\n";

} // namespace

// Every test works on the one window that initTestCase() loads, and the rules under test read and
// write global variables. State would therefore leak from one test into the next if init() did not
// put it back. A test that changes a global or a setting which init() does not reset has to
// restore it itself, as the time-out tests do. Qt Test calls a slot ending in _data first and then
// runs the slot of the same name once per row, with init() and cleanup() around each run.
class TestPlayRecordWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    QString m_choice; // what the fake extension chooser picks ("" = Cancel)
    QString m_extensionSeen; // gSelectedExtension while the chooser was open

    frmPlayRecord *w() { return PlayRecordWindow(); }
    // A missing control, or one of another class than T, ends the whole run here through qFatal,
    // so callers can use the result without a null check.
    template<class T> T *child(const QString &name)
    {
        T *c = w()->findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    QToolButton *button(const QString &name) { return child<QToolButton>(name); }
    QRadioButton *chan(int n) { return child<QRadioButton>(QStringLiteral("optChan%1").arg(n)); }
    QString label(const QString &name) { return child<QLabel>(name)->text(); }
    // The reply handler is given a text as the engine's hot link gives it.
    // (the hot link delivers even a text the box already holds).
    void reply(const QString &text)
    {
        // QLineEdit emits textChanged only when its text differs from before. The box is therefore
        // emptied with signals blocked, so the handler does not see an empty text, and the
        // setText() below counts as a change even if the same reply came last time. Callers check
        // results straight after reply() without running the event loop, so they rely on the
        // handler doing its work inside setText().
        QLineEdit *text1 = EngineConversation::instance().text1();
        text1->blockSignals(true);
        text1->clear();
        text1->blockSignals(false);
        gSendingToEngine = 0;
        text1->setText(text);
    }
    // Shows the window as a caller does, without a modal loop.
    void showWindow()
    {
        // activate() is what reads the file name, the extension button's state and the line from
        // COM.DAT, so globals and file must be set up before this call.
        // loadShowsFileAndIdleButtons calls it alone to refresh a window that is already shown.
        w()->activate();
        w()->show();
    }

private slots:
    // Runs once, before all tests. The fake chooser opens no window: it notes gSelectedExtension
    // and then overwrites it with m_choice. With an empty m_choice it leaves the global as it
    // found it, which is how a Cancel looks to the code that opened it.
    void initTestCase()
    {
        RegisterCoreSetupWindows();
        RegisterWindowOpener(QStringLiteral("frmMessageExtension"), [this](QWidget *) {
            m_extensionSeen = gSelectedExtension;
            if (!m_choice.isEmpty())
                gSelectedExtension = m_choice;
        });
        LoadPlayRecordHidden();
        QVERIFY(w());
    }

    // Runs before each test and each data row. The folder has to exist before gMessageFolder takes
    // its path, and the fresh COM.DAT makes channel 3 the one selected by the next activate(),
    // which optionsReload and extensionSwap count on.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_folder->write("COM.DAT", kComDat);
        gMessageFolder = m_folder->path();
        gMessageFileName = "GREETING.MSG";
        gSelectedExtension = "MSG";
        gNoExtensionsButton = 0;
        gMailboxPlayerMode = 0;
        gVoiceModeState = 0;
        gSendingToEngine = 0;
        gEngineLinkOpen = 0;
        // With no link, leaving the window has no engine to talk to. exitWritesLineNine depends on
        // this when it expects an empty log and no message box.
        EngineConversation::instance().link()->setLinkMode(plat::LinkMode::None);
        EngineConversation::instance().list1()->clear();
        SetMailboxPlayerView(nullptr);
        // The panel and the button are hidden by hand because the window outlives each test and an
        // earlier reply may have left them showing.
        child<QFrame>("pnlStatus")->hide();
        child<QPushButton>("cmdButton")->hide();
        m_choice.clear();
    }

    // Qt Test calls this after a failed check too. The fake views are locals of the test functions
    // and are gone by now, so the registered pointer must be dropped here before another reply
    // could reach it.
    void cleanup()
    {
        w()->hide();
        SetMailboxPlayerView(nullptr);
        gMailboxPlayerMode = 0;
        m_folder.reset();
    }

    // ---- rules

    void shownName()
    {
        // Only the exact name _ANNTMP.MSG is replaced. The match is case-sensitive and includes
        // the extension: extensionSwap expects _ANNTMP.SPA to be shown under its own name.
        QCOMPARE(PlayRecordShownName("_ANNTMP.MSG"), QString("ANNOTATION"));
        QCOMPARE(PlayRecordShownName("_anntmp.msg"), QString("_anntmp.msg"));
        QCOMPARE(PlayRecordShownName("GREETING.MSG"), QString("GREETING.MSG"));
    }

    void swapExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("swapped");
        QTest::newRow("plain") << "GREETING.MSG"
                               << "SPA"
                               << "GREETING.SPA";
        QTest::newRow("same") << "GREETING.MSG"
                              << "MSG"
                              << "GREETING.MSG";
        // The name is cut at the first dot, not the last: A.B.MSG keeps only "A" and becomes
        // A.SPA, so the "B" is lost.
        QTest::newRow("first dot") << "A.B.MSG"
                                   << "SPA"
                                   << "A.SPA";
        QTest::newRow("no dot keeps its name") << "GREETING"
                                               << "SPA"
                                               << "GREETING.SPA";
        QTest::newRow("annotation") << "_ANNTMP.MSG"
                                    << "SPA"
                                    << "_ANNTMP.SPA";
        // An empty extension leaves the name untouched, rather than giving "GREETING." with a bare
        // dot.
        QTest::newRow("no extension to give") << "GREETING.MSG"
                                              << ""
                                              << "GREETING.MSG";
    }
    void swapExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, swapped);
        QCOMPARE(SwapMessageExtension(name, extension), swapped);
    }

    // The rows expect channel 4, which replyTexts passes in. Codes 82 to 85 put the channel into
    // one of the two texts; 80, 81, 86 and 99 have fixed texts.
    void replyTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("status1");
        QTest::addColumn<QString>("status2");
        QTest::newRow("80") << "80"
                            << "Cannot continue."
                            << "Error playing file.";
        QTest::newRow("81") << "81"
                            << "Cannot continue."
                            << "Error recording file.";
        QTest::newRow("82") << "82"
                            << "Cannot continue.  Channel"
                            << "4 is not responding.";
        QTest::newRow("83") << "83"
                            << "Cannot continue.  Error"
                            << "initializing 4.";
        QTest::newRow("84") << "84"
                            << "Cannot continue."
                            << "Channel 4 is disabled.";
        QTest::newRow("85") << "85"
                            << "Channel 4 is busy"
                            << "handling a call.";
        QTest::newRow("86") << "86"
                            << "Please replace the"
                            << "handset and start again.";
        QTest::newRow("99") << "99"
                            << "Error communicating"
                            << "with modem.";
    }
    void replyTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, status1);
        QFETCH(QString, status2);
        QString a, b;
        QVERIFY(EngineReplyStatusTexts(code, "4", &a, &b));
        QCOMPARE(a, status1);
        QCOMPARE(b, status2);
    }

    void noTextsForOtherCodes()
    {
        // The function must return false for these codes and also leave both strings alone, so
        // they start with recognisable values. 79 and 87 lie just outside the run 80 to 86 and
        // catch a range check that is one too wide.
        QString a = "x", b = "y";
        for (const char *code : {"59", "5A", "5B", "50", "5C", "5D", "5E", "5F", "87", "79"})
            QVERIFY2(!EngineReplyStatusTexts(code, "1", &a, &b), code);
        QCOMPARE(a, QString("x"));
        QCOMPARE(b, QString("y"));
    }

    // ---- the window

    void controls()
    {
        QCOMPARE(w()->objectName(), QString("frmPlayRecord"));
        QCOMPARE(w()->windowTitle(), QString("Play / Record"));
        // Without a close button cmdExit is the user's way out, which fits
        // escapeAndCloseDoNotLeave below.
        QVERIFY(!(w()->windowFlags() & Qt::WindowCloseButtonHint));
        // The divisions give 233 by 215 pixels.
        QCOMPARE(w()->size(), QSize(3495 / 15, 3225 / 15));
        for (const char *name : {"lblFilename", "pnlPRButton", "lblStatus1", "lblStatus2"})
            QVERIFY2(w()->findChild<QLabel *>(name), name);
        for (const char *name : {"cmdPlay0", "cmdPlay1", "cmdPlayOptions", "cmdRecordOptions",
                                 "cmdExtensions", "cmdExit"})
            QVERIFY2(w()->findChild<QToolButton *>(name), name);
        for (const char *name : {"cmdButton", "Command1", "cmdPoke"})
            QVERIFY2(w()->findChild<QPushButton *>(name), name);
        QVERIFY(w()->findChild<QFrame *>("Panel3D1"));
        QVERIFY(w()->findChild<QFrame *>("pnlStatus"));
        // The title begins with a tab character and ends with a space; both are part of the
        // comparison.
        QCOMPARE(child<QGroupBox>("Frame3D1")->title(), QString("\t Channel "));
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(chan(n)->text(), QString::number(n));
        QCOMPARE(button("cmdPlay0")->accessibleName(), QString("Play Message"));
        QCOMPARE(button("cmdPlay1")->accessibleName(), QString("Record Message"));
        QCOMPARE(button("cmdPlayOptions")->accessibleName(), QString("Play Options"));
        QCOMPARE(button("cmdRecordOptions")->accessibleName(), QString("Record Options"));
        QCOMPARE(button("cmdExit")->accessibleName(), QString("Exit"));
        for (const char *name : {"cmdPlay0", "cmdPlay1", "cmdPlayOptions", "cmdRecordOptions",
                                 "cmdExtensions", "cmdExit"})
            QVERIFY2(!button(name)->icon().isNull(), name);

        auto *timer = w()->findChild<QTimer *>("tmrTimer");
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        // This is the default in milliseconds. Tests that shorten it set it back to 30000, because
        // the value outlives a single test.
        QCOMPARE(PlayRecordTimeout(), 30000);

        // The link's end lives in the window, outside its visible area.
        QLineEdit *text1 = EngineConversation::instance().text1();
        QListWidget *list1 = EngineConversation::instance().list1();
        QCOMPARE(text1->objectName(), QString("text1"));
        QCOMPARE(text1->parentWidget(), w());
        QCOMPARE(list1->parentWidget(), w());
        // A child's geometry is given in its parent's coordinates. The parent checks above make it
        // comparable with the window's own rect().
        QVERIFY(!w()->rect().intersects(text1->geometry()));
        QVERIFY(!w()->rect().intersects(list1->geometry()));
        QVERIFY(!w()->rect().intersects(child<QPushButton>("Command1")->geometry()));
        QVERIFY(!w()->rect().intersects(child<QPushButton>("cmdPoke")->geometry()));
    }

    // The status panel hides the channel frame it lies over.
    void statusPanelCoversChannels()
    {
        showWindow();
        auto *panel = child<QFrame>("pnlStatus");
        auto *frame = child<QGroupBox>("Frame3D1");
        child<QLabel>("lblStatus1")->setText("PLEASE WAIT");
        child<QLabel>("lblStatus2")->setText("Initializing Voice Mode");
        panel->show();
        // The same area is drawn twice, once with the channel frame shown beneath the panel and
        // once with it hidden. If any pixel of the frame came through, the two images would
        // differ. The frame is shown again before the comparison, since a failed check returns at
        // once and the window is shared with later tests.
        const QImage over = w()->grab(panel->geometry()).toImage();
        frame->hide();
        const QImage alone = w()->grab(panel->geometry()).toImage();
        frame->show();
        QCOMPARE(over, alone);
    }

    // Each channel's digit is shown whole, clear of the next circle, inside
    // the frame.
    void channelDigitsShownWhole()
    {
        showWindow();
        const QRect inside = child<QGroupBox>("Frame3D1")->contentsRect();
        for (int n = 1; n <= 8; ++n) {
            QRadioButton *r = chan(n);
            // The style is asked where it would put the label, because the space taken by the
            // circle depends on the style and not on the button's size alone.
            QStyleOptionButton opt;
            opt.initFrom(r);
            opt.text = r->text();
            const QRect text = r->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, r);
            const int digit = r->fontMetrics().horizontalAdvance(r->text());
            QVERIFY2(text.width() >= digit, qPrintable(r->objectName()));
            QVERIFY2(inside.contains(r->geometry()), qPrintable(r->objectName()));
            // The text's x is relative to its button, so adding the button's x gives a position in
            // the frame. Say a button at 10 has its text at 18 and a digit 7 wide: the digit ends
            // at 35, and the next button may not start before that. Channel 8 has no neighbour and
            // is bounded by the frame check only.
            if (n < 8)
                QVERIFY2(r->x() + text.x() + digit <= chan(n + 1)->x(),
                         qPrintable(r->objectName()));
        }
    }

    // The link's box and log lie outside the window: Tab never reaches
    // them, so nothing typed can pass for an engine reply, and screen
    // readers do not offer them as shown.
    void hiddenControlsOutOfReach()
    {
        showWindow();
        w()->activateWindow();
        // Without an active window QApplication::focusWidget() is null and the key clicks below
        // would have no target.
        QVERIFY(QTest::qWaitForWindowActive(w()));
        QList<QWidget *> hidden {EngineConversation::instance().text1(),
                                 EngineConversation::instance().list1(),
                                 child<QPushButton>("Command1"), child<QPushButton>("cmdPoke")};
        for (QWidget *c : hidden) {
            QCOMPARE(c->focusPolicy(), Qt::NoFocus);
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            QVERIFY(a);
            QVERIFY2(a->state().invisible, qPrintable(c->objectName()));
        }
        // A known starting point for the walk through the Tab order. Twenty steps outnumber the
        // six tool buttons and eight channel buttons together, so the walk does not stop short of
        // a control further along.
        button("cmdPlay0")->setFocus();
        QStringList reached;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
            QVERIFY2(!hidden.contains(QApplication::focusWidget()), qPrintable(reached.join(' ')));
        }
        // The typed text has the shape of a reply: channel 3, code 5A. The panel staying hidden
        // shows that the handler did not take it for one.
        QTest::keyClicks(QApplication::focusWidget(), "35A");
        QVERIFY(child<QFrame>("pnlStatus")->isHidden());
    }

    void loadShowsFileAndIdleButtons()
    {
        showWindow();
        QCOMPARE(label("lblFilename"), QString("GREETING.MSG"));
        QVERIFY(button("cmdPlay0")->isEnabled());
        QVERIFY(button("cmdPlay1")->isEnabled());
        QCOMPARE(button("cmdPlay0")->property("picture").toString(), QString("Image3"));
        QCOMPARE(button("cmdPlay1")->property("picture").toString(), QString("Image4"));
        QVERIFY(child<QFrame>("pnlStatus")->isHidden());
        QVERIFY(child<QPushButton>("cmdButton")->isHidden());
        QVERIFY(button("cmdExtensions")->isEnabled());
        QCOMPARE(button("cmdExtensions")->property("picture").toString(), QString("imgExtOn"));

        // Both globals change while the window is already open, so activate() has to read them
        // anew and also undo what the first load enabled.
        gMessageFileName = "_ANNTMP.MSG";
        gNoExtensionsButton = 1;
        w()->activate();
        QCOMPARE(label("lblFilename"), QString("ANNOTATION"));
        QVERIFY(!button("cmdExtensions")->isEnabled());
        QCOMPARE(button("cmdExtensions")->property("picture").toString(), QString("imgExtOff"));
    }

    void hints()
    {
        showWindow();
        // The Enter event is sent straight to each button, so the hint does not depend on where
        // the real pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button("cmdPlay0"), &enter);
        QCOMPARE(label("pnlPRButton"), QString("Play Message"));
        QApplication::sendEvent(button("cmdPlay1"), &enter);
        QCOMPARE(label("pnlPRButton"), QString("Record Message"));
        // The move may be delivered only once events are processed, hence the QTRY_COMPARE, which
        // keeps the event loop running until the hint is cleared.
        QTest::mouseMove(child<QFrame>("Panel3D1"), QPoint(3, 3));
        QTRY_COMPARE(label("pnlPRButton"), QString());
        // The hint is filled again first; otherwise the check on the label itself would pass with
        // nothing having been cleared.
        QApplication::sendEvent(button("cmdPlay0"), &enter);
        QTest::mouseMove(child<QLabel>("pnlPRButton"), QPoint(3, 3));
        QTRY_COMPARE(label("pnlPRButton"), QString());
    }

    void clearEmptiesLog()
    {
        QListWidget *list = EngineConversation::instance().list1();
        list->addItem("0R 15A");
        list->addItem("1S 101");
        child<QPushButton>("Command1")->click();
        QCOMPARE(list->count(), 0);
    }

    void lineFromComDat_data()
    {
        QTest::addColumn<QByteArray>("comDat");
        QTest::addColumn<int>("selected");
        QTest::newRow("line 3") << kComDat << 3;
        QTest::newRow("line 8") << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n8\r\n") << 8;
        QTest::newRow("missing") << QByteArray() << 1;
        QTest::newRow("eight lines only")
            << QByteArray("1,3\r\n2,5\r\n\r\n\r\n\r\n\r\n\r\n4,7\r\n") << 1;
        QTest::newRow("line 9 is 9") << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n9\r\n") << 1;
        QTest::newRow("line 9 is 0") << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n") << 1;
        QTest::newRow("line 9 not a number")
            << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nX\r\n") << 1;
    }
    void lineFromComDat()
    {
        QFETCH(QByteArray, comDat);
        QFETCH(int, selected);
        if (comDat.isEmpty())
            QFile::remove(m_folder->file("COM.DAT"));
        else
            m_folder->write("COM.DAT", comDat);
        // Another channel is ticked beforehand, 2 when 1 is expected and otherwise 1, so a
        // selection left from before cannot pass for one read from the file.
        chan(selected == 1 ? 2 : 1)->setChecked(true);
        showWindow();
        QVERIFY(chan(selected)->isChecked());
        QCOMPARE(w()->channel(), QString::number(selected));
    }

    void exitWritesLineNine_data()
    {
        QTest::addColumn<QByteArray>("comDat");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("lines kept, line 9 replaced")
            << kComDat << 5 << kComDat.left(kComDat.size() - 3) + "5\r\n";
        QTest::newRow("missing file")
            << QByteArray() << 2 << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n2\r\n");
        QTest::newRow("short file") << QByteArray("1,3\r\n2,5\r\n") << 8
                                    << QByteArray("1,3\r\n2,5\r\n\r\n\r\n\r\n\r\n\r\n\r\n8\r\n");
    }
    void exitWritesLineNine()
    {
        QFETCH(QByteArray, comDat);
        QFETCH(int, chosen);
        QFETCH(QByteArray, written);
        if (comDat.isEmpty())
            QFile::remove(m_folder->file("COM.DAT"));
        else
            m_folder->write("COM.DAT", comDat);
        BoxRecorder boxes;
        ModalDriver modal;
        // Set to 1 so that the 0 expected after the window closes can only come from its closing.
        gNoExtensionsButton = 1;
        // ShowPlayRecord() returns only when the window has closed, so the steps are queued
        // beforehand and run while it is open. The checks on modal.opened and modal.pending()
        // afterwards prove that they ran.
        modal.then([&](QDialog &d) {
            QCOMPARE(&d, static_cast<QDialog *>(w()));
            QVERIFY(d.isVisible());
            chan(chosen)->click();
            QCOMPARE(w()->channel(), QString::number(chosen));
            button("cmdExit")->click();
            QVERIFY(!d.isVisible());
        });
        ShowPlayRecord(nullptr);
        QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
        QCOMPARE(modal.pending(), 0);
        QCOMPARE(m_folder->read("COM.DAT"), written);
        QCOMPARE(gNoExtensionsButton, 0);
        // No engine window: nothing is released, nothing is shown.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(EngineConversation::instance().list1()->count(), 0);
    }

    void exitWhenComDatCannotBeWritten()
    {
        QFile::remove(m_folder->file("COM.DAT"));
        // A directory with the file's name makes writing fail whatever rights the user running the
        // tests has.
        QVERIFY(QDir(m_folder->path()).mkdir("COM.DAT"));
        BoxRecorder boxes;
        showWindow();
        button("cmdExit")->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Play / Record"));
        QCOMPARE(boxes.last().text, QString("The line could not be stored in COM.DAT."));
        // The window has no other way out: it is left all the same.
        QVERIFY(!w()->isVisible());
    }

    void registeredByName()
    {
        QVERIFY(HasWindowOpener("frmPlayRecord"));
        // Loading must create the window without showing it; OpenWindow() then runs it modally,
        // which is why the click on cmdExit is queued before that call.
        QVERIFY(LoadWindowHidden("frmPlayRecord", nullptr));
        QVERIFY(!w()->isVisible());
        ModalDriver modal;
        modal.then([&](QDialog &) { button("cmdExit")->click(); });
        QVERIFY(OpenWindow("frmPlayRecord", nullptr));
        QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
    }

    void escapeAndCloseDoNotLeave()
    {
        showWindow();
        // A QDialog normally goes away on Escape and on close(). This window must stay in both
        // cases, so that it is left through cmdExit, which stores the line.
        QTest::keyClick(w(), Qt::Key_Escape);
        QVERIFY(w()->isVisible());
        w()->close();
        QVERIFY(w()->isVisible());
    }

    // Opening Play Options releases the line and its closing reloads: the
    // line comes back from COM.DAT line 9.
    void optionsReload_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("play options") << "cmdPlayOptions"
                                      << "frmPlayOptions";
        QTest::newRow("record options") << "cmdRecordOptions"
                                        << "frmRecordOptions";
    }
    void optionsReload()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        BoxRecorder boxes;
        ModalDriver modal;
        showWindow();
        QVERIFY(chan(3)->isChecked());
        // Channel 6 is chosen but never stored, as only leaving the window writes COM.DAT. After
        // the options window closes the reload brings back 3, and the file must still equal
        // kComDat.
        chan(6)->click();
        QCOMPARE(w()->channel(), QString("6"));
        // Changed while the window is open, so the label can show the new name only if the window
        // is really loaded again.
        gMessageFileName = "OTHER.MSG";
        modal.then([&](QDialog &d) {
            QCOMPARE(d.objectName(), window);
            d.reject();
        });
        // The local string button hides the member function of the same name, hence the explicit
        // this.
        this->button(button)->click();
        QCOMPARE(modal.opened, QStringList {window});
        QVERIFY(chan(3)->isChecked());
        QCOMPARE(w()->channel(), QString("3"));
        QCOMPARE(label("lblFilename"), QString("OTHER.MSG"));
        QCOMPARE(m_folder->read("COM.DAT"), kComDat);
        QCOMPARE(boxes.count(), 0);
    }

    // "before" is the extension selected when the chooser opens, and "choice" is what the fake
    // picks, empty for Cancel. "after" is the resulting file name and "shown" is its form in the
    // label, which differs only for the annotation.
    void extensionSwap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("extension");
        QTest::newRow("chosen") << "GREETING.MSG"
                                << "MSG"
                                << "SPA"
                                << "GREETING.SPA"
                                << "GREETING.SPA"
                                << "SPA";
        // A Cancel restores the old extension and the swap still takes place with it: GREETING.MSG
        // with ENG selected becomes GREETING.ENG.
        QTest::newRow("cancelled keeps the old extension") << "GREETING.MSG"
                                                           << "ENG"
                                                           << ""
                                                           << "GREETING.ENG"
                                                           << "GREETING.ENG"
                                                           << "ENG";
        QTest::newRow("no dot") << "GREETING"
                                << "MSG"
                                << "SPA"
                                << "GREETING.SPA"
                                << "GREETING.SPA"
                                << "SPA";
        QTest::newRow("annotation") << "_ANNTMP.MSG"
                                    << "MSG"
                                    << "SPA"
                                    << "_ANNTMP.SPA"
                                    << "_ANNTMP.SPA"
                                    << "SPA";
        // Putting MSG back yields _ANNTMP.MSG again, so the label reads ANNOTATION. In the row
        // above the name ends in SPA and is shown as it is.
        QTest::newRow("annotation cancelled") << "_ANNTMP.MSG"
                                              << "MSG"
                                              << ""
                                              << "_ANNTMP.MSG"
                                              << "ANNOTATION"
                                              << "MSG";
    }
    void extensionSwap()
    {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QString, choice);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        QFETCH(QString, extension);
        gMessageFileName = name;
        gSelectedExtension = before;
        m_choice = choice;
        // A value the chooser would never see, so the empty string checked below proves that it
        // was opened and that the extension had been cleared first.
        m_extensionSeen = "unset";
        showWindow();
        chan(7)->click();
        button("cmdExtensions")->click();
        // The chooser is opened with no extension, so a Cancel is told apart.
        QCOMPARE(m_extensionSeen, QString());
        QCOMPARE(gMessageFileName, after);
        QCOMPARE(gSelectedExtension, extension);
        QCOMPARE(label("lblFilename"), shown);
        // Its closing reloads the window.
        QVERIFY(chan(3)->isChecked());
    }
    // ---- mailbox mode

    void mailboxReady_data()
    {
        // For playing, item 8 decides and item 3 stays "1"; for recording, item 3 decides and item
        // 8 stays "1". The deciding values are opposite: "2" in item 8 asks for the handset when
        // playing, while "1" in item 3 asks for it when recording. Without the handset the first
        // status line is empty.
        QTest::addColumn<int>("startedFor");
        QTest::addColumn<QString>("item3");
        QTest::addColumn<QString>("item8");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("status1");
        QTest::addColumn<QString>("status2");
        QTest::newRow("play, local phone") << 1 << "1"
                                           << "2" << 1 << "Pick up the handset and"
                                           << "click continue to play.";
        QTest::newRow("play, speakers") << 1 << "1"
                                        << "1" << 1 << ""
                                        << "Click continue to begin.";
        QTest::newRow("record, phone") << 2 << "1"
                                       << "1" << 2 << "Pick up the handset and"
                                       << "click continue to record.";
        QTest::newRow("record, microphone") << 2 << "2"
                                            << "1" << 2 << ""
                                            << "Click continue to begin.";
    }
    void mailboxReady()
    {
        QFETCH(int, startedFor);
        QFETCH(QString, item3);
        QFETCH(QString, item8);
        QFETCH(int, action);
        QFETCH(QString, status1);
        QFETCH(QString, status2);
        FakeMailboxView view;
        view.startedFor = startedFor;
        view.timerEnabled = true;
        SetMailboxPlayerView(&view);
        gMailboxPlayerMode = 1;
        gVoiceConfig.item(3) = item3;
        gVoiceConfig.item(8) = item8;
        // A link repair has cleared the voice mode since the set-up began.
        gVoiceModeState = 0;
        // Starts at a value no row expects, so the 1 or 2 checked below must have been set by the
        // reply.
        gMailboxButtonAction = 4;
        // The first character is the channel and the other two are the code: channel 2, code 5A.
        reply("25A");
        QVERIFY(!view.timerEnabled);
        QCOMPARE(view.caption, QString("&Continue"));
        QVERIFY(view.buttonVisible);
        QVERIFY(view.panelVisible);
        QCOMPARE(gMailboxButtonAction, action);
        // The texts go to two places, the globals and the view, and both have to agree.
        QCOMPARE(gMailboxStatus1, status1);
        QCOMPARE(gMailboxStatus2, status2);
        QCOMPARE(view.line1, status1);
        QCOMPARE(view.line2, status2);
        // The Play/Record window itself is left alone.
        QVERIFY(child<QFrame>("pnlStatus")->isHidden());
    }

    void mailboxReplies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status1");
        QTest::addColumn<QString>("status2");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("voiceMode");
        // The voice mode starts at 1 in every row. Codes 82, 83 and 84 clear it to 0, while 80,
        // 81, 85, 86 and 99 report an error but keep it. The row for 83 uses channel 6, so the
        // number in the text is seen to come from the reply.
        QTest::newRow("80") << "280"
                            << "Cannot continue."
                            << "Error playing file." << true << 1;
        QTest::newRow("81") << "281"
                            << "Cannot continue."
                            << "Error recording file." << true << 1;
        QTest::newRow("82") << "282"
                            << "Cannot continue.  Channel"
                            << "2 is not responding." << true << 0;
        QTest::newRow("83") << "683"
                            << "Cannot continue.  Error"
                            << "initializing 6." << true << 0;
        QTest::newRow("84") << "284"
                            << "Cannot continue."
                            << "Channel 2 is disabled." << true << 0;
        QTest::newRow("85") << "285"
                            << "Channel 2 is busy"
                            << "handling a call." << true << 1;
        QTest::newRow("86") << "286"
                            << "Please replace the"
                            << "handset and start again." << true << 1;
        QTest::newRow("99 after a play") << "299"
                                         << "Error communicating"
                                         << "with modem." << true << 1;
        // The player's own texts stay on 5B and 5E and the ignored codes.
        QTest::newRow("5B") << "25B"
                            << "Playing"
                            << "VOICEMSG.004" << false << 1;
        QTest::newRow("5E") << "25E"
                            << "Playing"
                            << "VOICEMSG.004" << false << 1;
        QTest::newRow("59") << "259"
                            << "Playing"
                            << "VOICEMSG.004" << false << 1;
        QTest::newRow("5C") << "25C"
                            << "Playing"
                            << "VOICEMSG.004" << false << 1;
    }
    void mailboxReplies()
    {
        QFETCH(QString, text);
        QFETCH(QString, status1);
        QFETCH(QString, status2);
        QFETCH(bool, error);
        QFETCH(int, voiceMode);
        FakeMailboxView view;
        view.command = "2042" + m_folder->path() + "/JOHN/VOICEMSG.004";
        view.caption = "&Stop";
        SetMailboxPlayerView(&view);
        gMailboxPlayerMode = 1;
        gVoiceModeState = 1;
        gMailboxButtonAction = 3;
        gMailboxStatus1 = "Playing";
        gMailboxStatus2 = "VOICEMSG.004";
        BoxRecorder boxes;
        // Read before the reply so the last check can show that the window's own status line did
        // not change, whatever an earlier test left in it.
        const QString ownLine = label("lblStatus1");
        reply(text);
        QCOMPARE(gMailboxStatus1, status1);
        QCOMPARE(gMailboxStatus2, status2);
        QCOMPARE(view.line1, status1);
        QCOMPARE(view.line2, status2);
        QCOMPARE(gVoiceModeState, voiceMode);
        // An error turns the button into "&Continue" with action 4 and makes it visible. Other
        // codes leave "&Stop" with action 3, and the button's visibility stays at the fake's
        // initial false.
        QCOMPARE(gMailboxButtonAction, error ? 4 : 3);
        QCOMPARE(view.caption, QString(error ? "&Continue" : "&Stop"));
        QCOMPARE(view.buttonVisible, error);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(label("lblStatus1"), ownLine);
    }

    void mailboxFinishedAndTimer()
    {
        FakeMailboxView view;
        view.panelVisible = true;
        view.buttonVisible = true;
        SetMailboxPlayerView(&view);
        gMailboxPlayerMode = 1;
        // Code 87 starts the view's timer; 50 then stops it, hides panel and button and brings
        // back the idle buttons.
        reply("287");
        QVERIFY(view.timerEnabled);
        reply("250");
        QVERIFY(!view.panelVisible);
        QVERIFY(!view.buttonVisible);
        QCOMPARE(view.idleShown, 1);
        QVERIFY(!view.timerEnabled);
        // Both are made visible again, since otherwise the reply 5F would find nothing to hide and
        // the check would pass without it.
        view.panelVisible = view.buttonVisible = true;
        reply("25F");
        QVERIFY(!view.panelVisible);
        QCOMPARE(view.idleShown, 2);
    }

    void mailboxLog()
    {
        FakeMailboxView view;
        SetMailboxPlayerView(&view);
        // While a mailbox log is set in mailbox mode, the received line goes there and not into
        // the window's own list. The entry is the reply with "0R " in front.
        QListWidget mailboxList;
        EngineConversation::instance().setMailboxLog(&mailboxList);
        gMailboxPlayerMode = 1;
        reply("259");
        QCOMPARE(listLines(&mailboxList), QStringList {"0R 259"});
        QCOMPARE(EngineConversation::instance().list1()->count(), 0);
        // mailboxList is destroyed when this function returns, so the conversation must let go of
        // it first.
        EngineConversation::instance().setMailboxLog(nullptr);
    }

    void mailboxWithoutView()
    {
        // init() has set the view to null. The reply must still store its texts and the button
        // action in the globals, without a window to show them.
        gMailboxPlayerMode = 1;
        gMailboxButtonAction = 3;
        reply("385");
        QCOMPARE(gMailboxStatus1, QString("Channel 3 is busy"));
        QCOMPARE(gMailboxButtonAction, 4);
    }

    // ---- the time-out's setter

    void timeoutSetter()
    {
        // Short enough for the time-out to fire well within the wait of QTRY_COMPARE.
        SetPlayRecordTimeout(150);
        QCOMPARE(PlayRecordTimeout(), 150);
        auto *timer = w()->findChild<QTimer *>("tmrTimer");
        showWindow();
        child<QFrame>("pnlStatus")->show();
        // Code 87 starts the window's own timer here, as mailbox mode is off. When it runs out,
        // the panel shows the error in red and the button gets "&Continue" with action 4, the same
        // pair that mailbox errors use.
        reply("187");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 150);
        QTRY_COMPARE(label("lblStatus1"), QString("ERROR - Timed Out"));
        QCOMPARE(label("lblStatus2"), QString("While Resetting Modem"));
        QCOMPARE(child<QLabel>("lblStatus1")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        QCOMPARE(child<QPushButton>("cmdButton")->text(), QString("&Continue"));
        QCOMPARE(w()->buttonAction(), 4);
        QVERIFY(!timer->isActive());
        SetPlayRecordTimeout(30000);
    }

    void timeoutIgnoredOnceClosed()
    {
        SetPlayRecordTimeout(50);
        auto *timer = w()->findChild<QTimer *>("tmrTimer");
        showWindow();
        child<QFrame>("pnlStatus")->show();
        child<QLabel>("lblStatus1")->setText("Please Wait");
        reply("187");
        QVERIFY(timer->isActive());
        // The reset ends: nothing is left to time out.
        reply("150");
        QVERIFY(!timer->isActive());
        QVERIFY(child<QFrame>("pnlStatus")->isHidden());
        SetPlayRecordTimeout(30000);
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it; without that the test would not link.
QTEST_MAIN(TestPlayRecordWindow)
#include "tst_playrecordwindow.moc"
