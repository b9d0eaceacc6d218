// The Image Scan window: Save As in each of the six formats with the
// overwrite question on the name actually written, the extension rules, the
// clipboard, and the capture where the desktop has no system-wide keys.
#include "browser/devices/tsyshotkey.h"
#include "browser/imaging/imagecodec.h"
#include "browser/tform9.h"
#include "browsertest.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

using namespace browsertest;

// The save tests share m_dir, so a file written by one is still there for the next: saveEachFormat
// removes its target first, and cancelWritesNothing compares with a listing taken at its own
// start.
class tst_ImageScan : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    ModalDriver *m_modal = nullptr;
    QTemporaryDir m_dir;

    // Save As on w, typing name in the dialog with filter chosen.
    void saveAs(TForm9 &w, const QString &name, const QString &filter)
    {
        m_modal->then([this, name, filter](QDialog &d) {
            auto &pick = static_cast<QFileDialog &>(d);
            QCOMPARE(pick.objectName(), QString("SaveDialog1"));
            QCOMPARE(pick.windowTitle(), QString("Save Image"));
            QCOMPARE(pick.acceptMode(), QFileDialog::AcceptSave);
            // The directory is set before the name, so a bare name such as scan1 lands in m_dir;
            // an absolute one, as in saveIntoMissingFolder, brings its own folder.
            pick.setDirectory(m_dir.path());
            pick.selectNameFilter(filter);
            pick.selectFile(name);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(&pick, "accept");
        });
        w.SaveAs1->trigger();
        // Nothing pending means that the dialog did open and used up the handler; without this a
        // Save As that showed no dialog would go unnoticed.
        QCOMPARE(m_modal->pending(), 0);
    }

    static QImage sample()
    {
        // Red for x 0 to 19 and white for 20 to 39. The sides differ in length, so swapped width
        // and height would show in the size checks.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 30; ++y)
                img.setPixel(x, y, qRgb(200, 0, 0));
        return img;
    }

private slots:
    void initTestCase()
    {
        isolateSettings();
        ImageCodec::initialize();
        m_boxes = new BoxRecorder;
        m_modal = new ModalDriver;
    }
    void cleanupTestCase()
    {
        delete m_modal;
        delete m_boxes;
    }
    // Qt Test runs this before each test function and each data row, so the box counts start at
    // zero in every row.
    void init() { m_boxes->clear(); }

    void window()
    {
        TForm9 w;
        QCOMPARE(w.windowTitle(), QString("Image Scan"));
        QCOMPARE(w.size(), QSize(464, 300));
        QCOMPARE(w.Panel1->height(), 2);
        // Separators are actions with empty text, hence the empty strings in the expected list.
        QStringList items;
        for (QAction *a : w.MainMenu1->actions().at(0)->menu()->actions())
            items << a->text();
        QCOMPARE(
            items,
            QStringList({"S&can", "S&elect Twain", "&To Clipboard", "", "Save &As", "", "E&xit"}));
        w.setPicture(sample());
        QCOMPARE(w.PMultiImage1->size(), QSize(40, 30));
        // Cleared first, so that the image found afterwards is the one ToClipboard1 put there.
        QGuiApplication::clipboard()->clear();
        w.ToClipboard1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
    }

    void withExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << "/t/shot" << int(ImageFormat::Png) << "/t/shot.png";
        QTest::newRow("replaced") << "/t/shot.jpeg" << int(ImageFormat::Gif) << "/t/shot.gif";
        // Just the part after the last dot is replaced: a.b.bmp keeps a.b.
        QTest::newRow("last only") << "/t/a.b.bmp" << int(ImageFormat::Tiff) << "/t/a.b.tif";
        QTest::newRow("same") << "/t/x.pcx" << int(ImageFormat::Pcx) << "/t/x.pcx";
        // A dot before the last slash belongs to the folder, and one that starts the name belongs
        // to the name, so here and in the next row the extension is added, not swapped.
        QTest::newRow("dot in folder") << "/t.d/shot" << int(ImageFormat::Jpeg) << "/t.d/shot.jpg";
        QTest::newRow("hidden") << "/t/.shot" << int(ImageFormat::Bmp) << "/t/.shot.bmp";
        // The empty extension after the dot is replaced too, so the result has one dot, not two.
        QTest::newRow("trailing dot") << "/t/shot." << int(ImageFormat::Png) << "/t/shot.png";
    }
    void withExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, written);
        QCOMPARE(TForm9::withExtension(typed, ImageFormat(format)), written);
    }

    void saveEachFormat_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("bmp") << "Bitmap (*.bmp)" << int(ImageFormat::Bmp) << "bmp";
        QTest::newRow("gif") << "Gif (*.gif)" << int(ImageFormat::Gif) << "gif";
        QTest::newRow("jpg") << "Jpeg (*.jpg)" << int(ImageFormat::Jpeg) << "jpg";
        QTest::newRow("pcx") << "Pcx (*.pcx)" << int(ImageFormat::Pcx) << "pcx";
        QTest::newRow("png") << "Png (*.png)" << int(ImageFormat::Png) << "png";
        QTest::newRow("tif") << "Tiff (*.tif)" << int(ImageFormat::Tiff) << "tif";
    }
    void saveEachFormat()
    {
        QFETCH(QString, filter);
        QFETCH(int, format);
        QFETCH(QString, ext);
        TForm9 w;
        w.setPicture(sample());
        const QString final = m_dir.filePath("scan1." + ext);
        // The first save expects no question, so the final name has to be free.
        QFile::remove(final);

        // Typed without the extension, with another one: written under the
        // type's extension, nothing asked.
        saveAs(w, "scan1.jpeg", filter);
        QCOMPARE(m_boxes->count(), 0);
        QFile f(final);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(int(sniffImageFormat(f.read(256))), format);
        f.close();
        const DecodedImage d = ImageCodec::read(final);
        QVERIFY(d.ok());
        QCOMPARE(d.image.size(), QSize(40, 30));
        QVERIFY(!QFile::exists(m_dir.filePath("scan1.jpeg")));

        // Typed without an extension, the final name exists: the question
        // names it; No keeps the file, Yes replaces it.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Three bytes, the size looked for after the answer No.
        f.write("old");
        f.close();
        m_boxes->answer(plat::MsgNo);
        saveAs(w, "scan1", filter);
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY(m_boxes->last().text.contains(final));
        QCOMPARE(m_boxes->last().buttons, plat::MsgButtons::YesNo);
        QCOMPARE(QFileInfo(final).size(), 3);

        // The count goes to 2 because boxes are cleared between rows, not between saves. The three
        // old bytes are no picture, so a good read proves that the file was replaced.
        m_boxes->answer(plat::MsgYes);
        saveAs(w, "scan1", filter);
        QCOMPARE(m_boxes->count(), 2);
        QVERIFY(ImageCodec::read(final).ok());
    }

    void saveIntoMissingFolder()
    {
        TForm9 w;
        w.setPicture(sample());
        // Nothing creates the folder gone, so the write has to fail with one box and leave no
        // file.
        saveAs(w, m_dir.filePath("gone/x"), "Png (*.png)");
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Save Image"));
        QVERIFY(!QFile::exists(m_dir.filePath("gone/x.png")));
    }

    void cancelWritesNothing()
    {
        TForm9 w;
        w.setPicture(sample());
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        // saveAs() would accept the dialog, so the refusal is queued here by hand.
        m_modal->then([](QDialog &d) { d.reject(); });
        w.SaveAs1->trigger();
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    // Without X11 (here: off screen) there is no system-wide key: the
    // browser says so and stays up.
    void captureWithoutX11()
    {
        auto f = openForm(m_dir.path());
        // Drops whatever opening the form may have shown, so the count below covers the capture
        // alone: first the instruction, then the refusal.
        m_boxes->clear();
        f->ScreenCapture1->trigger();
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->boxes.at(0).text, QString("Hit Alt+F4 to capture screen when ready"));
        QVERIFY(m_boxes->last().text.startsWith("The screen capture hot key is not available."));
        QVERIFY(m_boxes->last().text.contains("X11"));
        QVERIFY(!f->SysHotKey1->active());
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));
    }
};

QTEST_MAIN(tst_ImageScan)
#include "tst_imagescan.moc"
