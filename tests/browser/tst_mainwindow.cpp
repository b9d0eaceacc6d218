// The main window: controls, menus, the type buttons and items in step,
// the ICO case, view toggles, locking, hints, the header, placeholders,
// About and help.
#include "browser/helpwindow.h"
#include "browser/taboutbox.h"
#include "browsertest.h"
#include "platform/datafile.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

using namespace browsertest;

// Drives a real TForm1 through its buttons, actions and signals and reads the outcome from its
// public widgets. Most tests open a fresh form on a folder of small pictures; openForm() returns
// once the first list is there. The type in ImageExt, PrintingThumbs and the current folder belong
// to the whole process, so a test that changes them can affect the next. Message boxes are
// recorded by one shared BoxRecorder, and modal dialogs are answered by a ModalDriver set up
// before the action that opens them.
class tst_MainWindow : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    // Shared by most tests, which count on exactly two BMP files, one PNG and one ICO in it. A
    // test that adds or removes files uses a folder of its own.
    QTemporaryDir m_dir;

    // Writes a separator as "-", so one list comparison checks the captions, their order and the
    // grouping.
    static QStringList texts(QMenu *m)
    {
        QStringList out;
        for (QAction *a : m->actions())
            out << (a->isSeparator() ? QString("-") : a->text());
        return out;
    }

private slots:
    void initTestCase()
    {
        isolateSettings();
        m_boxes = new BoxRecorder;
        writeAll(m_dir.path(), {"a.bmp", "b.bmp", "c.png", "d.ico"});
    }
    void cleanupTestCase() { delete m_boxes; }
    // Boxes from an earlier test would otherwise spoil the counts, as m_boxes lives for the whole
    // run.
    void init() { m_boxes->clear(); }

    void controlsAndCaptions()
    {
        auto f = openForm(m_dir.path());
        QCOMPARE(f->windowTitle(), QString("Pixoria"));
        // Widgets are looked up by object name, and the name is also the failure message, so a
        // failed run tells which one is missing.
        for (const char *name :
             {"Panel1",          "Panel2",         "DriveComboBox1",    "Label1",
              "ProgressBar1",    "HeaderControl1", "DirectoryListBox1", "ListView1",
              "StatusBar1",      "MoveButton",     "CopyButton",        "DeleteButton",
              "RenameButton",    "PrintButton",    "PrintSetUpButton",  "ViewButton",
              "ThumbSizeButton", "HelpButton",     "StopButton",        "ExitButton"})
            QVERIFY2(f->findChild<QWidget *>(name), name);
        QCOMPARE(f->MoveButton->toolTip(), QString("Move File"));
        QCOMPARE(f->PrintButton->toolTip(), QString("Print Thumb Nails"));
        QCOMPARE(f->StopButton->toolTip(), QString("Stop Process"));
        QVERIFY(!f->MoveButton->icon().isNull());
        QCOMPARE(f->MoveButton->size(), QSize(40, 40));
        QCOMPARE(f->BmpButton->size(), QSize(30, 25));
        QCOMPARE(f->HeaderControl1->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("Directory"));
        QCOMPARE(f->HeaderControl1->sectionSize(0), 161);
        QCOMPARE(f->HeaderControl1->sectionSize(1), 1000);
        // Stop and the progress bar belong to a running build; by now the first build has ended.
        QVERIFY(!f->StopButton->isEnabled());
        QVERIFY(!f->ProgressBar1->isVisible());
        // The first activation built the BMP list of the start folder.
        QVERIFY(f->BmpButton->isChecked());
        QVERIFY(f->BMP1->isChecked());
        QCOMPARE(f->Label1->text(), QString("2 Files"));
    }

    // A screen reader names every control the user can reach.
    void everyReachableControlHasAName()
    {
        auto f = openForm(m_dir.path());
        for (QWidget *w : f->findChildren<QWidget *>()) {
            // isVisibleTo() asks whether the widget would show along with the form, so parts
            // hidden on purpose, such as the idle progress bar, are left out.
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(f.get()))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            // The class name is in the message because a widget with no accessible name may have
            // no object name either.
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(),
                     qPrintable(w->objectName() + " " + w->metaObject()->className()));
        }
    }

    // Without a window manager, or with one that holds back focus, the
    // window is never activated; the first list is built all the same.
    void firstListWithoutActivation()
    {
        struct NoActivation : QObject
        {
            // Returning true swallows the event before the form sees it, which imitates a desktop
            // that never activates the window.
            bool eventFilter(QObject *, QEvent *e) override
            {
                return e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowActivate;
            }
        } filter;
        // The form is built by hand here, without openForm(), so the type left by an earlier test
        // is cleared and the start folder is made current first.
        ImageExt.clear();
        QDir::setCurrent(m_dir.path());
        TForm1 f;
        f.installEventFilter(&filter);
        f.show();
        // The list is built some time after show(), so the check waits for it. The lines after it
        // can then compare directly.
        QTRY_COMPARE(f.Label1->text(), QString("2 Files"));
        QVERIFY(!FirstActivate);
        QCOMPARE(f.ListView1->count(), 2);
        QCOMPARE(f.DirectoryListBox1->directory(), QFileInfo(m_dir.path()).canonicalFilePath());
    }

    // The window keeps the size it was given while a build shows the
    // progress bar.
    void buildKeepsTheWindowSize()
    {
        auto f = openForm(m_dir.path());
        // A resize below the minimum size would be cut short, so the test first waits until the
        // layout allows a width of 570.
        QTRY_VERIFY(f->minimumSize().width() <= 570);
        f->resize(570, 450);
        QTRY_COMPARE(f->size(), QSize(570, 450));
        QSize during;
        // Set before the folder changes, because setDirectory() has built the list by the time it
        // returns. If the hook never ran, the size would stay at its invalid default and the
        // comparison below would fail.
        f->onBuildPump = [&](int) { during = f->size(); };
        QTemporaryDir many;
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names << QString("m%1.bmp").arg(i);
        writeAll(many.path(), names, 8, 8);
        f->DirectoryListBox1->setDirectory(many.path());
        QCOMPARE(during, QSize(570, 450));
        QCOMPARE(f->size(), QSize(570, 450));
    }

    // A folder listed is rid of what a copy, move or conversion killed
    // part-way left in it; a person's own files stay, whatever their names.
    void listingRemovesKilledCopies()
    {
        auto f = openForm(m_dir.path());
        QTemporaryDir pictures;
        writeAll(pictures.path(), {"a.bmp"}, 8, 8);
        // Names that look much like temporary or backup files but were not made by
        // plat::temporaryNameFor(). Removing by a loose pattern would delete a person's files.
        const QStringList own {"b.~abc123.bmp", ".copy-1a2b3c4d.tmp", "c.bmp.Backup"};
        for (const QString &n : own) {
            QFile file(pictures.filePath(n));
            // Opening for writing is enough to create the file; it stays empty.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // One leftover beside a target that exists and one whose target was never finished. Both
        // must go, and no d.bmp may appear.
        for (const char *target : {"a.bmp", "d.bmp"}) {
            QFile left(plat::temporaryNameFor(pictures.filePath(target)));
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write("half a picture");
        }
        f->DirectoryListBox1->setDirectory(pictures.path());
        // The user's own "b.~abc123.bmp" is a picture of the list.
        QTRY_COMPARE(f->Label1->text(), QString("2 Files"));
        QStringList expected = own;
        expected << "a.bmp";
        expected.sort();
        // Hidden and system entries are listed too, so a leftover with a hidden name cannot escape
        // the check.
        QCOMPARE(
            QDir(pictures.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name),
            expected);
    }

    // Captions are compared exactly, with their access keys and spacing, since each list has to
    // match in full. An item added, renamed or moved in a menu needs the same change here.
    void menus()
    {
        auto f = openForm(m_dir.path());
        QStringList tops;
        for (QAction *a : f->menuBar()->actions())
            tops << a->text();
        QCOMPARE(tops, QStringList({"&File", "&Image Type", "I&mage", "&View", "&Help"}));
        QCOMPARE(texts(f->File1),
                 QStringList({"&Move", "&Copy", "&Rename", "&Delete", "&Select All", "Pr&operties",
                              "-", "&Print  Thumb", "P&rint set Up", "-", "E&xit"}));
        QCOMPARE(texts(f->ImageType1),
                 QStringList({"&Bmp", "&Gif", "I&con", "&Jpeg", "&Pcx", "P&ng", "&Tiff", "&Wmf"}));
        QCOMPARE(texts(f->Image2),
                 QStringList({"&Convert", "&Print", "&Thumb Size", "T&o Clipboard", "&View", "-",
                              "&Acquire", "S&elect Twain", "-", "Sc&reen Capture"}));
        QCOMPARE(texts(f->View1), QStringList({"&List", "&Refresh", "&Sorted"}));
        QCOMPARE(texts(f->Help1), QStringList({"&About", "H&elp", "&Search Help", "&Using Help"}));
        QCOMPARE(
            texts(f->PopupMenu1),
            QStringList({"&Move", "&Copy", "&Rename", "&Delete", "&Properties", "-", "&Convert",
                         "&Launch App", "&To Clipboard", "&View", "-", "&Explore"}));
        QCOMPARE(f->Move1->shortcut(), QKeySequence("Ctrl+M"));
        QCOMPARE(f->Copy1->shortcut(), QKeySequence("Ctrl+C"));
        QCOMPARE(f->Rename1->shortcut(), QKeySequence("Ctrl+R"));
        QCOMPARE(f->Delete1->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(f->SelectAll1->shortcut(), QKeySequence("Ctrl+A"));
        QCOMPARE(f->Properties2->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(f->PrintThumb1->shortcut(), QKeySequence("Ctrl+P"));
        QCOMPARE(f->View2->shortcut(), QKeySequence("Ctrl+V"));
        QCOMPARE(f->PrintThumb1->statusTip(), QString("Print Thumb Nails "));
        QCOMPARE(f->File1->menuAction()->statusTip(), QString("File Options"));
        QCOMPARE(f->Help1->menuAction()->statusTip(), QString("Help!"));
        // The popup has actions of its own beside those of the menu bar. If both carried Ctrl+M,
        // say, Qt would find the shortcut ambiguous and trigger neither.
        for (QAction *a : f->PopupMenu1->actions())
            QVERIFY(a->shortcut().isEmpty());
        QVERIFY(f->Sorted1->isChecked());
        QVERIFY(!f->List1->isChecked());
    }

    // Each row names a button, its menu item and the extension that ImageExt takes. The form opens
    // on BMP, so the bmp row also covers choosing the type that is already chosen.
    void typeButtonAndItemStayInStep_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("ext");
        QTest::newRow("gif") << "GifButton"
                             << "Gif1"
                             << "gif";
        QTest::newRow("jpg") << "JpegButton"
                             << "Jpeg1"
                             << "jpg";
        QTest::newRow("ico") << "IconButton"
                             << "Icon1"
                             << "ico";
        QTest::newRow("pcx") << "PcxButton"
                             << "Pcx1"
                             << "pcx";
        QTest::newRow("png") << "PngButton"
                             << "Png1"
                             << "png";
        QTest::newRow("tif") << "TiffButton"
                             << "Tiff1"
                             << "tif";
        QTest::newRow("wmf") << "WmfButton"
                             << "Wmf1"
                             << "wmf";
        QTest::newRow("bmp") << "BmpButton"
                             << "BMP1"
                             << "bmp";
    }
    void typeButtonAndItemStayInStep()
    {
        QFETCH(QString, button);
        QFETCH(QString, item);
        QFETCH(QString, ext);
        auto f = openForm(m_dir.path());
        auto *b = f->findChild<QToolButton *>(button);
        auto *a = f->findChild<QAction *>(item);
        QVERIFY(b && a);
        // The menu item presses the button ...
        a->trigger();
        QVERIFY(b->isChecked());
        QVERIFY(a->isChecked());
        QCOMPARE(ImageExt, ext);
        // For seven of the rows this compares two unchecked states, so a type that was not chosen
        // is seen to agree as well.
        QCOMPARE(f->WmfButton->isChecked(), f->Wmf1->isChecked());
        // ... and the button checks the item.
        f->PngButton->click();
        // Choosing PNG must uncheck the item under test. In the png row that item is Png1 itself
        // and stays checked, hence the exception.
        QVERIFY((f->Png1->isChecked() && !a->isChecked()) || ext == "png");
        b->click();
        QVERIFY(a->isChecked());
        QCOMPARE(ImageExt, ext);
        const QList<QToolButton *> all = f->Panel1->findChildren<QToolButton *>();
        // Counts over the whole panel, because checking one button is not enough: the one before
        // it must have come up.
        const int checkedButtons = int(
            std::count_if(all.begin(), all.end(), [](QToolButton *t) { return t->isChecked(); }));
        QCOMPARE(checkedButtons, 1);
    }

    void iconTypeDisablesThumbSizeAndClipboard()
    {
        auto f = openForm(m_dir.path());
        f->IconButton->click();
        QCOMPARE(f->ListView1->captions(), QStringList({"d.ico"}));
        // Icons are listed at 32 x 32 whatever the thumb size, so the size controls are off for
        // this type. Both image lists have to follow the change.
        QCOMPARE(f->ImageList1.size(), QSize(32, 32));
        QCOMPARE(f->ImageList2.size(), QSize(32, 32));
        QVERIFY(!f->ThumbSizeButton->isEnabled());
        QVERIFY(!f->ThumbSize1->isEnabled());
        QVERIFY(!f->ToClipboard1->isEnabled());
        QVERIFY(!f->ToClipboard2->isEnabled());
        f->PngButton->click();
        QVERIFY(f->ThumbSizeButton->isEnabled());
        QVERIFY(f->ThumbSize1->isEnabled());
        QVERIFY(f->ToClipboard1->isEnabled());
        QVERIFY(f->ToClipboard2->isEnabled());
        // The 70 x 70 thumbs are back after leaving ICO, so the icon size did not replace the
        // chosen one.
        QCOMPARE(f->ImageList1.size(), QSize(70, 70));
    }

    void reportViewTogglesThumbSize()
    {
        auto f = openForm(m_dir.path());
        f->List1->trigger();
        QVERIFY(f->List1->isChecked());
        QCOMPARE(f->ListView1->viewStyle(), ThumbListView::ReportView);
        QVERIFY(!f->ThumbSizeButton->isEnabled());
        QVERIFY(!f->ThumbSize1->isEnabled());
        // Also while ICO is the type, turning the list off enables it.
        f->IconButton->click();
        QVERIFY(!f->ThumbSizeButton->isEnabled());
        f->List1->trigger();
        QCOMPARE(f->ListView1->viewStyle(), ThumbListView::IconView);
        QVERIFY(f->ThumbSizeButton->isEnabled());
        QVERIFY(f->ThumbSize1->isEnabled());
        // The one entry is d.ico: switching the view back and forth leaves the type as it was.
        QCOMPARE(f->ListView1->count(), 1);
    }

    void sortedToggle()
    {
        QTemporaryDir dir;
        // The capital C tells the two ways of sorting apart. By character code "C.bmp" would come
        // first; the list ignores case and puts it last.
        writeAll(dir.path(), {"b.bmp", "C.bmp", "a.bmp"});
        auto f = openForm(dir.path());
        QCOMPARE(f->ListView1->captions(), QStringList({"a.bmp", "b.bmp", "C.bmp"}));
        f->Sorted1->trigger();
        QVERIFY(!f->Sorted1->isChecked());
        // Rebuilt in the order the folder gives the files.
        QCOMPARE(f->ListView1->captions(), TForm1::GetFiles(dir.path(), "bmp"));
        // Sorting again happens at once, without a rebuild.
        writeAll(dir.path(), {"0.bmp"});
        f->Sorted1->trigger();
        QVERIFY(f->Sorted1->isChecked());
        QCOMPARE(f->ListView1->captions(), QStringList({"a.bmp", "b.bmp", "C.bmp"}));
        f->Refresh1->trigger();
        QCOMPARE(f->ListView1->count(), 4);
    }

    void windowIsLockedDuringABuild()
    {
        QTemporaryDir dir;
        // The folder holds only PNG files, so opening the form on BMP finds nothing to show and
        // the build under test starts with the click on PngButton.
        for (int i = 0; i < 20; ++i)
            QVERIFY(fixtures::writePicture(dir.filePath(QString("p%1.png").arg(i)), 16, 12));
        auto f = openForm(dir.path());
        bool checked = false;
        // Runs in the middle of the build, the only time the lock can be seen. A failed QVERIFY in
        // here leaves just the lambda, but the test is still marked as failed.
        f->onBuildPump = [&](int) {
            checked = true;
            QVERIFY(!f->ListView1->isEnabled());
            QVERIFY(!f->DirectoryListBox1->isEnabled());
            QVERIFY(!f->Panel1->isEnabled());
            QVERIFY(!f->HeaderControl1->isEnabled());
            for (QMenu *m : {f->File1, f->ImageType1, f->Image2, f->View1, f->Help1})
                QVERIFY(!m->menuAction()->isEnabled());
            for (QToolButton *b : {f->MoveButton, f->CopyButton, f->DeleteButton, f->RenameButton,
                                   f->PrintButton, f->PrintSetUpButton, f->ViewButton,
                                   f->ThumbSizeButton, f->HelpButton, f->ExitButton})
                QVERIFY(!b->isEnabled());
            QVERIFY(f->StopButton->isEnabled());
            QCOMPARE(f->statusText(), QString("Creating Thumb Nails"));
            QVERIFY(f->ProgressBar1->isVisible());
        };
        f->PngButton->click();
        // Without this the test would pass even if the hook, and all the checks in it, never ran.
        QVERIFY(checked);
        QVERIFY(f->ListView1->isEnabled() && f->Panel1->isEnabled());
        for (QMenu *m : {f->File1, f->ImageType1, f->Image2, f->View1, f->Help1})
            QVERIFY(m->menuAction()->isEnabled());
        QVERIFY(!f->StopButton->isEnabled());
        QVERIFY(f->ExitButton->isEnabled());

        // While thumbs are being printed, locking the window must not offer Stop. The flag is
        // global, so it is put back for the tests that follow.
        PrintingThumbs = true;
        f->disablewindow();
        QVERIFY(!f->StopButton->isEnabled());
        f->enablewindow();
        PrintingThumbs = false;
    }

    void hintLine()
    {
        auto f = openForm(m_dir.path());
        // Qt delivers the text to the form as a status tip event, and the form shows it with two
        // spaces in front.
        f->BMP1->showStatusText(f.get());
        QCOMPARE(f->statusText(), QString("  Show Bmp Images"));
        QStatusTipEvent tip(f->MoveButton->statusTip());
        // The event goes to the button, not the form, so it also has to travel up through the
        // parents to reach the status line.
        QCoreApplication::sendEvent(f->MoveButton, &tip);
        QCOMPARE(f->statusText(), QString("  Move File"));
    }

    // Both captions can be read where their sections start in the window.
    void headerCaptionsShown()
    {
        auto f = openForm(m_dir.path());
        QHeaderView *h = f->HeaderControl1;
        QCOMPARE(h->model()->headerData(0, Qt::Horizontal).toString(), QString("Directory"));
        QCOMPARE(h->model()->headerData(1, Qt::Horizontal).toString(), QString("Files"));
        const QImage shot = h->grab().toImage();
        for (int section = 0; section < 2; ++section) {
            const int left = h->sectionViewportPosition(section);
            int dark = 0;
            // Looks for dark text in the first 100 columns at most, leaving out the section's
            // edge. The second section is 1000 wide, so a caption centred in it would lie outside
            // that strip and be missed. qMin() keeps the loop inside the picture.
            for (int x = left + 1; x < qMin(left + 100, shot.width()); ++x)
                for (int y = 0; y < shot.height(); ++y)
                    dark += qGray(shot.pixel(x, y)) < 100;
            QVERIFY2(dark > 10, qPrintable(QString::number(section)));
        }
    }

    // The report's columns take no clicks and show no sort arrow, sorted
    // or not.
    void reportHeaderShowsNoSortArrow()
    {
        auto f = openForm(m_dir.path());
        f->List1->trigger();
        auto *report = f->ListView1->findChild<QTreeWidget *>("ReportView");
        QVERIFY(report);
        QVERIFY(!report->header()->isSortIndicatorShown());
        QVERIFY(!report->header()->sectionsClickable());
        // Sorting goes off and on again, because putting the order back is when a tree widget
        // might turn its arrow on.
        f->Sorted1->trigger();
        f->Sorted1->trigger();
        QVERIFY(!report->header()->isSortIndicatorShown());
    }

    void header()
    {
        auto f = openForm(m_dir.path());
        f->HeaderControl1->resizeSection(0, 220);
        QCOMPARE(f->DirectoryListBox1->width(), 220);
        ModalDriver modal;
        // The signal is emitted directly in place of a mouse click. Only the Directory section
        // answers, by opening a dialog; the Files section must do nothing.
        emit f->HeaderControl1->sectionClicked(1);
        QVERIFY(modal.opened.isEmpty());
        emit f->HeaderControl1->sectionClicked(0);
        QCOMPARE(modal.opened, QStringList({"TOKBottomDlg1"}));
    }

    void selectAll()
    {
        auto f = openForm(m_dir.path());
        f->SelectAll1->trigger();
        // The selection is given in list order, which is sorted here, and covers just the type
        // shown: c.png and d.ico are not in it.
        QCOMPARE(f->ListView1->selectedCaptions(), QStringList({"a.bmp", "b.bmp"}));
    }

    void aboutBox()
    {
        auto f = openForm(m_dir.path());
        ModalDriver modal;
        // Must be queued before the action is triggered, since the dialog holds up trigger() until
        // something closes it. The click on OK at the end does that.
        modal.then([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("About"));
            QCOMPARE(d.findChild<QLabel *>("ProductName")->text(), QString("Pixoria"));
            QCOMPARE(d.findChild<QLabel *>("Version")->text(), QString("Version 1.00"));
            QVERIFY(d.findChild<QLabel *>("ProgramIcon"));
            auto *ok = d.findChild<QPushButton *>("OKButton");
            QVERIFY(ok->isDefault());
            ok->click();
        });
        f->About1->trigger();
        QCOMPARE(modal.opened, QStringList({"TAboutBox"}));
        // Nothing pending means the step was used; otherwise its checks would have been skipped
        // without notice.
        QCOMPARE(modal.pending(), 0);
    }

    void helpOpensTheFileFromTheStartFolder()
    {
        QTemporaryDir start, elsewhere;
        QVERIFY(fixtures::writeBytes(start.filePath("pixoria.hlp"), "help"));
        auto f = openForm(start.path());
        QList<QUrl> opened;
        QString folderWhenOpened;
        UrlOpener old = setUrlOpener([&](const QUrl &u) {
            opened << u;
            folderWhenOpened = QDir::currentPath();
            return true;
        });
        // Showing another folder makes that one current, so the help file can be found only if the
        // form remembers where it started.
        f->DirectoryListBox1->setDirectory(elsewhere.path());
        f->HelpButton->click();
        f->Search1->trigger();
        QCOMPARE(opened.size(), 2);
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QFileInfo(opened.at(0).toLocalFile()).canonicalFilePath(),
                 QFileInfo(start.filePath("pixoria.hlp")).canonicalFilePath());
        QCOMPARE(folderWhenOpened, QFileInfo(start.path()).canonicalFilePath());
        // The folder the list shows is current again.
        QCOMPARE(QDir::currentPath(), QFileInfo(elsewhere.path()).canonicalFilePath());
        QCOMPARE(m_boxes->count(), 0);

        // Without a file in the start folder, the one beside the program.
        QFile::remove(start.filePath("pixoria.hlp"));
        opened.clear();
        f->Help2->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(
            QFileInfo(opened.at(0).toLocalFile()).canonicalFilePath(),
            QFileInfo(QCoreApplication::applicationDirPath() + "/pixoria.hlp").canonicalFilePath());
        QCOMPARE(m_boxes->count(), 0);

        // A start folder that was removed is reported, and nothing opens.
        const QString startPath = start.path();
        start.remove();
        opened.clear();
        f->Help2->trigger();
        QCOMPARE(opened.size(), 0);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Pixoria"));
        QVERIFY(m_boxes->last().text.contains(startPath));
        QCOMPARE(QDir::currentPath(), QFileInfo(elsewhere.path()).canonicalFilePath());
        setUrlOpener(old);
    }

    // A desktop with no program for the help file: the browser shows the
    // text itself, for each of the three help items, and no box.
    void helpShownByTheBrowserWhereTheDesktopCannot()
    {
        QTemporaryDir start;
        QVERIFY(fixtures::writeBytes(start.filePath("pixoria.hlp"),
                                     "Pixoria help\nChoosing the folder\n"));
        auto f = openForm(start.path());
        int asked = 0;
        // Returning false stands for a desktop that cannot open the file, which makes the form use
        // its own window.
        UrlOpener old = setUrlOpener([&](const QUrl &) {
            ++asked;
            return false;
        });
        for (QAction *a : {f->Help2, f->Search1, f->UsingHelp1}) {
            a->trigger();
            auto *help = f->findChild<HelpWindow *>("HelpWindow");
            QVERIFY(help);
            QVERIFY(help->isVisible());
            QCOMPARE(help->windowTitle(), QString("Pixoria Help"));
            QVERIFY(help->text()->toPlainText().contains("Choosing the folder"));
            QVERIFY(help->text()->isReadOnly());
            // Closed each time, so the next item has to bring the window up again to pass
            // isVisible().
            help->close();
        }
        // The desktop was tried first for each of the three items; the form's own window is only
        // the fallback.
        QCOMPARE(asked, 3);
        QCOMPARE(m_boxes->count(), 0);
        setUrlOpener(old);
    }

    // The browser reads no command line: it starts on the folder it was
    // started from (no folder is stored yet), whatever it is given.
    void startsInTheFolderItWasStartedFrom()
    {
        QTemporaryDir from, given, config;
        QProcess p;
        p.setWorkingDirectory(from.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An empty configuration folder keeps a stored start folder out of the result, and the
        // offscreen platform lets the program run without a display.
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/pixoria", {given.path()});
        QVERIFY(p.waitForStarted());
        // Gives the program time to open its window and make any change of folder it is going to
        // make.
        QTest::qWait(1500);
        // Linux shows a process's current folder as a link under /proc. It has to be read before
        // the kill, as the entry goes away with the process.
        const QString cwd = QFileInfo(QString("/proc/%1/cwd").arg(p.processId())).symLinkTarget();
        p.kill();
        p.waitForFinished();
        QCOMPARE(cwd, QFileInfo(from.path()).canonicalFilePath());
    }

    void exitClosesAndWrites()
    {
        // An earlier test may have left the file behind. Removing it first means that finding it
        // at the end proves this exit wrote it.
        QFile::remove(BrowserSettings::filePath());
        auto f = openForm(m_dir.path());
        f->ExitButton->click();
        QVERIFY(!f->isVisible());
        QVERIFY(QFile::exists(BrowserSettings::filePath()));
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
