// The forwarding schedule: FTIMES.DAT byte for byte, the 12-hour
// conversions, and the "Forwarding Schedule" window driven as a user does.
#include "boxes.h"
#include "closeways.h"
#include "controls.h"
#include "mailboxfixture.h"
#include "writefaults.h"

#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/mailboxes/forwardschedule.h"
#include "console/mailboxes/frmforwardtimes.h"

#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using Seconds = QList<qint64>;

namespace {

// Copies the schedule's array into a QList, so that QCOMPARE can hold it against the Seconds rows
// and report the first index that differs.
Seconds valuesOf(const ForwardSchedule &s)
{
    return Seconds(s.seconds.begin(), s.seconds.end());
}

// Builds the exact bytes of a schedule file from a list: {0, 1800} gives "0\r\n1800\r\n". The last
// line ends in CR LF as well, and the count isn't checked, so a caller passes all eight values.
QByteArray lines(const Seconds &v)
{
    QByteArray out;
    for (qint64 n : v)
        out += QByteArray::number(n) + "\r\n";
    return out;
}

// Selects the box's text and types over it, as a user replacing a time.
void typeOver(QLineEdit *box, const QString &text)
{
    // The keyboard focus takes effect only in an active window, so the window is shown, activated
    // and waited for before the box gets the focus and the keys.
    QWidget *top = box->window();
    top->show();
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// The lower half of the tests drives a real window and then compares the bytes of
// SALES/FTIMES.DAT. The eight lines are four start and stop pairs: message times in effect, fax
// times in effect, message times as entered, fax times as entered. A pair in effect of 0 and 0
// stands for upon receive.
class TestForwardSchedule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileRead_data();
    void fileRead();
    void fileWritten_data();
    void fileWritten();
    void noFileIsUponReceive();
    void secondsToText_data();
    void secondsToText();
    void textToSeconds_data();
    void textToSeconds();

    void exitWithoutChangeWritesTheDesignedTimes();
    void useTimesFromEightToHalfPastFive();
    void midnightToMidnightIsUponReceive();
    void timesAsEnteredComeBack();
    void damagedFileStillOpens();
    void boxesInUseOnlyWithUseTimes();
    void messageBoxesTakeDigitsAndNeverStayEmpty();
    void everyTimeBoxRefusesWhatIsNotATime_data();
    void everyTimeBoxRefusesWhatIsNotATime();
    void leavingWritesNothing_data();
    void leavingWritesNothing();
    void failedWriteKeepsTheFileAndTheWindow_data();
    void failedWriteKeepsTheFileAndTheWindow();
    void openedByItsName();

private:
    // Made in init() and dropped in cleanup(), so each row of each test gets a fresh folder. Qt
    // Test runs a _data function before the init() of its rows, so those functions must not use
    // it.
    std::unique_ptr<MailboxFolder> m_pf;
};

// The window is given no mailbox when it is built; it takes the one named in gCurrentMailbox. That
// must therefore be set, and the mailbox laid out, before a test creates frmForwardTimes.
void TestForwardSchedule::init()
{
    m_pf = std::make_unique<MailboxFolder>();
    m_pf->mailbox(QStringLiteral("SALES"));
    gCurrentMailbox = QStringLiteral("SALES");
}

void TestForwardSchedule::cleanup()
{
    // Before the next folder takes gProgramDir over.
    m_pf.reset();
}

void TestForwardSchedule::fileRead_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Seconds>("values");
    QTest::newRow("upon receive") << QByteArray(
        "0\r\n0\r\n0\r\n0\r\n43200\r\n43200\r\n43200\r\n43200\r\n")
                                  << Seconds {0, 0, 0, 0, 43200, 43200, 43200, 43200};
    QTest::newRow("08:00 to 17:30")
        << QByteArray("28800\r\n63000\r\n0\r\n0\r\n28800\r\n63000\r\n43200\r\n43200\r\n")
        << Seconds {28800, 63000, 0, 0, 28800, 63000, 43200, 43200};
    QTest::newRow("damaged line") << QByteArray(
        "28800\r\nnine\r\n0\r\n0\r\n28800\r\n-5\r\n7x\r\n\r\n")
                                  << Seconds {28800, 0, 0, 0, 28800, 0, 0, 0};
    // Lines the file doesn't have are 0. Here that leaves message times of 01:00 to 02:00 in
    // effect, with nothing entered.
    QTest::newRow("short file") << QByteArray("3600\r\n7200\r\n")
                                << Seconds {3600, 7200, 0, 0, 0, 0, 0, 0};
    QTest::newRow("LF only, blanks")
        << QByteArray(" 60 \n120\n1\n2\n3\n4\n5\n6\n") << Seconds {60, 120, 1, 2, 3, 4, 5, 6};
    // Lines past the eighth are ignored, so 9 and 10 appear nowhere in the result.
    QTest::newRow("ten lines") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n")
                               << Seconds {1, 2, 3, 4, 5, 6, 7, 8};
    // A file that is there but empty still counts as read: read() returns true for this row, while
    // a missing file makes it return false, with the same eight zeros in both cases.
    QTest::newRow("empty file") << QByteArray() << Seconds {0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("tabs and blanks around a line")
        << QByteArray("\t60\t\r\n  120\r\n3 \r\n0\r\n0\r\n0\r\n0\r\n0\r\n")
        << Seconds {60, 120, 3, 0, 0, 0, 0, 0};
    // Blanks are dropped only around a number. "6 0" becomes neither 60 nor 6 but 0, like any
    // other damaged line.
    QTest::newRow("a blank inside a number")
        << QByteArray("6 0\r\n120\r\n") << Seconds {0, 120, 0, 0, 0, 0, 0, 0};
}

void TestForwardSchedule::fileRead()
{
    QFETCH(QByteArray, data);
    QFETCH(Seconds, values);
    m_pf->write(QStringLiteral("SALES/FTIMES.DAT"), data);
    ForwardSchedule s;
    QVERIFY(s.read(QStringLiteral("SALES")));
    QCOMPARE(valuesOf(s), values);
    // The same bytes go through parse() directly, so reading from disk and parsing in memory can't
    // come to differ.
    QCOMPARE(valuesOf(ForwardSchedule::parse(data)), values);
}

void TestForwardSchedule::fileWritten_data()
{
    QTest::addColumn<Seconds>("values");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("upon receive")
        << Seconds {0, 0, 0, 0, 43200, 43200, 43200, 43200}
        << QByteArray("0\r\n0\r\n0\r\n0\r\n43200\r\n43200\r\n43200\r\n43200\r\n");
    QTest::newRow("08:00 to 17:30")
        << Seconds {28800, 63000, 28800, 63000, 28800, 63000, 28800, 63000}
        << QByteArray("28800\r\n63000\r\n28800\r\n63000\r\n28800\r\n63000\r\n28800\r\n63000\r\n");
    // 90000 is 25:00, more than the 86400 seconds of a day. It is written as it stands, neither
    // wrapped to 3600 nor cut, because the window can show such an hour and has to give it back.
    QTest::newRow("past a day") << Seconds {0, 0, 0, 0, 90000, 1800, 0, 0}
                                << QByteArray("0\r\n0\r\n0\r\n0\r\n90000\r\n1800\r\n0\r\n0\r\n");
}

void TestForwardSchedule::fileWritten()
{
    QFETCH(Seconds, values);
    QFETCH(QByteArray, bytes);
    ForwardSchedule s;
    // Each row must supply kLines values, since at() asserts on an index past the end of the list.
    for (int i = 0; i < ForwardSchedule::kLines; ++i)
        s.seconds[size_t(i)] = values.at(i);
    // The bytes are checked before and after the disk, then read back. A change of format that
    // reader and writer shared would pass the comparison of schedules but not the comparison of
    // bytes.
    QCOMPARE(s.serialize(), bytes);
    QVERIFY(s.write(QStringLiteral("SALES")));
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")), bytes);
    ForwardSchedule back;
    QVERIFY(back.read(QStringLiteral("SALES")));
    QVERIFY(back == s);
}

void TestForwardSchedule::noFileIsUponReceive()
{
    ForwardSchedule s;
    // Filled with 5 first, so the zeros compared below can only come from read() clearing the
    // schedule when it fails, not from its starting state.
    s.seconds.fill(5);
    QVERIFY(!s.read(QStringLiteral("SALES")));
    QCOMPARE(valuesOf(s), Seconds(8, 0));
    // A name that would put the file outside a mailbox is refused.
    QVERIFY(!s.write(QString()));
    QVERIFY(!s.write(QStringLiteral("../SALES")));
    QVERIFY(!s.write(QStringLiteral("..")));
    QVERIFY(!s.read(QStringLiteral("..")));
    // An empty mailbox name would have put the file straight into the program folder, so none may
    // be there after the refusals.
    QVERIFY(!m_pf->exists(QStringLiteral("FTIMES.DAT")));
    // A schedule that is there but cannot be read is upon receive too.
    QVERIFY(QDir(m_pf->path()).mkpath(QStringLiteral("SALES/FTIMES.DAT")));
    s.seconds.fill(5);
    QVERIFY(!s.read(QStringLiteral("SALES")));
    QCOMPARE(valuesOf(s), Seconds(8, 0));
}

// The text has five characters: two for the hour, two for the minute and a last one that is 0 for
// AM and 1 for PM. So 63000 seconds, 17:30, become "05301".
void TestForwardSchedule::secondsToText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // The hour after midnight is shown as 00, but the hour after noon as 12: 1800 gives "00300"
    // and 43200 gives "12001".
    QTest::newRow("midnight") << qint64(0) << "00000";
    QTest::newRow("half past midnight") << qint64(1800) << "00300";
    QTest::newRow("09:00") << qint64(9 * 3600) << "09000";
    QTest::newRow("11:59") << qint64(11 * 3600 + 59 * 60) << "11590";
    QTest::newRow("noon") << qint64(43200) << "12001";
    QTest::newRow("17:30") << qint64(63000) << "05301";
    // From noon on, 12 is taken off only once the hour is past 12 and nothing wraps at midnight,
    // so 25 becomes 13 with PM. TimeTextToSeconds turns 13 PM into 90000 again.
    QTest::newRow("25:00") << qint64(90000) << "13001";
    // 3689 seconds are 01:01:29, and the odd 29 seconds are dropped. From 30 seconds on the minute
    // goes up, as the rows below show.
    QTest::newRow("minutes rounded") << qint64(3600 + 89) << "01010";
    QTest::newRow("29 seconds round down") << qint64(3600 + 29) << "01000";
    QTest::newRow("30 seconds round up") << qint64(3600 + 30) << "01010";
    QTest::newRow("PM minutes rounded") << qint64(43200 + 3600 + 150) << "01031";
    // Rounding has to come before the split into hour and minute. 7170 seconds are 01:59:30, which
    // must become 02:00 and not 01:60.
    QTest::newRow("the last half minute carries") << qint64(3600 + 3570) << "02000";
    // The AM or PM digit is likewise taken from the rounded time: 43170 lies before noon but
    // rounds to 43200, so it is shown as 12:00 PM.
    QTest::newRow("11:59:30 carries to noon") << qint64(43170) << "12001";
}

void TestForwardSchedule::secondsToText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(SecondsToTimeText(seconds), text);
}

void TestForwardSchedule::textToSeconds_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<bool>("am");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("09:00 AM") << "09"
                              << "00" << true << qint64(32400);
    QTest::newRow("05:30 PM") << "05"
                              << "30" << false << qint64(43200 + 5 * 3600 + 30 * 60);
    // 12 counts as hour 0 in both halves of the day: 12:15 AM is 900, and 12:15 PM is 43200 + 900
    // = 44100. 00 PM therefore means noon just as 12 PM does.
    QTest::newRow("12:15 AM") << "12"
                              << "15" << true << qint64(900);
    QTest::newRow("12:15 PM") << "12"
                              << "15" << false << qint64(43200 + 900);
    QTest::newRow("00 PM") << "00"
                           << "00" << false << qint64(43200);
    // Hours above 12 are not refused but added to the half day: 13 PM is 43200 + 46800 = 90000.
    QTest::newRow("13 PM") << "13"
                           << "00" << false << qint64(43200 + 13 * 3600);
    // Text that is empty or no number counts as 0, so the conversion always has a result and the
    // window needs no error path for it.
    QTest::newRow("empty") << ""
                           << "" << true << qint64(0);
    QTest::newRow("not a number") << "x1"
                                  << "?" << true << qint64(0);
    // Minutes are multiplied out without a limit: 01:75 AM is 3600 + 4500 = 8100, the same as
    // 02:15.
    QTest::newRow("minutes past the hour") << "01"
                                           << "75" << true << qint64(3600 + 75 * 60);
    QTest::newRow("blanks around the hour") << " 9"
                                            << "00" << true << qint64(32400);
    QTest::newRow("blanks around the minute") << "05"
                                              << "30 " << false << qint64(43200 + 5 * 3600 + 1800);
}

void TestForwardSchedule::textToSeconds()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(bool, am);
    QFETCH(qint64, seconds);
    QCOMPARE(TimeTextToSeconds(hour, minute, am), seconds);
}

void TestForwardSchedule::exitWithoutChangeWritesTheDesignedTimes()
{
    // Set up before the window, so that a message box raised while the window is being built is
    // counted too.
    BoxRecorder boxes;
    frmForwardTimes w;
    QVERIFY(w.messages.mode[0]->isChecked());
    QVERIFY(w.faxes.mode[0]->isChecked());
    // With no file in the mailbox the boxes keep their designed "00" with PM. That is why Exit
    // writes 43200 for the four entered times, while the four in effect are 0 because both frames
    // stand on upon receive.
    QCOMPARE(w.messages.start[0]->text(), QStringLiteral("00"));
    QCOMPARE(w.faxes.stop[1]->text(), QStringLiteral("00"));
    QVERIFY(w.messages.startAmPm[1]->isChecked());
    QVERIFY(!w.messages.start[0]->isEnabled());
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")),
             lines({0, 0, 0, 0, 43200, 43200, 43200, 43200}));
    QCOMPARE(boxes.count(), 0);
}

void TestForwardSchedule::useTimesFromEightToHalfPastFive()
{
    BoxRecorder boxes;
    {
        frmForwardTimes w;
        // The choice of "Use Times" comes first because the time boxes are disabled until then.
        QTest::mouseClick(control<QRadioButton>(w, "optStart1"), Qt::LeftButton);
        typeOver(control<QLineEdit>(w, "txtStart0"), "08");
        typeOver(control<QLineEdit>(w, "txtStart1"), "00");
        // Only the start needs a click on AM; the stop keeps its designed PM. 08:00 AM gives 28800
        // and 05:30 PM gives 43200 + 18000 + 1800 = 63000.
        QTest::mouseClick(control<QRadioButton>(w, "optAMPM0"), Qt::LeftButton);
        typeOver(control<QLineEdit>(w, "txtStop0"), "05");
        typeOver(control<QLineEdit>(w, "txtStop1"), "30");
        QVERIFY(control<QRadioButton>(w, "optStopAMPM1")->isChecked());
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    }
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")),
             lines({28800, 63000, 0, 0, 28800, 63000, 43200, 43200}));
    // A second window, built after the first is gone, can know the times only from the file. "Use
    // Times" comes back because the message pair in effect is not 0 and 0.
    frmForwardTimes again;
    QVERIFY(control<QRadioButton>(again, "optStart1")->isChecked());
    QVERIFY(control<QRadioButton>(again, "optFaxStart0")->isChecked());
    QCOMPARE(control<QLineEdit>(again, "txtStart0")->text(), QStringLiteral("08"));
    QCOMPARE(control<QLineEdit>(again, "txtStart1")->text(), QStringLiteral("00"));
    QVERIFY(control<QRadioButton>(again, "optAMPM0")->isChecked());
    QCOMPARE(control<QLineEdit>(again, "txtStop0")->text(), QStringLiteral("05"));
    QCOMPARE(control<QLineEdit>(again, "txtStop1")->text(), QStringLiteral("30"));
    QVERIFY(control<QRadioButton>(again, "optStopAMPM1")->isChecked());
    QVERIFY(control<QLineEdit>(again, "txtStart0")->isEnabled());
    QVERIFY(!control<QLineEdit>(again, "txtFaxStart0")->isEnabled());
    QCOMPARE(boxes.count(), 0);
}

void TestForwardSchedule::midnightToMidnightIsUponReceive()
{
    BoxRecorder boxes;
    {
        frmForwardTimes w;
        QTest::mouseClick(control<QRadioButton>(w, "optFaxStart1"), Qt::LeftButton);
        // 12 AM with the designed minute "00" is 0 seconds, for the start and the stop alike.
        for (const char *name : {"txtFaxStart0", "txtFaxStop0"})
            typeOver(control<QLineEdit>(w, name), "12");
        QTest::mouseClick(control<QRadioButton>(w, "optFaxAMPM0"), Qt::LeftButton);
        QTest::mouseClick(control<QRadioButton>(w, "optFaxStopAMPM0"), Qt::LeftButton);
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    }
    // With "Use Times" chosen the fax pair in effect is still 0 and 0, which is also how upon
    // receive is stored. The file can't tell the two apart, so the next window shows upon receive,
    // and the hour as "00" where "12" was typed.
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")),
             lines({0, 0, 0, 0, 43200, 43200, 0, 0}));
    frmForwardTimes again;
    QVERIFY(control<QRadioButton>(again, "optFaxStart0")->isChecked());
    QCOMPARE(control<QLineEdit>(again, "txtFaxStart0")->text(), QStringLiteral("00"));
    QVERIFY(control<QRadioButton>(again, "optFaxAMPM0")->isChecked());
}

void TestForwardSchedule::timesAsEnteredComeBack()
{
    // Upon receive in effect, a half past midnight entered: shown as such and
    // written back unchanged.
    const QByteArray stored = lines({0, 0, 3600, 7200, 1800, 90000, 3600, 7200});
    m_pf->write(QStringLiteral("SALES/FTIMES.DAT"), stored);
    BoxRecorder boxes;
    frmForwardTimes w;
    QVERIFY(control<QRadioButton>(w, "optStart0")->isChecked());
    QCOMPARE(control<QLineEdit>(w, "txtStart0")->text(), QStringLiteral("00"));
    QCOMPARE(control<QLineEdit>(w, "txtStart1")->text(), QStringLiteral("30"));
    QVERIFY(control<QRadioButton>(w, "optAMPM0")->isChecked());
    // 90000 seconds are 25:00, shown as 13 with PM. Exit multiplies that out to 90000 again, so
    // even an hour no clock has survives being opened and saved.
    QCOMPARE(control<QLineEdit>(w, "txtStop0")->text(), QStringLiteral("13"));
    QVERIFY(control<QRadioButton>(w, "optStopAMPM1")->isChecked());
    QVERIFY(control<QRadioButton>(w, "optFaxStart1")->isChecked());
    QCOMPARE(control<QLineEdit>(w, "txtFaxStart0")->text(), QStringLiteral("01"));
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")), stored);
}

void TestForwardSchedule::damagedFileStillOpens()
{
    // Neither line is a number and the other six are missing, so all eight values are 0. The start
    // is then 00:00 AM, whereas a mailbox without a file shows the designed PM.
    m_pf->write(QStringLiteral("SALES/FTIMES.DAT"), "garbage\r\n\x01\x02\r\n");
    BoxRecorder boxes;
    frmForwardTimes w;
    QVERIFY(w.messages.mode[0]->isChecked());
    QVERIFY(w.faxes.mode[0]->isChecked());
    QCOMPARE(w.messages.start[0]->text(), QStringLiteral("00"));
    QVERIFY(w.messages.startAmPm[0]->isChecked());
    QCOMPARE(boxes.count(), 0);
}

void TestForwardSchedule::boxesInUseOnlyWithUseTimes()
{
    BoxRecorder boxes;
    frmForwardTimes w;
    w.show();
    QTest::mouseClick(w.messages.mode[1], Qt::LeftButton);
    // A start box, a stop box and an AM button stand for the whole message frame. The fax frame
    // has its own choice and must stay disabled.
    for (QWidget *c :
         {static_cast<QWidget *>(w.messages.start[0]), static_cast<QWidget *>(w.messages.stop[1]),
          static_cast<QWidget *>(w.messages.stopAmPm[0])})
        QVERIFY(c->isEnabled());
    QVERIFY(!w.faxes.start[0]->isEnabled());
    typeOver(w.messages.start[0], "07");
    QTest::mouseClick(w.messages.mode[0], Qt::LeftButton);
    QVERIFY(!w.messages.start[0]->isEnabled());
    QCOMPARE(w.messages.start[0]->text(), QStringLiteral("07"));
    // Times entered while upon receive is chosen are kept as entered.
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    // 07 with the designed PM is 43200 + 25200 = 68400 and goes only to the fifth line; the pair
    // in effect stays 0 and 0.
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")),
             lines({0, 0, 0, 0, 43200 + 7 * 3600, 43200, 43200, 43200}));
}

void TestForwardSchedule::messageBoxesTakeDigitsAndNeverStayEmpty()
{
    BoxRecorder boxes;
    frmForwardTimes w;
    QTest::mouseClick(w.messages.mode[1], Qt::LeftButton);
    QTest::mouseClick(w.faxes.mode[1], Qt::LeftButton);
    QLineEdit *hour = w.messages.start[0];
    // The refused "a" leaves the selection alone, so "1" still replaces the old text, and ":" adds
    // nothing. In the next typing the third digit finds the box full at two characters.
    typeOver(hour, "a1:");
    QCOMPARE(hour->text(), QStringLiteral("1"));
    typeOver(hour, "123");
    QCOMPARE(hour->text(), QStringLiteral("12"));
    // Emptied, it shows "01" at once, ready to be typed over.
    hour->selectAll();
    QTest::keyClick(hour, Qt::Key_Backspace);
    QCOMPARE(hour->text(), QStringLiteral("01"));
    // The "01" that was put in must be selected, or these keys would find the box full instead of
    // replacing it.
    QTest::keyClicks(hour, "04");
    QCOMPARE(hour->text(), QStringLiteral("04"));
    // A fax box may be left empty: it counts as 0.
    QLineEdit *faxMinute = w.faxes.start[1];
    faxMinute->setFocus();
    faxMinute->selectAll();
    QTest::keyClick(faxMinute, Qt::Key_Backspace);
    QCOMPARE(faxMinute->text(), QString());
    typeOver(w.faxes.start[0], "02");
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    // 04 PM is 57600 and 02 PM with an empty minute is 50400; the untouched stops are 43200. Both
    // frames use times, so the first four lines equal the last four.
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")),
             lines({43200 + 4 * 3600, 43200, 43200 + 2 * 3600, 43200, 43200 + 4 * 3600, 43200,
                    43200 + 2 * 3600, 43200}));
}

void TestForwardSchedule::everyTimeBoxRefusesWhatIsNotATime_data()
{
    // Each box is typed into after "Use Times" of its frame; the boxes start
    // at "00" with PM, so an untouched time is 43200.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Seconds>("written");
    const qint64 pm = 43200;
    // Two digits are all the boxes ask for, so 75 passes as an hour: 43200 + 270000 = 313200. As a
    // minute it gives 43200 + 4500 = 47700.
    const qint64 hour75 = pm + 75 * 3600;
    const qint64 minute75 = pm + 75 * 60;
    // Only 7, 5 and 9 of these keys are digits, and the 9 no longer fits, which leaves "75".
    const QString refused = QStringLiteral("a7:-5 x9");
    QTest::newRow("message start hour")
        << "txtStart0" << refused << "75" << Seconds {hour75, pm, 0, 0, hour75, pm, pm, pm};
    QTest::newRow("message start minute")
        << "txtStart1" << refused << "75" << Seconds {minute75, pm, 0, 0, minute75, pm, pm, pm};
    QTest::newRow("message stop hour")
        << "txtStop0" << refused << "75" << Seconds {pm, hour75, 0, 0, pm, hour75, pm, pm};
    QTest::newRow("message stop minute")
        << "txtStop1" << refused << "75" << Seconds {pm, minute75, 0, 0, pm, minute75, pm, pm};
    QTest::newRow("fax start hour")
        << "txtFaxStart0" << refused << "75" << Seconds {0, 0, hour75, pm, pm, pm, hour75, pm};
    QTest::newRow("fax start minute")
        << "txtFaxStart1" << refused << "75" << Seconds {0, 0, minute75, pm, pm, pm, minute75, pm};
    QTest::newRow("fax stop hour")
        << "txtFaxStop0" << refused << "75" << Seconds {0, 0, pm, hour75, pm, pm, pm, hour75};
    QTest::newRow("fax stop minute")
        << "txtFaxStop1" << refused << "75" << Seconds {0, 0, pm, minute75, pm, pm, pm, minute75};
    // Emptied: a message box shows "01" at once, a fax box stays empty (0).
    QTest::newRow("message start hour emptied")
        << "txtStart0"
        << "x"
        << "01" << Seconds {pm + 3600, pm, 0, 0, pm + 3600, pm, pm, pm};
    QTest::newRow("message start minute emptied")
        << "txtStart1"
        << ""
        << "01" << Seconds {pm + 60, pm, 0, 0, pm + 60, pm, pm, pm};
    QTest::newRow("message stop hour emptied")
        << "txtStop0"
        << ":"
        << "01" << Seconds {pm, pm + 3600, 0, 0, pm, pm + 3600, pm, pm};
    QTest::newRow("message stop minute emptied")
        << "txtStop1"
        << ""
        << "01" << Seconds {pm, pm + 60, 0, 0, pm, pm + 60, pm, pm};
    // An empty fax box and its designed "00" both count as 0, so the four rows share one expected
    // file.
    for (const char *fax : {"txtFaxStart0", "txtFaxStart1", "txtFaxStop0", "txtFaxStop1"})
        QTest::addRow("%s emptied", fax) << fax << "-"
                                         << "" << Seconds {0, 0, pm, pm, pm, pm, pm, pm};
}

void TestForwardSchedule::everyTimeBoxRefusesWhatIsNotATime()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(Seconds, written);
    BoxRecorder boxes;
    frmForwardTimes w;
    const bool fax = box.startsWith(QLatin1String("txtFax"));
    // The box's name tells its frame. The other frame stays on upon receive, which puts 0 and 0 in
    // its pair in effect.
    QTest::mouseClick(control<QRadioButton>(w, fax ? "optFaxStart1" : "optStart1"), Qt::LeftButton);
    QLineEdit *b = control<QLineEdit>(w, box);
    typeInto(b, keys);
    QCOMPARE(b->text(), shown);
    // A paste with anything but digits is refused whole.
    b->selectAll();
    // The whole text is selected, so a paste that was accepted even in part would replace it and
    // show up in the comparison.
    b->insert(QStringLiteral("4:"));
    QCOMPARE(b->text(), shown);
    // A refused key only beeps: no box, nothing written before Exit.
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!m_pf->exists(QStringLiteral("SALES/FTIMES.DAT")));
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")), lines(written));
    QCOMPARE(boxes.count(), 0);
}

void TestForwardSchedule::leavingWritesNothing_data()
{
    addCloseWays();
}

void TestForwardSchedule::leavingWritesNothing()
{
    QFETCH(CloseWay, way);
    // Entered times of 1 to 4 seconds can't survive a save, because the window works in whole
    // minutes and would write them as 0. Any write at all therefore changes the file and is
    // noticed.
    const QByteArray stored = lines({0, 0, 0, 0, 1, 2, 3, 4});
    m_pf->write(QStringLiteral("SALES/FTIMES.DAT"), stored);
    BoxRecorder boxes;
    frmForwardTimes w;
    QTest::mouseClick(w.messages.mode[1], Qt::LeftButton);
    typeOver(w.messages.start[0], "09");
    closeBy(way, w, w.cmdCancel);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")), stored);
}

void TestForwardSchedule::failedWriteKeepsTheFileAndTheWindow_data()
{
    QTest::addColumn<plat::WriteStep>("step");
    addWriteStepRows();
}

void TestForwardSchedule::failedWriteKeepsTheFileAndTheWindow()
{
    QFETCH(plat::WriteStep, step);
    const QByteArray stored = lines({0, 0, 0, 0, 1, 2, 3, 4});
    m_pf->write(QStringLiteral("SALES/FTIMES.DAT"), stored);
    BoxRecorder boxes;
    frmForwardTimes w;
    w.show();
    QTest::mouseClick(w.messages.mode[1], Qt::LeftButton);
    {
        // The fault lasts only for this block and is aimed at FTIMES.DAT. The count of 1 proves
        // that the step under test was really reached, so the checks below don't pass on a write
        // that never failed.
        WriteFault fault(step, QStringLiteral("FTIMES.DAT"));
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        QCOMPARE(fault.failed(), 1);
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Forwarding Schedule"));
    QVERIFY(boxes.last().text.contains(QStringLiteral("FTIMES.DAT")));
    QVERIFY(w.isVisible());
    QCOMPARE(m_pf->read(QStringLiteral("SALES/FTIMES.DAT")), stored);
    // The exact list of files also shows that a failed save leaves no partial or temporary file
    // behind in the mailbox.
    QCOMPARE(m_pf->files(QStringLiteral("SALES")), QStringList({"FTIMES.DAT", "PROFILE.DAT"}));
}

void TestForwardSchedule::openedByItsName()
{
    // OpenWindow finds the window by its name, so it has to be registered first.
    RegisterForwardTimesWindow();
    BoxRecorder boxes;
    ModalDriver modal;
    // The step is queued before the window opens, because OpenWindow doesn't return until the
    // dialog is closed. The click on Exit ends it, and the file checked at the end shows that the
    // normal save ran.
    modal.then([](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Forwarding Schedule"));
        QTest::mouseClick(d.findChild<QToolButton *>(QStringLiteral("cmdExit")), Qt::LeftButton);
    });
    QVERIFY(OpenWindow(QStringLiteral("frmForwardTimes"), nullptr));
    QCOMPARE(modal.opened, QStringList {"frmForwardTimes"});
    QVERIFY(m_pf->exists(QStringLiteral("SALES/FTIMES.DAT")));
}

QTEST_MAIN(TestForwardSchedule)
#include "tst_forwardschedule.moc"
