/*
 * Tests the Advanced Options window from what it shows to the bytes it leaves in ML.CFG, along
 * with the free functions that read, print, scale and step its numbers. The window tests share one
 * path: a ProgramFolder points gProgramDir at a temporary folder, ML.CFG is seeded where stored
 * values matter, a window reads it, controls are worked as a user would, and Save writes it back.
 * A BoxRecorder stands by so that message boxes are counted rather than waited on. The
 * fax-on-demand groups are process-wide state, so they are set again before every test.
 */
#include "console/core/advancedoptions.h"
#include "console/core/configfiles.h"
#include "console/core/frmadvancedopts.h"
#include "console/core/frmfaxoverride.h"
#include "console/core/openers.h"
#include "console/core/scriptservices.h"
#include "console/core/setupwindows.h"
#include "platform/spinbutton.h"
#include "tests/common/boxes.h"
#include "tests/common/controls.h"
#include "tests/common/programfolder.h"
#include "tests/common/widgets.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <limits>

namespace {
// Also used for txtFODOverride, which is a label in spite of its txt prefix, so box() would ask
// for the wrong type.
QString label(QWidget &w, const QString &name)
{
    return control<QLabel>(w, name)->text();
}
QLineEdit *box(QWidget &w, const QString &name)
{
    return control<QLineEdit>(w, name);
}
// Clicks the real button, so the window's own checks and file writing run. It reports nothing
// back: callers look at the file, the boxes or the window's result.
void save(QWidget &w)
{
    control<QToolButton>(w, "cmdSave")->click();
}
// The script's fax-on-demand groups as the window finds them.
void useGroups(const QStringList &groups)
{
    ScriptServices s;
    // The list is captured by value because the callback outlives this call, and with it the
    // caller's argument.
    s.faxOnDemandGroups = [groups] { return groups; };
    SetScriptServices(s);
}
} // namespace

// Qt Test runs the private slots in order of declaration, and pairs each slot named with _data as
// the row source of the slot without it.
class TestAdvancedOpts : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. freshFile opens the window by its name through OpenWindow, while
    // the other tests construct it directly.
    void initTestCase() { RegisterCoreSetupWindows(); }
    // Runs before each test function and each data row, so the groups set by overrideChosen cannot
    // reach a later test. A test that needs groups sets them itself after this.
    void init() { useGroups({}); }

    // The rule behind the rows: skip leading blanks, take an optional sign, then read digits and
    // one point until something else comes. Text that does not start with a number counts as 0 and
    // is no error.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("word") << "abc" << 0.0;
        QTest::newRow("whole") << "70" << 70.0;
        QTest::newRow("fraction") << "1.5" << 1.5;
        // The blanks are skipped and the x ends the reading, so the 4 after it is not joined on:
        // the result is 12, not 124.
        QTest::newRow("blanks, then trailing text") << "  12x4" << 12.0;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("leading plus") << "+5" << 5.0;
        QTest::newRow("leading minus") << "-5" << -5.0;
        QTest::newRow("blanks before the sign") << "  -2.5" << -2.5;
        QTest::newRow("sign alone") << "-" << 0.0;
        // These are Arabic-Indic digits, which QChar::isDigit() accepts. A reader built on that
        // test would take them for digits, whereas here only 0 to 9 count.
        QTest::newRow("other digits are no number") << "\u0663\u0664" << 0.0;
        QTest::newRow("other digits end it") << "12\u0663" << 12.0;
        // C's strtod turns "inf" and "nan" into special values. Here they are plain words, so no
        // infinity can get from a text box into a sum.
        QTest::newRow("inf") << "inf" << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("more than six digits") << "1234567.25" << 1234567.25;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        // QCOMPARE compares doubles with a small relative tolerance, but that tolerance shrinks to
        // nothing at 0, so the rows expecting 0 need exactly 0.
        QCOMPARE(OptionNumber(text), number);
    }

    void numberTexts()
    {
        QCOMPARE(OptionNumberText(90), QString("90"));
        QCOMPARE(OptionNumberText(1.5), QString("1.5"));
        QCOMPARE(OptionNumberText(0), QString("0"));
        QCOMPARE(OptionNumberText(5940), QString("5940"));
        // Large numbers are written out in plain digits, as an exponent would not survive the way
        // back: OptionNumber stops reading at the e.
        QCOMPARE(OptionNumberText(1e17), QString("100000000000000000"));
        // Formatting to six significant digits would give 1.23457e+06 here and lose the last
        // digit.
        QCOMPARE(OptionNumberText(1234567), QString("1234567"));
        QCOMPARE(OptionNumberText(1234567.25), QString("1234567.25"));
        // Negative zero compares equal to 0 but would print with a sign if formatted directly, and
        // values that are not finite have no digits to print. Both come out as a plain 0.
        QCOMPARE(OptionNumberText(-0.0), QString("0"));
        QCOMPARE(OptionNumberText(std::numeric_limits<double>::infinity()), QString("0"));
        QCOMPARE(OptionNumberText(std::numeric_limits<double>::quiet_NaN()), QString("0"));
        QCOMPARE(ScaledNumberText("-0", 60), QString("0"));
        // No exponent is read: "1e308" is 1.
        QCOMPARE(ScaledNumberText("1e308", 60), QString("60"));
        // 31 seconds shown in minutes multiply back without noise.
        QCOMPARE(ScaledNumberText("0.5166666666666667", 60), QString("31"));
        QCOMPARE(ScaledNumberText("1.5", 60), QString("90"));
        // Seconds shown in minutes and multiplied back come back whole.
        for (int seconds = 0; seconds <= 20000; ++seconds) {
            // Most sixtieths have no exact decimal or binary form, so the text must carry enough
            // digits and the product must be tidied. For 31 seconds, a text cut to 0.517 would
            // come back as 31.02 instead of 31.
            const QString minutes = OptionNumberText(seconds / 60.0);
            QCOMPARE(ScaledNumberText(minutes, 60), QString::number(seconds));
            // The same round trip for values kept in tenths, as STIME is: 25 is shown as 2.5 and
            // must return as 25.
            const QString tenths = OptionNumberText(seconds / 10.0);
            QCOMPARE(ScaledNumberText(tenths, 10), QString::number(seconds));
        }
    }

    // Each row gives the rule to use, the text in the box, the direction of the press and the text
    // expected afterwards.
    void spins_data()
    {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("minutes up") << "fax"
                                    << "10" << true << "11";
        QTest::newRow("minutes stop at 20") << "fax"
                                            << "20" << true << "20";
        QTest::newRow("minutes stop at 1") << "fax"
                                           << "1" << false << "1";
        // The step is a whole minute and the fraction is kept, so 1.5 goes to 2.5 and not to the
        // next whole number.
        QTest::newRow("minutes fraction") << "fax"
                                          << "1.5" << true << "2.5";
        // An empty box counts as 0 and goes up by one step to 10. The lower stop of 30 holds for
        // the down press and does not lift this result.
        QTest::newRow("beep from empty") << "beep"
                                         << "" << true << "10";
        // A press from between two tens lands on a ten: 35 goes up to 40, not 45, and the next row
        // takes it down to 30, not 25.
        QTest::newRow("beep up 35") << "beep"
                                    << "35" << true << "40";
        QTest::newRow("beep down 35") << "beep"
                                      << "35" << false << "30";
        QTest::newRow("beep up 590") << "beep"
                                     << "590" << true << "600";
        QTest::newRow("beep stops at 600") << "beep"
                                           << "600" << true << "600";
        QTest::newRow("beep down 40") << "beep"
                                      << "40" << false << "30";
        QTest::newRow("beep not below 31") << "beep"
                                           << "30" << false << "30";
        // A full step down would give 21, so the result is held at 30.
        QTest::newRow("beep down 31") << "beep"
                                      << "31" << false << "30";
        QTest::newRow("duration up") << "duration"
                                     << "2.5" << true << "3.5";
        QTest::newRow("duration stops at 99") << "duration"
                                              << "99" << true << "99";
        QTest::newRow("duration stops at 1") << "duration"
                                             << "1" << false << "1";
        // The lower stop looks at the value before the step, not at the result. A box at 1 stays
        // there, but 1.5 is still above 1 and so may go down to 0.5.
        QTest::newRow("duration down to a fraction") << "duration"
                                                     << "1.5" << false << "0.5";
        QTest::newRow("beep rounds up before the step") << "beep"
                                                        << "34.6" << true << "40";
        QTest::newRow("beep rounds down before the step") << "beep"
                                                          << "34.4" << false << "30";
        // The value is rounded to a whole number before the step: 39.6 becomes 40 and then goes up
        // to 50. Cutting off the fraction would start from 39 and end at 40.
        QTest::newRow("beep rounded to a multiple of 10") << "beep"
                                                          << "39.6" << true << "50";
        QTest::newRow("level from empty") << "level"
                                          << "" << true << "1";
        QTest::newRow("level stops at 3") << "level"
                                          << "3" << true << "3";
        QTest::newRow("level stops at 1") << "level"
                                          << "1" << false << "1";
    }
    void spins()
    {
        QFETCH(QString, spin);
        QFETCH(QString, box);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        // All four rules share one signature, text and direction in and new text out. The last one
        // is also the fallback, so a misspelt name in a row would quietly be tested against
        // SpinSilenceLevel.
        QString (*rule)(const QString &, bool) = spin == "fax" ? SpinFaxMinutes
            : spin == "beep"                                   ? SpinConfBeep
            : spin == "duration"                               ? SpinSilenceDuration
                                                               : SpinSilenceLevel;
        QCOMPARE(rule(box, up), expected);
    }

    // A fresh ML.CFG shows the defaults; saving it at once writes the seven
    // keys that have no "absent" form and leaves the other keys alone.
    void freshFile()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        // RETRIES does not belong to this window. It is here to show that Save keeps lines it does
        // not own.
        pf.write("ML.CFG", "[CALLORA]\r\nRETRIES=3\r\n");
        ModalDriver modal;
        // The steps are queued before the window opens, because a modal window holds up the caller
        // until it closes. The save at the end is what closes it and lets OpenWindow return.
        modal.then([](QDialog &w) {
            QCOMPARE(w.windowTitle(), QString("Advanced Options"));
            QCOMPARE(label(w, "lblTollSaverOnOff"), QString("OFF"));
            // Verification is the one switch that is on when its key is absent, which is why the
            // file below gains UENTERED=1 while the other switches are 0 or left out.
            QCOMPARE(label(w, "lblVerificationStatus"), QString("ON"));
            QCOMPARE(label(w, "lblDialModeStatus"), QString("TONE"));
            QCOMPARE(label(w, "lblPagerPulseStatus"), QString("OFF"));
            QCOMPARE(label(w, "lblSDetection"), QString("OFF"));
            QCOMPARE(box(w, "txtSTime")->text(), QString("0"));
            QCOMPARE(box(w, "txtSLevel")->text(), QString("0"));
            QCOMPARE(box(w, "txtOptions0")->text(), QString("10"));
            QCOMPARE(box(w, "txtOptions1")->text(), QString("10"));
            QCOMPARE(box(w, "txtOptions2")->text(), QString("30"));
            QCOMPARE(box(w, "txtCFCode")->text(), QString(""));
            QCOMPARE(label(w, "txtFODOverride"), QString("NONE"));
            save(w);
        });
        QVERIFY(OpenWindow("frmAdvancedOpts", nullptr));
        QCOMPARE(modal.opened, QStringList {"frmAdvancedOpts"});
        QCOMPARE(boxes.count(), 0);
        // Comparing whole bytes also checks key order and line ends. The time-outs are shown in
        // minutes and stored in seconds, so 10 becomes 600, while the beep is stored as shown.
        QCOMPARE(pf.read("ML.CFG"),
                 QByteArray("[CALLORA]\r\nRETRIES=3\r\nUENTERED=1\r\nFAXRECTIME=600\r\n"
                            "FAXSENDTIME=600\r\nCONFBEEP=30\r\nSDETECTION=0\r\nSLEVEL=0\r\n"
                            "STIME=0\r\n"));
    }

    // Stored seconds and tenths are shown divided and saved back whole, also
    // over many Saves.
    void storedValuesSurviveSaves()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        // UENTERED and SDETECTION stand near the end here, not where a new file would have them,
        // so equal bytes after saving show that keys are rewritten in place. The 70 seconds make
        // 1.1666... minutes, the hard case for the round trip.
        const QByteArray file = "[CALLORA]\r\nFAXRECTIME=90\r\nFAXSENDTIME=70\r\nSTIME=25\r\n"
                                "SLEVEL=2\r\nCONFBEEP=45\r\nCALL_XFER_CODE=*72\r\n"
                                "FAXOVERRIDE=PRICES\r\nUENTERED=1\r\nSDETECTION=1\r\n";
        pf.write("ML.CFG", file);
        {
            frmAdvancedOpts w;
            QCOMPARE(box(w, "txtOptions0")->text(), QString("1.5"));
            QCOMPARE(box(w, "txtSTime")->text(), QString("2.5"));
            QCOMPARE(box(w, "txtSLevel")->text(), QString("2"));
            QCOMPARE(box(w, "txtOptions2")->text(), QString("45"));
            QCOMPARE(box(w, "txtCFCode")->text(), QString("*72"));
            QCOMPARE(label(w, "txtFODOverride"), QString("PRICES"));
            QCOMPARE(label(w, "lblSDetection"), QString("ON"));
        }
        // Each pass opens a new window on the file the last one saved, so even a small rounding
        // error would add up and show in the comparison below.
        for (int i = 0; i < 5; ++i) {
            frmAdvancedOpts w;
            save(w);
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(pf.read("ML.CFG"), file);

        frmAdvancedOpts w;
        // The step is made on the shown seconds and not on the stored tenths: 2.5 goes to 3.5,
        // which is stored as 35. Adding 1 to the stored value would give 26.
        control<plat::SpinButton>(w, "Spin2")->pressUp();
        QCOMPARE(box(w, "txtSTime")->text(), QString("3.5"));
        save(w);
        QCOMPARE(ReadConfigValue("STIME", kMlCfg), QString("35"));
    }

    void togglesAreWrittenOnSave()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        frmAdvancedOpts w;
        // No ML.CFG exists yet, so the window starts from its defaults and one click turns every
        // switch to its other state: verification goes off and the other four leave their default.
        for (const char *b :
             {"cmdToggleTS", "cmdToggleVerification", "cmdToggleDialMode", "cmdTogglePPD", "cmdSD"})
            control<QPushButton>(w, b)->click();
        QCOMPARE(label(w, "lblDialModeStatus"), QString("PULSE"));
        QCOMPARE(label(w, "lblVerificationStatus"), QString("OFF"));
        QVERIFY(!pf.exists("ML.CFG")); // nothing before Save
        save(w);
        QCOMPARE(ReadConfigValue("TOLLSAVER", kMlCfg), QString("1"));
        QCOMPARE(ReadConfigValue("PAGERPULSE", kMlCfg), QString("1"));
        QCOMPARE(ReadConfigValue("UENTERED", kMlCfg), QString("0"));
        QCOMPARE(ReadConfigValue("PULSEDIAL", kMlCfg), QString("1"));
        QCOMPARE(ReadConfigValue("SDETECTION", kMlCfg), QString("1"));
        // The twelve keys go in their order, the empty ones left out.
        QCOMPARE(pf.read("ML.CFG"),
                 QByteArray("[CALLORA]\r\nTOLLSAVER=1\r\nPAGERPULSE=1\r\nUENTERED=0\r\n"
                            "PULSEDIAL=1\r\nFAXRECTIME=600\r\nFAXSENDTIME=600\r\nCONFBEEP=30\r\n"
                            "SDETECTION=1\r\nSLEVEL=0\r\nSTIME=0\r\n"));

        // A second window reads the saved file, which shows that the stored values bring back the
        // same switches and not just that they were written.
        frmAdvancedOpts again;
        QCOMPARE(label(again, "lblTollSaverOnOff"), QString("ON"));
        QCOMPARE(label(again, "lblVerificationStatus"), QString("OFF"));
        // Just the switches whose off state is an absent key are turned back. Verification and
        // silence detection store a 0 instead.
        for (const char *b : {"cmdToggleTS", "cmdToggleDialMode", "cmdTogglePPD"})
            control<QPushButton>(again, b)->click();
        save(again);
        // Off and tone remove their keys.
        const QByteArray bytes = pf.read("ML.CFG");
        QVERIFY(!bytes.contains("TOLLSAVER"));
        QVERIFY(!bytes.contains("PAGERPULSE"));
        QVERIFY(!bytes.contains("PULSEDIAL"));
        QCOMPARE(boxes.count(), 0);
    }

    // What a stored switch shows, and what Save makes of it untouched.
    void storedSwitches_data()
    {
        // The columns are the line put in the file, the label to look at, its expected text, the
        // key and its value after Save. An empty last column means that the key must be gone.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("saved");
        QTest::newRow("TOLLSAVER=0") << QByteArray("TOLLSAVER=0") << "lblTollSaverOnOff"
                                     << "OFF"
                                     << "TOLLSAVER"
                                     << "";
        QTest::newRow("TOLLSAVER=1") << QByteArray("TOLLSAVER=1") << "lblTollSaverOnOff"
                                     << "ON"
                                     << "TOLLSAVER"
                                     << "1";
        // A 2 counts as on here but as off for SDETECTION below, so the switches do not share one
        // rule for values other than 0 and 1. Save stores what was shown, as a plain 1 or 0.
        QTest::newRow("UENTERED=2") << QByteArray("UENTERED=2") << "lblVerificationStatus"
                                    << "ON"
                                    << "UENTERED"
                                    << "1";
        // Text that is not a number counts as tone. Tone is stored by having no key, so saving
        // untouched drops the line.
        QTest::newRow("PULSEDIAL=yes") << QByteArray("PULSEDIAL=yes") << "lblDialModeStatus"
                                       << "TONE"
                                       << "PULSEDIAL"
                                       << "";
        QTest::newRow("SDETECTION=2") << QByteArray("SDETECTION=2") << "lblSDetection"
                                      << "OFF"
                                      << "SDETECTION"
                                      << "0";
    }
    void storedSwitches()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, status);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QFETCH(QString, saved);
        ProgramFolder pf;
        BoxRecorder boxes;
        pf.write("ML.CFG", "[CALLORA]\r\n" + line + "\r\n");
        frmAdvancedOpts w;
        QCOMPARE(label(w, status), shown);
        save(w);
        QCOMPARE(ReadConfigValue(key, kMlCfg), saved);
        // ReadConfigValue gives an empty text for an absent key, so it cannot tell that from a key
        // left with no value. Looking for the name and equals sign in the raw bytes can.
        QCOMPARE(pf.read("ML.CFG").contains(key.toLatin1() + "="), !saved.isEmpty());
        QCOMPARE(boxes.count(), 0);
    }

    void typedValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // The stop at 20 binds the spin button and not the keyboard: a typed 99 is kept and stored
        // as 99 times 60, or 5940 seconds.
        QTest::newRow("fax time-out beyond the spin") << "txtOptions0"
                                                      << "99"
                                                      << "FAXRECTIME"
                                                      << "5940";
        QTest::newRow("emptied fax time-out") << "txtOptions1"
                                              << ""
                                              << "FAXSENDTIME"
                                              << "600";
        // A time-out of 0 is treated like an empty box, and both are stored as the default of 10
        // minutes.
        QTest::newRow("fax time-out of 0") << "txtOptions0"
                                           << "0"
                                           << "FAXRECTIME"
                                           << "600";
        QTest::newRow("beep beyond the spin") << "txtOptions2"
                                              << "999"
                                              << "CONFBEEP"
                                              << "999";
        QTest::newRow("emptied beep") << "txtOptions2"
                                      << ""
                                      << "CONFBEEP"
                                      << "30";
        // The box filters single characters and does not check the number they make, so two
        // allowed digits give 33, well past the spin's stop at 3.
        QTest::newRow("sensitivity 33") << "txtSLevel"
                                        << "33"
                                        << "SLEVEL"
                                        << "33";
        // The 4 and the a are dropped while typing, and the 2 is left to be stored.
        QTest::newRow("sensitivity takes 1 to 3 only") << "txtSLevel"
                                                       << "4a2"
                                                       << "SLEVEL"
                                                       << "2";
        // The x is dropped without using up a place, then 1 and 2 fill the box and the rest is
        // ignored: 12 minutes, or 720 seconds.
        QTest::newRow("minutes take two digits") << "txtOptions0"
                                                 << "1x234"
                                                 << "FAXRECTIME"
                                                 << "720";
        QTest::newRow("forwarding code") << "txtCFCode"
                                         << "*72,9#"
                                         << "CALL_XFER_CODE"
                                         << "*72,9#";
        QTest::newRow("forwarding code of 15") << "txtCFCode"
                                               << "1234567890123456"
                                               << "CALL_XFER_CODE"
                                               << "123456789012345";
        // Both characters exist in the file's single-byte set, so they must come back unchanged.
        // characterOutsideTheFileRefused covers one that does not.
        QTest::newRow("forwarding code in the file's character set") << "txtCFCode"
                                                                     << "*7\u00e9\u20ac2"
                                                                     << "CALL_XFER_CODE"
                                                                     << "*7\u00e9\u20ac2";
        QTest::newRow("emptied forwarding code") << "txtCFCode"
                                                 << ""
                                                 << "CALL_XFER_CODE"
                                                 << "";
    }
    void typedValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        ProgramFolder pf;
        BoxRecorder boxes;
        // The stored code gives the row with the emptied code something to remove. Without it that
        // row would pass even if Save ignored the box.
        pf.write("ML.CFG", "[CALLORA]\r\nCALL_XFER_CODE=*9\r\n");
        frmAdvancedOpts w;
        // The typed text has to replace what the box shows. The code box already holds *9, and its
        // rows expect the new code alone.
        typeInto(box(w, name), typed);
        save(w);
        QCOMPARE(ReadConfigValue(key, kMlCfg), stored);
        QCOMPARE(boxes.count(), 0);
    }

    void overrideWithoutFaxOnDemand()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        pf.write("ML.CFG", "[CALLORA]\r\nFAXOVERRIDE=OLDGROUP\r\n");
        {
            // Without the click a stored override is saved again unchanged.
            frmAdvancedOpts w;
            save(w);
            QCOMPARE(ReadConfigValue("FAXOVERRIDE", kMlCfg), QString("OLDGROUP"));
        }
        frmAdvancedOpts w;
        // With no groups set by init(), the click brings up a message instead of the list and puts
        // NONE in place of OLDGROUP. The file still holds the old name until the save below.
        control<QToolButton>(w, "cmdFunction5")->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Fax Override"));
        QCOMPARE(boxes.last().text,
                 QString("There is not a FAX ON DEMAND function\nin the present script"));
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        QCOMPARE(label(w, "txtFODOverride"), QString("NONE"));
        save(w);
        QVERIFY(!pf.read("ML.CFG").contains("FAXOVERRIDE"));
    }

    void overrideChosen()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        // The names are given out of order so that the sorting checked below is visible.
        useGroups({"PRICES", "CATALOG", "MENUS"});
        frmAdvancedOpts w;
        // The queued steps are used up in order, one for each dialog opened, so they must match
        // the four clicks further down: cancel, choose by Save, choose by double-click, close.
        ModalDriver modal;
        // Cancel leaves the override as it was.
        modal.then([](QDialog &d) { control<QToolButton>(d, "cmdCancel")->click(); });
        // The list is sorted under NONE, which is selected; Save takes the line.
        modal.then([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("Fax Override"));
            auto *list = control<QListWidget>(d, "lstFaxOverride");
            QCOMPARE(listLines(list), (QStringList {"NONE", "CATALOG", "MENUS", "PRICES"}));
            QCOMPARE(list->currentRow(), 0);
            list->setCurrentRow(1);
            control<QToolButton>(d, "cmdSave")->click();
        });
        // A double-click on a line chooses it too.
        modal.then([](QDialog &d) {
            auto *list = control<QListWidget>(d, "lstFaxOverride");
            // Row 3 is PRICES. The signal is emitted directly rather than through mouse events,
            // and the window handles it before the call returns, so its result can be checked on
            // the next line.
            emit list->itemDoubleClicked(list->item(3));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        // The close box acts as Cancel.
        modal.then([](QDialog &d) { d.close(); });
        auto *choose = control<QToolButton>(w, "cmdFunction5");
        choose->click();
        QCOMPARE(label(w, "txtFODOverride"), QString("NONE"));
        choose->click();
        QCOMPARE(label(w, "txtFODOverride"), QString("CATALOG"));
        QVERIFY(!pf.exists("ML.CFG")); // the choice waits for Save
        choose->click();
        QCOMPARE(label(w, "txtFODOverride"), QString("PRICES"));
        // Closing must keep the earlier choice of PRICES, not fall back to NONE, although NONE is
        // what the test started from.
        choose->click();
        QCOMPARE(label(w, "txtFODOverride"), QString("PRICES"));
        // Four dialogs for four clicks: none was skipped and none opened twice.
        QCOMPARE(modal.opened.size(), 4);
        QCOMPARE(boxes.count(), 0);
        save(w);
        QCOMPARE(ReadConfigValue("FAXOVERRIDE", kMlCfg), QString("PRICES"));
    }

    void failedSaveKeepsWindowOpen()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        // A folder where the file should be: nothing can be written there.
        QVERIFY(QDir(pf.path()).mkdir("ML.CFG"));
        frmAdvancedOpts w;
        // The window must be shown first, since isVisible() is false for one that was never shown
        // and the check after the save would prove nothing.
        w.show();
        save(w);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Save Advanced Options"));
        QVERIFY(w.isVisible());
        // Rejected is also the result a dialog starts with, so this shows that the failed save did
        // not accept the window.
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // ML.CFG is single-byte: a character it cannot hold is refused with a
    // box, never written as "?", and the window stays open.
    void characterOutsideTheFileRefused()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        const QByteArray before("[CALLORA]\r\nCALL_XFER_CODE=*9\r\n");
        pf.write("ML.CFG", before);
        frmAdvancedOpts w;
        w.show();
        typeInto(box(w, "txtCFCode"), "*7\u00e9\u65e52");
        save(w);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Save Advanced Options"));
        // The message must name both the character and the key, so that the user can tell which
        // box to correct.
        QVERIFY(boxes.last().text.contains("\u65e5"));
        QVERIFY(boxes.last().text.contains("CALL_XFER_CODE"));
        QVERIFY(w.isVisible());
        // Equal bytes mean that nothing at all was written. A save that left out just the bad
        // value would still have added keys such as UENTERED and FAXRECTIME.
        QCOMPARE(pf.read("ML.CFG"), before);
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because a class with Q_OBJECT that is declared in a .cpp file needs its generated code
// compiled in the same place, after the class itself.
QTEST_MAIN(TestAdvancedOpts)
#include "tst_advancedopts.moc"
