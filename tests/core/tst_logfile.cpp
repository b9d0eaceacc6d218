/*
 * Drives the log file window frmLogFile through its controls and checks what it leaves in ML.CFG,
 * which message boxes it shows and which program it starts. The switch and the name are edited in
 * the window and reach ML.CFG at Exit, whereas the line buttons use the typed name at once.
 * Editors and terminals are replaced by EditorStandIn scripts that record their arguments, and
 * EnvSetting points VISUAL, TERMINAL, PATH and the XDG folders at them. The started program is a
 * separate process, so its record is polled for, not read once.
 */
#include "console/core/frmlogfile.h"
#include "console/core/openers.h"
#include "console/core/setupwindows.h"
#include "platform/process.h"
#include "tests/common/boxes.h"
#include "tests/common/controls.h"
#include "tests/common/programfolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
QString status(QWidget &w)
{
    return control<QLabel>(w, "lblLogFileStatus")->text();
}
QLineEdit *nameBox(QWidget &w)
{
    return control<QLineEdit>(w, "txtLogFileName");
}
void view(QWidget &w, int line)
{
    control<QToolButton>(w, QStringLiteral("cmdLineOne%1").arg(line - 1))->click();
}

// An environment variable set for one test and put back afterwards.
class EnvSetting
{
public:
    // A null value removes the variable, while an empty one that is not null sets it to nothing.
    // The old state is taken in the initializer list, before the body changes anything.
    EnvSetting(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Runs when the test function returns, also after a failed check, so a changed PATH does not
    // reach the next test.
    ~EnvSetting()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name has to outlive the object; the tests pass
    // string literals.
    const char *m_name;
    // qgetenv returns an empty array both for an unset variable and for an empty one, so this flag
    // is what tells the destructor which of the two to restore.
    bool m_had;
    QByteArray m_old;
};

// A stand-in text editor: a script that writes its command line, one
// argument a line, into a file beside it.
class EditorStandIn
{
public:
    explicit EditorStandIn(const QString &name = QStringLiteral("editor")) : m_name(name)
    {
        QFile f(script());
        f.open(QIODevice::WriteOnly);
        // $0 is the script's own path, so its record lands beside it as editor.args. The shell is
        // named by its full path and therefore still starts when a test cuts PATH down to a single
        // folder.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
        f.close();
        // Without the execute right the script could not be started as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString script() const { return m_dir.filePath(m_name); }
    QString folder() const { return m_dir.path(); }
    // An empty list means that the script has not run, or has not written anything yet. Tests that
    // expect a start therefore use QTRY_COMPARE. Skipping empty parts drops the piece after the
    // last line end, so "a\nb\n" gives two arguments.
    QStringList arguments() const
    {
        QFile f(script() + ".args");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_name;
};
} // namespace

class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    // Done once before the first test, because exitRules opens the window by its name through
    // OpenWindow.
    void initTestCase() { RegisterCoreSetupWindows(); }

    void exitRules_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("typed"); // "-" leaves the box alone
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("reopened"); // status and box, "" when it stays open
        // Turning logging on writes the name to both keys, and the name typed in lower case is
        // stored in capitals.
        QTest::newRow("on with CALLS")
            << QByteArray("[CALLORA]\r\nRETRIES=3\r\n") << true << "calls"
            << QByteArray("[CALLORA]\r\nRETRIES=3\r\nLOGGING=CALLS\r\nLOGFILENAME=CALLS\r\n")
            << "ON CALLS";
        // LOGGING is the switch: off is the absence of that key. LOGFILENAME stays, so the name is
        // offered again the next time.
        QTest::newRow("off keeps the name")
            << QByteArray("[CALLORA]\r\nLOGGING=CALLS\r\nLOGFILENAME=CALLS\r\n") << true << "-"
            << QByteArray("[CALLORA]\r\nLOGFILENAME=CALLS\r\n") << "OFF CALLS";
        // "OFF " ends in a blank because the status and the empty box are joined with one.
        QTest::newRow("off with an emptied box deletes both")
            << QByteArray("[CALLORA]\r\nLOGGING=CALLS\r\nLOGFILENAME=CALLS\r\n") << true << ""
            << QByteArray("[CALLORA]\r\n") << "OFF ";
        // The switch is not touched, but both keys must follow the new name; a LOGGING left at
        // CALLS would disagree with the box.
        QTest::newRow("on keeps a new name")
            << QByteArray("[CALLORA]\r\nLOGGING=CALLS\r\nLOGFILENAME=CALLS\r\n") << false << "LINE"
            << QByteArray("[CALLORA]\r\nLOGGING=LINE\r\nLOGFILENAME=LINE\r\n") << "ON LINE";
        // Both LOGGING lines have to go. Were just the first removed, the second would still
        // switch logging on when the window is opened again.
        QTest::newRow("off with the key written twice")
            << QByteArray("[CALLORA]\r\nLOGGING=CALLS\r\nLOGFILENAME=CALLS\r\nLOGGING=CALLS\r\n")
            << true << "-" << QByteArray("[CALLORA]\r\nLOGFILENAME=CALLS\r\n") << "OFF CALLS";
        QTest::newRow("off shows the last name")
            << QByteArray("[CALLORA]\r\nLOGFILENAME=OLD\r\n") << false << "-"
            << QByteArray("[CALLORA]\r\nLOGFILENAME=OLD\r\n") << "OFF OLD";
    }
    void exitRules()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, toggle);
        QFETCH(QString, typed);
        QFETCH(QByteArray, after);
        QFETCH(QString, reopened);
        ProgramFolder pf;
        BoxRecorder boxes;
        pf.write("ML.CFG", before);
        ModalDriver modal;
        // The steps are handed over before OpenWindow is called because they act on the window
        // while it is open.
        modal.then([&](QDialog &w) {
            QCOMPARE(w.windowTitle(), QString("Log File"));
            if (toggle)
                control<QPushButton>(w, "cmdLogFileOnOff")->click();
            if (typed != "-")
                typeInto(nameBox(w), typed);
            QCOMPARE(pf.read("ML.CFG"), before); // nothing before Exit
            control<QToolButton>(w, "cmdExit")->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        });
        QVERIFY(OpenWindow("frmLogFile", nullptr));
        // A failed check inside the lambda returns from the lambda alone, and a window that never
        // opened would not run it at all. This line shows that the window did come up.
        QCOMPARE(modal.opened, QStringList {"frmLogFile"});
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(pf.read("ML.CFG"), after);
        // A new window takes its state from the file just written, so this checks that the saved
        // keys are understood again.
        frmLogFile again;
        QCOMPARE(status(again) + " " + nameBox(again)->text(), reopened);
    }

    void onWithoutNameStaysOpen()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        pf.write("ML.CFG", "[CALLORA]\r\nLOGGING=CALLS\r\nLOGFILENAME=CALLS\r\n");
        frmLogFile w;
        typeInto(nameBox(w), "");
        control<QToolButton>(w, "cmdExit")->click();
        // Exit has to stop at this box. The checks below make sure that the window stays, the
        // focus moves to the box to be filled, and the stored name is not lost.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Call Logging"));
        QCOMPARE(boxes.last().text,
                 QString("Call logging is on.  Please turn it off or "
                         "enter\na name in the LogFile Filename box."));
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        QVERIFY(w.isVisible());
        QVERIFY(nameBox(w)->hasFocus());
        QCOMPARE(pf.read("ML.CFG"),
                 QByteArray("[CALLORA]\r\nLOGGING=CALLS\r\nLOGFILENAME=CALLS\r\n"));
    }

    void nameRuleAtExit()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        frmLogFile w;
        w.show();
        // setText skips the key-by-key input that typeInto imitates, so the rule against the dot
        // has to be applied at Exit as well.
        nameBox(w)->setText("a.b"); // pasted, the box not left
        control<QToolButton>(w, "cmdExit")->click();
        // At least one, not exactly one: leaving the box and pressing Exit may both report the
        // name.
        QVERIFY(boxes.count() >= 1);
        QCOMPARE(boxes.last().title, QString("Bad Filename"));
        QVERIFY(w.isVisible());
        QVERIFY(!pf.exists("ML.CFG"));
        // Seven characters at most can be typed.
        typeInto(nameBox(w), "ABCDEFGH");
        QCOMPARE(nameBox(w)->text(), QString("ABCDEFG"));
    }

    // The typed name, saved or not, is looked for in the program folder and
    // the log handed to the editor as its one argument.
    void logOpenedInEditor()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        EditorStandIn editor;
        // $VISUAL may hold options after the program. The expected arguments below keep the option
        // and put the log after it.
        EnvSetting visual("VISUAL", (editor.script() + " --new-window").toLocal8Bit());
        pf.write("calls3.txt", "01/02/2026 10:00:00  Line 3  301\r\n");
        frmLogFile w;
        typeInto(nameBox(w), "calls");
        view(w, 3);
        QCOMPARE(boxes.count(), 0);
        // The path handed over is that of the file found on disk, calls3.txt, and not a name built
        // in capitals.
        QTRY_COMPARE(editor.arguments(), (QStringList {"--new-window", pf.file("calls3.txt")}));
        // Logging need not be on, and nothing was written.
        QCOMPARE(status(w), QString("OFF"));
        QVERIFY(!pf.exists("ML.CFG"));
    }

    void viewingFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("editor"); // "stand-in", "none", "broken"
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The box names the file that was looked for: the typed name, the line number 5 and .TXT.
        QTest::newRow("missing log") << "CALLS"
                                     << "stand-in"
                                     << "File not Found"
                                     << "CALLS5.TXT does not exist.";
        QTest::newRow("empty name") << ""
                                    << "stand-in"
                                    << "No Filename"
                                    << "Please enter a filename.";
        QTest::newRow("no editor") << "CALLS"
                                   << "none"
                                   << "Error Viewing Logfile"
                                   << "Cannot find Windows' NOTEPAD!";
        QTest::newRow("editor does not start") << "CALLS"
                                               << "broken"
                                               << "ERROR"
                                               << "Cannot Start Window's NOTEPAD";
    }
    void viewingFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, editor);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ProgramFolder pf;
        BoxRecorder boxes;
        pf.write("CALLS1.TXT", "log\r\n");
        EditorStandIn standIn;
        // An empty folder to serve as PATH in the "none" row, so that no program of the machine
        // running the test is found.
        QTemporaryDir emptyPath;
        if (editor == "broken") {
            // Executable, but nothing the system can run.
            QFile f(standIn.script());
            // Rewriting an existing file keeps its permissions, so the script stays executable.
            f.open(QIODevice::WriteOnly);
            // The literal is split because E is a hexadecimal digit: written in one piece, the
            // escape would run on into the E.
            f.write("\x7f"
                    "ELF garbage");
            f.close();
        }
        EnvSetting visual("VISUAL",
                          editor == "none" ? QByteArray() : standIn.script().toLocal8Bit());
        // Without $VISUAL the desktop's handler is looked for on PATH.
        EnvSetting path("PATH",
                        editor == "none" ? emptyPath.path().toLocal8Bit() : qgetenv("PATH"));
        // Checks the set-up itself. If an editor were still found in the "none" row, the box below
        // would be tested under the wrong conditions.
        QCOMPARE(plat::textEditorCommand().isEmpty(), editor == "none");
        frmLogFile w;
        typeInto(nameBox(w), name);
        view(w, name.isEmpty() || editor != "stand-in" ? 1 : 5);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, title);
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        if (editor == "stand-in")
            QVERIFY(nameBox(w)->hasFocus());
        QVERIFY(standIn.arguments().isEmpty());
    }

    // An editor that needs a terminal ($VISUAL=vi) is started in a terminal
    // window; with no terminal to start, the box says that none can be shown.
    void terminalEditor_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("terminal"); // "x-terminal-emulator", "$TERMINAL", "none"
        QTest::addColumn<bool>("desktopEntry"); // the editor's desktop entry says Terminal=true
        QTest::addColumn<bool>("throughTerminal");
        // $VISUAL holds a full path here, so the need for a terminal is recognised from the file
        // name at its end.
        QTest::newRow("vi in x-terminal-emulator") << "vi"
                                                   << "x-terminal-emulator" << false << true;
        QTest::newRow("vim.basic in $TERMINAL") << "vim.basic"
                                                << "$TERMINAL" << false << true;
        // Not through a terminal, and not started bare either: this row expects the error box.
        QTest::newRow("nano, no terminal") << "nano"
                                           << "none" << false << false;
        // This row and the next use the same command; the Terminal=true line in the desktop entry
        // is the one thing that makes the difference.
        QTest::newRow("a desktop entry's terminal editor") << "myedit"
                                                           << "x-terminal-emulator" << true << true;
        QTest::newRow("a window editor alone") << "myedit"
                                               << "x-terminal-emulator" << false << false;
    }
    void terminalEditor()
    {
        QFETCH(QString, editor);
        QFETCH(QString, terminal);
        QFETCH(bool, desktopEntry);
        QFETCH(bool, throughTerminal);
        ProgramFolder pf;
        BoxRecorder boxes;
        pf.write("CALLS1.TXT", "log\r\n");
        EditorStandIn standIn(editor);
        // With "none" the script gets a name that is no terminal's, so PATH holds nothing that
        // could be used as one.
        EditorStandIn term(terminal == "none" ? "unused" : "x-terminal-emulator");
        QTemporaryDir data;
        if (desktopEntry) {
            QDir(data.path()).mkpath("applications");
            QFile f(data.filePath("applications/myedit.desktop"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Desktop Entry]\nType=Application\nName=My Editor\nExec=myedit %F\n"
                    "Terminal=true\n");
        }
        // Both XDG variables point at the test's own folder, so desktop entries installed on the
        // machine cannot change how the editor is classed.
        EnvSetting dataDirs("XDG_DATA_DIRS", data.path().toLocal8Bit());
        EnvSetting dataHome("XDG_DATA_HOME", data.path().toLocal8Bit());
        EnvSetting visual("VISUAL", standIn.script().toLocal8Bit());
        // Only the terminal stand-in is on PATH, so no real terminal is found.
        EnvSetting path("PATH", term.folder().toLocal8Bit());
        EnvSetting terminalVariable(
            "TERMINAL",
            terminal == "$TERMINAL" ? (term.script() + " --hold").toLocal8Bit() : QByteArray());
        frmLogFile w;
        typeInto(nameBox(w), "CALLS");
        view(w, 1);
        const QString log = pf.file("CALLS1.TXT");
        if (terminal == "none") {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().title, QString("Error Viewing Logfile"));
            QCOMPARE(boxes.last().text, QString("Cannot find Windows' NOTEPAD!"));
            QVERIFY(standIn.arguments().isEmpty());
            return;
        }
        QCOMPARE(boxes.count(), 0);
        // A window editor gets the log as its one argument, and the terminal, although available,
        // must stay unused.
        if (!throughTerminal) {
            QTRY_COMPARE(standIn.arguments(), QStringList {log});
            QVERIFY(term.arguments().isEmpty());
            return;
        }
        // With $TERMINAL the full list is --hold, -e, the editor and the log: the variable's own
        // option has to stay in front of -e, since what follows that is the command to run.
        QStringList expected {"-e", standIn.script(), log};
        if (terminal == "$TERMINAL")
            expected.prepend("--hold");
        QTRY_COMPARE(term.arguments(), expected);
        QVERIFY(standIn.arguments().isEmpty());
    }

    void linePicturesNamed()
    {
        ProgramFolder pf;
        frmLogFile w;
        for (int i = 0; i < 8; ++i) {
            auto *b = control<QToolButton>(w, QStringLiteral("cmdLineOne%1").arg(i));
            QCOMPARE(b->accessibleName(), QStringLiteral("View the Log of Line %1").arg(i + 1));
            QVERIFY(!b->icon().isNull());
        }
    }
};

QTEST_MAIN(TestLogFile)
#include "tst_logfile.moc"
