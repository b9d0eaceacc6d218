// Viewing a picture at full size and copying it to the clipboard, for each
// of the eight types, as a user does it from the main window.
#include "browser/imaging/imagecodec.h"
#include "browser/tform7.h"
#include "browser/tokbottomdlg.h"
#include "browsertest.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QToolButton>

using namespace browsertest;

namespace {

// Finds the button that filters the list to one type. An extension outside the table gives null,
// and openOn uses the result unchecked, so callers must pass one of these eight.
QToolButton *typeButton(TForm1 &f, const QString &ext)
{
    const QHash<QString, QToolButton *> b {
        {"bmp", f.BmpButton}, {"gif", f.GifButton}, {"jpg", f.JpegButton}, {"ico", f.IconButton},
        {"pcx", f.PcxButton}, {"png", f.PngButton}, {"tif", f.TiffButton}, {"wmf", f.WmfButton},
    };
    return b.value(ext);
}

} // namespace

// Works the main form as a user would: pick a type, select its file, then view or copy it.
// Metafiles open in Form7 and the other seven types in OKBottomDlg, so the tests check which
// window appears as well as what it shows. openOn prepares the form and BoxRecorder collects the
// message boxes. The tests share one folder with one file per type, and the failure tests must not
// leave it changed.
class tst_Viewing : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    // Shared by the tests that use openOn, so a file moved away has to be put back.
    QTemporaryDir m_dir;

    // Returns a form listing one type with its first file selected; the caller owns it. The type
    // button comes first because the selection has to be made in the list it leaves.
    std::unique_ptr<TForm1> openOn(const QString &ext)
    {
        auto f = openForm(m_dir.path());
        typeButton(*f, ext)->click();
        if (f->ListView1->count() > 0)
            f->ListView1->setSelected(0, true);
        // Cleared last, so a test counts just the boxes from its own actions.
        m_boxes->clear();
        return f;
    }

private slots:
    void initTestCase()
    {
        isolateSettings();
        ImageCodec::initialize();
        m_boxes = new BoxRecorder;
        writeAll(m_dir.path(),
                 {"a.bmp", "a.gif", "a.jpg", "a.ico", "a.pcx", "a.png", "a.tif", "a.wmf"});
    }
    void cleanupTestCase() { delete m_boxes; }

    void view_data()
    {
        QTest::addColumn<QString>("ext");
        // Each extension serves as both the row's name and its data.
        for (const char *e : {"bmp", "gif", "jpg", "ico", "pcx", "png", "tif", "wmf"})
            QTest::newRow(e) << QString(e);
    }
    void view()
    {
        QFETCH(QString, ext);
        auto f = openOn(ext);
        // The folder holds eight files, so a count of 1 shows that the type button filtered the
        // list.
        QCOMPARE(f->ListView1->count(), 1);
        const QString name = "a." + ext;
        f->ViewButton->click();
        QCOMPARE(m_boxes->count(), 0);
        if (ext == "wmf") {
            QVERIFY(f->Form7->isVisible());
            QVERIFY(!f->OKBottomDlg->isVisible());
            QCOMPARE(f->Form7->windowTitle(), name);
            QCOMPARE(f->Form7->StatusPanel0->text(), name);
            // Stretched over the whole window above the status bar.
            const QImage shown = f->Form7->Image1->grab().toImage();
            // Only the width can be compared with the window, as the status bar takes part of the
            // height.
            QCOMPARE(f->Form7->Image1->width(), f->Form7->width());
            QVERIFY(fixtures::looksLikeTwoColours(shown));
            // Drawn at the size shown, again when the window is resized.
            QCOMPARE(f->Form7->Image1->picture().size(), f->Form7->Image1->size());
            QVERIFY(fixtures::sharpTwoColours(f->Form7->Image1->picture()));
            // No event loop turn comes between this and the next check, so the new drawing has to
            // be ready when resize returns.
            f->Form7->resize(500, 400);
            QCOMPARE(f->Form7->Image1->picture().size(), f->Form7->Image1->size());
            QVERIFY(fixtures::sharpTwoColours(f->Form7->Image1->picture()));
            // The checks below are for the other window, which a metafile does not open.
            return;
        }
        TOKBottomDlg *w = f->OKBottomDlg;
        QVERIFY(w->isVisible());
        QVERIFY(!f->Form7->isVisible());
        QCOMPARE(w->windowTitle(), name);
        QCOMPARE(w->StatusPanel0->text(), name);
        const QSize own(64, 48);
        QCOMPARE(w->picture().size(), own);
        QCOMPARE(w->PMultiImage1->size(), own);
        // The window fits the picture plus a fixed margin: 64 by 48 gives 74 by 93.
        QCOMPARE(w->size(), own + QSize(10, 45));
        QVERIFY(fixtures::looksLikeTwoColours(w->picture()));
        // The picture held and the pixels the control paints are checked separately, as one can be
        // right without the other.
        QVERIFY(fixtures::looksLikeTwoColours(w->PMultiImage1->grab().toImage()));
    }

    // The other ways to View: the menu items and a double click.
    void viewByMenuAndDoubleClick()
    {
        auto f = openOn("gif");
        f->View2->trigger();
        QVERIFY(f->OKBottomDlg->isVisible());
        // Hidden before each further try, or the window left from the last one would satisfy the
        // check.
        f->OKBottomDlg->hide();
        f->View3->trigger();
        QVERIFY(f->OKBottomDlg->isVisible());
        f->OKBottomDlg->hide();
        // Emits the list's signal directly, so this covers what the form does on a double click
        // and not the mouse handling.
        emit f->ListView1->itemDoubleClicked();
        QVERIFY(f->OKBottomDlg->isVisible());
        // Nothing selected: nothing happens.
        f->OKBottomDlg->hide();
        f->ListView1->setSelected(0, false);
        f->ViewButton->click();
        QVERIFY(!f->OKBottomDlg->isVisible());
        QCOMPARE(m_boxes->count(), 0);
    }

    void viewFailures()
    {
        // A folder of its own, because files are broken and deleted here and the shared folder
        // must stay whole.
        QTemporaryDir dir;
        writeAll(dir.path(), {"b.wmf", "c.gif"});
        // The signature is right but no image data follows, so the failure comes from decoding and
        // not from opening the file.
        QVERIFY(fixtures::writeBytes(dir.filePath("bad.gif"), "GIF89a but nothing after it"));
        auto f = openForm(dir.path());
        f->GifButton->click();
        m_boxes->clear();
        // A file the component cannot decode: its box, the window empty.
        f->ListView1->setSelected(0, true);
        // Makes sure that row 0 is the broken file, which leaves c.gif as row 1 for the later
        // step.
        QCOMPARE(f->ListView1->caption(0), QString("bad.gif"));
        f->ViewButton->click();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Reading gif file failed"));
        QCOMPARE(m_boxes->last().title, QString("Information"));
        QVERIFY(f->OKBottomDlg->isVisible());
        // Both the stored picture and the control's pixmap must be empty, so nothing half decoded
        // is left on show.
        QVERIFY(f->OKBottomDlg->picture().isNull());
        QVERIFY(f->OKBottomDlg->PMultiImage1->pixmap().isNull());
        // A picture beyond the limits: the same box, with the reason.
        QVERIFY(fixtures::writeBytes(dir.filePath("bad.gif"), fixtures::pngOfSize(20000, 20000)));
        m_boxes->clear();
        f->ViewButton->click();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text,
                 QString("Reading gif file failed\n") + ImageCodec::tooLargeReason(20000, 20000));
        // A file gone since the list was made.
        f->ListView1->setSelected(0, false);
        f->ListView1->setSelected(1, true);
        QVERIFY(QFile::remove(dir.filePath("c.gif")));
        m_boxes->clear();
        f->ViewButton->click();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Error Loading Image"));
        QCOMPARE(m_boxes->last().title, QString("Error"));
        // A metafile that is none.
        f->WmfButton->click();
        // Overwritten after the type button was pressed, so the list was made while the file was
        // still a good metafile.
        QVERIFY(fixtures::writeBytes(dir.filePath("b.wmf"), "not a metafile"));
        f->ListView1->setSelected(0, true);
        m_boxes->clear();
        f->ViewButton->click();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Error Loading Image"));
        // Unlike the gif that fails to decode, whose window opens empty, a bad metafile opens no
        // window.
        QVERIFY(!f->Form7->isVisible());
    }

    void clipboard_data() { view_data(); }
    void clipboard()
    {
        QFETCH(QString, ext);
        // Starts empty, so an image found later was put there by this test.
        QGuiApplication::clipboard()->clear();
        auto f = openOn(ext);
        if (ext == "ico") {
            // Both items are off for icons.
            QVERIFY(!f->ToClipboard1->isEnabled());
            QVERIFY(!f->ToClipboard2->isEnabled());
            return;
        }
        QVERIFY(f->ToClipboard1->isEnabled());
        f->ToClipboard1->trigger();
        QCOMPARE(m_boxes->count(), 0);
        const QImage got = QGuiApplication::clipboard()->image();
        QVERIFY(!got.isNull());
        QVERIFY(fixtures::looksLikeTwoColours(got));
        // A raster picture is copied at its own 64 by 48 pixels. The metafile is drawn for the
        // copy, so it is checked for sharpness and a width above 200 instead of an exact size.
        if (ext != "wmf")
            QCOMPARE(got.size(), QSize(64, 48));
        else // drawn at the size the window shows it
            QVERIFY(fixtures::sharpTwoColours(got) && got.width() > 200);
        // Neither window is shown for it.
        QVERIFY(!f->OKBottomDlg->isVisible());
        QVERIFY(!f->Form7->isVisible());
        // Emptied again, or the first item's image would make the second item pass.
        QGuiApplication::clipboard()->clear();
        f->ToClipboard2->trigger();
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());
    }

    void clipboardFailure()
    {
        auto f = openOn("png");
        QVERIFY(QFile::rename(m_dir.filePath("a.png"), m_dir.filePath("gone")));
        f->ToClipboard1->trigger();
        // Put back before the comparisons, since a failing one returns at once and would leave the
        // shared folder without a.png.
        QVERIFY(QFile::rename(m_dir.filePath("gone"), m_dir.filePath("a.png")));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Error Loading Image"));
    }
};

QTEST_MAIN(tst_Viewing)
#include "tst_viewing.moc"
