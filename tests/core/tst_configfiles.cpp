/*
 * Checks how keys in ML.CFG and MBXVCTRS.CFG and the 24 numbered voice items of CONFIG.VOI are
 * read, written and refused. The key tests call ReadConfigValue and WriteConfigValue and look at
 * the file's bytes; the voice tests go through VoiceConfig's parse and serialize, or through
 * gVoiceConfig and gSystemGreeting, which the file functions fill. Those globals and gProgramDir
 * outlive a test, so a test sets what it depends on before it calls a reader. The executable has a
 * second role: started with --second-writer it runs no tests and rewrites one key, giving
 * twoWritersLoseNoKey a real competing process.
 */
#include "console/core/configfiles.h"
#include "console/core/voiceconfig.h"
#include "console/core/voicefiles.h"
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Keys live under a [CALLORA] header in CR LF lines, and the expected byte arrays pin that form
// exactly.
class TestConfigFiles : public QObject
{
    Q_OBJECT
private slots:
    void readWriteKeys()
    {
        ProgramFolder pf;
        // A missing file and a missing key both read as an empty string, so a caller cannot tell
        // them apart by the value.
        QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString());
        QVERIFY(WriteConfigValue("RETRIES", "3", kMlCfg));
        // The first write creates the file together with its section header.
        QCOMPARE(pf.read("ML.CFG"), QByteArray("[CALLORA]\r\nRETRIES=3\r\n"));
        // Written in lower case and read back in upper case: the lookup ignores case, while the
        // file keeps the spelling it was written with, as the next comparison of the bytes shows.
        QVERIFY(WriteConfigValue("maxfaxdocs", "12", kMlCfg));
        QCOMPARE(ReadConfigValue("MAXFAXDOCS", kMlCfg), QString("12"));
        // An empty value removes the key; removing an absent key changes nothing.
        QVERIFY(WriteConfigValue("RETRIES", "", kMlCfg));
        QCOMPARE(pf.read("ML.CFG"), QByteArray("[CALLORA]\r\nmaxfaxdocs=12\r\n"));
        QVERIFY(WriteConfigValue("ABSENT", "", kMlCfg));
        QCOMPARE(pf.read("ML.CFG"), QByteArray("[CALLORA]\r\nmaxfaxdocs=12\r\n"));
        // The other files have the same section.
        QVERIFY(WriteConfigValue("SALES", "PLAY MESSAGE", kMbxVectorsCfg));
        QCOMPARE(pf.read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nSALES=PLAY MESSAGE\r\n"));
    }

    // A pasted line break must not smuggle a key of its own (here caller-ID
    // routing switched on) into a file the engine reads.
    void lineBreakInValueNotStored()
    {
        ProgramFolder pf;
        pf.write("ML.CFG", "[CALLORA]\r\nMULTILINGUAL=LANG\r\n");
        // Stored as given, this value would become two lines, MULTILINGUAL=MENU and CID=CID. The
        // write has to fail as a whole; storing just the part before the break would also change
        // the file.
        QVERIFY(!WriteConfigValue("MULTILINGUAL", "MENU\r\nCID=CID", kMlCfg));
        QCOMPARE(pf.read("ML.CFG"), QByteArray("[CALLORA]\r\nMULTILINGUAL=LANG\r\n"));
        QCOMPARE(ReadConfigValue("CID", kMlCfg), QString());
    }

    // Files found in another case are the files: read, and written in
    // place without a second file beside them.
    void dataFilesInAnyCase()
    {
        ProgramFolder pf;
        pf.write("ml.cfg", "[CALLORA]\r\nRETRIES=3\r\n");
        pf.write("config.voi", "6,7,1\r\n");
        QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString("3"));
        QVERIFY(WriteConfigValue("COM1", "1016", kMlCfg));
        // Starts from empty items, so the 7 checked below can only have come from config.voi.
        gVoiceConfig = VoiceConfig();
        ReadVoiceConfig();
        QCOMPARE(gVoiceConfig.item(2), QString("7"));
        QVERIFY(WriteVoiceConfig());
        // Comparing the whole listing catches an ML.CFG or CONFIG.VOI created beside the
        // lower-case files, which a check of the contents alone would miss.
        QCOMPARE(QDir(pf.path()).entryList(QDir::Files), (QStringList {"config.voi", "ml.cfg"}));
        QCOMPARE(pf.read("ml.cfg"), QByteArray("[CALLORA]\r\nRETRIES=3\r\nCOM1=1016\r\n"));
        // The file held one line of three items, but the writer puts out the full layout, so just
        // the beginning is compared.
        QVERIFY(pf.read("config.voi").startsWith("6,7,1\r\n"));
    }

    // Two processes write keys of one ML.CFG at the same time: a key that
    // neither writes is never lost, at any moment, and (as they take turns)
    // each writer's own last value is what the file holds at the end.
    void twoWritersLoseNoKey()
    {
        // On a memory file system where there is one: every write is synced.
        QTemporaryDir dir(QFileInfo("/dev/shm").isWritable() ? "/dev/shm/kalwXXXXXX" : QString());
        QVERIFY(dir.isValid());
        const QString saved = gProgramDir;
        gProgramDir = dir.path();
        const QByteArray start = "[CALLORA]\r\nRETRIES=3\r\nCOM1=1016\r\n";
        {
            // The inner block closes the file, and so flushes it, before the other process starts
            // reading it.
            QFile f(dir.filePath("ML.CFG"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(start);
        }
        constexpr int kWrites = 2000;
        QProcess other;
        // Runs this same executable again. With the program name these arguments make argc 4,
        // which is what main tests for before it takes the secondWriter path.
        other.start(QCoreApplication::applicationFilePath(),
                    {"--second-writer", dir.path(), QString::number(kWrites)});
        QVERIFY(other.waitForStarted());
        // The writes overlap from the first on.
        QTRY_VERIFY_WITH_TIMEOUT(!ReadConfigValue("OTHER", kMlCfg).isEmpty(), 20000);
        // Failures are counted, not checked on the spot, so the run goes on and the final
        // comparison shows how many rounds lost something.
        int lost = 0;
        for (int i = 1; i <= kWrites; ++i) {
            QVERIFY(WriteConfigValue("MINE", QString::number(i), kMlCfg));
            // RETRIES and COM1 are written by neither process, MINE by this one alone. A writer
            // that saved a copy of the file read before the other's last change would put back an
            // old MINE or drop a key.
            if (ReadConfigValue("RETRIES", kMlCfg) != "3"
                || ReadConfigValue("COM1", kMlCfg) != "1016"
                || ReadConfigValue("MINE", kMlCfg) != QString::number(i))
                ++lost;
        }
        // The other process must be done before the end state is checked; until then OTHER may
        // still be below 2000.
        QVERIFY(other.waitForFinished(120000));
        // secondWriter returns 1 at its first refused write, so 0 means that all of its writes
        // were accepted.
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(lost, 0);
        QCOMPARE(ReadConfigValue("OTHER", kMlCfg), QString::number(kWrites));
        QCOMPARE(ReadConfigValue("MINE", kMlCfg), QString::number(kWrites));
        QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString("3"));
        // Hidden files are listed too, so a lock or temporary file left behind by either writer
        // fails the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"ML.CFG"});
        gProgramDir = saved;
    }

    // A key above any section header does not count as set, even though its line is well formed.
    void headerlessFileReadsEmpty()
    {
        ProgramFolder pf;
        pf.write("ML.CFG", "RETRIES=3\r\n");
        QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString());
    }
};

// Items are numbered from 1 to 24 and lie in the file as seven lines of 3, 4, 4, 2, 4, 3 and 4
// fields. Items 15, 16, 21 and 23 are written in quotes, the others bare, which decides what text
// an item may hold.
class TestVoiceConfig : public QObject
{
    Q_OBJECT
    static VoiceConfig sample()
    {
        VoiceConfig c;
        // The "x" at items 6, 7, 22 and 24 marks positions where the writer puts a fixed value
        // whatever the item holds; layout shows 1, 1, 1 and 0 there.
        const QStringList v
            = {"6", "7", "1",   "2",   "300", "x",    "x",   "1",        "6",   "6", "6", "2",
               "2", "0", "9,1", "123", "2",   "MENU", "MSG", "MAINMENU", "9,,", "x", "#", "x"};
        // The list counts from 0 and the items from 1: v[14], which is "9,1", becomes item 15.
        for (int i = 1; i <= 24; ++i)
            c.item(i) = v[i - 1];
        return c;
    }

private slots:
    void layout()
    {
        VoiceConfig c = sample();
        QCOMPARE(c.serialize(),
                 QByteArray("6,7,1\r\n2,300,1,1\r\n1,6,6,6\r\n2,2\r\n0,\"  9,1\",\"  123\",2\r\n"
                            "MENU,MSG,MAINMENU\r\n\"9,,\",1,\"#\",0\r\n"));
        // The padded forms stay in memory, as the console always kept them.
        QCOMPARE(c.item(16), QString("  123"));
    }

    void roundTrip()
    {
        // serialize pads items 15 and 16 in the object itself, so the expected items below come
        // from a fresh sample() and not from c.
        VoiceConfig c = sample();
        const QByteArray bytes = c.serialize();
        VoiceConfig back;
        QCOMPARE(back.parse(bytes), 24);
        // The blanks padded in front of items 15 and 16 are dropped on reading, so "  123" comes
        // back as "123". Just the four fixed positions differ from the sample.
        VoiceConfig expected = sample();
        expected.item(6) = "1";
        expected.item(7) = "1";
        expected.item(22) = "1";
        expected.item(24) = "0";
        QCOMPARE(back, expected);
    }

    void longPrefixWrittenWhole()
    {
        VoiceConfig c = sample();
        // Five characters is a minimum width, not a limit: seven digits are written without blanks
        // and without being cut.
        c.item(15) = "1234567";
        QVERIFY(c.serialize().contains(",\"1234567\","));
    }

    void numbersInPlainForm()
    {
        VoiceConfig c;
        // Blanks around a bare number go and so does its leading zero: "06" reads as 6 and "  7 "
        // as 7.
        c.parse("06,  7 ,1\r\n");
        QCOMPARE(c.item(1), QString("6"));
        QCOMPARE(c.item(2), QString("7"));
        QCOMPARE(c.item(3), QString("1"));
    }

    // How items come back from the file: numbers in base 10 and plain form,
    // texts (names, dial strings, anything quoted) as written.
    void itemsAsRead_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("value");
        // Fills lines two to four with ten items. After the three of line one, the next line
        // therefore begins at item 14.
        const QByteArray rest = "\r\n1,1,1,1\r\n1,1,1,1\r\n1,1\r\n";
        QTest::newRow("leading zero is base 10") << QByteArray("6,010,1") << 2 << "10";
        QTest::newRow("empty number") << QByteArray("6,,1") << 2 << "";
        QTest::newRow("no number") << QByteArray("6,x7,1") << 2 << "x7";
        QTest::newRow("decimal in plain form") << QByteArray("6,2.50,1") << 2 << "2.5";
        // Fifteen significant digits are kept: nine before the point leave six after it, and
        // .123456789 rounds to .123457.
        QTest::newRow("long decimal to 15 digits")
            << QByteArray("6,123456789.123456789,1") << 2 << "123456789.123457";
        // Quotes turn the number reading off; the same 06 without them comes back as 6 in
        // numbersInPlainForm.
        QTest::newRow("quoted number as written") << QByteArray("\"06\",7,1") << 1 << "06";
        // The fifth line holds items 14 to 17, so 0091 is item 15 and 00123 item 16; the last line
        // starts at item 21. Item 15 is unquoted here and still keeps its zeros, so it is the
        // position that makes it text.
        const QByteArray dial = "1,1,1" + rest + "1,0091,00123,1\r\nM,MSG,G\r\n007,1,0001,0\r\n";
        QTest::newRow("prefix keeps its zeros") << dial << 15 << "0091";
        QTest::newRow("area code keeps its zeros") << dial << 16 << "00123";
        QTest::newRow("dialling prefix keeps its zeros") << dial << 21 << "007";
        QTest::newRow("dialling suffix keeps its zeros") << dial << 23 << "0001";
    }
    void itemsAsRead()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, item);
        QFETCH(QString, value);
        VoiceConfig c;
        c.parse(data);
        QCOMPARE(c.item(item), value);
    }

    // The long-distance prefix and the area code are written in quotes, at
    // least five characters wide, blanks in front.
    void paddedDialStrings_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("prefix of 4") << 15 << "1234" << QByteArray("\" 1234\"");
        QTest::newRow("area code of 4") << 16 << "0123" << QByteArray("\" 0123\"");
        QTest::newRow("area code of 1") << 16 << "1" << QByteArray("\"    1\"");
        QTest::newRow("prefix of 5") << 15 << "12345" << QByteArray("\"12345\"");
    }
    void paddedDialStrings()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        VoiceConfig c = sample();
        c.item(item) = value;
        // The other padded item gets exactly five characters, so any blanks in the line belong to
        // the item under test.
        c.item(item == 15 ? 16 : 15) = "55555";
        // Index 4 is the fifth line. trimmed() takes off the CR; the padding is untouched because
        // it sits inside quotes between the 0 and the 2.
        const QByteArray line5 = c.serialize().split('\n').at(4).trimmed();
        const QByteArray other = "\"55555\"";
        QCOMPARE(line5,
                 item == 15 ? "0," + written + "," + other + ",2"
                            : "0," + other + "," + written + ",2");
    }

    void digitNamesKeptWhole()
    {
        VoiceConfig c;
        // The first five lines hold 17 items, which puts 007, 010 and 007 at the names, items 18
        // to 20.
        c.parse("1,1,1\r\n1,1,1,1\r\n1,1,1,1\r\n1,1\r\n1,\"\",\"\",1\r\n007,010,007\r\n\"\",1,\"\","
                "0\r\n");
        QCOMPARE(c.item(18), QString("007"));
        QCOMPARE(c.item(19), QString("010"));
        QCOMPARE(c.item(20), QString("007"));
    }

    void shortFileKeepsTheRest()
    {
        ProgramFolder pf;
        gVoiceConfig = VoiceConfig();
        gSystemGreeting.clear();
        gVoiceConfig.item(20) = "KEEP";
        // Eleven items, so reading stops before item 12. Item 20 keeps the marker set above, and
        // the greeting stays empty because the file has no twentieth item to give it.
        pf.write("CONFIG.VOI", "6,6,1\r\n2,300,1,1\r\n1,6,6,6\r\n");
        ReadVoiceConfig();
        QCOMPARE(gVoiceConfig.item(11), QString("6"));
        QCOMPARE(gVoiceConfig.item(12), QString());
        QCOMPARE(gVoiceConfig.item(20), QString("KEEP"));
        ReadSystemGreeting();
        QCOMPARE(gSystemGreeting, QString());
    }

    void systemGreetingAsWritten()
    {
        ProgramFolder pf;
        // Item 18 is empty here but still counts as a field; otherwise MSG would be taken for item
        // 18 and the greeting would come out wrong. The lines end in a bare LF, which is accepted
        // too.
        pf.write(
            "CONFIG.VOI",
            "6,6,1\n2,300,1,1\n1,6,6,6\n2,2\n0,\"     \",\"     \",2\n,MSG,007\n\"\",1,\"\",0\n");
        gSystemGreeting.clear();
        gVoiceConfig = VoiceConfig();
        ReadSystemGreeting();
        QCOMPARE(gSystemGreeting, QString("007"));
        QCOMPARE(gVoiceConfig.item(19), QString("MSG"));
        QCOMPARE(gVoiceConfig.item(1), QString()); // nothing else is read
        // The single-byte set of the file, whatever its bytes.
        pf.write("CONFIG.VOI",
                 "6,6,1\n2,300,1,1\n1,6,6,6\n2,2\n0,\" \",\" \",2\n\x80,M\x8aG,\xe9\x80\n");
        ReadSystemGreeting();
        // Windows-1252 gives E9 as é and 80 as the euro sign. Read as Latin-1, 80 would turn into
        // a control character.
        QCOMPARE(gSystemGreeting, QString("\u00e9\u20ac"));
        QCOMPARE(gVoiceConfig.item(19), QString("M\u0160G"));
    }

    void writeReplacesFile()
    {
        ProgramFolder pf;
        gVoiceConfig = sample();
        QVERIFY(WriteVoiceConfig());
        QCOMPARE(pf.read("CONFIG.VOI"), sample().serialize());
        gVoiceConfig = VoiceConfig();
        ReadVoiceConfig();
        QCOMPARE(gVoiceConfig.item(20), QString("MAINMENU"));
        QCOMPARE(gVoiceConfig.item(16), QString("123"));
    }

    // An item that would shift every later field (possible from a damaged
    // file read back) is refused and the old file kept.
    void itemsThatShiftFieldsRefused_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("storable");
        // Item 20 is written bare, so this would read back as MAIN in item 20 and MENU in item 21,
        // with all later items one place off.
        QTest::newRow("comma in unquoted item") << 20 << "MAIN,MENU" << false;
        QTest::newRow("comma in a volume") << 1 << "6,6" << false;
        QTest::newRow("comma in quoted dial string") << 21 << "9,,1" << true;
        QTest::newRow("quote in unquoted item") << 19 << "M\"G" << false;
        QTest::newRow("leading quote in unquoted item") << 18 << "\"LANG" << false;
        QTest::newRow("quote in quoted item") << 23 << "1\"2" << false;
        QTest::newRow("line break") << 13 << "2\r\n3" << false;
        QTest::newRow("lone LF in quoted item") << 15 << "9\n1" << false;
        QTest::newRow("lone CR") << 17 << "1\r" << false;
        QTest::newRow("blank inside") << 20 << "MAIN MENU" << true;
        // Blanks before a field are skipped on reading, so the quote would come first and open a
        // quoted field.
        QTest::newRow("reads back as quoted") << 18 << " \"X" << false;
        QTest::newRow("outside the file's character set") << 21 << "9\u65e5" << false;
        QTest::newRow("Windows-1252 letters") << 20 << "\u20acURO" << true;
    }
    void itemsThatShiftFieldsRefused()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(bool, storable);
        ProgramFolder pf;
        // Not a valid voice file, so any rewrite of it would show.
        pf.write("CONFIG.VOI", "old\r\n");
        gVoiceConfig = sample();
        gVoiceConfig.item(item) = value;
        // canSerialize and WriteVoiceConfig have to agree, so that a caller can ask beforehand
        // whether the write would be refused.
        QCOMPARE(gVoiceConfig.canSerialize(), storable);
        QCOMPARE(WriteVoiceConfig(), storable);
        if (!storable)
            QCOMPARE(pf.read("CONFIG.VOI"), QByteArray("old\r\n"));
    }

    void missingFileLeavesItems()
    {
        ProgramFolder pf;
        gVoiceConfig = sample();
        ReadVoiceConfig();
        QCOMPARE(gVoiceConfig, sample());
    }
};

// The second writer of the two-writer test, run as a process of its own:
// rewrites the key OTHER of FOLDER/ML.CFG count times.
int secondWriter(const QString &folder, int count)
{
    // A process has its own globals, so the folder comes in on the command line.
    gProgramDir = folder;
    for (int i = 1; i <= count; ++i) {
        if (!WriteConfigValue("OTHER", QString::number(i), kMlCfg))
            return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Decided before the application object and QTest exist, since QTest would try to read
    // --second-writer as an option of its own.
    if (argc == 4 && qstrcmp(argv[1], "--second-writer") == 0)
        return secondWriter(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestConfigFiles t;
        // Results are joined with |= so that a failure in the first class still gives a nonzero
        // exit code when the second class passes.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestVoiceConfig t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
#include "tst_configfiles.moc"
