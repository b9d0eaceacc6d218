/*
 * Opens the existing-file chooser by its window name and works it as a user would, once for each
 * kind of list. Data passes through globals: gListKind selects the list before opening,
 * gChosenFileName carries the pick back, and gViewerFile receives the page to view. The step that
 * clicks inside the window must be queued before OpenWindow, which returns when the window has
 * closed. One filled program folder serves nearly all the tests, so a test that adds to it has to
 * tidy up.
 */
#include "boxes.h"
#include "programfolder.h"

#include "console/core/openers.h"
#include "console/script/filechooser.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

// One program folder holding something of every kind, and names that the
// chooser must not offer.
void fillFolder(ProgramFolder &pf)
{
    // A fax is listed once, by its page 001: FAX1 has two pages but one line, and NOPAGE1 has
    // none. A comma, a space or a ninth character, as in LONGNAME9, keeps a name out. The spelling
    // on disk is kept, and fax2 sorts between FAX1 and ZED, so the order ignores case.
    for (const char *f : {"FAX1.001", "FAX1.002", "fax2.001", "ZED.001", "BAD,FAX.001",
                          "LONGNAME9.001", "MY FAX.001", "NOPAGE1.002", "HOUSES._RL", "PUB._BH",
                          "LOVE._DT", "SHOPS._YP", "DOCS._RF", "BAD,G._RL", "PLAIN"})
        pf.write(f, "x");
    // ENTRY2 is written before ENTRY1 so that the expected order cannot come from the order of
    // creation.
    pf.write("ENTRY2/MPROFILE.DAT", "x");
    pf.write("ENTRY1/MPROFILE.DAT", "x");
    // The file inside decides what a folder is: PROFILE.DAT makes it a mailbox, MPROFILE.DAT a
    // message-group entry.
    pf.write("SALES/PROFILE.DAT", "x");
    pf.write("SUPPORT/PROFILE.DAT", "x");
    pf.write("LOWER/profile.dat", "x"); // not exactly PROFILE.DAT
    pf.write("EXT.DIR/PROFILE.DAT", "x"); // a name with an extension
    pf.write("TOOLONGNM/PROFILE.DAT", "x"); // breaks the 8-character rule
    pf.write("RO/PROFILE.DAT", "x");
    // The permissions change only after the file has been written, since a folder without write
    // permission takes no new files. RO is missing from the expected mailboxes, so a folder that
    // cannot be written to is not offered.
    QFile::setPermissions(pf.file("RO"), QFile::ReadOwner | QFile::ExeOwner);
}

// Rows are returned in display order, so comparing the result checks the sorting as well as the
// names.
QStringList listed(QDialog &d)
{
    QStringList out;
    auto *list = d.findChild<QListWidget *>("lstExistingFaxes");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The failed checks return from this helper only, not from the step that called it.
void click(QDialog &d, const char *name)
{
    auto *b = d.findChild<QToolButton *>(name);
    QVERIFY(b);
    QVERIFY(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestFileChooser : public QObject
{
    Q_OBJECT
    ProgramFolder *m_pf = nullptr;

private slots:
    // The folder is filled once and kept until cleanupTestCase, so the tests share one set of
    // names.
    void initTestCase()
    {
        RegisterFileChooser();
        m_pf = new ProgramFolder;
        fillFolder(*m_pf);
    }
    void cleanupTestCase()
    {
        // Files cannot be removed from a folder without write permission, so it is given back
        // before the ProgramFolder object is deleted.
        QFile::setPermissions(m_pf->file("RO"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        delete m_pf;
    }

    // One row for each kind from 1 to 8, with the exact names expected in order. Kinds 4 to 8 each
    // go by one extension: kind 7, for example, picks SHOPS from SHOPS._YP.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("faxes") << 1 << "Faxes"
                               << "Existing Faxes" << QStringList({"FAX1", "fax2", "ZED"});
        QTest::newRow("message-group entries")
            << 2 << "Messages"
            << "Existing Messages" << QStringList({"ENTRY1", "ENTRY2"});
        QTest::newRow("mailboxes") << 3 << "Mailboxes"
                                   << "Existing Mailboxes" << QStringList({"SALES", "SUPPORT"});
        QTest::newRow("real estate") << 4 << "Real Estate"
                                     << "Existing Groups" << QStringList({"HOUSES"});
        QTest::newRow("bar/hotel") << 5 << "Bar/Hotel"
                                   << "Existing Groups" << QStringList({"PUB"});
        QTest::newRow("dating") << 6 << "Dating Modules"
                                << "Existing Groups" << QStringList({"LOVE"});
        QTest::newRow("yellow pages") << 7 << "Yellow Pages"
                                      << "Existing Groups" << QStringList({"SHOPS"});
        QTest::newRow("referral") << 8 << "Referral Modules"
                                  << "Existing Groups" << QStringList({"DOCS"});
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QFETCH(QStringList, names);
        gListKind = kind;
        // An old value is planted so that the check at the end proves that Add replaced it.
        gChosenFileName = "OLD";
        ModalDriver modal;
        BoxRecorder boxes;
        modal.then([&](QDialog &d) {
            QCOMPARE(d.windowTitle(), caption);
            QCOMPARE(d.findChild<QLabel *>("Label1")->text(), label);
            QCOMPARE(listed(d), names);
            auto *list = d.findChild<QListWidget *>("lstExistingFaxes");
            // The first row is already selected on opening, so clicking Add without touching the
            // list must return the first name.
            QCOMPARE(list->currentRow(), 0);
            auto *view = d.findChild<QToolButton *>("cmdView");
            auto *cancel = d.findChild<QToolButton *>("cmdCancel");
            auto *add = d.findChild<QToolButton *>("cmdAdd");
            auto *panel = d.findChild<QFrame *>("Panel3D2");
            // Without View the other buttons sit one place higher.
            if (kind == 1) {
                // Three buttons stand 40 pixels apart, at 8, 48 and 88.
                QVERIFY(view->isVisible() && view->isEnabled());
                QCOMPARE(view->y(), 8);
                QCOMPARE(cancel->y(), 48);
                QCOMPARE(add->y(), 88);
                QCOMPARE(panel->geometry(), QRect(136, 8, 65, 137));
            } else {
                // Cancel and Add move up by 40 pixels into the freed places, and the panel starts
                // 24 lower and is 38 shorter. View is disabled as well as hidden.
                QVERIFY(!view->isVisible() && !view->isEnabled());
                QCOMPARE(cancel->y(), 8);
                QCOMPARE(add->y(), 48);
                QCOMPARE(panel->geometry(), QRect(136, 32, 65, 99));
            }
            click(d, "cmdAdd");
        });
        QVERIFY(OpenWindow("frmReplaceFaxName", nullptr));
        QCOMPARE(modal.opened, QStringList({"frmReplaceFaxName"}));
        QCOMPARE(gChosenFileName, names.first());
        QCOMPARE(boxes.count(), 0);
    }

    // Nothing else in the step closes the window, so the double click itself must both choose the
    // row and end the dialog.
    void doubleClickChooses()
    {
        gListKind = 3;
        gChosenFileName.clear();
        ModalDriver modal;
        modal.then([](QDialog &d) {
            auto *list = d.findChild<QListWidget *>("lstExistingFaxes");
            // Item rectangles are in viewport coordinates, so the mouse events go to the viewport
            // and not to the list itself. Row 1 of the mailboxes is SUPPORT.
            const QRect r = list->visualItemRect(list->item(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        });
        OpenWindow("frmReplaceFaxName", nullptr);
        QCOMPARE(gChosenFileName, QString("SUPPORT"));
    }

    // Cancel and the close box give back "", whatever an earlier choice left.
    void nothingChosen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void nothingChosen()
    {
        QFETCH(QString, how);
        gListKind = 1;
        gChosenFileName = "FAX1";
        ModalDriver modal;
        // -1 is neither Accepted nor Rejected, so the check below fails if the step never runs.
        int result = -1;
        modal.then([&](QDialog &d) {
            if (how == "cancel")
                click(d, "cmdCancel");
            else if (how == "close")
                d.close();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
            // The window must be gone as soon as the click, close or key press has been handled.
            // The result is read here because the dialog is only at hand inside the step.
            QVERIFY(!d.isVisible());
            result = d.result();
        });
        OpenWindow("frmReplaceFaxName", nullptr);
        QCOMPARE(gChosenFileName, QString());
        QCOMPARE(result, int(QDialog::Rejected));
    }

    void view()
    {
        gListKind = 1;
        gViewerFile.clear();
        gChosenFileName = "OLD";
        ModalDriver modal;
        BoxRecorder boxes;
        modal.then([&](QDialog &d) {
            // Row 2 is ZED, the third of FAX1, fax2 and ZED. View receives the full path of its
            // page 001, not the bare name that Add returns.
            d.findChild<QListWidget *>("lstExistingFaxes")->setCurrentRow(2);
            click(d, "cmdView");
            QCOMPARE(gViewerFile, m_pf->file("ZED.001"));
            // The chooser stays open and nothing is chosen yet.
            QVERIFY(d.isVisible());
            QCOMPARE(gChosenFileName, QString("OLD"));
            click(d, "cmdAdd");
        });
        OpenWindow("frmReplaceFaxName", nullptr);
        QCOMPARE(gChosenFileName, QString("ZED"));
    }

    void emptyList()
    {
        // This folder replaces the shared one only while it is in scope; the next test expects the
        // shared names again.
        ProgramFolder empty;
        gListKind = 1;
        gViewerFile = "UNCHANGED";
        gChosenFileName = "OLD";
        ModalDriver modal;
        BoxRecorder boxes;
        modal.then([&](QDialog &d) {
            auto *list = d.findChild<QListWidget *>("lstExistingFaxes");
            QCOMPARE(list->count(), 0);
            QVERIFY(!list->currentItem());
            // With no row selected, View leaves gViewerFile alone and the window open. Add still
            // closes the window and returns "", and neither click raises a box.
            click(d, "cmdView");
            QCOMPARE(gViewerFile, QString("UNCHANGED"));
            QVERIFY(d.isVisible());
            click(d, "cmdAdd");
        });
        OpenWindow("frmReplaceFaxName", nullptr);
        QCOMPARE(gChosenFileName, QString());
        QCOMPARE(boxes.count(), 0);
    }

    void listIsTakenAtOpening()
    {
        // The names of a kind, as any caller may also ask for them.
        QCOMPARE(ExistingFileNames(2), QStringList({"ENTRY1", "ENTRY2"}));
        // Kinds just outside 1 to 8 give an empty list, not an error.
        QCOMPARE(ExistingFileNames(0), QStringList());
        QCOMPARE(ExistingFileNames(9), QStringList());
        // The folder is read afresh on each call, so a group added after the earlier calls shows
        // up at once, in sorted position.
        m_pf->write("NEWGRP._RL", "x");
        QCOMPARE(ExistingFileNames(4), QStringList({"HOUSES", "NEWGRP"}));
        // The shared folder goes back to its filled state, in which HOUSES is the only real estate
        // group that kinds() expects.
        QFile::remove(m_pf->file("NEWGRP._RL"));
    }
};

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
