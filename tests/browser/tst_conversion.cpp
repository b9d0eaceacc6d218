// Converting the selected files through the Image Convert dialog, as a user
// does it from the main window: formats, depths, the overwrite question,
// unreadable files, bad targets, list order and Stop.
#include "browser/imaging/convertjob.h"
#include "browser/tform6.h"
#include "browsertest.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace browsertest;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Callers therefore
// look for known content in the result, such as the JPEG signature or the marker text "old".
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The tests open their own form on temporary folders, and the box recorder is shared. Dialog steps
// and box answers are queued before the action is triggered, because the trigger returns only when
// the dialog and the whole batch are over; that is why the checks can follow it without waiting.
class tst_Conversion : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;

    // Answers the dialog: format and depth by their captions, the target
    // as typed (the dialog's own proposal when target is null).
    static void fill(ModalDriver &modal, const QString &kind, const QString &color,
                     const QString &target = QString(), bool ok = true)
    {
        // Runs later, when the dialog opens, so it captures by value: the strings passed to fill
        // are often temporaries that are gone by then. A failing QCOMPARE in here leaves only the
        // lambda, not the test.
        modal.then([=](QDialog &d) {
            auto &f = static_cast<TForm6 &>(d);
            QCOMPARE(d.windowTitle(), QString("Image Convert"));
            // A caption that matches no button clicks nothing and leaves the earlier choice
            // standing, so the captions passed in must match the dialog letter for letter.
            for (QRadioButton *r : f.items(f.Kind))
                if (r->text() == kind)
                    r->click();
            for (QRadioButton *r : f.items(f.Color))
                if (r->text() == color)
                    r->click();
            // The test is for null, not for empty: a default QString keeps the dialog's proposal,
            // while an empty string that is not null still clears the box.
            if (!target.isNull()) {
                // Key clicks insert at the cursor, so without the clearing the typed target would
                // be joined to the proposed one.
                f.Edit1->clear();
                QTest::keyClicks(f.Edit1, target);
            }
            (ok ? f.BitBtn2 : f.BitBtn1)->click();
        });
    }

private slots:
    void initTestCase()
    {
        // The settings are isolated before the first form is opened, and the codecs are set up
        // before a test reads a picture.
        isolateSettings();
        ImageCodec::initialize();
        m_boxes = new BoxRecorder;
    }
    void cleanupTestCase() { delete m_boxes; }
    // Runs before each test and each data row, so the box counts start from zero there. Tests with
    // several rounds clear the recorder themselves in between.
    void init() { m_boxes->clear(); }

    void convertBeside()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"a.bmp", "b.bmp", "c.bmp"});
        auto f = openForm(dir.path());
        // Rows 0 and 2 are selected and row 1 is left out, so a b.jpg at the end would mean that
        // the batch took more than the selection.
        f->ListView1->setSelected(0, true);
        f->ListView1->setSelected(2, true);
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            auto &f6 = static_cast<TForm6 &>(d);
            // The source folder is proposed as the target.
            QCOMPARE(f6.Edit1->text(), QDir::toNativeSeparators(dir.path()));
            // Chosen by position here, where fill goes by caption: position 2 of Kind is the one
            // that yields the .jpg files checked below.
            f6.setItemIndex(f6.Kind, 2);
            f6.setItemIndex(f6.Color, 0);
            f6.BitBtn2->click();
        });
        f->Convert1->trigger();
        QCOMPARE(modal.opened, QStringList({"TForm6"}));
        QCOMPARE(m_boxes->count(), 0);
        for (const char *n : {"a.jpg", "c.jpg"}) {
            const QByteArray b = bytesOf(dir.filePath(n));
            // The format is told from the bytes, since the .jpg name would be there even if the
            // content were still a bitmap.
            QCOMPARE(int(sniffImageFormat(b)), int(ImageFormat::Jpeg));
            const DecodedImage back = ImageCodec::read(dir.filePath(n));
            QCOMPARE(back.image.size(), QSize(64, 48));
            QVERIFY(fixtures::looksLikeTwoColours(back.image));
        }
        QVERIFY(!QFile::exists(dir.filePath("b.jpg")));
        // The window is unlocked again and the list is as it was.
        QVERIFY(f->ListView1->isEnabled());
        QCOMPARE(f->ListView1->count(), 3);
        // The batch must leave the process in the source folder, where it was before.
        QCOMPARE(QDir::currentPath(), dir.path());
    }

    void overwriteQuestion()
    {
        // Converting a.bmp to Bmp beside itself gives a.bmp again, so the question is about the
        // very file that is being read. The first round answers No and expects the same bytes; the
        // second answers Yes on the same form.
        QTemporaryDir dir;
        writeAll(dir.path(), {"a.bmp"});
        const QByteArray before = bytesOf(dir.filePath("a.bmp"));
        auto f = openForm(dir.path());
        f->ListView1->setSelected(0, true);
        {
            ModalDriver modal;
            fill(modal, "Bmp", "Monochrome");
            m_boxes->answer(plat::MsgNo);
            f->Convert2->trigger();
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().text, QString("File Already Exists a.bmp ,Overwrite ?"));
            QCOMPARE(bytesOf(dir.filePath("a.bmp")), before);
        }
        m_boxes->clear();
        {
            // The choices stay as they were left.
            ModalDriver modal;
            // No choice is clicked this time. Position 0 of Kind and 5 of Color are the "Bmp" and
            // "Monochrome" picked in the first round, still set although that round wrote nothing.
            modal.then([](QDialog &d) {
                auto &f6 = static_cast<TForm6 &>(d);
                QCOMPARE(f6.itemIndex(f6.Kind), 0);
                QCOMPARE(f6.itemIndex(f6.Color), 5);
                f6.BitBtn2->click();
            });
            m_boxes->answer(plat::MsgYes);
            f->Convert1->trigger();
            QCOMPARE(m_boxes->count(), 1);
            const DecodedImage back = ImageCodec::read(dir.filePath("a.bmp"));
            QCOMPARE(back.format, ImageFormat::Bmp);
            QCOMPARE(back.image.size(), QSize(64, 48));
            // Gathers the distinct colours of all 64 x 48 = 3072 pixels. Exactly two, black and
            // white, means that no grey or leftover colour got through the reduction.
            QSet<QRgb> colours;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    colours.insert(back.image.pixel(x, y));
            QVERIFY(colours.size() == 2);
            QVERIFY(colours.contains(qRgb(0, 0, 0)) && colours.contains(qRgb(255, 255, 255)));
        }
        // Depth "Automatic" is the dialog's own again only when chosen.
        f->Form6->setItemIndex(f->Form6->Color, 0);
    }

    void metafilesAndIcons_data()
    {
        // The column names and types must be the same as in the QFETCH lines of the test, which
        // look the values up by name.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QSize>("size");
        QTest::newRow("wmf to png") << "m.wmf"
                                    << "Png"
                                    << "m.png" << QSize(300, 300);
        QTest::newRow("ico to bmp") << "i.ico"
                                    << "Bmp"
                                    << "i.bmp" << QSize(32, 32);
    }
    void metafilesAndIcons()
    {
        QFETCH(QString, source);
        QFETCH(QString, kind);
        QFETCH(QString, output);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        QTemporaryDir out;
        // For the metafile row the file written here is replaced just below by one of known
        // dimensions.
        writeAll(dir.path(), {source});
        // A metafile of 10 by 5 pixels at its own size.
        if (source.endsWith("wmf"))
            QVERIFY(fixtures::writeBytes(dir.filePath(source), fixtures::metafile({}, 1440)));
        auto f = openForm(dir.path());
        (source.endsWith("wmf") ? f->WmfButton : f->IconButton)->click();
        f->ListView1->setSelected(0, true);
        ModalDriver modal;
        // The target is a second, empty folder, so no overwrite question can come up and the box
        // count of zero also rules out a read error.
        fill(modal, kind, "True Color", out.path());
        f->Convert1->trigger();
        QCOMPARE(m_boxes->count(), 0);
        const DecodedImage back = ImageCodec::read(out.filePath(output));
        // Checked before the size so that a failure reports the codec's own reason and not just a
        // wrong size.
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.image.size(), size);
        QVERIFY(fixtures::looksLikeTwoColours(back.image));
        // A metafile is drawn at the size written, not enlarged.
        if (source.endsWith("wmf"))
            QVERIFY(fixtures::sharpTwoColours(back.image));
    }

    void unreadableSkipped()
    {
        // Three batches run over one list that is never rebuilt: a, b and c stay selected while
        // the files on disk change underneath. The bad file sits in the middle, so c's output
        // proves that the batch went on after it.
        QTemporaryDir dir;
        QTemporaryDir out;
        writeAll(dir.path(), {"a.gif", "c.gif"});
        // The head carries the GIF signature but no picture follows, so the file can be recognised
        // and still not be decoded.
        QVERIFY(fixtures::writeBytes(dir.filePath("b.gif"), "GIF89a and nothing more"));
        auto f = openForm(dir.path());
        f->GifButton->click();
        f->ListView1->selectAll();
        m_boxes->clear();
        ModalDriver modal;
        fill(modal, "Png", "256 Color", out.path());
        f->Convert1->trigger();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Reading gif file failed"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList({"a.png", "c.png"}));
        // A picture beyond the limits: the same box, with the reason.
        QVERIFY(fixtures::writeBytes(dir.filePath("b.gif"), fixtures::pngOfSize(20000, 20000)));
        m_boxes->clear();
        ModalDriver large;
        fill(large, "Png", "256 Color", out.path());
        f->Convert1->trigger();
        // a.png and c.png exist from the first batch, so overwrite questions come up as well. Only
        // the boxes that begin with "Reading" are compared.
        QStringList read;
        for (const ShownBox &b : m_boxes->boxes)
            if (b.text.startsWith("Reading"))
                read << b.text;
        QCOMPARE(read,
                 QStringList({QString("Reading gif file failed\n")
                              + ImageCodec::tooLargeReason(20000, 20000)}));
        // Back to the short GIF, whose message has no reason attached.
        QVERIFY(fixtures::writeBytes(dir.filePath("b.gif"), "GIF89a and nothing more"));
        // A file gone since the list was made.
        QVERIFY(QFile::remove(dir.filePath("a.gif")));
        m_boxes->clear();
        ModalDriver again;
        // Tiff gives names that are not in the target yet, so no overwrite question mixes in and
        // the count of two is exact.
        fill(again, "Tiff", "256 Color", out.path());
        f->Convert1->trigger();
        QCOMPARE(m_boxes->count(), 2);
        // The two failures have different texts: a missing file is "Error Reading File", one that
        // is there but cannot be decoded is "Reading gif file failed". They come in list order, a
        // before b.
        QCOMPARE(m_boxes->boxes.at(0).text, QString("Error Reading File a.gif"));
        QCOMPARE(m_boxes->boxes.at(1).text, QString("Reading gif file failed"));
        QVERIFY(QFile::exists(out.filePath("c.tif")));
        QVERIFY(!QFile::exists(out.filePath("a.tif")));
    }

    void badTargets()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"a.png"});
        auto f = openForm(dir.path());
        f->PngButton->click();
        f->ListView1->setSelected(0, true);
        m_boxes->clear();
        {
            ModalDriver modal;
            fill(modal, "Gif", "Automatic", "");
            f->Convert1->trigger();
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().text,
                     QString("You Have Not Specified A Target Directory For The Converted Images"));
            QVERIFY(f->ListView1->isEnabled());
        }
        m_boxes->clear();
        {
            ModalDriver modal;
            // A relative name with no such folder under the source. The message repeats it as
            // typed, not as a full path.
            fill(modal, "Gif", "Automatic", "nowhere");
            f->Convert1->trigger();
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().text, QString("Error Cannot Access Path nowhere"));
            QVERIFY(f->ListView1->isEnabled());
            // Stop works the other way round from the list: enabled while a batch runs, disabled
            // otherwise. A refused target must restore both.
            QVERIFY(!f->StopButton->isEnabled());
        }
        m_boxes->clear();
        {
            // Cancel converts nothing.
            ModalDriver modal;
            // The target is a good folder, so Cancel alone accounts for nothing being written.
            fill(modal, "Gif", "Automatic", dir.path(), false);
            f->Convert1->trigger();
            QCOMPARE(m_boxes->count(), 0);
        }
        // One check for the three rounds above: none of them may have left a file in the source
        // folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.png"}));
        // A relative target is taken from the source folder.
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        ModalDriver modal;
        fill(modal, "Gif", "Automatic", "sub");
        f->Convert1->trigger();
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(QFile::exists(dir.filePath("sub/a.gif")));
    }

    // Results are taken in list order whatever order the workers finish
    // in, and Stop ends the batch after the file in hand.
    void listOrderAndStop()
    {
        QTemporaryDir dir;
        QTemporaryDir out;
        QStringList names;
        // The numbers are padded to two digits so that name order is number order; unpadded, p10
        // would sort before p2.
        for (int i = 0; i < 12; ++i)
            names << QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
        writeAll(dir.path(), names, 300, 200);
        // Every target exists, so each file asks in turn.
        for (const QString &n : names)
            QVERIFY(fixtures::writeBytes(out.filePath(ConvertedName(n, ".png")), "old"));
        auto f = openForm(dir.path());
        // With four workers on twelve files, a later file can be ready before an earlier one,
        // which gives the order check below something to catch.
        f->convertThreads = 4;
        f->ListView1->selectAll();
        m_boxes->clear();
        QStringList asked;
        // Runs while the question is up, the one moment when the locked window can be seen. It
        // refers to local variables, so it has to be taken off again before they go.
        m_boxes->onBox = [&](const ShownBox &b) {
            asked << b.text;
            // The window is locked, but Stop answers.
            QVERIFY(!f->ListView1->isEnabled());
            QVERIFY(f->StopButton->isEnabled());
            // The fifth question is about p04. Its Yes still counts, so p04 is written, and p05 is
            // never asked about.
            if (asked.size() == 5)
                f->StopButton->click();
        };
        // More answers than the five needed: if Stop had no effect, the other files would be asked
        // about and overwritten, and the checks below would show it.
        for (int i = 0; i < 12; ++i)
            m_boxes->answer(plat::MsgYes);
        ModalDriver modal;
        fill(modal, "Png", "True Color", out.path());
        f->Convert1->trigger();
        m_boxes->onBox = nullptr;
        QCOMPARE(asked.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(asked.at(i),
                     QStringLiteral("File Already Exists p%1.png ,Overwrite ?")
                         .arg(i, 2, 10, QLatin1Char('0')));
        // p00 to p04 hold new pictures, while p05 to p11 still hold "old".
        for (int i = 0; i < 12; ++i) {
            const QByteArray b
                = bytesOf(out.filePath(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'))));
            QCOMPARE(b == "old", i >= 5);
        }
        QVERIFY(!StopRequested);
        QVERIFY(f->ListView1->isEnabled());
    }

    // A photograph converted at true colour (read as three bytes a pixel
    // where the writer takes them) keeps every pixel in the lossless
    // formats, and its size in all.
    void photographAtTrueColour_data()
    {
        // Six formats by three depths give 18 rows. The enums travel as int, a type the test data
        // knows, and are cast back in the test.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("depth");
        for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Gif, ImageFormat::Jpeg,
                              ImageFormat::Pcx, ImageFormat::Png, ImageFormat::Tiff})
            for (WriteDepth d :
                 {WriteDepth::ColorTrue, WriteDepth::Automatic, WriteDepth::JpegGray})
                QTest::addRow("%s %d", qPrintable(ImageWriter::extension(f)), int(d))
                    << int(f) << int(d);
    }
    void photographAtTrueColour()
    {
        QFETCH(int, format);
        QFETCH(int, depth);
        QTemporaryDir dir;
        const QString source = dir.filePath("photo.jpg");
        WriteSettings jpeg;
        jpeg.depth = WriteDepth::ColorTrue;
        jpeg.jpegQuality = 90;
        QVERIFY(
            ImageWriter::save(fixtures::busyPicture(150, 100), source, ImageFormat::Jpeg, jpeg));
        // The reference is the JPEG as decoded, not the picture that was saved: the JPEG loss has
        // already happened in the source and must not be blamed on the conversion.
        const QImage original = ImageCodec::read(source).image;
        QVERIFY(!original.isNull());

        WriteSettings s;
        s.depth = WriteDepth(depth);
        // Calls the conversion step directly, without the form, and gets the encoded bytes instead
        // of a written file.
        const ConvertResult r
            = ConvertJob::convert(source, ThumbKind::Picture, ImageFormat(format), s);
        QCOMPARE(int(r.outcome), int(ConvertResult::Encoded));
        QCOMPARE(int(sniffImageFormat(r.bytes.left(256))), format);
        // The name has no extension, so reading it back cannot lean on one.
        const QString out = dir.filePath("out");
        QVERIFY(fixtures::writeBytes(out, r.bytes));
        const QImage back = ImageCodec::read(out).image;
        QCOMPARE(back.size(), original.size());
        // GIF counts as lossy here because it holds at most 256 colours per palette. For GIF and
        // JPEG only the format and the size are checked.
        const bool lossless
            = ImageFormat(format) != ImageFormat::Jpeg && ImageFormat(format) != ImageFormat::Gif;
        if (!lossless)
            return;
        // Both sides are brought to one pixel format, since QImage also compares how the pixels
        // are stored.
        QImage want = original.convertToFormat(QImage::Format_RGB32);
        if (s.depth == WriteDepth::JpegGray) {
            if (ImageFormat(format) == ImageFormat::Bmp || ImageFormat(format) == ImageFormat::Pcx)
                return; // a palette of greys: checked with the writer's own tests
            // Reached by PNG and TIFF only. The expected picture is the original taken down to
            // 8-bit grey and back, so that red, green and blue are equal in each pixel.
            want = want.convertToFormat(QImage::Format_Grayscale8)
                       .convertToFormat(QImage::Format_RGB32);
        }
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), want);
    }

    void outputNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("output");
        QTest::newRow("plain") << "a.bmp"
                               << "a.jpg";
        QTest::newRow("two dots") << "a.b.bmp"
                                  << "a.b.jpg";
        QTest::newRow("none") << "noext"
                              << "noext.jpg";
        QTest::newRow("leading dot") << ".hidden.bmp"
                                     << ".hidden.jpg";
    }
    void outputNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, output);
        // Only the part from the last dot is replaced, so "a.b.bmp" gives "a.b.jpg"; a name with
        // no dot has the extension added.
        QCOMPARE(ConvertedName(name, ".jpg"), output);
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(tst_Conversion)
#include "tst_conversion.moc"
