/*
 * Drives the System Setup window and its helper rules against a temporary program folder and
 * checks three things after each action: the boxes shown, the files on disk and the settings held
 * in memory. A test builds a SetupFolder first, because opening the window reads CONFIG.VOI and
 * ML.CFG from it. It then types into the boxes, clicks Save or another button, and reads the files
 * and globals back. Message boxes are caught by a BoxRecorder and modal windows are handled by
 * steps queued in a ModalDriver, so both must be in place before the click that brings them up.
 * The voice settings and the greeting name are globals shared by the tests, which is why the
 * folder resets them.
 */
#include "console/core/configfiles.h"
#include "console/core/frmdialfaxsetup.h"
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/core/scriptservices.h"
#include "console/core/setupwindows.h"
#include "console/core/systemsetup.h"
#include "console/script/frmmsgexts.h"
#include "console/script/multilingualmenu.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwindows.h"
#include "platform/spinbutton.h"
#include "tests/common/boxes.h"
#include "tests/common/controls.h"
#include "tests/common/programfolder.h"
#include "tests/common/writefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// The items are numbered from 1 straight through the lines. The first three lines hold 3 + 4 + 4 =
// 11 items, so the rings in "2,3" are item 13, and LANG, MSG and MAINMENU are items 18, 19 and 20.
// The tests below use these numbers with gVoiceConfig.item().
const QByteArray kConfig = "5,7,1\r\n"
                           "1,250,1,1\r\n"
                           "1,4,5,6\r\n"
                           "2,3\r\n"
                           "1,\"    9\",\"  123\",2\r\n"
                           "LANG,MSG,MAINMENU\r\n"
                           "\"9\",1,\"*1\",0\r\n";
// There is no RETRIES key here, so the tests can see the default of 3 appear in the window and be
// added to the file by Save.
const QByteArray kMlCfgFile = "[CALLORA]\r\nMAXFAXDOCS=12\r\nMULTILINGUAL=LANG\r\n";

QLineEdit *box(QWidget &w, const QString &name)
{
    return control<QLineEdit>(w, name);
}
void click(QWidget &w, const QString &name)
{
    control<QToolButton>(w, name)->click();
}

// The program folder of the tests: settings, the greeting and the menu
// prompt recorded, their key maps present.
struct SetupFolder : ProgramFolder
{
    // Must run before a window is built, since the window loads from these files. The globals are
    // reset after the files are written: a blank VoiceConfig makes sure that values seen later
    // came from CONFIG.VOI and not from the test before.
    SetupFolder()
    {
        write("CONFIG.VOI", kConfig);
        write("ML.CFG", kMlCfgFile);
        write("MAINMENU.MSG", "greeting");
        write("MAINMENU.DAT", "key map");
        write("LANG.MSG", "menu");
        gVoiceConfig = VoiceConfig();
        gSystemGreeting = "MAINMENU";
        gNoExtensionsButton = 0;
    }
    // Takes a snapshot of the folder as name and contents. Comparing two snapshots catches a
    // changed file as well as one added or removed, so one QCOMPARE can prove that a refused Save
    // wrote nothing. Subfolders are not included.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &name : QDir(path()).entryList(QDir::Files))
            out.insert(name, read(name));
        return out;
    }
};
} // namespace

class TestSystemSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Windows are opened by name, as in OpenWindow("frmDialFaxSetup"), so the names have to be
        // registered before any test runs. Qt Test calls this slot once, ahead of the others.
        RegisterCoreSetupWindows();
        RegisterScriptWindows();
    }

    void rules()
    {
        // The second argument is true for a step up. A value at its limit stays there: 9 and 1 for
        // the rings, 99 and 1 for the fax documents, 20 and 0 for the retries. An empty box counts
        // as 0, so one step up gives 1.
        QCOMPARE(SpinRings("9", true), QString("9"));
        QCOMPARE(SpinRings("1", false), QString("1"));
        QCOMPARE(SpinRings("", true), QString("1"));
        QCOMPARE(SpinRings("3", false), QString("2"));
        QCOMPARE(SpinMaxFaxDocs("99", true), QString("99"));
        QCOMPARE(SpinMaxFaxDocs("1", false), QString("1"));
        QCOMPARE(SpinFaxRetries("0", false), QString("0"));
        QCOMPARE(SpinFaxRetries("20", true), QString("20"));
        QCOMPARE(SpinFaxRetries("", true), QString("1"));
        // Saving has a different rule from spinning: an empty or zero ring count is stored as 2,
        // although the spin goes down to 1.
        QCOMPARE(SavedRings(""), QString("2"));
        QCOMPARE(SavedRings("0"), QString("2"));
        QCOMPARE(SavedRings("7"), QString("7"));
        // The two settings read an empty item in opposite ways: 900 numbers are allowed when
        // nothing is stored, dialling out is not.
        QVERIFY(Allows900(""));
        QVERIFY(!Allows900("2"));
        QVERIFY(!AllowsDialOut(""));
        QVERIFY(AllowsDialOut("1"));
    }

    void loadShowsSettings()
    {
        // The folder has to be declared before the window, both because the window reads it and
        // because locals are destroyed in reverse order, which keeps the files there for as long
        // as the window lives.
        SetupFolder pf;
        frmDialFaxSetup w;
        QCOMPARE(w.windowTitle(), QString("System Setup"));
        QCOMPARE(box(w, "txtSysGreeting")->text(), QString("MAINMENU"));
        QCOMPARE(box(w, "txtMultiFilename")->text(), QString("LANG"));
        QCOMPARE(box(w, "txtMsgFileType")->text(), QString("MSG"));
        // ON follows from item 18 holding a name. An empty item 18 is shown as OFF, see
        // multilingualOffKeepsName.
        QCOMPARE(control<QLabel>(w, "lblMultiStatus")->text(), QString("ON"));
        // The file holds these two padded with blanks to five characters, "    9" and "  123"; the
        // boxes show them trimmed.
        QCOMPARE(box(w, "txtLDPrefix")->text(), QString("9"));
        QCOMPARE(box(w, "txtLocalAC")->text(), QString("123"));
        QCOMPARE(box(w, "txtDialingPrefix")->text(), QString("9"));
        QCOMPARE(box(w, "txtDialingSuffix")->text(), QString("*1"));
        // These two come from ML.CFG: 12 is the stored MAXFAXDOCS, while 3 is the default used
        // because RETRIES is absent.
        QCOMPARE(box(w, "txtOptions0")->text(), QString("12"));
        QCOMPARE(box(w, "txtOptions1")->text(), QString("3"));
        QVERIFY(!control<QCheckBox>(w, "chkAllow900")->isChecked());
        QVERIFY(control<QCheckBox>(w, "chkAllowDialOut")->isChecked());
        QCOMPARE(box(w, "txtRingsTillAns")->text(), QString("3"));
    }

    // A new greeting gets its empty key map, the rings are set with the
    // spin, the recording question is answered No: the files as laid out.
    void newGreetingAndRings()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        // The answer is queued ahead of the Save that asks the question. No lets the save go on
        // without a recording; Yes would stop it, as cancelAfterStoppedSave shows.
        boxes.answer(plat::MsgNo);
        ModalDriver modal;
        modal.then([](QDialog &w) {
            typeInto(box(w, "txtSysGreeting"), "welcome");
            auto *rings = control<plat::SpinButton>(w, "spnRingsTillAns");
            // Two steps up from the stored 3 give the 5 that is expected in item 13 below.
            rings->pressUp();
            rings->pressUp();
            QCOMPARE(box(w, "txtRingsTillAns")->text(), QString("5"));
            click(w, "cmdSave");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        });
        QVERIFY(OpenWindow("frmDialFaxSetup", nullptr));
        QCOMPARE(modal.opened, QStringList {"frmDialFaxSetup"});
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("System Greeting"));
        QCOMPARE(boxes.last().text,
                 QString("The System Greeting WELCOME has not been recorded.  This will cause an "
                         "error when the system is answering calls.  Would you like to record it "
                         "now?"));
        QCOMPARE(boxes.last().icon, plat::MsgIcon::Exclamation);
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::YesNo);
        // Only items 13 and 20 differ from kConfig. The whole file is compared so that the quotes,
        // the blank padding of the two five-character items and the CR LF line ends are held fixed
        // too. The greeting was typed in small letters and is stored in capitals.
        QCOMPARE(pf.read("CONFIG.VOI"),
                 QByteArray("5,7,1\r\n"
                            "1,250,1,1\r\n"
                            "1,4,5,6\r\n"
                            "2,5\r\n"
                            "1,\"    9\",\"  123\",2\r\n"
                            "LANG,MSG,WELCOME\r\n"
                            "\"9\",1,\"*1\",0\r\n"));
        // Keys already in the file keep their place and value, and RETRIES is appended with the
        // default that the box was showing.
        QCOMPARE(pf.read("ML.CFG"),
                 QByteArray("[CALLORA]\r\nMAXFAXDOCS=12\r\nMULTILINGUAL=LANG\r\nRETRIES=3\r\n"));
        // An empty key map is one header line followed by thirteen identical lines, fourteen lines
        // in all.
        QByteArray keyMap = ",,0\r\n";
        for (int i = 0; i < 13; ++i)
            keyMap += "1,--------\r\n";
        QCOMPARE(pf.read("WELCOME.DAT"), keyMap);
        // After a successful save the memory must agree with the file, as the rest of the program
        // works from these globals.
        QCOMPARE(gSystemGreeting, QString("WELCOME"));
        QCOMPARE(gVoiceConfig.item(13), QString("5"));
        QCOMPARE(gVoiceConfig.item(20), QString("WELCOME"));
    }

    void existingKeyMapKept()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        pf.write("WELCOME.DAT", "its own key map");
        // With the recording in place Save has nothing to ask, so the box count of 0 below also
        // covers the recording check.
        pf.write("WELCOME.MSG", "recorded");
        frmDialFaxSetup w;
        typeInto(box(w, "txtSysGreeting"), "WELCOME");
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 0);
        // Save creates a key map only where there is none. Overwriting an existing one would lose
        // the keys set up for that greeting.
        QCOMPARE(pf.read("WELCOME.DAT"), QByteArray("its own key map"));
        QCOMPARE(gSystemGreeting, QString("WELCOME"));
    }

    void emptyGreetingStops()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        // Taken before the window is built, so that a file written by merely opening the window
        // would show up as well.
        const auto before = pf.files();
        frmDialFaxSetup w;
        bool busyUnderBox = false;
        // Runs while the box is up. A non-null override cursor at that moment would mean the busy
        // pointer is still showing while the user is asked to respond. The flag is checked after
        // the box count, so a false cannot come from a box that never appeared.
        boxes.onBox = [&](const ShownBox &) { busyUnderBox = QGuiApplication::overrideCursor(); };
        typeInto(box(w, "txtSysGreeting"), "");
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("System Greeting"));
        QCOMPARE(boxes.last().text,
                 QString("A filename MUST be entered for the System Greeting to continue."));
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        QVERIFY(!busyUnderBox);
        // The cursor has to be restored on this early way out too, since override cursors stack
        // and one left behind would stay for the whole application.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(w.isVisible());
        // The focus goes back to the box that has to be filled in.
        QVERIFY(box(w, "txtSysGreeting")->hasFocus());
        QCOMPARE(pf.files(), before); // no key map ".DAT", nothing written
        QCOMPARE(gSystemGreeting, QString("MAINMENU"));
    }

    // A Save stopped for a recording, then Cancel: memory and files are as
    // they were before the window opened.
    void cancelAfterStoppedSave()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        boxes.answer(plat::MsgYes);
        ModalDriver modal;
        QString recorded;
        // Starts at -1, a value the program does not use here, so a step that never ran cannot
        // pass for a real reading.
        int noExtensions = -1;
        // The globals are read while the Play/Record window is open, because that is when they
        // tell it which file to record.
        modal.then([&](QDialog &d) {
            recorded = gMessageFolder + "/" + gMessageFileName;
            noExtensions = gNoExtensionsButton;
            d.reject();
        });
        frmDialFaxSetup w;
        // Copied after the window is built: SetupFolder leaves the settings blank and the window
        // fills them from CONFIG.VOI. A copy taken earlier would not match even if Save changed
        // nothing.
        const VoiceConfig before = gVoiceConfig;
        const auto files = pf.files();
        typeInto(box(w, "txtMultiFilename"), "NEWMENU");
        typeInto(box(w, "txtMsgFileType"), "VOX");
        // With the type set to VOX the folder holds neither NEWMENU.VOX nor MAINMENU.VOX, yet a
        // single box is expected. The multilingual question comes up, and its Yes ends this save
        // before another is asked.
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Multilingual Messages"));
        QCOMPARE(boxes.last().text,
                 QString("Multilingual Messages is on.  The multilingual message NEWMENU has "
                         "not been recorded.  This will cause an error when the system is "
                         "answering calls.  Would you like to record it now?"));
        QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
        QCOMPARE(recorded, pf.path() + "/NEWMENU.VOX");
        // The multilingual prompt is opened with the flag at 1; the system greeting is opened with
        // 0, see promptsAndAdvancedOptions.
        QCOMPARE(noExtensions, 1);
        QVERIFY(w.isVisible());
        click(w, "cmdCancel");
        QVERIFY(!w.isVisible());
        // The typed NEWMENU and VOX must stay in the boxes until a save goes through. If they
        // reached memory earlier, Cancel would leave the program running with settings that are in
        // no file.
        QVERIFY(gVoiceConfig == before);
        QCOMPARE(gVoiceConfig.item(19), QString("MSG"));
        QCOMPARE(gVoiceConfig.item(18), QString("LANG"));
        QCOMPARE(pf.files(), files);
        gNoExtensionsButton = 0;
    }

    void multilingualOnWithoutName()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        frmDialFaxSetup w;
        // The window opens with multilingual ON because LANG is stored, so emptying the name makes
        // a contradiction that Save refuses. With multilingual OFF an empty name is accepted, as
        // the next test shows.
        typeInto(box(w, "txtMultiFilename"), "");
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Multilingual Messages Setup"));
        QCOMPARE(boxes.last().text,
                 QString("Multilingual Messages is on.  Please enter\na filename in the "
                         "Multilingual Filename box\nor turn off Multilingual Messages."));
        QVERIFY(box(w, "txtMultiFilename")->hasFocus());
        QCOMPARE(pf.read("CONFIG.VOI"), kConfig);
    }

    void multilingualOffKeepsName()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        {
            frmDialFaxSetup w;
            control<QPushButton>(w, "cmdToggleMulti")->click();
            QCOMPARE(control<QLabel>(w, "lblMultiStatus")->text(), QString("OFF"));
            click(w, "cmdSave");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(boxes.count(), 0);
        // OFF is stored as an empty item 18, so the line begins with a comma. The name itself
        // survives in the MULTILINGUAL key of ML.CFG, which lets the user turn it on again without
        // retyping.
        QVERIFY(pf.read("CONFIG.VOI").contains("\r\n,MSG,MAINMENU\r\n"));
        QCOMPARE(ReadConfigValue("MULTILINGUAL", kMlCfg), QString("LANG"));
        // A second window proves that the state is rebuilt from the files: OFF from the empty
        // item, LANG from ML.CFG.
        frmDialFaxSetup again;
        QCOMPARE(control<QLabel>(again, "lblMultiStatus")->text(), QString("OFF"));
        QCOMPARE(box(again, "txtMultiFilename")->text(), QString("LANG"));
        // An emptied box removes the key.
        typeInto(box(again, "txtMultiFilename"), "");
        click(again, "cmdSave");
        QVERIFY(!pf.read("ML.CFG").contains("MULTILINGUAL"));
    }

    void emptiedBoxesSaveDefaults()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        QByteArray config = kConfig;
        // The file is changed before the window reads it. The pattern includes the line end so
        // that only the ring line matches.
        config.replace("2,3\r\n", "2,0\r\n");
        pf.write("CONFIG.VOI", config);
        frmDialFaxSetup w;
        // A stored 0 is shown as it is; it becomes 2 only when saved.
        QCOMPARE(box(w, "txtRingsTillAns")->text(), QString("0"));
        for (const char *name : {"txtMsgFileType", "txtOptions0", "txtOptions1"})
            typeInto(box(w, name), "");
        // No recording questions: the prompts of type MSG exist.
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 0);
        // The default type is also put back into the box, so that the window shows what was saved.
        QCOMPARE(box(w, "txtMsgFileType")->text(), QString("MSG"));
        QVERIFY(pf.read("CONFIG.VOI").contains("\r\n2,2\r\n"));
        QVERIFY(pf.read("CONFIG.VOI").contains("\r\nLANG,MSG,MAINMENU\r\n"));
        // The default of 10 replaces the stored 12: an emptied box means the default and not the
        // previous value.
        QCOMPARE(ReadConfigValue("MAXFAXDOCS", kMlCfg), QString("10"));
        QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString("3"));
    }

    void typingRules()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        frmDialFaxSetup w;
        // The comma, !, # and * are kept and the X is dropped. The twenty characters up to the
        // second 6 fill the box, so the final 7 finds no room.
        typeInto(box(w, "txtLDPrefix"), "1234567890,!#*123456X7");
        QCOMPARE(box(w, "txtLDPrefix")->text(), QString("1234567890,!#*123456"));
        // Digits only here: the letter, the dash and the comma are dropped, leaving 41567.
        typeInto(box(w, "txtLocalAC"), "4a1-5,67");
        QCOMPARE(box(w, "txtLocalAC")->text(), QString("41567"));
        typeInto(box(w, "txtDialingSuffix"), "9,,1");
        // The x is dropped, then 1 and 2 fill the two places and the 3 is left out.
        typeInto(box(w, "txtOptions0"), "1x23");
        QCOMPARE(box(w, "txtOptions0")->text(), QString("12"));
        // Zero is not a ring count that can be typed, so only the 7 remains.
        typeInto(box(w, "txtRingsTillAns"), "0a7");
        QCOMPARE(box(w, "txtRingsTillAns")->text(), QString("7"));
        // Eight characters at most, and the case stays as typed. Save turns the name into
        // MAINMENU, which is recorded, so no question follows.
        typeInto(box(w, "txtSysGreeting"), "mainmenu123");
        QCOMPARE(box(w, "txtSysGreeting")->text(), QString("mainmenu"));
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 0);
        // The twenty-character prefix is longer than the five-character padding and is written in
        // full. The suffix "9,,1" contains commas and stays one item because it is quoted.
        QCOMPARE(pf.read("CONFIG.VOI"),
                 QByteArray("5,7,1\r\n"
                            "1,250,1,1\r\n"
                            "1,4,5,6\r\n"
                            "2,7\r\n"
                            "1,\"1234567890,!#*123456\",\"41567\",2\r\n"
                            "LANG,MSG,MAINMENU\r\n"
                            "\"9\",1,\"9,,1\",0\r\n"));
    }

    void badNamesRefused_data()
    {
        // The line with the names is written without quotes, so a comma in one would shift the
        // items after it: LANG,MSG,MAIN,1 reads as four items instead of three. A slash would lead
        // out of the program folder.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::newRow("comma in the greeting") << "txtSysGreeting"
                                               << "MAIN,1";
        QTest::newRow("slash in the greeting") << "txtSysGreeting"
                                               << "../X";
        QTest::newRow("a system file as greeting") << "txtSysGreeting"
                                                   << "com";
        QTest::newRow("comma in the menu") << "txtMultiFilename"
                                           << "A,B";
        QTest::newRow("quote in the type") << "txtMsgFileType"
                                           << "A\"";
    }
    void badNamesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        SetupFolder pf;
        // Makes the "com" row meaningful. An existing .DAT is normally taken as the greeting's key
        // map, so the refusal has to come from the name itself.
        pf.write("COM.DAT", "1,4\r\n");
        BoxRecorder boxes;
        const auto files = pf.files();
        // Building a window loads CONFIG.VOI into gVoiceConfig. The throwaway one here gives the
        // loaded settings to compare with, and is gone before the window under test is made.
        const VoiceConfig before = [] {
            frmDialFaxSetup probe;
            return gVoiceConfig;
        }();
        frmDialFaxSetup w;
        w.show();
        QLineEdit *b = box(w, name);
        b->setText(typed); // as a paste would, without leaving the box
        // setText does not pass through the key filter, so Save has to check the names itself.
        click(w, "cmdSave");
        QVERIFY(boxes.count() >= 1);
        QCOMPARE(boxes.last().title, QString("Bad Filename"));
        QVERIFY(w.isVisible());
        QCOMPARE(pf.files(), files);
        QVERIFY(gVoiceConfig == before);
        QCOMPARE(gSystemGreeting, QString("MAINMENU"));
    }

    void extensionsOfTheTypedMenu()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        ModalDriver modal;
        QString menu;
        modal.then([&](QDialog &d) {
            // The cast holds only because cmdMultiExt opens a frmMsgExts; the list of opened
            // windows is compared below.
            menu = static_cast<frmMsgExts &>(d).menuName();
            d.reject();
        });
        frmDialFaxSetup w;
        w.show();
        typeInto(box(w, "txtMultiFilename"), "");
        // With no name a box is shown and no window opens, so the queued step is still waiting for
        // the second click.
        click(w, "cmdMultiExt");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Multilingual Extensions"));
        QCOMPARE(boxes.last().text,
                 QString("A filename must be entered in\nMultilingual Filename box."));
        QVERIFY(modal.opened.isEmpty());
        typeInto(box(w, "txtMultiFilename"), "SPANISH");
        click(w, "cmdMultiExt");
        QCOMPARE(modal.opened, QStringList {"frmMsgExts"});
        QCOMPARE(menu, QString("SPANISH"));
        QCOMPARE(boxes.count(), 1);
        // The language chooser of the Play/Record window (a window of its
        // own) follows the box too while System Setup is open.
        QCOMPARE(MultilingualMenuName(nullptr), QString("SPANISH"));
        w.hide();
        // Once the window is hidden the name comes from the saved settings again, since SPANISH
        // was never saved.
        QCOMPARE(MultilingualMenuName(nullptr), QString("LANG"));
    }

    void promptsAndAdvancedOptions()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        ModalDriver modal;
        QStringList shown;
        // Steps are used up in the order they were queued: two for the Play/Record windows, which
        // note what they were given, then one for the advanced options.
        for (int i = 0; i < 2; ++i) {
            modal.then([&](QDialog &d) {
                shown << gMessageFileName + "/" + QString::number(gNoExtensionsButton);
                d.reject();
            });
        }
        modal.then([](QDialog &d) { d.reject(); });
        frmDialFaxSetup w;
        click(w, "cmdGreeting");
        gNoExtensionsButton = 0; // the Play/Record window's Exit does this
        click(w, "cmdMulti");
        gNoExtensionsButton = 0;
        click(w, "cmdAdvancedOpts");
        QCOMPARE(modal.opened, (QStringList {"frmPlayRecord", "frmPlayRecord", "frmAdvancedOpts"}));
        // Each entry is the file name and the flag as seen by the opened window. Both prompts
        // exist in the folder, so no box is expected.
        QCOMPARE(shown, (QStringList {"MAINMENU.MSG/0", "LANG.MSG/1"}));
        QCOMPARE(gMessageFolder, pf.path());
        QCOMPARE(boxes.count(), 0);
    }

    void failedWriteKeepsMemory()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        QFile::remove(pf.file("CONFIG.VOI"));
        // A folder with the name of the file makes both reading and writing it fail.
        QVERIFY(QDir(pf.path()).mkdir("CONFIG.VOI"));
        // Filled by hand because the window cannot load these from the blocked file.
        gVoiceConfig.item(20) = "MAINMENU";
        gVoiceConfig.item(19) = "MSG";
        gVoiceConfig.item(13) = "3";
        const VoiceConfig before = gVoiceConfig;
        frmDialFaxSetup w;
        w.show();
        // Changes the rings, so that a Save which updated memory before the write succeeded would
        // be caught by the comparison with the earlier copy.
        control<plat::SpinButton>(w, "spnRingsTillAns")->pressUp();
        typeInto(box(w, "txtSysGreeting"), "MAINMENU");
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Save System Setup"));
        QVERIFY(w.isVisible());
        // Rejected is also what an unfinished dialog reports, so this shows that Save did not
        // accept.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(gVoiceConfig == before);
        // CONFIG.VOI is written first, and its failure keeps ML.CFG from being touched.
        QCOMPARE(pf.read("ML.CFG"), kMlCfgFile);
    }

    // A write failing part-way, at each file Save writes: its box, the
    // window stays open, and what was not written stays as it was.
    void writeFaults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("configWritten");
        // The rows follow the order in which Save writes: key map, CONFIG.VOI, ML.CFG. Only a
        // failure at the last one leaves CONFIG.VOI already written.
        QTest::newRow("the new key map") << "WELCOME.DAT"
                                         << "Create Key Map" << false;
        QTest::newRow("CONFIG.VOI") << "CONFIG.VOI"
                                    << "Save System Setup" << false;
        QTest::newRow("ML.CFG after CONFIG.VOI") << "ML.CFG"
                                                 << "Save System Setup" << true;
    }
    void writeFaults()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(bool, configWritten);
        SetupFolder pf;
        pf.write("WELCOME.MSG", "recorded");
        BoxRecorder boxes;
        frmDialFaxSetup w;
        w.show();
        const VoiceConfig before = gVoiceConfig;
        typeInto(box(w, "txtSysGreeting"), "WELCOME");
        typeInto(box(w, "txtOptions1"), "7");
        {
            // The fault lasts for this block only, so the second Save further down runs without
            // it. It strikes at the rename, when the new contents have yet to take the place of
            // the old file.
            WriteFault fault(plat::WriteStep::Rename, file);
            click(w, "cmdSave");
        }
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, title);
        QVERIFY(w.isVisible());
        QCOMPARE(pf.read("ML.CFG"), kMlCfgFile);
        // A key map made before a later write failed stays in the folder; it is missing only when
        // it was itself the failing file.
        QCOMPARE(pf.exists("WELCOME.DAT"), file != "WELCOME.DAT");
        // Memory follows CONFIG.VOI: once that file is in place the globals have the new greeting,
        // even though ML.CFG failed after it.
        if (configWritten) {
            QVERIFY(pf.read("CONFIG.VOI").contains(",WELCOME\r\n"));
            QCOMPARE(gSystemGreeting, QString("WELCOME"));
            QCOMPARE(gVoiceConfig.item(20), QString("WELCOME"));
        } else {
            QCOMPARE(pf.read("CONFIG.VOI"), kConfig);
            QCOMPARE(gSystemGreeting, QString("MAINMENU"));
            QVERIFY(gVoiceConfig == before);
        }
        // Saved again with room, everything is written.
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QVERIFY(!w.isVisible());
        QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString("7"));
        QVERIFY(pf.read("CONFIG.VOI").contains(",WELCOME\r\n"));
    }

    // The main window's Setup menu and toolbar reach the real windows.
    void mainWindowOpensThem()
    {
        SetupFolder pf;
        BoxRecorder boxes;
        ModalDriver modal;
        // One step for each opening below: two toolbar buttons and three menu items. Each window
        // is closed at once so that the next can open.
        for (int i = 0; i < 5; ++i)
            modal.then([](QDialog &d) { d.reject(); });
        frmMainScreen main;
        control<QToolButton>(main, "cmdDialSetup")->click();
        control<QToolButton>(main, "cmdLogfile")->click();
        for (const char *item : {"mnuSystem", "mnuAdvancedOpts", "mnuCallLogging"})
            control<QAction>(main, item)->trigger();
        // The order of the names ties each button and menu item to its window; System Setup and
        // the log file window can both be reached in two ways.
        QCOMPARE(modal.opened,
                 (QStringList {"frmDialFaxSetup", "frmLogFile", "frmDialFaxSetup",
                               "frmAdvancedOpts", "frmLogFile"}));
        QCOMPARE(boxes.count(), 0);
    }

    void scriptServices()
    {
        // The groups are kept in a global, so it is cleared first to make PRICES the only entry,
        // and cleared again at the end to leave nothing for later code.
        ClearFunctionNames();
        gScriptFaxOnDemandGroups.add("PRICES");
        QCOMPARE(ScriptFaxOnDemandGroups(), QStringList {"PRICES"});
        ClearFunctionNames();
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSystemSetup)
#include "tst_systemsetup.moc"
