// The thumbnail list: the eight types in both views, files that cannot be
// read, which files are listed, the counter, progress, pumps and Stop.
#include "browsertest.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

#include <sys/stat.h>

using namespace browsertest;

// Drives the main form through its own buttons and reads back the list, the cells, the labels and
// the message boxes. A test fills a temporary folder, opens the form on it, clicks a type button
// and checks at once, since the build is finished when the click returns. Opening alone already
// builds the bmp list. The onBuildPump hook lets a test look or act in the middle of a build. One
// BoxRecorder serves the whole class, and init() empties it before each test.
class tst_ThumbnailList : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;

    QString typeButton(const QString &ext)
    {
        // The keys are the eight extensions the form has a button for; ext has to be one of them.
        static const QHash<QString, QString> names {{"bmp", "BmpButton"},  {"gif", "GifButton"},
                                                    {"jpg", "JpegButton"}, {"ico", "IconButton"},
                                                    {"pcx", "PcxButton"},  {"png", "PngButton"},
                                                    {"tif", "TiffButton"}, {"wmf", "WmfButton"}};
        return names.value(ext);
    }
    void pick(TForm1 &f, const QString &ext)
    {
        auto *b = f.findChild<QToolButton *>(typeButton(ext));
        QVERIFY(b);
        b->click();
    }

private slots:
    void initTestCase()
    {
        isolateSettings();
        m_boxes = new BoxRecorder;
    }
    void cleanupTestCase() { delete m_boxes; }
    void init() { m_boxes->clear(); }

    void eachTypeInBothViews_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QSize>("iconCell");
        QTest::addColumn<QSize>("reportCell");
        for (const char *e : {"bmp", "gif", "jpg", "pcx", "png", "tif", "wmf"})
            QTest::newRow(e) << QString(e) << QSize(70, 70) << QSize(50, 50);
        // Icons keep 32 x 32 in both views, while the other seven types change from 70 x 70 to 50
        // x 50.
        QTest::newRow("ico") << QString("ico") << QSize(32, 32) << QSize(32, 32);
    }
    void eachTypeInBothViews()
    {
        QFETCH(QString, ext);
        QFETCH(QSize, iconCell);
        QFETCH(QSize, reportCell);
        QTemporaryDir dir;
        // Written as b, a, c and expected as a, b, c, so the order shown cannot simply be the
        // order of creation.
        writeAll(dir.path(), {"b." + ext, "a." + ext, "c." + ext});
        // A picture of another type beside them is not listed.
        writeAll(dir.path(), {ext == "png" ? "x.bmp" : "x.png"});
        auto f = openForm(dir.path());
        pick(*f, ext);
        QCOMPARE(f->ListView1->count(), 3);
        QCOMPARE(f->ListView1->captions(), QStringList({"a." + ext, "b." + ext, "c." + ext}));
        for (int row = 0; row < 3; ++row) {
            const QImage cell = cellOf(*f, row);
            QCOMPARE(cell.size(), iconCell);
            QVERIFY2(fixtures::looksLikeTwoColours(cell), qPrintable(f->ListView1->caption(row)));
        }
        QCOMPARE(f->Label1->text(), QString("3 Files"));
        QCOMPARE(f->statusText(), QString("Finished"));
        QVERIFY(!f->ProgressBar1->isVisible());
        QCOMPARE(m_boxes->count(), 0);

        // Switching the view rebuilds the list for the type already chosen, without another click
        // on its button. The cells now go into ImageList2 and ImageList1 is emptied, so the two
        // sizes are not held side by side.
        f->List1->trigger();
        QCOMPARE(f->ListView1->viewStyle(), ThumbListView::ReportView);
        QCOMPARE(f->ListView1->count(), 3);
        QCOMPARE(f->ImageList1.count(), 0);
        QCOMPARE(f->ImageList2.count(), 3);
        for (int row = 0; row < 3; ++row) {
            const QImage cell = cellOf(*f, row);
            QCOMPARE(cell.size(), reportCell);
            QVERIFY(fixtures::looksLikeTwoColours(cell));
            const QFileInfo fi(dir.filePath(f->ListView1->caption(row)));
            // The first column after the name is the plain number of bytes, without grouping or a
            // unit.
            QCOMPARE(f->ListView1->subItems(row).at(0), QString::number(fi.size()));
        }
        QCOMPARE(m_boxes->count(), 0);
    }

    void itemShowsTheImageOfItsBuildPosition()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"one.png", "two.png", "three.png"});
        auto f = openForm(dir.path());
        pick(*f, "png");
        // Images are stored in the order GetFiles() finds the files, while the rows are sorted by
        // caption, so a row needs its image index to reach its own cell. If the files are found as
        // one, two, three, the rows read one, three, two, and row 1 has index 2. The comparison
        // relies on a second call giving the same order for an unchanged folder.
        const QStringList found = TForm1::GetFiles(dir.path(), "png");
        for (int row = 0; row < f->ListView1->count(); ++row)
            QCOMPARE(f->ListView1->caption(row), found.at(f->ListView1->imageIndex(row)));
    }

    void unreadableFileAmongGoodOnes_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("listView");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<bool>("errorCell");
        for (bool report : {false, true}) {
            const char *view = report ? " report" : " icons";
            // An unreadable bmp or jpg brings an Information box and an empty cell, a wmf the
            // error cell without a box, and an ico both an Error box and the error cell. An empty
            // title in the table means that no box may appear. The view is part of the row name,
            // as in "bmp report".
            QTest::newRow(QByteArray("bmp").append(view)) << "bmp" << report << "Information"
                                                          << "Reading bmp file failed" << false;
            QTest::newRow(QByteArray("jpg").append(view)) << "jpg" << report << "Information"
                                                          << "Reading jpg file failed" << false;
            QTest::newRow(QByteArray("wmf").append(view)) << "wmf" << report << ""
                                                          << "" << true;
            QTest::newRow(QByteArray("ico").append(view))
                << "ico" << report << "Error"
                << "Unable To Create Thumb For b.ico" << true;
        }
    }
    void unreadableFileAmongGoodOnes()
    {
        QFETCH(QString, ext);
        QFETCH(bool, listView);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxText);
        QFETCH(bool, errorCell);
        QTemporaryDir dir;
        writeAll(dir.path(), {"a." + ext, "c." + ext, "d." + ext});
        // The name b sorts between a and c, so the bad file is row 1 and has good ones on both
        // sides.
        QVERIFY(fixtures::writeBytes(dir.filePath("b." + ext), "garbage, not a picture"));
        auto f = openForm(dir.path());
        if (listView)
            f->List1->trigger();
        // Opening the form and switching the view have already built the bmp list, so a bad b.bmp
        // has been reported before this point. Clearing here leaves just the box of the click
        // below, on which the count of 1 depends.
        m_boxes->clear();
        pick(*f, ext);
        QCOMPARE(f->ListView1->count(), 4);
        QCOMPARE(f->ListView1->caption(1), "b." + ext);
        const QImage bad = cellOf(*f, 1);
        QVERIFY(errorCell ? isErrorCell(bad) : isEmptyCell(bad));
        for (int row : {0, 2, 3})
            QVERIFY(fixtures::looksLikeTwoColours(cellOf(*f, row)));
        if (boxTitle.isEmpty()) {
            QCOMPARE(m_boxes->count(), 0);
        } else {
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().title, boxTitle);
            QCOMPARE(m_boxes->last().text, boxText);
        }
        QCOMPARE(f->Label1->text(), QString("4 Files"));
    }

    void emptyTruncatedAndMisnamedFiles()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"good.bmp", "real-png.png"});
        QFile::rename(dir.filePath("real-png.png"), dir.filePath("png-named.bmp"));
        QVERIFY(fixtures::writeBytes(dir.filePath("empty.bmp"), ""));
        // PostScript under a bmp name has to end as an empty cell with a box, while the PNG
        // renamed to bmp above still shows its picture. The extension puts a file on the list but
        // does not settle how its content is read.
        QVERIFY(fixtures::writeBytes(dir.filePath("ps.bmp"), "%!PS-Adobe-3.0\nshowpage\n"));
        QFile good(dir.filePath("good.bmp"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        // The first half keeps the header and loses part of the pixels, so its outcome is left
        // open: row 2 is missing from the cell checks, and the box count is a minimum.
        QVERIFY(fixtures::writeBytes(dir.filePath("half.bmp"), good.read(good.size() / 2)));
        auto f = openForm(dir.path());
        QCOMPARE(f->ListView1->count(), 5);
        QCOMPARE(f->ListView1->captions(),
                 QStringList({"empty.bmp", "good.bmp", "half.bmp", "png-named.bmp", "ps.bmp"}));
        QVERIFY(isEmptyCell(cellOf(*f, 0)));
        QVERIFY(fixtures::looksLikeTwoColours(cellOf(*f, 1)));
        QVERIFY(fixtures::looksLikeTwoColours(cellOf(*f, 3)));
        QVERIFY(isEmptyCell(cellOf(*f, 4)));
        // The empty file and the PostScript one at least; the half file
        // may decode partly.
        QVERIFY(m_boxes->count() >= 2);
        for (const ShownBox &b : m_boxes->boxes)
            QCOMPARE(b.text, QString("Reading bmp file failed"));
    }

    void onlyTheExtensionIsListed()
    {
        QTemporaryDir dir;
        // Upper case counts as the same extension, but a longer one such as .jpeg or .jpgx does
        // not. A leading dot does not keep a picture off the list, and a folder stays off it
        // despite its name.
        writeAll(dir.path(), {"a.jpg", "B.JPG", "c.jpeg", ".hidden.jpg"});
        QVERIFY(QFile::copy(dir.filePath("a.jpg"), dir.filePath("d.jpgx")));
        QDir(dir.path()).mkdir("folder.jpg");
        auto f = openForm(dir.path());
        pick(*f, "jpg");
        // The order ignores case; by character code B.JPG would come before a.jpg.
        QCOMPARE(f->ListView1->captions(), QStringList({".hidden.jpg", "a.jpg", "B.JPG"}));
        QCOMPARE(f->Label1->text(), QString("3 Files"));
    }

    // Links count as what they point at: a link to a picture is listed, one
    // to a pipe, a device, a folder or nothing is not.
    void onlyRegularFilesAreListed()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"real.bmp"});
        const QString pipe = dir.filePath("pipe.bmp");
        // Opening a pipe to read can block until a writer comes, and /dev/zero has no end, so a
        // build that listed either could hang instead of showing a bad cell.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("real.bmp"), dir.filePath("to-real.bmp")));
        QVERIFY(QFile::link(pipe, dir.filePath("to-pipe.bmp")));
        QVERIFY(QFile::link("/dev/zero", dir.filePath("to-zero.bmp")));
        QVERIFY(QFile::link(dir.path(), dir.filePath("to-folder.bmp")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling.bmp")));
        // A link can be made before its target exists. Once both are there they point at each
        // other, and following them ends in an error, not in a file.
        QVERIFY(QFile::link(dir.filePath("loop2.bmp"), dir.filePath("loop1.bmp")));
        QVERIFY(QFile::link(dir.filePath("loop1.bmp"), dir.filePath("loop2.bmp")));
        QStringList found = TForm1::GetFiles(dir.path(), "bmp");
        // Sorted here because the order in which files are found is not part of this test.
        found.sort();
        QCOMPARE(found, QStringList({"real.bmp", "to-real.bmp"}));
    }

    void fileCounts_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<int>>("pumps");
        QTest::newRow("none") << 0 << "0 Files" << QList<int>();
        QTest::newRow("one") << 1 << "1 File" << QList<int>();
        QTest::newRow("two") << 2 << "2 Files" << QList<int>();
        // The hook is called after 20 items and after 40, and the last five pass without a call.
        // The smaller counts do not reach 20, so they expect none.
        QTest::newRow("45") << 45 << "45 Files" << QList<int>({20, 40});
    }
    void fileCounts()
    {
        QFETCH(int, files);
        QFETCH(QString, label);
        QFETCH(QList<int>, pumps);
        QTemporaryDir dir;
        for (int i = 0; i < files; ++i)
            QVERIFY(fixtures::writePicture(
                dir.filePath(QString("f%1.png").arg(i, 2, 10, QChar('0'))), 16, 12));
        auto f = openForm(dir.path());
        QList<int> seen;
        QList<int> progress;
        bool locked = false;
        // Set after the form has opened, so the build at opening is not recorded. The variable
        // locked keeps the state at the latest call: the list disabled and Stop enabled while
        // items are being made.
        f->onBuildPump = [&](int made) {
            seen << made;
            progress << f->ProgressBar1->value();
            locked = !f->ListView1->isEnabled() && f->StopButton->isEnabled();
        };
        int lowest = 100, highest = -1;
        connect(f->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        });
        pick(*f, "png");
        QCOMPARE(f->ListView1->count(), files);
        QCOMPARE(f->Label1->text(), label);
        QCOMPARE(f->statusText(), QString("Finished"));
        QCOMPARE(seen, pumps);
        QVERIFY(!f->ProgressBar1->isVisible());
        if (files == 45) {
            QVERIFY(locked);
            // Position after item i (from 0) is i * 100 / n, rounded.
            QCOMPARE(progress, QList<int>({qRound(19 * 100.0 / 45), qRound(39 * 100.0 / 45)}));
            // The last index is 44, and 4400 / 45 = 97.8 is shown as 98, so the bar stops short of
            // 100. The two calls checked above saw 42 (1900 / 45) and 87 (3900 / 45).
            QCOMPARE(highest, qRound(44 * 100.0 / 45));
        }
        if (files == 1)
            QCOMPARE(f->ProgressBar1->value(), 0);
        QVERIFY(f->ListView1->isEnabled());
        QVERIFY(!f->StopButton->isEnabled());
    }

    void stopKeepsTheItemsMadeSoFar()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 45; ++i)
            QVERIFY(fixtures::writePicture(
                dir.filePath(QString("s%1.gif").arg(i, 2, 10, QChar('0'))), 16, 12));
        auto f = openForm(dir.path());
        f->onBuildPump = [&](int made) {
            // Stop is clicked from inside the build. It has to take effect before item 21 is
            // added, or the list would hold more than the 20 expected below.
            if (made == 20) {
                QVERIFY(f->StopButton->isEnabled());
                f->StopButton->click();
            }
        };
        pick(*f, "gif");
        QCOMPARE(f->ListView1->count(), 20);
        // The counter gives the files found, not the items made, so it still says 45 beside a list
        // of 20.
        QCOMPARE(f->Label1->text(), QString("45 Files"));
        QCOMPARE(f->statusText(), QString("Finished"));
        // The build clears the request it obeyed, so that it cannot end the next one.
        QVERIFY(!StopRequested);
        // The next build is whole again.
        f->onBuildPump = nullptr;
        f->Refresh1->trigger();
        QCOMPARE(f->ListView1->count(), 45);
    }

    void aStopFromAnotherOperationIsDropped()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"a.png", "b.png", "c.png"});
        auto f = openForm(dir.path());
        // The flag is a global that outlives a build. One left standing has to be cleared without
        // cutting the list short, or a stop meant for something else would cost items here.
        StopRequested = true;
        pick(*f, "png");
        QCOMPARE(f->ListView1->count(), 3);
        QVERIFY(!StopRequested);
    }

    void vanishedFolderYieldsNoFiles()
    {
        // Held by pointer so that the folder's owner can be gone before the refresh. The form
        // still has the path, finds nothing there, and must finish as usual and leave its panel
        // enabled.
        auto dir = std::make_unique<QTemporaryDir>();
        writeAll(dir->path(), {"a.bmp"});
        auto f = openForm(dir->path());
        QCOMPARE(f->ListView1->count(), 1);
        QDir(dir->path()).removeRecursively();
        dir.reset();
        f->Refresh1->trigger();
        QCOMPARE(f->ListView1->count(), 0);
        QCOMPARE(f->Label1->text(), QString("0 Files"));
        QCOMPARE(f->statusText(), QString("Finished"));
        QVERIFY(f->Panel1->isEnabled());
    }

    void reportViewDatesAndSizes()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"a.bmp", "b.bmp"});
        const QDateTime noon(QDate(2021, 3, 4), QTime(12, 34, 56));
        const QDateTime midnight(QDate(2020, 1, 2), QTime(0, 0));
        for (auto [name, when] : {std::pair {"a.bmp", noon}, std::pair {"b.bmp", midnight}}) {
            QFile file(dir.filePath(name));
            // setFileTime() needs an open file, hence the open although no content is read or
            // written.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        }
        auto f = openForm(dir.path());
        f->List1->trigger();
        const QLocale loc = QLocale::system();
        const QStringList a = f->ListView1->subItems(0);
        QCOMPARE(a.at(0), QString::number(QFileInfo(dir.filePath("a.bmp")).size()));
        QVERIFY2(a.at(1).startsWith(loc.toString(noon.date(), QLocale::ShortFormat) + " "),
                 qPrintable(a.at(1)));
        // The locale may write the hour on a 12 or a 24 hour clock, so just the minutes are looked
        // for.
        QVERIFY(a.at(1).contains("34"));
        // Exactly midnight shows the date alone.
        QCOMPARE(f->ListView1->subItems(1).at(1),
                 loc.toString(midnight.date(), QLocale::ShortFormat));
    }
};

QTEST_MAIN(tst_ThumbnailList)
#include "tst_thumbnaillist.moc"
