// Printing one picture and the contact sheet, to PDF at a fixed
// resolution: where the pictures go, how large, and on how many pages.
#include "browser/imaging/imagecodec.h"
#include "browser/printsheet.h"
#include "browser/tform7.h"
#include "browsertest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QToolButton>

#include <zlib.h>

using namespace browsertest;

namespace {

// Prints through the browser's own window into a PDF file, then reads that file back to check
// where each picture was drawn and on how many pages. A print test opens a form, points its
// printer at a file, queues an answer for the print dialog and then triggers the action, which has
// printed by the time it returns. The bytes then go to pageCount and imagePlacements, whose
// rectangles are compared with the expected layout. FitOnPage and ContactSheet, the layout
// arithmetic, are also tested alone, without a printer. Message boxes are collected in one
// recorder shared by the tests and emptied before each.
constexpr int kDpi = 300;
// A4 at 300 dots an inch, the whole sheet.
const QSize kA4(2480, 3508);

// Full page with zero margins makes the printable area the whole sheet, so a layout position
// equals the position imagePlacements measures from the sheet's corner. With a margin every
// expected rectangle here would be shifted.
void toPdf(QPrinter *printer, const QString &file)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(kDpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
}

// A file that cannot be opened gives an empty array, which counts as no pages and no images, so
// the caller's comparison fails rather than this helper.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pageCount(const QByteArray &pdf)
{
    // Page objects are counted in the raw file. The lookahead leaves out the page tree's own
    // /Pages node, so a document of one page gives 1 and not 2. Latin-1 maps each byte to one
    // character, so the binary parts of the file do no harm to the search.
    static const QRegularExpression re(QStringLiteral(R"(/Type\s*/Page(?!s))"));
    return int(QString::fromLatin1(pdf).count(re));
}

// Every stream of the file, inflated where it is compressed.
QList<QByteArray> streams(const QByteArray &pdf)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        // Past the 7 characters of the keyword and its line feed, to the first byte of the data.
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        // A stream without an end stops the walk; those found before it are still returned.
        if (end < 0)
            break;
        // The slice runs up to the end keyword and so may carry a line break after the data;
        // uncompress stops where the zlib data ends and ignores the rest.
        const QByteArray raw = pdf.mid(at, end - at);
        // uncompress needs its room beforehand. The added 4096 serves short streams: 100 bytes get
        // 6096. Data that is not zlib, or that needs more room than this, fails to inflate and is
        // kept raw.
        QByteArray inflated(raw.size() * 20 + 4096, '\0');
        // Holds the capacity on the way in and the number of bytes written on the way out, hence
        // the cut with left below.
        uLongf len = uLongf(inflated.size());
        if (uncompress(reinterpret_cast<Bytef *>(inflated.data()), &len,
                       reinterpret_cast<const Bytef *>(raw.constData()), uLong(raw.size()))
            == Z_OK)
            out << inflated.left(qsizetype(len));
        else
            out << raw;
        // Skips the 9 characters of "endstream". Otherwise the next search would match the tail of
        // that very word and take the objects after it for a stream.
        at = end + 9;
    }
    return out;
}

// Where the images of the pages are drawn, in printer pixels from the
// top-left corner of the sheet: the content streams are run for their
// transformations (q, Q, cm) and each image (Do) is the unit square under
// the transformation in force.
QList<QRect> imagePlacements(const QByteArray &pdf, int dpi = kDpi)
{
    // A PDF transformation with its six numbers in the order cm takes them: x' = a*x + c*y + e and
    // y' = b*x + d*y + f. The defaults are the identity.
    struct M
    {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        M times(const M &o) const // this, then o
        {
            return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
                    c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
        }
    };
    QList<QRect> out;
    // PDF lengths are points, 72 to the inch, so at 300 dpi one point is about 4.17 pixels.
    const double px = dpi / 72.0;
    // PDF measures y upwards from the bottom of the sheet and the expected rectangles downwards
    // from the top; this height, 3508 at 300 dpi, turns one into the other.
    const int sheetHeight = QPageSize(QPageSize::A4).sizePixels(dpi).height();
    for (const QByteArray &s : streams(pdf)) {
        // Painting an image takes a name, a space and the operator, so streams without this text,
        // such as fonts, have nothing to place.
        if (!s.contains(" Do"))
            continue;
        // Each content stream starts from the identity with nothing saved, so one page's
        // transformations do not carry over to the next.
        QList<M> stack;
        M ctm;
        QList<double> operands;
        // simplified turns line breaks and runs of spaces into single spaces, so the split gives
        // no empty tokens.
        for (const QByteArray &t : s.simplified().split(' ')) {
            bool number = false;
            const double v = t.toDouble(&number);
            if (number) {
                // Operands come before their operator in PDF, so numbers are gathered until a word
                // uses them.
                operands << v;
                continue;
            }
            if (t == "q") {
                stack << ctm;
            } else if (t == "Q") {
                // A restore without a matching save leaves the transformation as it is.
                if (!stack.isEmpty())
                    ctm = stack.takeLast();
            } else if (t == "cm" && operands.size() >= 6) {
                const auto n = operands.size();
                // The six numbers nearest the operator are its operands; older ones are passed
                // over.
                const M m {operands[n - 6], operands[n - 5], operands[n - 4],
                           operands[n - 3], operands[n - 2], operands[n - 1]};
                // The new matrix acts before the one in force. With a scale of 0.24 in force, "192
                // 0 0 144 100 0 cm" gives a width of 46.08 points, a height of 34.56 and a shift
                // of 24; multiplied the other way round, the shift would stay 100.
                ctm = m.times(ctm);
            } else if (t == "Do") {
                // The corners (0,0) and (1,1) of the unit square are mapped and then sorted with
                // min and max, because a negative scale, used to draw downwards, swaps them. Two
                // corners suffice for upright images and quarter turns, not for slanted ones.
                const double x0 = ctm.e, y0 = ctm.f;
                const double x1 = ctm.a + ctm.c + ctm.e, y1 = ctm.b + ctm.d + ctm.f;
                const double left = std::min(x0, x1) * px, right = std::max(x0, x1) * px;
                // The upper edge has the larger y. At 300 dpi an edge 720 points up is 3000 pixels
                // up, so 508 from the top.
                const double top = sheetHeight - std::max(y0, y1) * px;
                const double bottom = sheetHeight - std::min(y0, y1) * px;
                out << QRect(qRound(left), qRound(top), qRound(right - left), qRound(bottom - top));
            }
            // A name such as the image's stands between operands and operator, so it leaves the
            // numbers alone; any other word has used them up.
            if (!number && !t.startsWith('/'))
                operands.clear();
        }
    }
    return out;
}

} // namespace

class tst_Printing : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;

    // Queues the answer to the next dialog, so it must be called before the action that opens one.
    // The name is compared first because a failed QCOMPARE leaves the lambda, so the cast is not
    // reached for a different dialog.
    static void acceptPrintDialog(ModalDriver &modal)
    {
        modal.then([](QDialog &d) {
            QCOMPARE(d.objectName(), QString("PrintDialog1"));
            auto &pd = static_cast<QPrintDialog &>(d);
            // Printing to a file is offered only where Print Set Up chose one.
            QCOMPARE(pd.testOption(QAbstractPrintDialog::PrintToFile),
                     pd.printer()->outputFormat() == QPrinter::PdfFormat);
            // Closed with OK as it stands, without applying the dialog's
            // own printer choice over the PDF printer.
            d.QDialog::done(QDialog::Accepted);
        });
    }

private slots:
    void initTestCase()
    {
        isolateSettings();
        ImageCodec::initialize();
        m_boxes = new BoxRecorder;
    }
    void cleanupTestCase() { delete m_boxes; }
    // Runs before each data row too, so a row's box count does not include those of the row
    // before.
    void init() { m_boxes->clear(); }

    void fitOnPage_data()
    {
        QTest::addColumn<QSize>("want");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QRect>("placed");
        // A picture smaller than the page keeps its size; it is not enlarged to fill the sheet.
        QTest::newRow("fits") << QSize(192, 144) << kA4 << QRect(0, 0, 192, 144);
        QTest::newRow("exactly") << kA4 << kA4 << QRect(QPoint(0, 0), kA4);
        // The width decides: 2480 / 9000 of 6000 is 1653.3, rounded to 1653.
        QTest::newRow("too wide") << QSize(9000, 6000) << kA4 << QRect(0, 0, 2480, 1653);
        // Here the height decides: 400 / 800 halves both sides, although the width alone would
        // have fitted.
        QTest::newRow("too high") << QSize(800, 800) << QSize(1000, 400) << QRect(0, 0, 400, 400);
        QTest::newRow("empty") << QSize() << kA4 << QRect();
    }
    void fitOnPage()
    {
        QFETCH(QSize, want);
        QFETCH(QSize, page);
        QFETCH(QRect, placed);
        QCOMPARE(FitOnPage(want, page), placed);
    }

    void sheetLayout()
    {
        // Thumbs of 70: cells of 210 every 320 pixels; on 1000 by 1500,
        // three across (the fourth would end at 1170) and four down (the
        // fifth row's bottom 1490 + 200 passes 1500).
        ContactSheet sheet(QSize(70, 70), QSize(1000, 1500));
        // The second round shows that the position starts again at the top left after twelve
        // cells, and that newPage is set there but not for the very first cell, whose page is
        // already open.
        for (int page = 0; page < 2; ++page)
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 3; ++col) {
                    const ContactSheet::Place p = sheet.next();
                    QCOMPARE(p.cell, QRect(col * 320, row * 320, 210, 210));
                    // The caption sits 10 pixels under the cell, 210 + 10 below its top.
                    QCOMPARE(p.caption, QPoint(col * 320, row * 320 + 220));
                    QCOMPARE(p.newPage, page > 0 && row == 0 && col == 0);
                }
        // Cells that are not square step by their own sides.
        ContactSheet wide(QSize(100, 20), QSize(1000, 1000));
        // The step is three times the thumb's side plus 110: 300 + 110 = 410 across and 60 + 110 =
        // 170 down. A third cell would run from 820 to 1120, past the width of 1000, so it starts
        // the second row.
        QCOMPARE(wide.next().cell, QRect(0, 0, 300, 60));
        QCOMPARE(wide.next().cell, QRect(410, 0, 300, 60));
        QCOMPARE(wide.next().cell, QRect(0, 170, 300, 60));
    }

    void singlePicture_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        // Printed at three times its size in pixels: 64 by 48 becomes 192 by 144.
        QTest::newRow("png") << "png" << QSize(64, 48) << QRect(0, 0, 192, 144);
        // Three times the size would be 3600 by 2700, wider than the sheet, so the width is cut to
        // 2480 and the height follows: 2700 * 2480 / 3600 = 1860.
        QTest::newRow("large bmp") << "bmp" << QSize(1200, 900) << QRect(0, 0, 2480, 1860);
        // Metafiles and icons are expected at 800 by 800 whatever the size of the file's picture.
        QTest::newRow("wmf") << "wmf" << QSize() << QRect(0, 0, 800, 800);
        QTest::newRow("ico") << "ico" << QSize(64, 48) << QRect(0, 0, 800, 800);
    }
    void singlePicture()
    {
        QFETCH(QString, ext);
        QFETCH(QSize, size);
        QFETCH(QRect, placed);
        QTemporaryDir dir;
        const QString name = "a." + ext;
        // An empty QSize has sides of -1, so the metafile row is written at 64 by 48.
        QVERIFY(fixtures::writePicture(dir.filePath(name), size.width() > 0 ? size.width() : 64,
                                       size.height() > 0 ? size.height() : 48));
        auto f = openForm(dir.path());
        // A new extension in the data needs its button here; value gives a null pointer for one
        // that is not listed.
        const QHash<QString, QToolButton *> buttons {{"png", f->PngButton},
                                                     {"bmp", f->BmpButton},
                                                     {"wmf", f->WmfButton},
                                                     {"ico", f->IconButton}};
        buttons.value(ext)->click();
        f->ListView1->setSelected(0, true);
        const QString pdf = dir.filePath("out.pdf");
        // The printer and the dialog's answer have to be ready before the trigger below, which
        // runs the dialog and the printing to their end.
        toPdf(f->Printer, pdf);
        ModalDriver modal;
        acceptPrintDialog(modal);
        QStringList statuses;
        m_boxes->clear();
        f->Print2->trigger();
        QCOMPARE(modal.opened, QStringList({"PrintDialog1"}));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(f->statusText(), QString("Finished Printing"));
        QVERIFY(f->ListView1->isEnabled());
        const QByteArray bytes = bytesOf(pdf);
        QCOMPARE(pageCount(bytes), 1);
        const QList<QRect> images = imagePlacements(bytes);
        QCOMPARE(images.size(), 1);
        // A metafile is drawn at the size it is printed.
        if (ext == "wmf") {
            QCOMPARE(f->Form7->Image1->picture().size(), placed.size());
            QVERIFY(fixtures::sharpTwoColours(f->Form7->Image1->picture()));
        }
        // Within a pixel of the expected place (points are rounded).
        const QRect got = images.constFirst();
        // One pixel is 0.24 points at this resolution, so the rounding of points in the file can
        // move an edge by a pixel.
        QVERIFY2(std::abs(got.x() - placed.x()) <= 1 && std::abs(got.y() - placed.y()) <= 1
                     && std::abs(got.width() - placed.width()) <= 1
                     && std::abs(got.height() - placed.height()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(got.x())
                                .arg(got.y())
                                .arg(got.width())
                                .arg(got.height())));
    }

    void contactSheet_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("pages");
        // Thumbs of 150 on A4 at 300: cells of 450 every 560, four across
        // and six down, 24 to a page.
        QTest::newRow("one") << 1 << 1;
        // The pair 24 and 25 pins the page break: the last cell of a page must not open an empty
        // page, and the next picture must open one.
        QTest::newRow("a full page") << 24 << 1;
        QTest::newRow("one more") << 25 << 2;
    }
    void contactSheet()
    {
        QFETCH(int, files);
        QFETCH(int, pages);
        QTemporaryDir dir;
        QStringList names;
        for (int i = 0; i < files; ++i)
            names << QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
        writeAll(dir.path(), names, 16, 12);
        ThumbWidth = ThumbHeight = 150;
        auto f = openForm(dir.path());
        // Set again so that 150 is in force when printing, whatever opening the form did to these
        // globals.
        ThumbWidth = ThumbHeight = 150;
        const QString pdf = dir.filePath("sheet.pdf");
        toPdf(f->Printer, pdf);
        ModalDriver modal;
        acceptPrintDialog(modal);
        f->PrintButton->click();
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(f->statusText(), QString("Finished Printing Images"));
        QVERIFY(!PrintingThumbs);
        QVERIFY(!f->ProgressBar1->isVisible());
        const QByteArray bytes = bytesOf(pdf);
        QCOMPARE(pageCount(bytes), pages);
        const QList<QRect> images = imagePlacements(bytes);
        QCOMPARE(images.size(), files);
        for (int i = 0; i < files; ++i) {
            // The place within the page: picture 5 is in column 1 of row 1, at 560,560, and
            // picture 24 is back at the corner, on page two.
            const int k = i % 24;
            const QRect want((k % 4) * 560, (k / 4) * 560, 450, 450);
            QVERIFY2((images.at(i).topLeft() - want.topLeft()).manhattanLength() <= 2
                         && std::abs(images.at(i).width() - 450) <= 1,
                     qPrintable(QString::number(i)));
        }
    }

    // As a user prints: a PDF file chosen in Print Set Up (whose resolution
    // a driver may have set) is the printer that Print's own dialog keeps,
    // and the sheet is laid out at that printer's resolution.
    void printSetUpChoiceAtItsResolution_data()
    {
        QTest::addColumn<int>("driverDpi"); // 0: none set
        QTest::addColumn<int>("dpi");
        QTest::newRow("none set") << 0 << 300;
        QTest::newRow("300 dpi") << 300 << 300;
        QTest::newRow("600 dpi") << 600 << 600;
        // A resolution of 72 is treated like none at all, and the sheet is laid out at 300.
        QTest::newRow("72 tells nothing") << 72 << 300;
    }
    void printSetUpChoiceAtItsResolution()
    {
        QFETCH(int, driverDpi);
        QFETCH(int, dpi);
        QTemporaryDir dir;
        const QStringList names {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"};
        writeAll(dir.path(), names, 16, 12);
        ThumbWidth = ThumbHeight = 150;
        auto f = openForm(dir.path());
        ThumbWidth = ThumbHeight = 150;
        const QString pdf = dir.filePath("chosen.pdf");
        ModalDriver modal;
        // Plays the user's part in Print Set Up: picks the PDF entry, types the file name and
        // accepts. Each find is checked first, since the steps after it use the result.
        modal.then([&](QDialog &d) {
            QCOMPARE(d.objectName(), QString("PrinterSetupDialog1"));
            auto *printers = d.findChild<QComboBox *>("printers");
            QVERIFY(printers);
            const int file = printers->findText("Print to File (PDF)");
            QVERIFY(file >= 0);
            printers->setCurrentIndex(file);
            auto *name = d.findChild<QLineEdit *>("filename");
            QVERIFY(name);
            name->setText(pdf);
            d.accept();
            // Set after accept, so that nothing accept does to the printer can replace it.
            if (driverDpi > 0)
                static_cast<QPrintDialog &>(d).printer()->setResolution(driverDpi);
        });
        f->PrintSetUpButton->click();
        QCOMPARE(f->Printer->outputFormat(), QPrinter::PdfFormat);
        // Accepted the ordinary way, unlike in acceptPrintDialog: the dialog applies its own
        // printer choice here, and that must still be the PDF file.
        modal.then([](QDialog &d) {
            QCOMPARE(d.objectName(), QString("PrintDialog1"));
            d.accept();
        });
        f->PrintButton->click();
        QCOMPARE(modal.opened, QStringList({"PrinterSetupDialog1", "PrintDialog1"}));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(f->Printer->resolution(), dpi);
        const QByteArray bytes = bytesOf(pdf);
        QCOMPARE(pageCount(bytes), 1);
        const QList<QRect> images = imagePlacements(bytes, dpi);
        QCOMPARE(images.size(), names.size());
        // Cells of 450 printer pixels, 1.5 inches at 300 dpi, as many
        // across as the page's printable width at that resolution takes.
        const QRect page = f->Printer->pageLayout().paintRectPixels(dpi);
        // Unlike the tests that use toPdf, this printer keeps its margins. A left margin above
        // zero makes sure that the shift by the page's corner below is really tested.
        QVERIFY(page.left() > 0);
        // The expected cells come from the same layout class, given the printable size in pixels.
        // At 600 dpi the page has twice the pixels each way, so more cells of 450 fit in a row.
        ContactSheet sheet(QSize(150, 150), page.size());
        for (int i = 0; i < names.size(); ++i) {
            const QRect want = sheet.next().cell.translated(page.topLeft());
            QVERIFY2((images.at(i).topLeft() - want.topLeft()).manhattanLength() <= 2
                         && std::abs(images.at(i).width() - 450) <= 1,
                     qPrintable(QStringLiteral("%1: %2,%3 %4 wide")
                                    .arg(i)
                                    .arg(images.at(i).x())
                                    .arg(images.at(i).y())
                                    .arg(images.at(i).width())));
        }
    }

    // The printer goes with its window.
    void printerOwnedByTheWindow()
    {
        QTemporaryDir dir;
        auto f = openForm(dir.path());
        // QPrinter is not a QObject, so the cast succeeds only where the form's printer is of a
        // class that is both. The QPointer then turns null when that object is destroyed.
        QPointer<QObject> printer(dynamic_cast<QObject *>(f->Printer));
        QVERIFY(printer);
        f.reset();
        QVERIFY(printer.isNull());
    }

    void contactSheetErrorCell()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"a.png", "c.png"});
        // The file has a PNG signature and nothing readable after it. Its name sorts between the
        // two good ones, so the failure falls in the middle of the sheet.
        QVERIFY(fixtures::writeBytes(dir.filePath("b.png"), "\x89PNG\r\n\x1A\n broken"));
        ThumbWidth = ThumbHeight = 70;
        auto f = openForm(dir.path());
        f->PngButton->click();
        const QString pdf = dir.filePath("sheet.pdf");
        toPdf(f->Printer, pdf);
        m_boxes->clear();
        bool stopOff = false;
        // The box comes up in the middle of printing, the one moment at which the test can see the
        // controls, as the trigger does not return before the sheet is done.
        m_boxes->onBox = [&](const ShownBox &) {
            // The sheet cannot be stopped: Stop is off while it prints.
            stopOff = !f->StopButton->isEnabled() && !f->ListView1->isEnabled();
        };
        ModalDriver modal;
        acceptPrintDialog(modal);
        f->PrintThumb1->trigger();
        // The handler refers to locals of this test while the recorder outlives it, so it is taken
        // off before they go.
        m_boxes->onBox = nullptr;
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Error Creating Thumb Nail For b.png"));
        QVERIFY(stopOff);
        const QList<QRect> images = imagePlacements(bytesOf(pdf));
        QCOMPARE(images.size(), 3);
        // The error cell is drawn into its cell like the others.
        QCOMPARE(images.at(1).topLeft(), QPoint(320, 0));
    }

    void cancelPrintsNothing()
    {
        QTemporaryDir dir;
        writeAll(dir.path(), {"a.bmp"});
        auto f = openForm(dir.path());
        f->ListView1->setSelected(0, true);
        const QString pdf = dir.filePath("none.pdf");
        toPdf(f->Printer, pdf);
        ModalDriver modal; // no step: the dialog is cancelled
        f->Print2->trigger();
        f->PrintButton->click();
        QCOMPARE(modal.opened, QStringList({"PrintDialog1", "PrintDialog1"}));
        // No file at all shows that printing did not even begin for either action, not merely that
        // no page was drawn.
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(f->ListView1->isEnabled());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"
