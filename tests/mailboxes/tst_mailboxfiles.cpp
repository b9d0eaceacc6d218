// The rules of a mailbox folder's files: numbers, the save renames, the fax
// of a message and its pages, lengths, the discard of short messages and
// the comment files.
#include "mailboxfixture.h"

#include "console/core/mailboxstore.h"
#include "console/mailboxes/mailboxfiles.h"
#include "console/mailboxes/mailboxlist.h"
#include "console/script/messagecomment.h"

#include <QTest>

// The functions are called directly, without a window. Slots that need files build their own
// MailboxFolder, so nothing carries over from one row to the next on disk. The rules lean on each
// other: a number is free when neither a message, a fax nor a comment uses it, and a comment name
// stays the same when its message or fax is saved.
class TestMailboxFiles : public QObject
{
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void nextCounter_data();
    void nextCounter();
    void newNumberStepsPastFilesThatExist_data();
    void newNumberStepsPastFilesThatExist();
    void counterWrittenBack();
    void savedNames_data();
    void savedNames();
    void faxOfMessage();
    void rate_data();
    void rate();
    void seconds_data();
    void seconds();
    void shortNewMessages_data();
    void shortNewMessages();
    void commentNames_data();
    void commentNames();
    void commentsReadAndWrittenWhole();
    void commentOfAnotherCaseIsTheOneReplaced();
};

// Numbers are padded to three digits and never cut: 7 gives 007, 1000 stays as it is. Text that is
// no number counts as 0 and gives 000. The 20-digit row shows that the text does not go through a
// 32-bit or signed 64-bit integer.
void TestMailboxFiles::numberText_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("number");
    QTest::newRow("one digit") << "7"
                               << "007";
    QTest::newRow("zero") << "0"
                          << "000";
    QTest::newRow("two digits") << "42"
                                << "042";
    QTest::newRow("three digits") << "123"
                                  << "123";
    QTest::newRow("stored with zeros") << "042"
                                       << "042";
    QTest::newRow("four digits") << "1000"
                                 << "1000";
    QTest::newRow("empty") << ""
                           << "000";
    QTest::newRow("not a number") << "A1"
                                  << "000";
    QTest::newRow("20 digits") << "12345678901234567890"
                               << "12345678901234567890";
}

void TestMailboxFiles::numberText()
{
    QFETCH(QString, item);
    QFETCH(QString, number);
    QCOMPARE(MessageNumberText(item), number);
}

// The counter goes back without leading zeros, so 042 gives 43. Empty or unreadable text counts as
// 0 and gives 1.
void TestMailboxFiles::nextCounter_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("next");
    QTest::newRow("9") << "009"
                       << "10";
    QTest::newRow("042") << "042"
                         << "43";
    QTest::newRow("999") << "999"
                         << "1000";
    QTest::newRow("empty") << ""
                           << "1";
    QTest::newRow("not a number") << "X"
                                  << "1";
    // Beyond any machine number the counter still grows by one.
    QTest::newRow("20 digits") << "12345678901234567890"
                               << "12345678901234567891";
    // Above 18446744073709551615, the largest unsigned 64-bit value. The carry runs through all 20
    // digits and adds one in front.
    QTest::newRow("20 nines") << "99999999999999999999"
                              << "100000000000000000000";
    // Leading zeros are dropped here too, although the number is far too long to convert to an
    // integer.
    QTest::newRow("longer still") << "000123456789012345678901234"
                                  << "123456789012345678901235";
}

void TestMailboxFiles::nextCounter()
{
    QFETCH(QString, number);
    QFETCH(QString, next);
    QCOMPARE(NextMessageCounter(number), next);
}

// "item" is the counter in the profile, "present" what the folder holds, and "number" the first
// one from the counter upwards that nothing uses.
void TestMailboxFiles::newNumberStepsPastFilesThatExist_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("number");
    // The neighbours 008 and 010 do not matter while 009 itself is free.
    QTest::newRow("free") << "9" << QStringList {"VOICEMSG.008", "RECV010.001"} << "009";
    QTest::newRow("new message") << "9" << QStringList {"VOICEMSG.009"} << "010";
    QTest::newRow("saved message, lower case") << "9" << QStringList {"voicestr.009"} << "010";
    // Page 2 alone is enough to block 004, and a saved fax blocks 005, which leaves 006.
    QTest::newRow("fax pages") << "4" << QStringList {"RECV004.002", "REST005.001"} << "006";
    // A message numbered 004 would take VOICE004._TX for its own comment, so the number is passed
    // over though the message itself is gone.
    QTest::newRow("comment left behind") << "4" << QStringList {"_MSGTXT/VOICE004._TX"} << "005";
    QTest::newRow("fax comment") << "4" << QStringList {"_MSGTXT/RECV004._TX"} << "005";
    QTest::newRow("internet message") << "4" << QStringList {"INETMSG.004"} << "005";
    // 098 is a new message, 099 a saved one and 100 a fax page, so the search goes on to 101. Each
    // kind of file has to be looked at for each number.
    QTest::newRow("a run") << "98" << QStringList {"VOICEMSG.098", "VOICESTR.099", "RECV100.001"}
                           << "101";
    // Entries of every kind count (a name ending in "/" is a folder).
    QTest::newRow("a folder named like a message") << "4" << QStringList {"VOICEMSG.004/"} << "005";
    QTest::newRow("a folder named like a fax page") << "4" << QStringList {"RECV004.001/"} << "005";
    // X is not the number 004, so this folder does not stand in the way.
    QTest::newRow("a folder VOICEMSG.x") << "4" << QStringList {"VOICEMSG.X/"} << "004";
    QTest::newRow("comments in a lower-case folder")
        << "4" << QStringList {"_msgtxt/VOICE004._TX"} << "005";
    // The search steps up in text as well, and does so with no loss in the last digits.
    QTest::newRow("a 20-digit item 3")
        << "12345678901234567890" << QStringList {"VOICEMSG.12345678901234567890"}
        << "12345678901234567891";
}

void TestMailboxFiles::newNumberStepsPastFilesThatExist()
{
    QFETCH(QString, item);
    QFETCH(QStringList, present);
    QFETCH(QString, number);
    MailboxFolder pf;
    pf.mailbox("JOHN", true, profileWithNumber(item));
    for (const QString &f : present) {
        // The closing slash in a row asks for a folder of that name instead of a file.
        if (f.endsWith('/'))
            QVERIFY(QDir().mkpath(pf.file("JOHN/" + f)));
        else
            pf.write("JOHN/" + f, "x");
    }
    QString taken;
    QVERIFY(TakeNewMessageNumber("JOHN", &taken));
    QCOMPARE(taken, number);
    // Taking a number does not move the counter, even when files were stepped over. That is left
    // to AdvanceMessageCounter, so a caller that gives up half-way has used up nothing.
    QCOMPARE(gMailboxProfile.item(3), item);
    // A mailbox that does not exist gives false.
    QVERIFY(!TakeNewMessageNumber("NOBODY", &taken));
}

// The counter is 9 and 009 is in use, so 010 is taken and 11 is written back: one more than the
// number used, not one more than the old counter. The whole profile is compared, so its other
// items must come through unchanged.
void TestMailboxFiles::counterWrittenBack()
{
    MailboxFolder pf;
    pf.mailbox("JOHN", true, profileWithNumber("9"));
    pf.write("JOHN/VOICEMSG.009", "x");
    QString taken;
    QVERIFY(TakeNewMessageNumber("JOHN", &taken));
    QVERIFY(AdvanceMessageCounter("JOHN", taken));
    QCOMPARE(pf.read("JOHN/PROFILE.DAT"), profileWithNumber("11"));
}

void TestMailboxFiles::savedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::newRow("message") << "VOICEMSG.004"
                             << "VOICESTR.004";
    QTest::newRow("long number") << "VOICEMSG.1000"
                                 << "VOICESTR.1000";
    QTest::newRow("fax page") << "RECV004.002"
                              << "REST004.002";
}

void TestMailboxFiles::savedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, saved);
    // Message names start with VOICE and the fax pages with RECV, which decides the function under
    // test. Both change the part before the period and keep the number.
    QCOMPARE(name.startsWith("VOICE") ? SavedMessageName(name) : SavedFaxPageName(name), saved);
}

// A message and its fax are tied by number and state alone: VOICEMSG.004 belongs with RECV004,
// VOICESTR.006 with REST006.
void TestMailboxFiles::faxOfMessage()
{
    MailboxFolder pf;
    pf.mailbox("JOHN");
    const QString folder = pf.file("JOHN");
    for (const char *f : {"VOICEMSG.004", "RECV004.001", "RECV004.002", "RECV004.TIF",
                          "VOICEMSG.005", "VOICESTR.006", "REST006.001"})
        pf.write(QStringLiteral("JOHN/") + f, "x");
    QVERIFY(MessageHasFax(folder, "VOICEMSG.004"));
    QVERIFY(!MessageHasFax(folder, "VOICEMSG.005"));
    QVERIFY(MessageHasFax(folder, "VOICESTR.006"));
    QCOMPARE(MessageFaxBase("VOICEMSG.004"), "RECV004");
    QCOMPARE(MessageFaxBase("VOICESTR.006"), "REST006");
    QCOMPARE(FaxPageCount(folder, "RECV004"), 2);
    // FaxFiles also gives RECV004.TIF, which FaxPageCount leaves out. The one answers which files
    // belong to the fax, the other how many pages it has.
    QCOMPARE(FaxFiles(folder, "RECV004"),
             QStringList({"RECV004.001", "RECV004.002", "RECV004.TIF"}));
    QCOMPARE(FaxPageCount(folder, "REST006"), 1);
    // A saved message in lower case still has its saved fax.
    QCOMPARE(MessageFaxBase("voicestr.006"), "REST006");
    QVERIFY(MessageHasFax(folder, "voicestr.006"));
    // Pages in another case are pages; a name with a second period, or a
    // folder, is none; a fax without its page 1 has its other pages still.
    for (const char *f : {"rest006.002", "RECV004.X.003", "RECV007.002"})
        pf.write(QStringLiteral("JOHN/") + f, "x");
    // Has the name of a fourth page but is a folder, so the count of RECV004 stays at 2.
    QVERIFY(QDir().mkpath(pf.file("JOHN/RECV004.004")));
    QCOMPARE(FaxPageCount(folder, "REST006"), 2);
    QCOMPARE(FaxPageCount(folder, "RECV004"), 2);
    // RECV004.X.003 begins with the fax's name and is listed as a file of it, yet its second
    // period keeps it from being a page.
    QCOMPARE(FaxFiles(folder, "RECV004"),
             QStringList({"RECV004.001", "RECV004.002", "RECV004.TIF", "RECV004.X.003"}));
    // RECV007 has a page 2 and no page 1. The message therefore has no fax, while the page count
    // still finds the one page.
    QVERIFY(!MessageHasFax(folder, "VOICEMSG.007"));
    QCOMPARE(FaxPageCount(folder, "RECV007"), 1);
}

// Two equal mark bytes, 254 254 or 182 182, give the rate 2000; anything else gives 3500. The mark
// sits at indexes 77 and 78, counted from 0.
void TestMailboxFiles::rate_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("rate");
    QTest::newRow("254 254") << voiceBytes(600, 254) << 2000;
    QTest::newRow("182 182") << voiceBytes(600, 182) << 2000;
    QByteArray mixed = voiceBytes(600, 182);
    // Changes the second mark byte alone. Both values are known ones, but as a mixed pair they do
    // not count.
    mixed[78] = char(254);
    QTest::newRow("182 254") << mixed << 3500;
    QTest::newRow("other") << voiceBytes(600, 7) << 3500;
    // With 79 bytes the last index is 78, so the mark just fits; one byte fewer and it cannot be
    // read whole, which gives 3500.
    QTest::newRow("just long enough") << voiceBytes(79, 254) << 2000;
    QTest::newRow("too short") << QByteArray(78, char(254)) << 3500;
    // The mark is bytes 78 and 79, not their neighbours.
    QByteArray early(600, '\x80');
    early[76] = early[77] = char(254);
    QTest::newRow("bytes 77 and 78") << early << 3500;
    QByteArray late(600, '\x80');
    late[78] = late[79] = char(182);
    QTest::newRow("bytes 79 and 80") << late << 3500;
    QByteArray lastOther = voiceBytes(600, 254);
    lastOther[78] = char(182);
    QTest::newRow("254 182") << lastOther << 3500;
}

// The same bytes are tried in memory and from a file, so both functions must come to the same
// rate.
void TestMailboxFiles::rate()
{
    QFETCH(QByteArray, header);
    QFETCH(int, rate);
    QCOMPARE(VoiceRateOfHeader(header), rate);
    MailboxFolder pf;
    pf.write("VOICEMSG.001", header);
    QCOMPARE(VoiceRateOfFile(pf.file("VOICEMSG.001")), rate);
}

// Size divided by rate, rounded to the nearest second: 20000 / 3500 is 5.7 and gives 6, 1000 /
// 2000 is exactly one half and gives 1, and 999 / 2000 falls just short and gives 0.
void TestMailboxFiles::seconds_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("seconds");
    QTest::newRow("20000 at 2000") << qint64(20000) << 2000 << 10;
    QTest::newRow("20000 at 3500") << qint64(20000) << 3500 << 6;
    QTest::newRow("half rounds up") << qint64(1000) << 2000 << 1;
    QTest::newRow("below half") << qint64(999) << 2000 << 0;
}

void TestMailboxFiles::seconds()
{
    QFETCH(qint64, size);
    QFETCH(int, rate);
    QFETCH(int, seconds);
    QCOMPARE(VoiceSeconds(size, rate), seconds);
}

// "counted" and "kept" are separate. Under 500 bytes a new message is never counted, but it is
// removed only once it is more than 60 seconds old, since a short file may be one still being
// written.
void TestMailboxFiles::shortNewMessages_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<bool>("kept");
    QTest::newRow("499 bytes, stale") << qint64(499) << 3600 << false << false;
    QTest::newRow("500 bytes") << qint64(500) << 3600 << true << true;
    QTest::newRow("10 bytes, a minute and more") << qint64(10) << 62 << false << false;
    QTest::newRow("10 bytes, still being written") << qint64(10) << 5 << false << true;
    QTest::newRow("empty, still being written") << qint64(0) << 0 << false << true;
    // Older than a minute goes; a minute itself is still the engine's.
    QTest::newRow("10 bytes, exactly a minute") << qint64(10) << 60 << false << true;
    QTest::newRow("10 bytes, a minute and a second") << qint64(10) << 61 << false << false;
}

// Counting has a side effect: CountNewMessages also removes short stale messages. Everything else
// in the folder is there to show what the removal must leave alone.
void TestMailboxFiles::shortNewMessages()
{
    QFETCH(qint64, size);
    QFETCH(int, age);
    QFETCH(bool, counted);
    QFETCH(bool, kept);
    MailboxFolder pf;
    pf.mailbox("JOHN");
    // The age is taken against a fixed now, so the boundary is exact.
    const QDateTime changed(QDate(2026, 1, 5), QTime(15, 7));
    const QDateTime now = changed.addSecs(age);
    pf.write("JOHN/VOICEMSG.002", voiceBytes(size));
    pf.stamp("JOHN/VOICEMSG.002", changed);
    pf.write("JOHN/_MSGTXT/VOICE002._TX", "said hello");
    // Saved messages and faxes are counted whatever their size; folders
    // named like them are no messages.
    pf.sized("JOHN/VOICESTR.003", 10);
    pf.sized("JOHN/RECV004.001", 10);
    for (const char *dir : {"VOICEMSG.005", "VOICESTR.006", "RECV007.001", "REST008.001"})
        QVERIFY(QDir().mkpath(pf.file(QStringLiteral("JOHN/") + dir)));
    // Links, whose kind the listing does not give, count by their target.
    QVERIFY(QFile::link("VOICESTR.003", pf.file("JOHN/VOICESTR.009")));
    QVERIFY(QFile::link("VOICEMSG.005", pf.file("JOHN/REST010.001")));
    QCOMPARE(CountNewMessages(pf.file("JOHN"), now), counted ? 1 : 0);
    QCOMPARE(pf.exists("JOHN/VOICEMSG.002"), kept);
    QVERIFY(pf.exists("JOHN/VOICESTR.003"));
    QVERIFY(pf.exists("JOHN/RECV004.001"));
    // The comment stays even when its message is discarded, so number 002 remains in use for
    // TakeNewMessageNumber.
    QCOMPARE(pf.read("JOHN/_MSGTXT/VOICE002._TX"), QByteArray("said hello"));
    // After the new messages come 1 new fax, RECV004, then 2 saved messages, VOICESTR.003 and the
    // link VOICESTR.009, then 0 saved faxes. The same "now" is passed, so the second count agrees
    // with the first.
    QCOMPARE(BuildMailboxLine("JOHN", now),
             QString("JOHN       %1    1    2    0    ").arg(counted ? 1 : 0));
    QVERIFY(QFileInfo(pf.file("JOHN/VOICEMSG.005")).isDir());
}

// New and saved forms share one comment name, for example VOICEMSG.007 and VOICESTR.007 both
// VOICE007._TX. Saving can thus rename the item and leave its comment where it is.
void TestMailboxFiles::commentNames_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("comment");
    QTest::newRow("new message") << "VOICEMSG.007"
                                 << "VOICE007._TX";
    QTest::newRow("saved message") << "VOICESTR.007"
                                   << "VOICE007._TX";
    QTest::newRow("new fax") << "RECV012"
                             << "RECV012._TX";
    QTest::newRow("saved fax") << "REST012"
                               << "RECV012._TX";
    QTest::newRow("internet message") << "INETMSG.031"
                                      << "INET031._TX";
    QTest::newRow("system message") << "HELLO.MSG"
                                    << "HELLO._TX";
    QTest::newRow("system message, language") << "HELLO.ENG"
                                              << "HELLO._TX";
    // Cut at the first period and not the last, so "B" is lost along with the extension.
    QTest::newRow("system message, two periods") << "A.B.MSG"
                                                 << "A._TX";
}

void TestMailboxFiles::commentNames()
{
    QFETCH(QString, item);
    QFETCH(QString, comment);
    QString name;
    // The start of the item picks the function; "RE" covers both RECV and REST. System messages
    // have free names, so they are what is left over.
    if (item.startsWith("VOICE"))
        name = MessageCommentName(item);
    else if (item.startsWith("RE"))
        name = FaxCommentName(item);
    else if (item.startsWith("INETMSG"))
        name = InternetCommentName(item);
    else
        name = SystemMessageCommentName(item);
    QCOMPARE(name, comment);
}

void TestMailboxFiles::commentsReadAndWrittenWhole()
{
    MailboxFolder pf;
    // Made without the _MSGTXT folder, so the first write has to create it.
    pf.mailbox("JOHN", false);
    const QString folder = pf.file("JOHN");
    // A comment that does not exist reads as empty text, not as an error.
    QCOMPARE(ReadItemComment(folder, "VOICE001._TX"), QString());
    // _MSGTXT is made when it is missing; the text goes in as typed, line
    // breaks as CR LF, nothing added at the end.
    QVERIFY(
        WriteItemComment(folder, "VOICE001._TX", QString::fromLatin1("Call back\n\xe9t\xe9\n")));
    // The letter \xe9 is stored as one byte, not as the two of UTF-8. The line break at the end
    // was typed, so it is kept.
    QCOMPARE(pf.read("JOHN/_MSGTXT/VOICE001._TX"), QByteArray("Call back\r\n\xe9t\xe9\r\n"));
    QCOMPARE(ReadItemComment(folder, "VOICE001._TX"),
             QString::fromLatin1("Call back\n\xe9t\xe9\n"));
    QVERIFY(WriteItemComment(folder, "VOICE001._TX", QString()));
    QCOMPARE(pf.read("JOHN/_MSGTXT/VOICE001._TX"), QByteArray());
    // Empty text leaves an empty file; writing does not delete a comment.
    QVERIFY(pf.exists("JOHN/_MSGTXT/VOICE001._TX"));
    // A comment written elsewhere with bare line ends reads as the same lines.
    pf.write("JOHN/_MSGTXT/RECV002._TX", "a\nb\rc");
    QCOMPARE(ReadItemComment(folder, "RECV002._TX"), QString("a\nb\nc"));
}

// Matters on file systems that tell upper from lower case: there a write under the expected name
// would leave a second comment beside the old one, and which of the two is read would be open.
void TestMailboxFiles::commentOfAnotherCaseIsTheOneReplaced()
{
    MailboxFolder pf;
    pf.mailbox("JOHN");
    pf.write("JOHN/_MSGTXT/voice003._tx", "old");
    const QString folder = pf.file("JOHN");
    QCOMPARE(ReadItemComment(folder, "VOICE003._TX"), QString("old"));
    QVERIFY(WriteItemComment(folder, "VOICE003._TX", "new"));
    // The name on disk keeps its lower case; just the content is replaced.
    QCOMPARE(pf.files("JOHN/_MSGTXT"), QStringList {"voice003._tx"});
    QCOMPARE(pf.read("JOHN/_MSGTXT/voice003._tx"), QByteArray("new"));
    // The folder itself in another case: comments are read, written and
    // deleted there, and no second _MSGTXT is made beside it.
    pf.mailbox("ANNA", false);
    pf.write("ANNA/_msgtxt/VOICE001._TX", "hello");
    const QString anna = pf.file("ANNA");
    QCOMPARE(ReadItemComment(anna, "VOICE001._TX"), QString("hello"));
    // Gives the path as it is on disk, with the folder's lower case, and not one put together from
    // the expected names.
    QCOMPARE(FindItemComment(anna, "VOICE001._TX"), pf.file("ANNA/_msgtxt/VOICE001._TX"));
    QVERIFY(WriteItemComment(anna, "VOICE001._TX", "bye"));
    // A comment that is new also goes into the folder that is there, not just the one being
    // replaced.
    QVERIFY(WriteItemComment(anna, "RECV002._TX", "fax"));
    QCOMPARE(pf.files("ANNA/_msgtxt"), QStringList({"RECV002._TX", "VOICE001._TX"}));
    QCOMPARE(pf.read("ANNA/_msgtxt/VOICE001._TX"), QByteArray("bye"));
    QVERIFY(MessageComment::removeIn(anna, "RECV002._TX"));
    QCOMPARE(pf.files("ANNA/_msgtxt"), QStringList({"VOICE001._TX"}));
    QVERIFY(!pf.exists("ANNA/_MSGTXT"));
}

// The class is declared in this source file, so its .moc file has to be included here for the
// slots to be found and run.
QTEST_MAIN(TestMailboxFiles)
#include "tst_mailboxfiles.moc"
