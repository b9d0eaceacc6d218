/*
 * Checks reading and writing of keys in INI-style profile files, down to the exact bytes. The
 * table-driven tests put a file in place, make one call and compare the value returned or the
 * whole file afterwards. Two markers stand in for what a column cannot hold: "<missing>" for a
 * file that does not exist and "<null>" for a value that removes its key. Refused and failed
 * writes must return false and leave the old content, with no extra file beside it.
 */
#include "platform/profilefile.h"
#include "tests/common/writefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Tests that list a folder to look for stray files use a QTemporaryDir of their own, because m_dir
// collects the files of the other tests.
class TestProfileFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) { return m_dir.filePath(name); }
    // Replaces the whole file. It is opened without the Text flag, so CR and LF reach the disk as
    // given, and it is closed when f goes out of scope, before the code under test reads it.
    void put(const QString &name, const QByteArray &data)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // The marker for a file that cannot be opened keeps it apart from an empty file, which gives
    // an empty array.
    QByteArray get(const QString &name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("[CALLORA]\r\nRETRIES=3\r\n") << "CALLORA"
                               << "RETRIES"
                               << "3";
        QTest::newRow("case of section and key")
            << QByteArray("[Callora]\r\nretries=4\r\n") << "CALLORA"
            << "RETRIES"
            << "4";
        QTest::newRow("blanks dropped")
            << QByteArray("[ CALLORA ]\r\n  RETRIES  =  5  \r\n") << "CALLORA"
            << "RETRIES"
            << "5";
        QTest::newRow("quotes dropped") << QByteArray("[CALLORA]\nNAME=\"a b\"\n") << "CALLORA"
                                        << "NAME"
                                        << "a b";
        // A lone CR ends a line here, as LF does in the row above and CR LF in most others.
        QTest::newRow("single quotes dropped") << QByteArray("[CALLORA]\rNAME='x'\r") << "CALLORA"
                                               << "NAME"
                                               << "x";
        // Quotes are dropped only as a pair; a single one at the start belongs to the value.
        QTest::newRow("unmatched quote kept")
            << QByteArray("[CALLORA]\r\nNAME=\"x\r\n") << "CALLORA"
            << "NAME"
            << "\"x";
        QTest::newRow("no header") << QByteArray("RETRIES=3\r\n") << "CALLORA"
                                   << "RETRIES"
                                   << "";
        QTest::newRow("other section")
            << QByteArray("[OTHER]\r\nRETRIES=3\r\n[CALLORA]\r\nX=1\r\n") << "CALLORA"
            << "RETRIES"
            << "";
        QTest::newRow("line without =") << QByteArray("[CALLORA]\r\nRETRIES\r\n") << "CALLORA"
                                        << "RETRIES"
                                        << "";
        QTest::newRow("empty file") << QByteArray() << "CALLORA"
                                    << "RETRIES"
                                    << "";
        QTest::newRow("tabs around key and value")
            << QByteArray("[CALLORA]\r\n\tRETRIES\t=\t5\t\r\n") << "CALLORA"
            << "RETRIES"
            << "5";
        // Without the closing bracket the line opens no section, so the key below it belongs to
        // none and is not found.
        QTest::newRow("section line without ]")
            << QByteArray("[CALLORA\r\nRETRIES=3\r\n") << "CALLORA"
            << "RETRIES"
            << "";
        QTest::newRow("empty quoted value") << QByteArray("[CALLORA]\r\nNAME=\"\"\r\n") << "CALLORA"
                                            << "NAME"
                                            << "";
        // The search ends at the first section of that name; a later one neither overrides nor
        // adds to it.
        QTest::newRow("first of two sections")
            << QByteArray("[CALLORA]\r\nA=1\r\n[X]\r\n[CALLORA]\r\nA=2\r\n") << "CALLORA"
            << "A"
            << "1";
        QTest::newRow("first of two keys") << QByteArray("[CALLORA]\r\nA=1\r\na=2\r\n") << "CALLORA"
                                           << "A"
                                           << "1";
        QTest::newRow("Latin-1 value") << QByteArray("[CALLORA]\r\nNAME=caf\xe9\r\n") << "CALLORA"
                                       << "NAME"
                                       << "caf\u00e9";
        // 0x81 has no character in Windows-1252 and is read as U+0081, so that no byte is lost.
        // The other three become the euro sign, U+0160 and U+0178.
        QTest::newRow("Windows-1252 value")
            << QByteArray("[CALLORA]\r\nCODE=\x80\x8a\x81\x9f\r\n") << "CALLORA"
            << "CODE"
            << "\u20ac\u0160\u0081\u0178";
        // Byte 0x8A is the capital U+0160 and the key asked for is the small U+0161, so ignoring
        // case has to work beyond ASCII.
        QTest::newRow("Windows-1252 key") << QByteArray("[CALLORA]\r\n\x8a=1\r\n") << "CALLORA"
                                          << "\u0161"
                                          << "1";
        // Of 300 characters in the file, the first 254 are returned and the rest is cut without an
        // error.
        QTest::newRow("254 characters")
            << QByteArray("[CALLORA]\r\nLONG=" + QByteArray(300, 'a') + "\r\n") << "CALLORA"
            << "LONG" << QString(254, 'a');
    }
    // The default passed is a null string, which compares equal to an empty one. Rows that expect
    // "" therefore cannot tell an absent key from an empty value; missingFileGivesDefault uses a
    // visible default instead.
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        put("r.cfg", file);
        QCOMPARE(plat::getProfileString(section, key, QString(), path("r.cfg")), expected);
    }

    void missingFileGivesDefault()
    {
        QCOMPARE(plat::getProfileString("CALLORA", "X", "def", path("none.cfg")), QString("def"));
    }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "<null>" removes
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray("<missing>") << "RETRIES"
                                  << "3" << QByteArray("[CALLORA]\r\nRETRIES=3\r\n");
        // Only the matched line changes. It is rebuilt from the caller's spelling without blanks,
        // so "retries = 2" becomes "RETRIES=9", while the comment, the empty line and the lone LF
        // at the end stay.
        QTest::newRow("replace keeps other lines byte for byte")
            << QByteArray("; note\r\n[CALLORA]\r\nA=1\r\nretries = 2\r\n\r\n[X]\nB=2\n")
            << "RETRIES"
            << "9" << QByteArray("; note\r\n[CALLORA]\r\nA=1\r\nRETRIES=9\r\n\r\n[X]\nB=2\n");
        // The new line goes right after A=1 and before the empty line, so the gap between the
        // sections is kept.
        QTest::newRow("new key after last key of section")
            << QByteArray("[CALLORA]\r\nA=1\r\n\r\n[X]\r\nB=2\r\n") << "C"
            << "3" << QByteArray("[CALLORA]\r\nA=1\r\nC=3\r\n\r\n[X]\r\nB=2\r\n");
        // B=2 has no line end. One has to be added first, or the new header would become part of
        // that value.
        QTest::newRow("new section at the end")
            << QByteArray("[X]\r\nB=2") << "C"
            << "3" << QByteArray("[X]\r\nB=2\r\n[CALLORA]\r\nC=3\r\n");
        QTest::newRow("remove") << QByteArray("[CALLORA]\r\nA=1\r\nB=2\r\n") << "a"
                                << "<null>" << QByteArray("[CALLORA]\r\nB=2\r\n");
        // When there is nothing to remove, the file is not tidied either: the missing line end at
        // its end stays missing.
        QTest::newRow("remove absent key leaves file") << QByteArray("[CALLORA]\nA=1") << "B"
                                                       << "<null>" << QByteArray("[CALLORA]\nA=1");
        QTest::newRow("remove from missing file creates nothing")
            << QByteArray("<missing>") << "B"
            << "<null>" << QByteArray("<missing>");
        QTest::newRow("new key after a last line without line end")
            << QByteArray("[CALLORA]\r\nA=1") << "B"
            << "2" << QByteArray("[CALLORA]\r\nA=1\r\nB=2\r\n");
        // The first line is the one a read returns, so it is the one to change; the second stays
        // as it is.
        QTest::newRow("first of two keys replaced")
            << QByteArray("[CALLORA]\r\nA=1\r\nA=2\r\n") << "A"
            << "3" << QByteArray("[CALLORA]\r\nA=3\r\nA=2\r\n");
        QTest::newRow("LF file keeps LF") << QByteArray("[CALLORA]\nA=1\n") << "B"
                                          << "2" << QByteArray("[CALLORA]\nA=1\nB=2\n");
        // Removing only the first line would uncover the second, and a read would then return OLD.
        // The key of the same name in [X] is not touched.
        QTest::newRow("every line of a key removed")
            << QByteArray(
                   "[CALLORA]\r\nLOGGING=CALLS\r\nA=1\r\nlogging = OLD\r\n[X]\r\nLOGGING=X\r\n")
            << "LOGGING"
            << "<null>" << QByteArray("[CALLORA]\r\nA=1\r\n[X]\r\nLOGGING=X\r\n");
        QTest::newRow("Windows-1252 characters as their bytes")
            << QByteArray("[CALLORA]\r\nA=1\r\n") << "CODE"
            << "*7\u00e9\u20ac\u00a0\u2122"
            << QByteArray("[CALLORA]\r\nA=1\r\nCODE=*7\xe9\x80\xa0\x99\r\n");
        // These five bytes have no character in Windows-1252. They are accepted as U+0081 and so
        // on, the same form in which a read returns them, so a value that was read can be written
        // again.
        QTest::newRow("unassigned bytes written back as read")
            << QByteArray("[CALLORA]\r\nA=\x81\x8d\x8f\x90\x9d\r\n") << "B"
            << "\u0081\u008d\u008f\u0090\u009d"
            << QByteArray("[CALLORA]\r\nA=\x81\x8d\x8f\x90\x9d\r\nB=\x81\x8d\x8f\x90\x9d\r\n");
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // The file of the row before would otherwise still be there, and the rows that start
        // without a file would test nothing.
        QFile::remove(path("w.cfg"));
        if (before != "<missing>")
            put("w.cfg", before);
        const std::optional<QString> v
            = value == "<null>" ? std::nullopt : std::optional<QString>(value);
        // The result is true in every row, also where the key to remove or the file itself does
        // not exist.
        QVERIFY(plat::writeProfileString("CALLORA", key, v, path("w.cfg")));
        QCOMPARE(get("w.cfg"), after);
    }

    // What would add lines or keys of its own is refused and reported, and
    // the file stays byte for byte.
    void refusedWrite_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "<null>" removes
        // Written as it is, this would store A=2 and then open a section X.
        QTest::newRow("LF in value") << "CALLORA"
                                     << "A"
                                     << "2\n[X]";
        QTest::newRow("CR LF in value") << "CALLORA"
                                        << "A"
                                        << "2\r\nB=3";
        // A lone CR counts as a line end when reading, so it would start a new key B just as LF
        // would.
        QTest::newRow("CR in value") << "CALLORA"
                                     << "A"
                                     << "2\rB=3";
        QTest::newRow("line break in key") << "CALLORA"
                                           << "A\nB"
                                           << "2";
        // The line would be B=C=2, which cannot be told from a key B with the value C=2.
        QTest::newRow("= in key") << "CALLORA"
                                  << "B=C"
                                  << "2";
        QTest::newRow("empty key") << "CALLORA"
                                   << ""
                                   << "2";
        // Blanks around a key are dropped when reading, so this key would come back as an empty
        // one.
        QTest::newRow("blank key") << "CALLORA"
                                   << "  "
                                   << "2";
        // Between brackets this would become two header lines, [CALLORA] and [X].
        QTest::newRow("line break in section") << "CALLORA]\n[X"
                                               << "A"
                                               << "2";
        QTest::newRow("] in section") << "A]B"
                                      << "A"
                                      << "2";
        // The key is checked for removals as well, although no line would be written for it.
        QTest::newRow("removing a key with a line break") << "CALLORA"
                                                          << "A\r\nB"
                                                          << "<null>";
        QTest::newRow("value outside the character set") << "CALLORA"
                                                         << "A"
                                                         << "*7\u00e9\u65e52";
        // Byte 0x80 is the euro sign in this set, so U+0080 has no byte of its own; stored as 0x80
        // it would be read back as another character. U+0081 differs, since its byte is
        // unassigned, and write_data expects it to be accepted.
        QTest::newRow("a control character the set lacks") << "CALLORA"
                                                           << "A"
                                                           << "x\u0080";
        QTest::newRow("key outside the character set") << "CALLORA"
                                                       << "\u03b1"
                                                       << "2";
        QTest::newRow("section outside the character set") << "\u65e5"
                                                           << "A"
                                                           << "2";
        QTest::newRow("a character beyond the basic plane") << "CALLORA"
                                                            << "A"
                                                            << "\U0001F600";
    }
    // Each row runs twice: first against a file that must stay byte for byte, then with no file,
    // where the refusal must not create one.
    void refusedWrite()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[CALLORA]\r\nA=1\r\nB=2\r\n");
        put("r.cfg", before);
        const std::optional<QString> v
            = value == "<null>" ? std::nullopt : std::optional<QString>(value);
        QVERIFY(!plat::writeProfileString(section, key, v, path("r.cfg")));
        QCOMPARE(get("r.cfg"), before);
        QFile::remove(path("r.cfg"));
        QVERIFY(!plat::writeProfileString(section, key, v, path("r.cfg")));
        QVERIFY(!QFile::exists(path("r.cfg")));
    }

    // A write that fails leaves the file as it was: a read-only folder
    // (where the rights do not ignore it) and a write that fails at each
    // step as on a full disk, which no rights bypass.
    void failedWriteLeavesFile_data()
    {
        QTest::addColumn<plat::WriteStep>("step");
        QTest::addColumn<bool>("readOnlyFolder");
        // The step in this row is only a filler: with readOnlyFolder set, no fault is injected.
        QTest::newRow("read-only folder") << plat::WriteStep::Create << true;
        for (const auto &[name, step] : writeSteps())
            QTest::newRow(name.constData()) << step << false;
    }
    void failedWriteLeavesFile()
    {
        QFETCH(plat::WriteStep, step);
        QFETCH(bool, readOnlyFolder);
        QTemporaryDir ro;
        const QString p = ro.filePath("ro.cfg");
        const QByteArray before("[CALLORA]\r\nA=1\r\n");
        {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        // An optional, because the read-only row has no fault, and so that the fault can be ended
        // before the results are read.
        std::optional<WriteFault> fault;
        if (readOnlyFolder) {
            // Only the folder loses its write permission; ro.cfg keeps its own.
            QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner);
            // For a user such as root the folder stays writable, so the writes would succeed and
            // the row could prove nothing.
            if (QFileInfo(ro.path()).isWritable())
                QSKIP("running with rights that ignore folder permissions");
        } else {
            fault.emplace(step);
        }
        QVERIFY(!plat::writeProfileString("CALLORA", "A", QString("2"), p));
        // One new key and one removal: neither may show in the file when the write fails.
        QVERIFY(!plat::writeProfileStrings("CALLORA", {{"B", "3"}, {"A", std::nullopt}}, p));
        QVERIFY(!plat::writeProfileString("CALLORA", "A", QString("2"), ro.filePath("new.cfg")));
        fault.reset();
        // The folder has to be writable again for QTemporaryDir to delete its content at the end.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Hidden entries are listed too, so a temporary file left by a failed write would show, as
        // would new.cfg.
        QCOMPARE(QDir(ro.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList {"ro.cfg"});
    }

    // Several keys in one write: all stored, each as a single write would;
    // one refused change refuses them all.
    void severalKeys()
    {
        put("m.cfg", "[CALLORA]\r\nCOM1=1016\r\nRETRIES=3\r\n");
        // Replacing, adding and removing in one call: com1 takes over the line of COM1 in its new
        // spelling, COM2 is added and RETRIES goes.
        QVERIFY(plat::writeProfileStrings(
            "CALLORA", {{"com1", "760"}, {"COM2", "1016"}, {"RETRIES", std::nullopt}},
            path("m.cfg")));
        QCOMPARE(get("m.cfg"), QByteArray("[CALLORA]\r\ncom1=760\r\nCOM2=1016\r\n"));
        // COM3 alone would be accepted, but the line break in the value of COM4 refuses the call,
        // so COM3 must not appear either.
        QVERIFY(!plat::writeProfileStrings("CALLORA", {{"COM3", "1"}, {"COM4", "2\nCID=CID"}},
                                           path("m.cfg")));
        QCOMPARE(get("m.cfg"), QByteArray("[CALLORA]\r\ncom1=760\r\nCOM2=1016\r\n"));
        QFile::remove(path("n.cfg"));
        // With no file yet, both keys go under a single header, in the order given.
        QVERIFY(plat::writeProfileStrings("CALLORA", {{"A", "1"}, {"B", "2"}}, path("n.cfg")));
        QCOMPARE(get("n.cfg"), QByteArray("[CALLORA]\r\nA=1\r\nB=2\r\n"));
    }

    // A file in another case is the file: read, and written in place, with
    // no second file beside it.
    void otherCaseOfTheFileName()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("ml.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[CALLORA]\r\nRETRIES=3\r\n");
        f.close();
        const QString asked = dir.filePath("ML.CFG");
        QCOMPARE(plat::getProfileString("CALLORA", "RETRIES", "", asked), QString("3"));
        QVERIFY(plat::writeProfileString("CALLORA", "COM1", QString("1016"), asked));
        // A second file named ML.CFG would show here. The reads below then find the old key and
        // the new one together, so the write started from the existing content.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"ml.cfg"});
        QCOMPARE(plat::getProfileString("CALLORA", "RETRIES", "", asked), QString("3"));
        QCOMPARE(plat::getProfileString("CALLORA", "COM1", "", asked), QString("1016"));
    }

    // A profile file that is there but cannot be read (a pipe, a folder) is
    // never replaced by one holding only the new key, and reading it does
    // not wait.
    void unreadableFileNotReplaced()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("DIR.CFG"));
        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // plain open would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("PIPE.CFG")).constData(), 0600), 0);
        for (const char *name : {"DIR.CFG", "PIPE.CFG"}) {
            const QString p = dir.filePath(name);
            QCOMPARE(plat::getProfileString("CALLORA", "A", "d", p), QString("d"));
            // Taking "cannot be read" for "empty" would let the write put a new file in the place
            // of the folder or the pipe.
            QVERIFY(!plat::writeProfileString("CALLORA", "A", QString("1"), p));
        }
        QVERIFY(QFileInfo(dir.filePath("DIR.CFG")).isDir());
        // QDir lists pipes only with the System flag; without it PIPE.CFG would be absent from the
        // result.
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList {"DIR.CFG", "PIPE.CFG"}));
    }
};

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
