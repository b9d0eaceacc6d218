/*
 * Tests the two voice settings dialogs, Play Options and Record Options, together with the plain
 * rules that step, clamp and convert their values. The first slots call the rule functions
 * directly; the later ones build a dialog, drive its controls by object name and compare both
 * gVoiceConfig and the bytes of CONFIG.VOI. Data runs from file to gVoiceConfig to the boxes, and
 * on Save back through gVoiceConfig to the file. gVoiceConfig is global, so it is reset before
 * each test. The dialogs differ in one point that shapes many tests: Play Options reads the file
 * again when built, while Record Options shows what memory already holds.
 */
#include "console/core/frmplayoptions.h"
#include "console/core/frmrecordoptions.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/core/optionrules.h"
#include "console/core/setupwindows.h"
#include "console/core/voicefiles.h"
#include "platform/spinbutton.h"
#include "tests/common/boxes.h"
#include "tests/common/programfolder.h"
#include "tests/common/writefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// QTest::addColumn and QFETCH carry values through Qt's meta type system, so the optional step has
// to be declared to it. The macro must stand outside any namespace and before the first use of the
// type.
Q_DECLARE_METATYPE(std::optional<plat::WriteStep>)

namespace {
// Items are numbered straight through the lines: 1 to 3 on the first, 4 to 7 on the second, 8 to
// 11 on the third, and 12 opens the fourth. Record Options edits items 1 to 5 and Play Options
// items 8 to 12, so a save from one window must bring the other's items back unchanged. The quoted
// numbers on the fifth line are padded to five characters, which is why an empty one is written as
// five blanks.
const QByteArray kConfig = "5,7,1\r\n"
                           "1,250,1,1\r\n"
                           "1,4,5,6\r\n"
                           "2,3\r\n"
                           "1,\"    9\",\"  123\",2\r\n"
                           "MENU,MSG,GREET\r\n"
                           "\"9\",1,\"*1\",0\r\n";

// Looks the control up by type and object name anywhere below w. A missing name ends the whole
// test program through qFatal, so callers may use the pointer without a null check; it stays owned
// by its window.
template<class T> T *child(QWidget &w, const QString &name)
{
    T *c = w.findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}
QLineEdit *box(QWidget &w, const QString &name)
{
    return child<QLineEdit>(w, name);
}
plat::SpinButton *spin(QWidget &w, const QString &name)
{
    return child<plat::SpinButton>(w, name);
}
// click() fires the button from code and does not move the focus. A box being edited therefore
// keeps the focus while Save runs, and its leave rule is not triggered by the click.
void click(QWidget &w, const QString &name)
{
    child<QToolButton>(w, name)->click();
}
// Typing goes to the box that has the focus, as on the desktop.
void focus(QWidget *w)
{
    // The order matters: a widget can only hold the keyboard focus once its top window is shown
    // and active, so activation is waited for before setFocus. A QVERIFY that fails here records
    // the failure but returns only from this helper, not from the test that called it.
    QWidget *top = w->window();
    top->show();
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    w->setFocus();
    QVERIFY(w->hasFocus());
}
void paste(QLineEdit *b, const QString &text)
{
    // Goes through the real clipboard and QLineEdit::paste, so the text meets the same input
    // filter as a user's paste, which setText would bypass. Whatever the clipboard held before is
    // replaced.
    QApplication::clipboard()->setText(text);
    b->paste();
}
} // namespace

// Qt Test runs each private slot as a test, except the reserved names initTestCase and init and
// the slots ending in _data, which supply the rows for the slot of the same name without that
// ending. Renaming one of a pair means renaming both.
class TestPlayRecordOptions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of all tests. The save and cancel tests further down open their dialogs by
    // name through OpenWindow rather than constructing them.
    void initTestCase() { RegisterCoreSetupWindows(); }
    // Runs before every test and before every data row, so items set by one row cannot leak into
    // the next. A test that writes no file and sets no item starts with all items empty.
    void init() { gVoiceConfig = VoiceConfig(); }

    // Up adds one only below 11 and down subtracts one only above 1. A value already past the top
    // is left alone on the way up (12 stays 12) but still steps down (99 gives 98). Empty counts
    // as 0 going up, giving 1, and stays empty going down.
    void spinVolume_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << "5" << true << "6";
        QTest::newRow("up to 10") << "9" << true << "10";
        QTest::newRow("up to 11") << "10" << true << "11";
        QTest::newRow("11 stays") << "11" << true << "11";
        QTest::newRow("above 11 is not clamped") << "12" << true << "12";
        QTest::newRow("empty up") << "" << true << "1";
        QTest::newRow("down") << "5" << false << "4";
        QTest::newRow("1 stays") << "1" << false << "1";
        QTest::newRow("empty down") << "" << false << "";
        QTest::newRow("above 11 down") << "99" << false << "98";
    }
    void spinVolume()
    {
        QFETCH(QString, box);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        QCOMPARE(SpinVolume(box, up), expected);
    }

    // The letters form the scale L, M, H, and a step past either end changes nothing. Text that is
    // not exactly one of the three, such as an empty box or HM, comes back as it was.
    void spinModemSpeaker_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("L up") << "L" << true << "M";
        QTest::newRow("M up") << "M" << true << "H";
        QTest::newRow("H up") << "H" << true << "H";
        QTest::newRow("H down") << "H" << false << "M";
        QTest::newRow("M down") << "M" << false << "L";
        QTest::newRow("L down") << "L" << false << "L";
        QTest::newRow("empty up") << "" << true << "";
        QTest::newRow("several letters") << "HM" << false << "HM";
    }
    void spinModemSpeaker()
    {
        QFETCH(QString, box);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        QCOMPARE(SpinModemSpeaker(box, up), expected);
    }

    // Steps go to the next multiple of ten rather than by a fixed ten: 35 goes down to 30, and
    // both 30 and 31 go up to 40. The floor for stepping is 10 and the ceiling 999, so 990 and 995
    // both go up to 999. Values already outside that range, such as 5 going down or 9999 going up,
    // are returned untouched.
    void spinMaxMessageLength()
    {
        QString v = "35";
        const QStringList down = {"30", "20", "10", "10"};
        for (const QString &e : down) {
            v = SpinMaxMessageLength(v, false);
            QCOMPARE(v, e);
        }
        QCOMPARE(SpinMaxMessageLength("995", true), QString("999"));
        QCOMPARE(SpinMaxMessageLength("990", true), QString("999"));
        QCOMPARE(SpinMaxMessageLength("989", true), QString("990"));
        QCOMPARE(SpinMaxMessageLength("999", true), QString("999"));
        QCOMPARE(SpinMaxMessageLength("30", true), QString("40"));
        QCOMPARE(SpinMaxMessageLength("31", true), QString("40"));
        QCOMPARE(SpinMaxMessageLength("", true), QString("10"));
        QCOMPARE(SpinMaxMessageLength("5", false), QString("5"));
        QCOMPARE(SpinMaxMessageLength("9999", true), QString("9999"));
    }

    // These are the conversions between box text and stored item. Leaving a volume box cuts
    // anything above 11 to 11, and an empty volume is saved as 6. The speaker letters L, M, H are
    // stored as 1, 2, 3; empty is stored as 2, and unknown text keeps the old item given as the
    // second argument. The message length is stored at ten times the box value, so 35 becomes 350,
    // and an empty box is stored as 300.
    void itemRules()
    {
        QCOMPARE(LeftVolumeBox("12"), QString("11"));
        QCOMPARE(LeftVolumeBox("99"), QString("11"));
        QCOMPARE(LeftVolumeBox("11"), QString("11"));
        QCOMPARE(LeftVolumeBox(""), QString(""));
        QCOMPARE(SavedVolume(""), QString("6"));
        QCOMPARE(SavedVolume("10"), QString("10"));
        QCOMPARE(ModemSpeakerLetter("1"), QString("L"));
        QCOMPARE(ModemSpeakerLetter("3"), QString("H"));
        QCOMPARE(ModemSpeakerLetter("4"), QString(""));
        QCOMPARE(ModemSpeakerItem("", "3"), QString("2"));
        QCOMPARE(ModemSpeakerItem("H", "1"), QString("3"));
        QCOMPARE(ModemSpeakerItem("HM", "1"), QString("1"));
        QCOMPARE(MaxMessageLengthBox("300"), QString("30"));
        QCOMPARE(MaxMessageLengthBox(""), QString(""));
        QCOMPARE(MaxMessageLengthItem("35"), QString("350"));
        QCOMPARE(MaxMessageLengthItem(""), QString("300"));
    }

    void playOptionsLoadsFromFile()
    {
        ProgramFolder folder;
        folder.write("CONFIG.VOI", kConfig);
        gVoiceConfig.item(9) = "3"; // the file wins: the window reads it again
        frmPlayOptions w;
        QCOMPARE(w.windowTitle(), QString("Play Options"));
        QCOMPARE(box(w, "lblVolume0")->text(), QString("4"));
        QCOMPARE(box(w, "lblVolume1")->text(), QString("5"));
        QCOMPARE(box(w, "lblVolume2")->text(), QString("6"));
        QCOMPARE(box(w, "lblModemSpkVolume")->text(), QString("M"));
        QVERIFY(child<QRadioButton>(w, "optPlayDevice1")->isChecked());
        QCOMPARE(gVoiceConfig.item(9), QString("4"));
    }

    void playOptionsSaveWritesExactFile()
    {
        ProgramFolder folder;
        BoxRecorder boxes;
        folder.write("CONFIG.VOI", kConfig);
        ModalDriver modal;
        // The steps are handed over before OpenWindow is called and run against the dialog it
        // opens. Each step aims at a different rule: six presses take 4 to 10, a cleared box is
        // saved as 6, a typed 9 is saved while its box still has the focus, and M steps up to H,
        // stored as 3.
        modal.then([](QDialog &w) {
            for (int i = 0; i < 6; ++i)
                spin(w, "spnVolume0")->pressUp();
            QCOMPARE(box(w, "lblVolume0")->text(), QString("10"));
            box(w, "lblVolume1")->clear();
            auto *local = box(w, "lblVolume2");
            focus(local);
            local->clear();
            QTest::keyClicks(local, "9");
            spin(w, "spnModemSpkVolume")->pressUp();
            QCOMPARE(box(w, "lblModemSpkVolume")->text(), QString("H"));
            child<QRadioButton>(w, "optPlayDevice2")->click();
            click(w, "cmdSave");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        });
        QVERIFY(OpenWindow("frmPlayOptions", nullptr));
        QCOMPARE(modal.opened, QStringList {"frmPlayOptions"});
        QCOMPARE(boxes.count(), 0);
        // Only the third line and the first value of the fourth differ from kConfig. Comparing
        // whole bytes also pins the CRLF line ends, the quotes and the padding.
        QCOMPARE(folder.read("CONFIG.VOI"),
                 QByteArray("5,7,1\r\n"
                            "1,250,1,1\r\n"
                            "2,10,6,9\r\n"
                            "3,3\r\n"
                            "1,\"    9\",\"  123\",2\r\n"
                            "MENU,MSG,GREET\r\n"
                            "\"9\",1,\"*1\",0\r\n"));
        QCOMPARE(gVoiceConfig.item(8), QString("2"));
        QCOMPARE(gVoiceConfig.item(10), QString("6"));
    }

    void playOptionsDefaultsForEmptyBoxes()
    {
        // No CONFIG.VOI exists here, so every box starts empty and the first device is the
        // fallback choice. Saving fills in defaults for this window's five items only: device 1,
        // volumes 6 and modem speaker 2. Items 1 to 5 belong to the other window and stay empty in
        // the file.
        ProgramFolder folder;
        frmPlayOptions w;
        w.show();
        QCOMPARE(box(w, "lblVolume0")->text(), QString(""));
        QCOMPARE(box(w, "lblModemSpkVolume")->text(), QString(""));
        QVERIFY(child<QRadioButton>(w, "optPlayDevice1")->isChecked());
        click(w, "cmdSave");
        QCOMPARE(folder.read("CONFIG.VOI"),
                 QByteArray(",,\r\n"
                            ",,1,1\r\n"
                            "1,6,6,6\r\n"
                            "2,\r\n"
                            ",\"     \",\"     \",\r\n"
                            ",,\r\n"
                            "\"\",1,\"\",0\r\n"));
    }

    void playOptionsUnknownModemTextKeepsItem()
    {
        ProgramFolder folder;
        folder.write("CONFIG.VOI", kConfig);
        frmPlayOptions w;
        auto *modem = box(w, "lblModemSpkVolume");
        focus(modem);
        modem->clear();
        // Each letter passes the key filter on its own, so HM can be typed although it is no valid
        // setting. Saving then keeps the loaded item, 2, instead of falling back to a default.
        QTest::keyClicks(modem, "HM");
        QCOMPARE(modem->text(), QString("HM"));
        click(w, "cmdSave");
        QCOMPARE(gVoiceConfig.item(12), QString("2"));
        gVoiceConfig.item(12) = "3";
    }

    // The refusals column counts message boxes, one for each refused character. For xLm the x and
    // the small m are refused and L is kept, giving two. Only capitals pass; small letters are not
    // converted.
    void modemSpeakerKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refusals");
        QTest::newRow("H") << "H"
                           << "H" << 0;
        QTest::newRow("small h") << "h"
                                 << "" << 1;
        QTest::newRow("digit") << "2"
                               << "" << 1;
        QTest::newRow("blank") << " "
                               << "" << 1;
        QTest::newRow("mixed") << "xLm"
                               << "L" << 2;
    }
    void modemSpeakerKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, refusals);
        ProgramFolder folder;
        BoxRecorder boxes;
        frmPlayOptions w;
        auto *modem = box(w, "lblModemSpkVolume");
        focus(modem);
        QTest::keyClicks(modem, typed);
        QCOMPARE(modem->text(), expected);
        QCOMPARE(boxes.count(), refusals);
        if (refusals) {
            QCOMPARE(boxes.last().title, QString("Modem Speaker Volume"));
            QCOMPARE(boxes.last().text,
                     QString("Valid entries for Modem Speaker are:\n"
                             "          \"H\" for high.\n"
                             "          \"M\" for medium.\n"
                             "          \"L\" for low."));
            QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        }
        // Backspace must get past the filter, or a wrong letter could not be removed. chopped()
        // may not be asked for more characters than there are, so qMin gives 0 for the rows where
        // nothing was accepted.
        QTest::keyClick(modem, Qt::Key_Backspace);
        QCOMPARE(modem->text(), expected.chopped(qMin<qsizetype>(1, expected.size())));
    }

    void modemSpeakerPasteObeysFilter()
    {
        ProgramFolder folder;
        BoxRecorder boxes;
        frmPlayOptions w;
        auto *modem = box(w, "lblModemSpkVolume");
        focus(modem);
        // Clearing from code raises no message: the count checked below is 1, and that one comes
        // from the refused paste.
        modem->clear();
        paste(modem, "m");
        QCOMPARE(modem->text(), QString(""));
        QCOMPARE(boxes.count(), 1);
        paste(modem, "L");
        QCOMPARE(modem->text(), QString("L"));
        QCOMPARE(boxes.count(), 1);
    }

    // Both dialogs use the same object names for different rows, so a row needs the window as well
    // as the box name. The whole key and paste sequence is run against all five volume boxes.
    void volumeBoxKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("play phone line") << "play"
                                         << "lblVolume0";
        QTest::newRow("play speakers") << "play"
                                       << "lblVolume1";
        QTest::newRow("play local phone") << "play"
                                          << "lblVolume2";
        QTest::newRow("record local phone") << "record"
                                            << "lblVolume0";
        QTest::newRow("record phone line") << "record"
                                           << "lblVolume1";
    }
    void volumeBoxKeys()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        ProgramFolder folder;
        BoxRecorder boxes;
        std::unique_ptr<QDialog> w;
        if (window == "play")
            w.reset(new frmPlayOptions);
        else
            w.reset(new frmRecordOptions);
        auto *v = box(*w, name);
        focus(v);
        v->clear();
        // 0 cannot be typed; letters neither; at most two digits.
        QTest::keyClicks(v, "a0105");
        // From a0105 the filter drops a and both zeros, leaving 1 and 5. A refused key raises no
        // message here, unlike in the modem speaker box.
        QCOMPARE(v->text(), QString("15"));
        QCOMPARE(boxes.count(), 0);
        // Leaving the box with a value above 11 gives 11.
        child<QToolButton>(*w, "cmdCancel")->setFocus();
        QCOMPARE(v->text(), QString("11"));
        // Paste obeys the same filter.
        v->clear();
        focus(v);
        // The text is refused because it holds a 0, even though 10 is a valid volume. Further
        // down, 99 passes because the limit of 11 is applied only on leaving the box, and adding 1
        // to it is refused as a third digit.
        paste(v, "10");
        QCOMPARE(v->text(), QString(""));
        paste(v, "x");
        QCOMPARE(v->text(), QString(""));
        paste(v, "99");
        QCOMPARE(v->text(), QString("99"));
        paste(v, "1");
        QCOMPARE(v->text(), QString("99"));
        child<QToolButton>(*w, "cmdCancel")->setFocus();
        QCOMPARE(v->text(), QString("11"));
        // 10 is reached with the spin button, and the filter still works
        // afterwards.
        focus(v);
        v->clear();
        QTest::keyClicks(v, "9");
        // A box and its spin button share the name after the prefix, so lblVolume0 leads to
        // spnVolume0. Setting 10 this way does not pass the filter; after Backspace leaves 1, a
        // typed 0 is refused again.
        spin(*w, QString(name).replace("lbl", "spn"))->pressUp();
        QCOMPARE(v->text(), QString("10"));
        QTest::keyClick(v, Qt::Key_Backspace);
        QTest::keyClicks(v, "0");
        QCOMPARE(v->text(), QString("1"));
        QCOMPARE(boxes.count(), 0);
    }

    void spinsNeverClampTheBox()
    {
        ProgramFolder folder;
        QByteArray file = kConfig;
        // 12 is more than the spin can reach, but loading shows it as stored. Up leaves it alone,
        // down gives 11, and from there up stops at 11, so a value above the range cannot be
        // regained with the spin.
        file.replace("1,4,5,6", "1,12,5,6");
        folder.write("CONFIG.VOI", file);
        frmPlayOptions play;
        auto *v = box(play, "lblVolume0");
        QCOMPARE(v->text(), QString("12"));
        spin(play, "spnVolume0")->pressUp();
        QCOMPARE(v->text(), QString("12"));
        spin(play, "spnVolume0")->pressDown();
        QCOMPARE(v->text(), QString("11"));
        spin(play, "spnVolume0")->pressUp();
        QCOMPARE(v->text(), QString("11"));

        // Set only after the Play Options window exists, because building that window reads the
        // file into gVoiceConfig and would overwrite it. The stored 99990 shows as 9999, and one
        // step down goes to the next lower ten, 9990.
        gVoiceConfig.item(5) = "99990";
        frmRecordOptions record;
        auto *length = box(record, "txtMaxMsgLength");
        QCOMPARE(length->text(), QString("9999"));
        spin(record, "spnMaxMsgLen")->pressUp();
        QCOMPARE(length->text(), QString("9999"));
        spin(record, "spnMaxMsgLen")->pressDown();
        QCOMPARE(length->text(), QString("9990"));
    }

    void spinArrowsRaiseSignals()
    {
        plat::SpinButton s;
        int up = 0;
        int down = 0;
        connect(&s, &plat::SpinButton::spinUp, this, [&] { ++up; });
        connect(&s, &plat::SpinButton::spinDown, this, [&] { ++down; });
        s.show();
        // The arrows are child buttons found by their object names. Clicking up once and down
        // twice makes the expected counts differ, so swapped signals would show.
        QTest::mouseClick(s.findChild<QToolButton *>("up"), Qt::LeftButton);
        QTest::mouseClick(s.findChild<QToolButton *>("down"), Qt::LeftButton);
        QTest::mouseClick(s.findChild<QToolButton *>("down"), Qt::LeftButton);
        QCOMPARE(up, 1);
        QCOMPARE(down, 2);
    }

    // The spin is a Tab stop: its keys spin, and it shows the focus.
    void spinShowsItsFocusAndSpinsByKey()
    {
        QWidget window;
        // With no explicit tab order, Qt follows the order of creation, so the box must be created
        // before the spin for Tab to lead from one to the other. There is no layout either, hence
        // the move that keeps the two from overlapping.
        auto *box = new QLineEdit(&window);
        auto *s = new plat::SpinButton(&window);
        s->move(0, 40);
        int up = 0;
        connect(s, &plat::SpinButton::spinUp, this, [&] { ++up; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        // Taken while the box has the focus, as the picture to compare with once Tab has reached
        // the spin. Any visible focus mark makes the two images differ.
        const QImage unfocused = s->grab().toImage();
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s);
        QVERIFY(s->grab().toImage() != unfocused);
        QTest::keyClick(s, Qt::Key_Up);
        QCOMPARE(up, 1);
    }

    // Screen readers tell the spins apart by their row.
    void spinsNamedByTheirRow()
    {
        ProgramFolder folder;
        folder.write("CONFIG.VOI", kConfig);
        frmPlayOptions play;
        frmRecordOptions record;
        const QMap<QString, QString> names {
            {"spnVolume0", "Phone Line spin button"},
            {"spnVolume2", "Local Phone spin button"},
            {"spnVolume1", "External Speakers spin button"},
            {"spnModemSpkVolume", "Modem Speaker spin button"},
        };
        for (auto it = names.begin(); it != names.end(); ++it)
            QCOMPARE(spin(play, it.key())->accessibleName(), it.value());
        // The same object name stands for different rows in the two windows: spnVolume0 is Phone
        // Line in Play Options but Local Phone here. The spoken name therefore has to be checked
        // for each window.
        QCOMPARE(spin(record, "spnVolume0")->accessibleName(), QString("Local Phone spin button"));
        QCOMPARE(spin(record, "spnVolume1")->accessibleName(), QString("Phone Line spin button"));
        QCOMPARE(spin(record, "spnMaxMsgLen")->accessibleName(),
                 QString("Max Message Length spin button"));
        QCOMPARE(box(record, "txtMaxMsgLength")->accessibleName(), QString("Max Message Length"));
    }

    void tabGoesDownTheBoxesAsShown()
    {
        ProgramFolder folder;
        folder.write("CONFIG.VOI", kConfig);
        frmPlayOptions w;
        focus(box(w, "lblVolume0"));
        QStringList visited {QApplication::focusWidget()->objectName()};
        // Tab may also stop at controls other than line edits, so only line edits are collected.
        // The loop ends at four boxes, and the limit of 12 presses makes it end even if some box
        // is never reached.
        for (int i = 0; i < 12 && visited.size() < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto *b = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                visited << b->objectName();
        }
        // Phone Line, Local Phone, External Speakers, Modem Speaker.
        QCOMPARE(visited,
                 (QStringList {"lblVolume0", "lblVolume2", "lblVolume1", "lblModemSpkVolume"}));
    }

    void recordOptionsShowsMemoryNotFile()
    {
        ProgramFolder folder;
        folder.write("CONFIG.VOI", kConfig);
        ReadVoiceConfig();
        // Memory now says 8 where the file says 5, so the 8 in the box shows that building this
        // window does not read the file again. The other values still come from the
        // ReadVoiceConfig call above.
        gVoiceConfig.item(1) = "8";
        frmRecordOptions w;
        QCOMPARE(w.windowTitle(), QString("Record Options"));
        QCOMPARE(box(w, "lblVolume0")->text(), QString("8"));
        QCOMPARE(box(w, "lblVolume1")->text(), QString("7"));
        QVERIFY(child<QRadioButton>(w, "optRecDevice1")->isChecked());
        QVERIFY(child<QCheckBox>(w, "optCallScreening")->isChecked());
        QCOMPARE(box(w, "txtMaxMsgLength")->text(), QString("25"));
    }

    // For both items only the value 2 has an effect: it selects the second device in item 3 and
    // turns screening off in item 4. Empty or unknown values fall back to the first device and to
    // screening on.
    void recordOptionsLoad_data()
    {
        QTest::addColumn<QString>("item3");
        QTest::addColumn<QString>("item4");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("screening");
        QTest::newRow("local, on") << "1"
                                   << "1" << false << true;
        QTest::newRow("mic, off") << "2"
                                  << "2" << true << false;
        QTest::newRow("empty") << ""
                               << "" << false << true;
        QTest::newRow("other") << "3"
                               << "0" << false << true;
    }
    void recordOptionsLoad()
    {
        QFETCH(QString, item3);
        QFETCH(QString, item4);
        QFETCH(bool, mic);
        QFETCH(bool, screening);
        gVoiceConfig.item(3) = item3;
        gVoiceConfig.item(4) = item4;
        frmRecordOptions w;
        QCOMPARE(child<QRadioButton>(w, "optRecDevice2")->isChecked(), mic);
        QCOMPARE(child<QRadioButton>(w, "optRecDevice1")->isChecked(), !mic);
        QCOMPARE(child<QCheckBox>(w, "optCallScreening")->isChecked(), screening);
    }

    void recordOptionsSaveWritesExactFile()
    {
        ProgramFolder folder;
        BoxRecorder boxes;
        folder.write("CONFIG.VOI", kConfig);
        ReadVoiceConfig();
        ModalDriver modal;
        modal.then([](QDialog &w) {
            spin(w, "spnVolume0")->pressDown();
            auto *line = box(w, "lblVolume1");
            focus(line);
            line->clear();
            // The typed 12 is not saved as such: moving the focus to the length box below triggers
            // the leave rule and turns it into 11.
            QTest::keyClicks(line, "12");
            child<QRadioButton>(w, "optRecDevice2")->click();
            child<QCheckBox>(w, "optCallScreening")->click();
            auto *length = box(w, "txtMaxMsgLength");
            focus(length);
            QTest::keyClicks(length, "x");
            QCOMPARE(length->text(), QString("25"));
            spin(w, "spnMaxMsgLen")->pressUp();
            QCOMPARE(length->text(), QString("30"));
            // The box takes three digits at most, so after 30 only the first 5 fits and the text
            // becomes 305. It is stored at ten times that, the 3050 in the expected file.
            QTest::keyClicks(length, "55");
            QCOMPARE(length->text(), QString("305"));
            click(w, "cmdSave");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        });
        QVERIFY(OpenWindow("frmRecordOptions", nullptr));
        QCOMPARE(modal.opened, QStringList {"frmRecordOptions"});
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(folder.read("CONFIG.VOI"),
                 QByteArray("4,11,2\r\n"
                            "2,3050,1,1\r\n"
                            "1,4,5,6\r\n"
                            "2,3\r\n"
                            "1,\"    9\",\"  123\",2\r\n"
                            "MENU,MSG,GREET\r\n"
                            "\"9\",1,\"*1\",0\r\n"));
    }

    void recordOptionsDefaultsForEmptyBoxes()
    {
        ProgramFolder folder;
        {
            // The inner block destroys the first window before the file is compared and the second
            // one is built. The second window then shows 30 from the 300 that the save left in
            // gVoiceConfig, not from the file.
            frmRecordOptions w;
            w.show();
            QCOMPARE(box(w, "txtMaxMsgLength")->text(), QString(""));
            click(w, "cmdSave");
        }
        QCOMPARE(folder.read("CONFIG.VOI"),
                 QByteArray("6,6,1\r\n"
                            "1,300,1,1\r\n"
                            ",,,\r\n"
                            ",\r\n"
                            ",\"     \",\"     \",\r\n"
                            ",,\r\n"
                            "\"\",1,\"\",0\r\n"));
        frmRecordOptions again;
        QCOMPARE(box(again, "txtMaxMsgLength")->text(), QString("30"));
    }

    void cancelWritesNothing()
    {
        ProgramFolder folder;
        folder.write("CONFIG.VOI", kConfig);
        // Memory has to match the file before the copy is taken, since opening Play Options
        // reloads gVoiceConfig from the file. Without this call the final comparison would fail
        // although Cancel changed nothing.
        ReadVoiceConfig();
        const VoiceConfig before = gVoiceConfig;
        ModalDriver modal;
        // One set of steps is queued for each window, in the order in which they are opened below.
        // The press makes an edit that Cancel has to drop.
        modal.then([](QDialog &w) {
            spin(w, "spnVolume0")->pressUp();
            click(w, "cmdCancel");
        });
        modal.then([](QDialog &w) {
            spin(w, "spnVolume0")->pressUp();
            click(w, "cmdCancel");
        });
        OpenWindow("frmPlayOptions", nullptr);
        OpenWindow("frmRecordOptions", nullptr);
        QCOMPARE(modal.opened, (QStringList {"frmPlayOptions", "frmRecordOptions"}));
        QCOMPARE(folder.read("CONFIG.VOI"), kConfig);
        QVERIFY(gVoiceConfig == before);
    }

    void failedSaveKeepsWindowOpenAndMemory_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        // A folder in the way, or the write failing at a step as on a full
        // disk (the old file then stays byte for byte).
        QTest::addColumn<std::optional<plat::WriteStep>>("step");
        // The entry without a step stands for the folder in the way. Each step from writeSteps()
        // adds another, and every entry yields one row per window.
        QList<std::pair<QByteArray, std::optional<plat::WriteStep>>> ways {{"", std::nullopt}};
        for (const auto &[name, step] : writeSteps())
            ways.append({", " + name, step});
        for (const auto &[suffix, step] : ways) {
            QTest::newRow((QByteArray("play") + suffix).constData()) << "play"
                                                                     << "Save Play Options" << step;
            QTest::newRow((QByteArray("record") + suffix).constData())
                << "record"
                << "Save Record Options" << step;
        }
    }
    void failedSaveKeepsWindowOpenAndMemory()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(std::optional<plat::WriteStep>, step);
        ProgramFolder folder;
        BoxRecorder boxes;
        gVoiceConfig.item(1) = "5";
        gVoiceConfig.item(9) = "5";
        const QByteArray old = "5,6,1\r\n1,300,1,1\r\n1,5,6,6\r\n";
        std::optional<WriteFault> fault;
        if (step) {
            folder.write("CONFIG.VOI", old);
            // The fault is set up after the starting file has been written, so that it meets the
            // window's save and not the test's own preparation. Being held outside the if, it
            // stays in force until the test ends and can be asked for its count.
            fault.emplace(*step, "CONFIG.VOI");
        } else {
            // A directory that bears the file's name makes it impossible to write a file there.
            QVERIFY(QDir(folder.path()).mkdir("CONFIG.VOI"));
        }
        std::unique_ptr<QDialog> w;
        if (window == "play")
            w.reset(new frmPlayOptions);
        else
            w.reset(new frmRecordOptions);
        const VoiceConfig before = gVoiceConfig; // as the window loaded it
        w->show();
        spin(*w, "spnVolume0")->pressUp();
        click(*w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, title);
        QVERIFY(w->isVisible());
        // Rejected is also the result of a dialog that has not been closed yet, so this check
        // shows only that accept() was not called. Together with isVisible it shows that the
        // window is still open for another try.
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(gVoiceConfig == before);
        if (step) {
            QCOMPARE(fault->failed(), 1);
            QCOMPARE(folder.read("CONFIG.VOI"), old);
            // The folder must hold nothing but the old file, so a failed save may not leave a
            // partial or temporary file behind.
            QCOMPARE(folderEntries(folder.path()), QStringList {"CONFIG.VOI"});
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPlayRecordOptions)
#include "tst_playrecordoptions.moc"
