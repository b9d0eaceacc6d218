// The settings under ZEVA: defaults, parsing, clamping and the round trip
// through the main window's creation and close.
#include "browsertest.h"

#include <QSettings>

using namespace browsertest;

class tst_BrowserSettings : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;

    // Replaces the whole settings file, so keys from an earlier call in the same test do not
    // linger. Format, scope and name must match those BrowserSettings reads, or the tests would
    // see only defaults.
    void store(const QMap<QString, QString> &values)
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "ZEVA");
        s.clear();
        for (auto it = values.begin(); it != values.end(); ++it)
            s.setValue(it.key(), it.value());
        s.sync();
    }

private slots:
    void initTestCase()
    {
        // Must come before any other use of the settings: init deletes the settings file before
        // each test, and the two checks below prove that this file lies in the temporary folder
        // and is not the user's own.
        const QString folder = isolateSettings();
        m_boxes = new BoxRecorder;
        QVERIFY(BrowserSettings::filePath().startsWith(folder));
        QVERIFY(BrowserSettings::filePath().endsWith("ZEVA.ini"));
    }
    void cleanupTestCase() { delete m_boxes; }
    // Runs before every data row as well as every plain test, so each starts with no stored
    // settings and no recorded boxes.
    void init()
    {
        QFile::remove(BrowserSettings::filePath());
        m_boxes->clear();
    }

    void parseInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "120" << 120;
        // A parser that guesses the base from the prefix would take this as octal and fail on the
        // 8.
        QTest::newRow("leading zero is decimal") << "080" << 80;
        QTest::newRow("hex") << "0x50" << 80;
        QTest::newRow("hex upper") << "0X1F" << 31;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("words") << "big" << 7;
        QTest::newRow("trailing junk") << "70px" << 7;
        QTest::newRow("bare 0x") << "0x" << 7;
        QTest::newRow("bad hex") << "0xZZ" << 7;
    }
    void parseInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // 7 is the fallback, so the rows expecting 7 are texts refused as a whole: "70px" does not
        // give 70.
        QCOMPARE(parseSettingInt(text, 7), value);
    }

    void defaultsWhenNothingIsStored()
    {
        // The folder passed to read() comes back as the directory when none is stored.
        const BrowserSettings s = BrowserSettings::read("/start/here");
        QCOMPARE(s.thumbWidth, 70);
        QCOMPARE(s.thumbHeight, 70);
        QCOMPARE(s.windowWidth, 570);
        QCOMPARE(s.windowHeight, 450);
        QCOMPARE(s.windowState, QString("Normal"));
        QCOMPARE(s.directory, QString("/start/here"));
    }

    // The limits are 20 and 150, both allowed: 19 and -3 rise to 20, 151 falls to 150. Text that
    // is no number gives the default 70, not a limit. Hex is read before clamping, so "0x28" is 2
    // * 16 + 8 = 40.
    void storedValuesAreReadAndClamped_data()
    {
        QTest::addColumn<QString>("w");
        QTest::addColumn<QString>("h");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("in range") << "100"
                                  << "0x28" << 100 << 40;
        QTest::newRow("too small") << "19"
                                   << "-3" << 20 << 20;
        QTest::newRow("too large") << "151"
                                   << "99999" << 150 << 150;
        QTest::newRow("edges") << "20"
                               << "150" << 20 << 150;
        QTest::newRow("no number") << "wide"
                                   << "" << 70 << 70;
    }
    void storedValuesAreReadAndClamped()
    {
        QFETCH(QString, w);
        QFETCH(QString, h);
        QFETCH(int, width);
        QFETCH(int, height);
        // The window width is 768 in hex, well above the thumbnail limit, and must come through
        // unchanged. The height is left out on purpose of the check that it keeps its default
        // beside a stored width.
        store({{"Main/ThumbSizew", w}, {"Main/ThumbSizeh", h}, {"Window/WindowWidth", "0x300"}});
        const BrowserSettings s = BrowserSettings::read("/x");
        QCOMPARE(s.thumbWidth, width);
        QCOMPARE(s.thumbHeight, height);
        QCOMPARE(s.windowWidth, 0x300);
        QCOMPARE(s.windowHeight, 450);
    }

    // The comparison is case-sensitive, so "normal" maximises. A stored empty text does too,
    // unlike a missing key, which reads as "Normal".
    void windowStateOtherThanNormalMaximises_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("Normal") << "Normal" << false;
        QTest::newRow("normal") << "normal" << true;
        QTest::newRow("Maximized") << "Maximized" << true;
        QTest::newRow("empty") << "" << true;
    }
    void windowStateOtherThanNormalMaximises()
    {
        QFETCH(QString, state);
        QFETCH(bool, maximised);
        store({{"Window/WindowState", state}});
        QTemporaryDir dir;
        auto f = openForm(dir.path());
        // openForm has already shown the window with a plain show(), so it is hidden and shown
        // again through the call being tested.
        f->hide();
        f->showAsStored();
        QCOMPARE(f->isMaximized(), maximised);
    }

    void roundTripThroughTheWindow()
    {
        // Two folders, so that the start folder and the saved one cannot be mistaken for each
        // other in the checks.
        QTemporaryDir start, other;
        store({{"Main/ThumbSizew", "90"},
               {"Main/ThumbSizeh", "60"},
               {"Main/Directory", other.path()},
               {"Window/WindowWidth", "640"},
               {"Window/WindowHeight", "480"}});
        auto f = openForm(start.path());
        QCOMPARE(ThumbWidth, 90);
        QCOMPARE(ThumbHeight, 60);
        QCOMPARE(f->ImageList1.size(), QSize(90, 60));
        QCOMPARE(f->size(), QSize(640, 480));
        // Compared in canonical form, because a temporary path may contain symbolic links that the
        // current folder's path has resolved.
        QCOMPARE(StartDir, QFileInfo(start.path()).canonicalFilePath());
        // The first activation moved the tree, and the current folder, there.
        QCOMPARE(QDir::currentPath(), QFileInfo(other.path()).canonicalFilePath());
        QCOMPARE(f->DirectoryListBox1->directory(), QDir::currentPath());
        // Changed behind the window's back: close() must store the present value of the global,
        // not the 90 it loaded. The height is left alone and must still be stored as 60.
        ThumbWidth = 33;
        f->resize(600, 400);
        f->close();
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "ZEVA");
        QCOMPARE(s.value("Main/ThumbSizew").toString(), QString("33"));
        QCOMPARE(s.value("Main/ThumbSizeh").toString(), QString("60"));
        QCOMPARE(s.value("Main/Directory").toString(), QFileInfo(other.path()).canonicalFilePath());
        QCOMPARE(s.value("Window/WindowWidth").toString(), QString("600"));
        QCOMPARE(s.value("Window/WindowHeight").toString(), QString("400"));
        QCOMPARE(s.value("Window/WindowState").toString(), QString("Normal"));
        // Reads the file back through the program's own reader, which shows that what close()
        // writes is also what the next start understands.
        const BrowserSettings again = BrowserSettings::read("/x");
        QCOMPARE(again.thumbWidth, 33);
        QCOMPARE(again.windowWidth, 600);
    }

    // As any text but "Normal" maximises, a window closed while minimised opens maximised the next
    // time.
    void minimisedIsStoredAsMaximized()
    {
        QTemporaryDir dir;
        auto f = openForm(dir.path());
        f->setWindowState(Qt::WindowMinimized);
        f->close();
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "ZEVA");
        QCOMPARE(s.value("Window/WindowState").toString(), QString("Maximized"));
    }

    // "/" already ends in a separator and stays as it is, while "D:" gains one. The inner block
    // destroys the first window before the next value is stored, so the two never share the
    // globals.
    void shortDirectoryGetsASeparator()
    {
        store({{"Main/Directory", "/"}});
        QTemporaryDir dir;
        {
            auto f = openForm(dir.path());
            QCOMPARE(SavedDir, QString("/"));
        }
        store({{"Main/Directory", "D:"}});
        auto f = openForm(dir.path());
        QCOMPARE(SavedDir, QString("D:/"));
    }

    void vanishedSavedFolderIsReportedOnce()
    {
        QTemporaryDir start;
        store({{"Main/Directory", start.path() + "/gone"}});
        // Written before the window opens, because the first activation builds the list. The
        // single entry checked below shows that the list comes from the start folder once the
        // saved one has failed.
        writeAll(start.path(), {"here.bmp"});
        auto f = openForm(start.path());
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Pixoria"));
        QVERIFY(m_boxes->last().text.contains("gone"));
        QVERIFY(!FirstActivate);
        QCOMPARE(QDir::currentPath(), QFileInfo(start.path()).canonicalFilePath());
        QCOMPARE(f->ListView1->count(), 1);
        // FirstActivate is cleared even though the saved folder could not be opened, so activating
        // again must not bring up a second box.
        f->FormActivate();
        QCOMPARE(m_boxes->count(), 1);
    }
};

QTEST_MAIN(tst_BrowserSettings)
#include "tst_browsersettings.moc"
