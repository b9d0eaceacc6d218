// The file operations as a user works them in the main window: copy and
// move through the Copy Files dialog, the drop onto the folder tree,
// delete, rename by the dialog and in place, properties, drive information,
// Select All and the desktop's openers.
#include "browser/fileops.h"
#include "browser/tform4.h"
#include "browser/tform5.h"
#include "browser/tform6.h"
#include "browser/tform8.h"
#include "browser/tokbottomdlg.h"
#include "browser/tokbottomdlg1.h"
#include "browsertest.h"
#include "platform/filecopy.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStorageInfo>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace browsertest;

namespace {

// A file that cannot be opened gives a marker text, so it is told apart from an empty file and is
// easy to spot in a failure message.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden entries and folders are included, so a partial or temporary file left by an operation
// breaks the comparison. Sorting by name gives the lists a fixed order to compare against.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// Every test works on a fresh pair of folders: "pictures" with three bitmaps and an empty
// "target". Dialog steps and box answers are queued first, then the action runs to its end, and
// the checks compare what must agree afterwards: the boxes shown, the captions in the list and the
// files on disk.
class tst_FileOperations : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    // A pointer, because the folder is made in init and deleted in cleanup; as a plain member it
    // would live through all the tests and carry files from one to the next.
    QTemporaryDir *m_root = nullptr;
    // Both paths lie inside m_root and are set anew by init, so they cannot be used in the _data
    // functions, which run before it.
    QString m_src, m_dst;

    // Opens the Copy Files dialog from button, checks its caption and
    // label, types target and presses OK.
    static void fillCopyDialog(ModalDriver &modal, const QString &caption, const QString &label,
                               const QString &target)
    {
        // Captures by value, since it runs only when the dialog opens, after this function has
        // returned. Children are found by object name, so renaming one in the dialog breaks the
        // lookup here.
        modal.then([=](QDialog &d) {
            QCOMPARE(d.windowTitle(), caption);
            QCOMPARE(d.findChild<QLabel *>("Label1")->text(), label);
            auto *box = d.findChild<QLineEdit *>("Edit1");
            // The form keeps one copy dialog for copying and moving, so the empty box shows that
            // the target of an earlier round was cleared on opening.
            QVERIFY(box->text().isEmpty());
            QTest::keyClicks(box, target);
            d.findChild<QPushButton *>("Okbutton")->click();
        });
    }

    // For tests that work on all the files. Those that need some of them, or none, call openForm
    // and select for themselves.
    std::unique_ptr<TForm1> openOnSource()
    {
        auto f = openForm(m_src);
        f->ListView1->selectAll();
        return f;
    }

private slots:
    void initTestCase()
    {
        isolateSettings();
        m_boxes = new BoxRecorder;
    }
    void cleanupTestCase() { delete m_boxes; }
    void init()
    {
        // Runs before each data row too, so rows cannot see each other's boxes or files.
        m_boxes->clear();
        m_root = new QTemporaryDir;
        m_src = m_root->filePath("pictures");
        m_dst = m_root->filePath("target");
        QVERIFY(QDir().mkpath(m_src));
        QVERIFY(QDir().mkpath(m_dst));
        writeAll(m_src, {"a.bmp", "b.bmp", "c.bmp"});
    }
    void cleanup()
    {
        // The copy fault is global. It is taken off here and not in the test that sets it, as a
        // failed check returns from the test early.
        plat::setCopyFault({});
        // Opening a form makes the source folder the current one. The process steps out of it
        // before the folder is deleted, so that the next test does not start in a folder that no
        // longer exists.
        QDir::setCurrent(QDir::tempPath());
        delete m_root;
    }

    void copyDialog()
    {
        auto f = openOnSource();
        // The dialog belongs to the form and exists before it is first shown, so its captions and
        // hints can be read without opening it.
        auto *d = f->Form5;
        QCOMPARE(d->Edit1->toolTip(), QString("Directory For Copied Files"));
        QCOMPARE(d->Okbutton->text(), QString("&OK"));
        QCOMPARE(d->Okbutton->toolTip(), QString("Proceed With File Changes"));
        QCOMPARE(d->CancelButton->text(), QString("&Cancel"));
        QCOMPARE(d->CancelButton->toolTip(), QString("Cancel Operation"));
        QCOMPARE(d->BrowseButton->text(), QString("&Browse"));
        QCOMPARE(d->BrowseButton->toolTip(), QString("Browse For Target Directory"));

        // OK on an empty box copies nothing.
        ModalDriver modal;
        // Presses OK without typing. The refusal must also leave the global CopyConfirmed down,
        // since that is checked after the dialog has gone.
        modal.then([](QDialog &d) { d.findChild<QPushButton *>("Okbutton")->click(); });
        f->CopyButton->click();
        QCOMPARE(modal.opened, QStringList({"TForm5"}));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("No target path specified"));
        QVERIFY(!CopyConfirmed);
        QVERIFY(filesIn(m_dst).isEmpty());

        // Cancel copies nothing; a target left from before is cleared.
        modal.then([](QDialog &d) {
            // Text is typed before Cancel, so that there is a target which could be acted on by
            // mistake or be left behind in the box.
            QTest::keyClicks(d.findChild<QLineEdit *>("Edit1"), "somewhere");
            d.findChild<QPushButton *>("CancelButton")->click();
        });
        f->Copy2->trigger();
        QVERIFY(filesIn(m_dst).isEmpty());

        // Browse puts the folder picked into the box.
        modal.then([this](QDialog &d) {
            // This click opens the picker, which runs inside it and takes the second step queued
            // below. The comparison on the next line is reached only when the picker has closed.
            d.findChild<QPushButton *>("BrowseButton")->click();
            QCOMPARE(d.findChild<QLineEdit *>("Edit1")->text(), m_dst);
            d.findChild<QPushButton *>("Okbutton")->click();
        });
        modal.then([this](QDialog &d) {
            auto &pick = static_cast<QFileDialog &>(d);
            QCOMPARE(pick.fileMode(), QFileDialog::Directory);
            // Both calls point the picker at the target folder, so that accepting it returns that
            // folder whether or not an entry is marked.
            pick.setDirectory(m_dst);
            pick.selectFile(m_dst);
            // QFileDialog keeps accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(&pick, "accept");
        });
        f->Copy1->trigger();
        // Nothing pending means that both steps were used, hence that the picker did open.
        QCOMPARE(modal.pending(), 0);
        QCOMPARE(filesIn(m_dst), QStringList({"a.bmp", "b.bmp", "c.bmp"}));

        // With nothing selected nothing opens.
        f->ListView1->iconWidget()->clearSelection();
        // The record of opened dialogs grows over the driver's life, so it is emptied before
        // checking that nothing more opens.
        modal.opened.clear();
        f->CopyButton->click();
        QVERIFY(modal.opened.isEmpty());
    }

    // Three selected files into a folder that holds one of their names:
    // the question; No skips it silently, OK replaces it whole; a copy
    // that fails part-way keeps the old one.
    void copyThreeOntoOneExisting()
    {
        QVERIFY(fixtures::writeBytes(m_dst + "/b.bmp", "the old b"));
        auto f = openOnSource();
        const QByteArray b = bytesOf(m_src + "/b.bmp");
        ModalDriver modal;
        fillCopyDialog(modal, "Copy", "Location to Copy Files", m_dst);
        // Set from inside the box handler, because the lock exists only while the question is up.
        // Starting at false, it also fails the test if the handler never ran.
        bool lockedAtQuestion = false;
        m_boxes->onBox = [&](const ShownBox &) {
            lockedAtQuestion = !f->ListView1->isEnabled() && !f->CopyButton->isEnabled()
                && f->statusText() == "Copying Files";
        };
        m_boxes->answer(plat::MsgNo);
        f->CopyButton->click();
        // The handler refers to a local variable and to the form, and it is not wanted in the
        // rounds that follow.
        m_boxes->onBox = nullptr;
        QVERIFY(lockedAtQuestion);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("File already exists b.bmp Overwrite ?"));
        QCOMPARE(filesIn(m_dst), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
        // After No the old content is still there, while a and c were copied around it.
        QCOMPARE(bytesOf(m_dst + "/b.bmp"), QByteArray("the old b"));
        QCOMPARE(bytesOf(m_dst + "/a.bmp"), bytesOf(m_src + "/a.bmp"));
        // The list and the source stay; the window is free again.
        QCOMPARE(f->ListView1->count(), 3);
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
        QVERIFY(f->ListView1->isEnabled() && f->CopyButton->isEnabled());
        // The status text stays after the copying is over; it is not cleared with the lock.
        QCOMPARE(f->statusText(), QString("Copying Files"));
        // The current folder is reported with links resolved, so the expected path is made
        // canonical as well.
        QCOMPARE(QDir::currentPath(), QFileInfo(m_src).canonicalFilePath());

        // OK replaces b whole.
        QVERIFY(fixtures::writeBytes(m_dst + "/b.bmp", "the old b"));
        // a and c are removed so that b is the one name that collides and a single box is
        // expected.
        QFile::remove(m_dst + "/a.bmp");
        QFile::remove(m_dst + "/c.bmp");
        m_boxes->clear();
        fillCopyDialog(modal, "Copy", "Location to Copy Files", m_dst);
        m_boxes->answer(plat::MsgOk);
        f->Copy1->trigger();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(bytesOf(m_dst + "/b.bmp"), b);
        QCOMPARE(filesIn(m_dst), QStringList({"a.bmp", "b.bmp", "c.bmp"}));

        // A write failing part-way through the new b leaves the old b.
        QVERIFY(fixtures::writeBytes(m_dst + "/b.bmp", "the old b"));
        QFile::remove(m_dst + "/a.bmp");
        QFile::remove(m_dst + "/c.bmp");
        // The hook is given the path and decides for each file: 100 for b makes its write fail
        // part-way, -1 lets the others through.
        plat::setCopyFault([](const QString &t) { return t.endsWith("/b.bmp") ? 100 : -1; });
        m_boxes->clear();
        fillCopyDialog(modal, "Copy", "Location to Copy Files", m_dst);
        m_boxes->answer(plat::MsgOk);
        f->CopyButton->click();
        // The overwrite question comes first, then the error. The question was answered OK, so the
        // old b survives because of how the copy is made and not because it was declined.
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().text, QString("Error copying file b.bmp"));
        QCOMPARE(bytesOf(m_dst + "/b.bmp"), QByteArray("the old b"));
        // The loop went on with c, and left no partial file.
        QCOMPARE(filesIn(m_dst), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
    }

    void copyOntoTheSourceFolderIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // Left null because m_src is not set when the rows are made; the test puts the real path
        // in its place.
        QTest::newRow("full path") << QString();
        QTest::newRow("dot") << ".";
    }
    void copyOntoTheSourceFolderIsRefused()
    {
        QFETCH(QString, typed);
        auto f = openOnSource();
        const QByteArray a = bytesOf(m_src + "/a.bmp");
        // Copy and Move share the refusal but not the captions, so both run on the same form with
        // their own texts.
        for (bool move : {false, true}) {
            m_boxes->clear();
            ModalDriver modal;
            fillCopyDialog(modal, move ? "Move" : "Copy",
                           move ? "Location to Move Files" : "Location to Copy Files",
                           typed.isEmpty() ? m_src : typed);
            // An answer is ready in case an overwrite question came up instead. The copy would
            // then go ahead, and the box text would not match.
            m_boxes->answer(plat::MsgOk);
            (move ? f->MoveButton : f->CopyButton)->click();
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().title, QString("Error"));
            QVERIFY(
                m_boxes->last().text.startsWith("Files cannot be copied into their own folder "));
            QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
            QCOMPARE(bytesOf(m_src + "/a.bmp"), a);
            // Checked for Move as well: a refused move takes nothing off the list.
            QCOMPARE(f->ListView1->count(), 3);
        }
    }

    void missingTargetIsCreatedOnRequest()
    {
        auto f = openOnSource();
        // Three levels are missing, so creating the target means creating its parents too.
        const QString deep = m_root->filePath("new/deeper/still");
        ModalDriver modal;
        fillCopyDialog(modal, "Copy", "Location to Copy Files", deep);
        m_boxes->answer(plat::MsgCancel);
        f->CopyButton->click();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, "Path does not exist " + deep + " Create ?");
        QCOMPARE(m_boxes->last().buttons, plat::MsgButtons::OkCancel);
        // Looks at the topmost missing level: after Cancel not even the first folder may have been
        // made.
        QVERIFY(!QFileInfo::exists(m_root->filePath("new")));

        fillCopyDialog(modal, "Copy", "Location to Copy Files", deep);
        m_boxes->answer(plat::MsgOk);
        f->CopyButton->click();
        QCOMPARE(filesIn(deep), QStringList({"a.bmp", "b.bmp", "c.bmp"}));

        // A path that cannot be made (a file is in the way).
        m_boxes->clear();
        // a.bmp is a regular file, so no folder can be made below it. The question is still asked
        // first, which makes two boxes: the question, then the error.
        fillCopyDialog(modal, "Copy", "Location to Copy Files", m_src + "/a.bmp/sub");
        m_boxes->answer(plat::MsgOk);
        f->CopyButton->click();
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().text, "Error cannot create path " + m_src + "/a.bmp/sub");
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
    }

    // Only the items that were moved leave the list: a declined overwrite
    // and a target that cannot be replaced keep theirs.
    void moveTakesOffOnlyWhatMoved()
    {
        writeAll(m_src, {"d.bmp"});
        QVERIFY(fixtures::writeBytes(m_dst + "/b.bmp", "the old b"));
        // A folder with content stands where c.bmp should go. It cannot be replaced by a file, so
        // c fails even though its overwrite is confirmed.
        QVERIFY(QDir(m_dst).mkpath("c.bmp/inside"));
        auto f = openOnSource();
        const QByteArray a = bytesOf(m_src + "/a.bmp");
        ModalDriver modal;
        fillCopyDialog(modal, "Move", "Location to Move Files", m_dst);
        // Answers are used up in list order. a and d have no namesake in the target and ask
        // nothing, so the first answer goes to b and the second to c.
        m_boxes->answer(plat::MsgNo); // b
        m_boxes->answer(plat::MsgOk); // c
        f->Move1->trigger();
        // Three boxes: the questions for b and c, then the error for c.
        QCOMPARE(m_boxes->count(), 3);
        QCOMPARE(m_boxes->last().text, QString("Error copying file c.bmp"));
        QCOMPARE(f->ListView1->captions(), QStringList({"b.bmp", "c.bmp"}));
        QCOMPARE(filesIn(m_src), QStringList({"b.bmp", "c.bmp"}));
        QCOMPARE(bytesOf(m_dst + "/a.bmp"), a);
        QCOMPARE(bytesOf(m_dst + "/b.bmp"), QByteArray("the old b"));
        QVERIFY(QFileInfo::exists(m_dst + "/d.bmp"));
        // Four files were listed and two have left, yet the label keeps the number from when the
        // list was made.
        QCOMPARE(f->Label1->text(), QString("4 Files"));
    }

    // A read-only folder that holds even for root: a file system mounted
    // read-only (needs the right to mount one).
    void moveIntoAReadOnlyFolder()
    {
        const QString ro = m_root->filePath("readonly");
        QVERIFY(QDir().mkpath(ro));
        // Kept in a variable because both mount and the later unmount use its raw pointer.
        const QByteArray where = QFile::encodeName(ro);
        if (::mount("tmpfs", where.constData(), "tmpfs", MS_RDONLY, "size=1m") != 0)
            QSKIP("cannot mount a file system here");
        // A guard, because a failed check returns from the test early. The unmount has to come
        // before cleanup deletes the folder around it; MNT_DETACH lets it succeed even if
        // something still uses the mount.
        const auto unmount = qScopeGuard([&] { ::umount2(where.constData(), MNT_DETACH); });
        auto f = openForm(m_src);
        f->ListView1->setSelected(0, true);
        f->ListView1->setSelected(2, true);
        ModalDriver modal;
        fillCopyDialog(modal, "Move", "Location to Move Files", ro);
        f->MoveButton->click();
        // One error each for rows 0 and 2, with no question, as the target is empty. The second
        // failure shows that the first did not end the loop.
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().text, QString("Error copying file c.bmp"));
        QCOMPARE(f->ListView1->captions(), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
        QVERIFY(filesIn(ro).isEmpty());
    }

    void dropOntoTheTree()
    {
        auto f = openForm(m_src);
        DirectoryListBox *tree = f->DirectoryListBox1;
        // The model is needed to turn a folder path into an index and so into a place on the
        // screen.
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        QVERIFY(model);
        // The folders around keep arriving while the tree reads them: the
        // point is taken when the folder is where it is looked for.
        auto pointOf = [&](const QString &folder) {
            QRect rect;
            // QTRY_VERIFY returns without a value when it fails, which would not compile in a
            // lambda that returns a point. This inner one returns nothing.
            [&] {
                QTRY_VERIFY((rect = tree->visualRect(model->index(folder))).isValid()
                            && tree->folderAt(rect.center()) == folder);
            }();
            return rect.center();
        };
        auto drop = [&](const QPoint &pos, QMimeData *data) {
            // Item views receive drag events on their viewport, so both events go there. The drop
            // follows an enter event, as in a real drag.
            QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(tree->viewport(), &enter);
            QDropEvent dropped(QPointF(pos), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                               Qt::NoModifier);
            QCoreApplication::sendEvent(tree->viewport(), &dropped);
            // Lets work that was queued by the drop run before the results are looked at.
            QCoreApplication::processEvents();
            const bool taken = enter.isAccepted() && dropped.isAccepted();
            // The events do not own the data, so it is deleted here, after the second event has
            // been handled.
            delete data;
            return taken;
        };

        // What other programs drag is not taken.
        auto *foreign = new QMimeData;
        // It names a file the list really shows, so what gets it refused is the kind of data and
        // not the file.
        foreign->setUrls({QUrl::fromLocalFile(m_src + "/a.bmp")});
        QVERIFY(!drop(pointOf(m_dst), foreign));
        QVERIFY(filesIn(m_dst).isEmpty());

        // One selected file is copied.
        f->ListView1->setSelected(1, true);
        // The data made by dragData is taken where plain file links were not. What gets copied is
        // the selection in the list, here b alone.
        QVERIFY(drop(pointOf(m_dst), ThumbListView::dragData()));
        QCOMPARE(filesIn(m_dst), QStringList({"b.bmp"}));
        QCOMPARE(f->statusText(), QString("Copying Files"));
        // Two; an existing one is asked about; nothing leaves the list.
        f->ListView1->setSelected(0, true);
        // b is still selected from before and is already in the target, so the two-file drop
        // raises one question, for b.
        m_boxes->answer(plat::MsgOk);
        QVERIFY(drop(pointOf(m_dst), ThumbListView::dragData()));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(filesIn(m_dst), QStringList({"a.bmp", "b.bmp"}));
        // A drop copies: the list and the source folder keep all three files.
        QCOMPARE(f->ListView1->count(), 3);
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
        QCOMPARE(QDir::currentPath(), QFileInfo(m_src).canonicalFilePath());

        // Onto the folder the list shows: refused.
        QFile::remove(m_dst + "/a.bmp");
        QFile::remove(m_dst + "/b.bmp");
        m_boxes->clear();
        QVERIFY(drop(pointOf(QFileInfo(m_src).canonicalFilePath()), ThumbListView::dragData()));
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY(m_boxes->last().text.startsWith("Files cannot be copied into their own folder "));
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));

        // Below the last folder nothing happens.
        tree->collapseAll();
        // Two pixels above the lower edge. With the branches collapsed this is empty space, but
        // the tree lays itself out with a delay, so the next line waits until no folder is found
        // there.
        const QPoint below(5, tree->viewport()->height() - 2);
        QTRY_VERIFY(tree->folderAt(below).isEmpty());
        QVERIFY(!drop(below, ThumbListView::dragData()));
        QVERIFY(filesIn(m_dst).isEmpty());
        QCOMPARE(m_boxes->count(), 1);
    }

    // One file that cannot be deleted: its box, the loop goes on, it stays.
    void deleteWithOneThatCannotBeDeleted()
    {
        auto f = openOnSource();
        // Since the list was made, b became a folder with something in it.
        QVERIFY(QFile::remove(m_src + "/b.bmp"));
        // Deleting a file fails on a folder with content, even for root, where a permission bit
        // would not hold. The list still shows b as a file.
        QVERIFY(QDir(m_src).mkpath("b.bmp/inside"));
        m_boxes->answer(plat::MsgOk);
        f->DeleteButton->click();
        // One confirmation covers the whole batch, then there is one error for b. Only b staying
        // in the list shows that c, which comes after it, was still handled.
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->boxes.at(0).text, QString("Confirm File Delete"));
        QCOMPARE(m_boxes->boxes.at(0).title, QString("Confirm"));
        QCOMPARE(m_boxes->boxes.at(0).buttons, plat::MsgButtons::OkCancel);
        QCOMPARE(m_boxes->last().text, QString("Error Deleting File b.bmp"));
        QCOMPARE(m_boxes->last().title, QString("Error"));
        QCOMPARE(f->ListView1->captions(), QStringList({"b.bmp"}));
        QCOMPARE(filesIn(m_src), QStringList({"b.bmp"}));
        // The count keeps its value.
        QCOMPARE(f->Label1->text(), QString("3 Files"));
    }

    void deleteAsksFirst()
    {
        auto f = openForm(m_src);
        // With nothing selected a message comes up in place of the confirmation.
        f->Delete1->trigger();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("No Files Selected"));
        f->ListView1->setSelected(0, true);
        m_boxes->answer(plat::MsgCancel);
        f->Delete2->trigger();
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
        QCOMPARE(f->ListView1->count(), 3);
        // A read-only file is deleted.
        ::chmod(QFile::encodeName(m_src + "/a.bmp").constData(), 0444);
        // On Unix, removing a file depends on the rights to its folder and not on its own write
        // bits, so mode 0444 does not prevent it.
        m_boxes->answer(plat::MsgOk);
        f->DeleteButton->click();
        QCOMPARE(filesIn(m_src), QStringList({"b.bmp", "c.bmp"}));
        QCOMPARE(f->ListView1->captions(), QStringList({"b.bmp", "c.bmp"}));
    }

    void renameDialog_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty box column stands for success: the test then expects no box and a changed list.
        QTest::addColumn<QString>("box");
        QTest::newRow("existing name") << "c.bmp"
                                       << "File Already Exists c.bmp";
        QTest::newRow("folder part") << "../b.bmp"
                                     << "Cannot Rename File";
        QTest::newRow("slash") << "x/y.bmp"
                               << "Cannot Rename File";
        QTest::newRow("empty") << ""
                               << "No Name Provided";
        QTest::newRow("new name") << "z.bmp" << QString();
    }
    void renameDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, box);
        // The folder x exists so that "x/y.bmp" would be a possible destination. The refusal must
        // come from the slash in the name, not from a missing folder.
        QVERIFY(QDir(m_src).mkdir("x"));
        auto f = openForm(m_src);
        // Two rows are selected, and the dialog works on the first of them: Label2 shows b.bmp.
        f->ListView1->setSelected(1, true);
        f->ListView1->setSelected(2, true);
        // Taken before the rename and compared with row 2 afterwards: z.bmp sorts behind c.bmp, so
        // the renamed item moves down one row and must bring its thumbnail along.
        const QImage picture = cellOf(*f, 1);
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("Rename File"));
            QCOMPARE(d.findChild<QLabel *>("Label1")->text(), QString("New Name For File"));
            QCOMPARE(d.findChild<QLabel *>("Label2")->text(), QString("b.bmp"));
            auto *e = d.findChild<QLineEdit *>("Edit1");
            QCOMPARE(e->toolTip(), QString("New File Name"));
            QVERIFY(e->text().isEmpty());
            QCOMPARE(d.findChild<QPushButton *>("BitBtn1")->toolTip(), QString("Change File Name"));
            QCOMPARE(d.findChild<QPushButton *>("BitBtn2")->toolTip(), QString("Cancel Change"));
            QTest::keyClicks(e, typed);
            d.findChild<QPushButton *>("BitBtn1")->click();
        });
        f->RenameButton->click();
        QCOMPARE(modal.opened, QStringList({"TForm4"}));
        QCOMPARE(m_boxes->count(), box.isEmpty() ? 0 : 1);
        if (box.isEmpty()) {
            QCOMPARE(f->ListView1->captions(), QStringList({"a.bmp", "c.bmp", "z.bmp"}));
            QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "c.bmp", "x", "z.bmp"}));
            // It keeps its thumbnail.
            QCOMPARE(cellOf(*f, 2), picture);
        } else {
            QCOMPARE(m_boxes->last().text, box);
            QCOMPARE(f->ListView1->captions(), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
            QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp", "x"}));
            // Nothing may have been moved into x, whichever name was typed.
            QVERIFY(filesIn(m_src + "/x").isEmpty());
        }
    }

    void renameCancelled()
    {
        auto f = openForm(m_src);
        ModalDriver modal;
        f->Rename1->trigger();
        QVERIFY(modal.opened.isEmpty()); // nothing selected
        f->ListView1->setSelected(0, true);
        modal.then([](QDialog &d) {
            QTest::keyClicks(d.findChild<QLineEdit *>("Edit1"), "q.bmp");
            // BitBtn2 cancels in this dialog, and in Properties too, but it is the OK button in
            // Image Convert. The name alone does not tell which one it is.
            d.findChild<QPushButton *>("BitBtn2")->click();
        });
        f->Rename2->trigger();
        QCOMPARE(modal.opened, QStringList({"TForm4"}));
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
    }

    // The dialog is kept between renames: after OK was clicked with the
    // mouse, the next one still opens with the focus in the box, so the
    // name typed at once lands there.
    void renameTypesIntoTheBoxEveryTime()
    {
        auto f = openForm(m_src);
        ModalDriver modal;
        for (const QString &name : {QStringLiteral("y.bmp"), QStringLiteral("z.bmp")}) {
            modal.then([&](QDialog &d) {
                auto *e = d.findChild<QLineEdit *>("Edit1");
                // The cast is there because QCOMPARE wants the same type on both sides.
                QCOMPARE(d.focusWidget(), static_cast<QWidget *>(e));
                QTest::keyClicks(d.focusWidget(), name);
                // A real mouse click and not click(): it moves the focus to the button, and that
                // is the state the second round has to recover from.
                QTest::mouseClick(d.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
            });
            // The renamed item may still be selected, so the selection is emptied before row 0 is
            // picked. Round one turns a into y and leaves b, c, y; round two turns b into z and
            // leaves c, y, z.
            f->ListView1->iconWidget()->clearSelection();
            f->ListView1->setSelected(0, true);
            f->RenameButton->click();
        }
        QCOMPARE(modal.opened, QStringList({"TForm4", "TForm4"}));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(filesIn(m_src), QStringList({"c.bmp", "y.bmp", "z.bmp"}));
    }

    void captionEditedInPlace_data()
    {
        QTest::addColumn<bool>("report");
        QTest::newRow("icons") << false;
        QTest::newRow("report") << true;
    }
    void captionEditedInPlace()
    {
        QFETCH(bool, report);
        auto f = openForm(m_src);
        if (report)
            f->List1->trigger();
        // Changing the item's text raises the same change signal as finishing an edit in place,
        // for whichever of the two views is in use.
        auto setText = [&](int row, const QString &t) {
            if (report)
                f->ListView1->reportWidget()->topLevelItem(row)->setText(0, t);
            else
                f->ListView1->iconWidget()->item(row)->setText(t);
        };
        setText(0, "renamed.bmp");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(filesIn(m_src), QStringList({"b.bmp", "c.bmp", "renamed.bmp"}));
        QVERIFY(f->ListView1->captions().contains("renamed.bmp"));
        // Into a taken name: the box, and the caption is put back.
        const int row = int(f->ListView1->captions().indexOf("b.bmp"));
        // The row is looked up just before, because the first rename may have changed the order of
        // the rows.
        setText(row, "c.bmp");
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("File Already Exists c.bmp"));
        QCOMPARE(f->ListView1->caption(row), QString("b.bmp"));
        setText(row, "sub/b.bmp");
        QCOMPARE(m_boxes->last().text, QString("Cannot Rename File"));
        QCOMPARE(f->ListView1->caption(row), QString("b.bmp"));
        // After the two refusals the folder is as the first rename left it.
        QCOMPARE(filesIn(m_src), QStringList({"b.bmp", "c.bmp", "renamed.bmp"}));
        // A later operation addresses the file by its new name.
        f->ListView1->iconWidget()->clearSelection();
        // Both views are cleared because each widget keeps its own selection, and the test runs
        // with either one shown.
        f->ListView1->reportWidget()->clearSelection();
        f->ListView1->setSelected(int(f->ListView1->captions().indexOf("renamed.bmp")), true);
        m_boxes->answer(plat::MsgOk);
        f->Delete1->trigger();
        QCOMPARE(filesIn(m_src), QStringList({"b.bmp", "c.bmp"}));
    }

    // Names that are not valid UTF-8 (written in another encoding) are
    // listed with the rest and can be viewed, copied, renamed and deleted;
    // on disk they keep their bytes.
    void namesThatAreNotUtf8()
    {
        // Neither name is valid UTF-8: E9 starts a sequence of three bytes but is followed by a
        // dot, and FF and FE never occur in UTF-8.
        const QList<QByteArray> raw {QByteArray("caf\xe9.bmp"), QByteArray("\xff\xfe.bmp")};
        for (const QByteArray &r : raw) {
            QVERIFY(fixtures::writePicture(m_src + "/made.bmp", 64, 48));
            // The picture is written under a plain name and then renamed by the system call, which
            // takes the raw bytes. This also frees "made.bmp" for the next round.
            QVERIFY(::rename(QFile::encodeName(m_src + "/made.bmp").constData(),
                             (QFile::encodeName(m_src) + '/' + r).constData())
                    == 0);
        }
        const auto rawBytes = [](const QString &folder, const QByteArray &name) {
            QFile file;
            // Opened with the raw bytes of the name and handed to QFile as a descriptor, which
            // AutoCloseHandle makes it close.
            const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(), O_RDONLY);
            if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                return QByteArray("<missing>");
            return file.readAll();
        };
        // Reads the folder with readdir to get the names as bytes, without any conversion to text
        // in between. Names that begin with a dot are skipped.
        const auto rawNames = [](const QString &folder) {
            QList<QByteArray> names;
            if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
                while (const dirent *e = ::readdir(d))
                    if (e->d_name[0] != '.')
                        names << QByteArray(e->d_name);
                ::closedir(d);
            }
            // readdir gives no fixed order, so the names are sorted before they are compared.
            std::sort(names.begin(), names.end());
            return names;
        };
        auto f = openForm(m_src);
        QCOMPARE(f->ListView1->count(), 5);
        QCOMPARE(f->Label1->text(), QString("5 Files"));
        // The odd captions are found by taking the plain ones away, so the test does not depend on
        // how such names are displayed.
        QStringList odd = f->ListView1->captions();
        for (const char *plain : {"a.bmp", "b.bmp", "c.bmp"})
            odd.removeAll(QString(plain));
        QCOMPARE(odd.size(), 2);
        for (int row = 0; row < 5; ++row)
            QVERIFY2(!isErrorCell(cellOf(*f, row)), qPrintable(QString::number(row)));
        const int first = int(f->ListView1->captions().indexOf(odd.at(0)));
        const int second = int(f->ListView1->captions().indexOf(odd.at(1)));

        // Viewed.
        f->ListView1->setSelected(first, true);
        f->ViewButton->click();
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(f->OKBottomDlg->picture().size(), QSize(64, 48));
        // The image window is closed again so that it does not stay open over the steps that
        // follow.
        f->OKBottomDlg->hide();

        // Copied byte for byte under its own name.
        f->ListView1->iconWidget()->clearSelection();
        f->ListView1->setSelected(second, true);
        ModalDriver modal;
        fillCopyDialog(modal, "Copy", "Location to Copy Files", m_dst);
        f->CopyButton->click();
        QCOMPARE(m_boxes->count(), 0);
        const QList<QByteArray> copied = rawNames(m_dst);
        QCOMPARE(copied.size(), 1);
        // Which of the two raw names belongs to which caption is not known here, so either is
        // accepted, but its bytes must be unchanged.
        QVERIFY(raw.contains(copied.at(0)));
        QCOMPARE(rawBytes(m_dst, copied.at(0)), rawBytes(m_src, copied.at(0)));
        // Rules out that both reads failed: the marker "<missing>" has 9 bytes and would compare
        // equal to itself.
        QVERIFY(rawBytes(m_dst, copied.at(0)).size() > 100);

        // Renamed to a plain name, and the other deleted.
        f->ListView1->iconWidget()->clearSelection();
        f->ListView1->setSelected(int(f->ListView1->captions().indexOf(odd.at(0))), true);
        modal.then([](QDialog &d) {
            QTest::keyClicks(d.findChild<QLineEdit *>("Edit1"), "plain.bmp");
            d.findChild<QPushButton *>("BitBtn1")->click();
        });
        f->RenameButton->click();
        QCOMPARE(m_boxes->count(), 0);
        f->ListView1->iconWidget()->clearSelection();
        // The row is looked up again, because the rename just before can have reordered the list.
        f->ListView1->setSelected(int(f->ListView1->captions().indexOf(odd.at(1))), true);
        m_boxes->answer(plat::MsgOk);
        f->DeleteButton->click();
        QCOMPARE(f->ListView1->count(), 4);
        QCOMPARE(rawNames(m_src), QList<QByteArray>({"a.bmp", "b.bmp", "c.bmp", "plain.bmp"}));
    }

    void properties()
    {
        // Read from disk before the dialog opens, as the label shows the plain number of bytes.
        const QString size = QString::number(QFileInfo(m_src + "/a.bmp").size());
        auto f = openForm(m_src);
        f->ListView1->setSelected(0, true);
        // With two files selected the dialog describes the first, a.bmp.
        f->ListView1->setSelected(1, true);
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("Properties"));
            QCOMPARE(d.findChild<QLabel *>("FileLabel")->text(), QString("a.bmp"));
            QCOMPARE(d.findChild<QLabel *>("DirLabel")->text(),
                     QFileInfo(m_src).canonicalFilePath());
            QCOMPARE(d.findChild<QLabel *>("SizeLabel")->text(), size);
            auto *ro = d.findChild<QCheckBox *>("readonly");
            QCOMPARE(ro->text(), QString("Read Only"));
            QVERIFY(!ro->isChecked() && ro->isEnabled());
            // These three are shown for information and are disabled; the read-only box is the one
            // that can be changed.
            for (const char *n : {"archive", "system", "hidden"}) {
                auto *c = d.findChild<QCheckBox *>(n);
                QVERIFY2(!c->isChecked() && !c->isEnabled(), n);
            }
            QCOMPARE(d.findChild<QPushButton *>("BitBtn1")->toolTip(), QString("Accept Settings"));
            ro->click();
            d.findChild<QPushButton *>("BitBtn1")->click();
        });
        f->Properties2->trigger();
        QCOMPARE(modal.opened, QStringList({"TForm8"}));
        FileAttributes a;
        QVERIFY(readAttributes(m_src + "/a.bmp", a));
        QVERIFY(a.readOnly);
        // Read only means that the write right is gone for owner, group and others alike.
        QCOMPARE(QFileInfo(m_src + "/a.bmp").permissions()
                     & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        // Shown as set; Cancel changes nothing, OK clears it.
        modal.then([](QDialog &d) {
            auto *ro = d.findChild<QCheckBox *>("readonly");
            QVERIFY(ro->isChecked());
            // Unticks the box and then cancels, so a read-only file afterwards shows that the
            // change was dropped.
            ro->click();
            d.findChild<QPushButton *>("BitBtn2")->click();
        });
        f->Properties1->trigger();
        QVERIFY(readAttributes(m_src + "/a.bmp", a) && a.readOnly);
        modal.then([](QDialog &d) {
            // The box opens ticked again, so a single click clears the attribute.
            d.findChild<QCheckBox *>("readonly")->click();
            d.findChild<QPushButton *>("BitBtn1")->click();
        });
        f->Properties2->trigger();
        QVERIFY(readAttributes(m_src + "/a.bmp", a) && !a.readOnly);
        QCOMPARE(m_boxes->count(), 0);
    }

    // The file goes while its Properties are open: the change cannot be
    // made, and the box says so.
    void attributeChangeThatFails()
    {
        auto f = openForm(m_src);
        f->ListView1->setSelected(0, true);
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            // Removed inside the dialog step, after the properties were read and before OK tries
            // to change them.
            QVERIFY(QFile::remove(m_src + "/a.bmp"));
            d.findChild<QCheckBox *>("readonly")->click();
            d.findChild<QPushButton *>("BitBtn1")->click();
        });
        f->Properties2->trigger();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Error"));
        QCOMPARE(m_boxes->last().text, QString("Cannot Change File Attributes a.bmp"));
    }

    void hiddenFileProperties()
    {
        writeAll(m_src, {".h.bmp"});
        auto f = openForm(m_src);
        // A leading dot makes a file hidden on Unix. It has to be in the list at all before its
        // properties can be checked.
        const int row = int(f->ListView1->captions().indexOf(".h.bmp"));
        QVERIFY(row >= 0);
        f->ListView1->setSelected(row, true);
        ModalDriver modal;
        modal.then([](QDialog &d) {
            QVERIFY(d.findChild<QCheckBox *>("hidden")->isChecked());
            d.reject();
        });
        f->Properties2->trigger();
        QCOMPARE(modal.pending(), 0);
    }

    void driveInformationOfATmpfsFolder()
    {
        QTemporaryDir shm(QStringLiteral("/dev/shm/pixoria-XXXXXX"));
        // Without a tmpfs the expected "Ram Disk" would not apply, so the test is skipped, not
        // failed.
        if (!shm.isValid() || QStorageInfo(shm.path()).fileSystemType() != "tmpfs")
            QSKIP("no tmpfs at /dev/shm");
        auto f = openForm(shm.path());
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("Drive Information"));
            const QStorageInfo v(shm.path());
            QCOMPARE(d.findChild<QLabel *>("Path")->text(),
                     QFileInfo(shm.path()).canonicalFilePath());
            QCOMPARE(d.findChild<QLabel *>("Size")->text(),
                     QString::number(v.bytesTotal() / 1024) + " KBytes");
            const QString free = d.findChild<QLabel *>("Free")->text();
            const QString used = d.findChild<QLabel *>("Used")->text();
            QVERIFY(free.endsWith(" KBytes") && used.endsWith(" KBytes"));
            // Free and used space can change between the dialog's reading and this one, so they
            // are checked by their sum, which must be the total in KBytes. The section call cuts
            // off the unit.
            QCOMPARE(free.section(' ', 0, 0).toLongLong() + used.section(' ', 0, 0).toLongLong(),
                     v.bytesTotal() / 1024);
            QCOMPARE(d.findChild<QLabel *>("Removable")->text(), QString("Ram Disk"));
            auto *ok = d.findChild<QPushButton *>("OkButton");
            QCOMPARE(ok->toolTip(), QString("Click To Close"));
            ok->click();
        });
        // The header's signal is sent directly. Section 1 must open nothing; section 0 opens the
        // drive information.
        emit f->HeaderControl1->sectionClicked(1);
        QVERIFY(modal.opened.isEmpty());
        emit f->HeaderControl1->sectionClicked(0);
        QCOMPARE(modal.opened, QStringList({"TOKBottomDlg1"}));
        QCOMPARE(modal.pending(), 0);
    }

    void selectAll()
    {
        auto f = openForm(m_src);
        // Qt reports a focus widget only for the active window, so the focus check below depends
        // on this.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->SelectAll1->trigger();
        QCOMPARE(f->ListView1->selectedCaptions(), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
        QCOMPARE(QApplication::focusWidget(), f->ListView1->iconWidget());
        // In the report view too.
        f->List1->trigger();
        // Switching the view may carry the selection over or not; triggering Select All again must
        // give the full list either way.
        f->SelectAll1->trigger();
        QCOMPARE(f->ListView1->selectedCaptions(), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
    }

    // While another operation holds the window, a shortcut that still
    // reaches an operation does nothing.
    void nothingStartsWhileTheWindowIsLocked()
    {
        auto f = openOnSource();
        ModalDriver modal;
        // Takes the window's own lock by hand, as a running operation would. The driver has no
        // steps queued and serves to record any dialog that opens.
        f->disablewindow();
        for (QAction *a : {f->Copy1, f->Move1, f->Delete1, f->Rename1, f->Properties2})
            a->trigger();
        f->enablewindow();
        QVERIFY(modal.opened.isEmpty());
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(filesIn(m_src), QStringList({"a.bmp", "b.bmp", "c.bmp"}));
    }

    void exploreAndLaunch()
    {
        auto f = openForm(m_src);
        QList<QUrl> opened;
        // The opener is global to the program, so the old one is kept and put back below. The
        // replacement records the address and reports failure, which must not raise a box.
        UrlOpener old = setUrlOpener([&](const QUrl &u) {
            opened << u;
            return false; // the desktop's failure is not reported
        });
        f->LaunchApp1->trigger();
        QVERIFY(opened.isEmpty());
        f->ListView1->setSelected(1, true);
        f->ListView1->setSelected(2, true);
        f->LaunchApp1->trigger();
        f->Explore1->trigger();
        setUrlOpener(old);
        const QString here = QFileInfo(m_src).canonicalFilePath();
        // Two files were selected and only the first, b.bmp, was launched. Explore opened the
        // folder itself.
        QCOMPARE(opened,
                 QList<QUrl>({QUrl::fromLocalFile(here + "/b.bmp"), QUrl::fromLocalFile(here)}));
        QCOMPARE(m_boxes->count(), 0);
    }

    // A long file name or folder keeps the dialogs on the screen, their
    // buttons in reach; the labels still hold the whole name.
    void longNamesKeepDialogsNarrow()
    {
        // 250 letters and ".jpeg" make 255 characters, the usual limit for one file name on Linux.
        const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".jpeg");
        // Two levels of 200 letters each, since a single name of that total length could not be
        // created.
        const QString deep = m_root->filePath(QString(200, QLatin1Char('d')) + QLatin1Char('/')
                                              + QString(200, QLatin1Char('e')));
        QVERIFY(QDir().mkpath(deep));
        // The drive dialog is given no path: it shows the current folder, as checked at the end,
        // so that has to be the long one.
        QDir::setCurrent(deep);
        TForm4 rename;
        rename.Label2->setText(name);
        TForm8 properties;
        properties.FileLabel->setText(name);
        properties.DirLabel->setText(deep);
        TOKBottomDlg1 drive;
        // The list type is spelled out because the three dialogs are of different classes and need
        // a common pointer type.
        for (QDialog *d : std::initializer_list<QDialog *> {&rename, &properties, &drive}) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            QVERIFY2(d->width() < 800, qPrintable(d->objectName()));
            d->close();
        }
        // The label still returns the full text, so any shortening is a matter of drawing and not
        // of the stored name.
        QCOMPARE(rename.Label2->text(), name);
        QCOMPARE(properties.DirLabel->text(), deep);
        QCOMPARE(drive.Path->text(), QDir::toNativeSeparators(QDir::currentPath()));
        QVERIFY(drive.Path->text().endsWith(QString(200, QLatin1Char('e'))));
    }

    // Browse in Copy Files and Image Convert takes a folder typed in the
    // picker that does not exist yet: asked, made, and put into the box.
    void browseToANewFolder_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("answer");
        QTest::newRow("Copy Files, made") << "TForm5" << int(plat::MsgOk);
        QTest::newRow("Copy Files, not made") << "TForm5" << int(plat::MsgCancel);
        QTest::newRow("Image Convert, made") << "TForm6" << int(plat::MsgOk);
    }
    void browseToANewFolder()
    {
        QFETCH(QString, dialog);
        QFETCH(int, answer);
        // The picker opens on the current folder, so the bare name "made" typed into it stands for
        // a folder inside the source.
        QDir::setCurrent(m_src);
        // The dialogs are created on their own, without a main window, and are owned through their
        // common base class.
        std::unique_ptr<QDialog> d;
        QPushButton *browse;
        QLineEdit *box;
        if (dialog == "TForm5") {
            auto *f = new TForm5;
            d.reset(f);
            browse = f->BrowseButton;
            box = f->Edit1;
        } else {
            auto *f = new TForm6;
            d.reset(f);
            browse = f->BitBtn3;
            box = f->Edit1;
        }
        d->show();
        // Typed into the picker, which opens on the current folder.
        const QString made = m_src + "/made";
        ModalDriver modal;
        modal.then([&](QDialog &pick) {
            // This is the object name that Qt's own file dialog gives its name box; a native
            // picker would have no such child.
            auto *name = pick.findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(name);
            QTest::keyClicks(name, "made");
            // A refusal by the picker's own box would wait for ever: it is
            // closed and counted.
            bool refused = false;
            // Queued before accept(), which would not return while a message box of the picker is
            // open. That box's event loop runs the timer, which closes it.
            QTimer::singleShot(0, &pick, [&refused] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    refused = true;
                    box->reject();
                }
            });
            QMetaObject::invokeMethod(&pick, "accept");
            QVERIFY(!refused);
            QVERIFY(!pick.isVisible());
        });
        m_boxes->answer(plat::MsgResult(answer));
        browse->click();
        QCOMPARE(modal.opened, QStringList({"BrowseDialog"}));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, "Path does not exist " + made + " Create ?");
        // OK makes the folder and puts its path in the box; Cancel makes nothing and leaves the
        // box empty.
        QCOMPARE(QFileInfo(made).isDir(), answer == plat::MsgOk);
        QCOMPARE(box->text(), answer == plat::MsgOk ? made : QString());
    }

    // Tab runs along the screen: the box, then the buttons left to right.
    void dialogTabOrder_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Copy Files") << "TForm5";
        QTest::newRow("Image Convert") << "TForm6";
    }
    void dialogTabOrder()
    {
        QFETCH(QString, dialog);
        std::unique_ptr<QDialog> d;
        QList<QWidget *> chain;
        if (dialog == "TForm5") {
            auto *f = new TForm5;
            d.reset(f);
            // The widgets in the order in which Tab should reach them, OK before Cancel.
            chain = {f->Edit1, f->BrowseButton, f->Okbutton, f->CancelButton};
        } else {
            auto *f = new TForm6;
            d.reset(f);
            chain = {f->Edit1, f->BitBtn3, f->BitBtn2, f->BitBtn1};
        }
        // The buttons stand on the screen in the order of the chain.
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        for (int i = 0; i + 1 < chain.size(); ++i) {
            // Each must be the direct successor: a widget in between, even one that does not take
            // the focus, would fail this.
            QCOMPARE(chain.at(i)->nextInFocusChain(), chain.at(i + 1));
            // The first pair is left out because the edit box is not part of the button row. The
            // positions are mapped to the dialog so that buttons with different parents can be
            // compared.
            if (i > 0)
                QVERIFY(chain.at(i)->mapTo(d.get(), QPoint(0, 0)).x()
                        < chain.at(i + 1)->mapTo(d.get(), QPoint(0, 0)).x());
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include has to follow the
// class defined in this .cpp file.
QTEST_MAIN(tst_FileOperations)
#include "tst_fileoperations.moc"
