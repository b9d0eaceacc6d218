// The Thumb Size dialog: the boxes' keys, the range, Cancel, and the
// rebuild at the new size.
#include "browser/tform2.h"
#include "browsertest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace browsertest;

// Checks the size dialog on its own and through the main form, which opens it from a tool button
// or a menu action. The tests that use the form go through drive, which queues the typing and the
// button press before the dialog opens, then compare the globals ThumbWidth and ThumbHeight, the
// recorded boxes and the rebuilt list. The tests of single keys build a TForm2 directly and type
// into its boxes. The globals outlive a test, and the form tests expect 70 by 70 at their start.
class tst_ThumbSize : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    QTemporaryDir m_dir;

    // Opens the dialog from the tool button, types the two sizes and
    // presses the named button.
    void drive(TForm1 &f, const QString &w, const QString &h, const char *button,
               QStringList *shown = nullptr)
    {
        // The driver and its step must be in place before the click, because the dialog is opened
        // and worked inside that click. That is also why the step may capture the locals by
        // reference.
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            auto *e1 = d.findChild<QLineEdit *>("Edit1");
            auto *e2 = d.findChild<QLineEdit *>("Edit2");
            // Read before the boxes are cleared, so the caller gets the sizes the dialog offered.
            if (shown)
                *shown = {e1->text(), e2->text()};
            e1->clear();
            e2->clear();
            // Real key events pass through the box's key handling, which setText would go around.
            // Sizes such as 151 fit in three characters, so they get past the box and reach the
            // check behind OK.
            QTest::keyClicks(e1, w);
            QTest::keyClicks(e2, h);
            d.findChild<QPushButton *>(button)->click();
        });
        f.ThumbSizeButton->click();
        // A failing QCOMPARE returns from drive only, and the calling test still runs on.
        QCOMPARE(modal.opened, QStringList({"TForm2"}));
    }

private slots:
    void initTestCase()
    {
        isolateSettings();
        // One recorder serves the whole class and lives until cleanupTestCase.
        m_boxes = new BoxRecorder;
        writeAll(m_dir.path(), {"a.bmp", "b.bmp"});
    }
    void cleanupTestCase() { delete m_boxes; }
    // Qt Test calls this before each test function and each data row, so box counts start at 0.
    void init() { m_boxes->clear(); }

    void dialog()
    {
        // The dialog is never shown here, so the texts must be set by its constructor.
        TForm2 d;
        QCOMPARE(d.windowTitle(), QString("Thumb Size"));
        QCOMPARE(d.Label1->text(), QString("Thumb Width"));
        QCOMPARE(d.Label2->text(), QString("Thumb Height"));
        QCOMPARE(d.Edit1->toolTip(), QString("Thumb Width Size"));
        QCOMPARE(d.Edit2->toolTip(), QString("Thumb Height Size"));
        // Screen readers name each box by the label beside it.
        QCOMPARE(d.Edit1->accessibleName(), QString("Thumb Width"));
        QCOMPARE(d.Edit2->accessibleName(), QString("Thumb Height"));
        QCOMPARE(d.okbutton->text(), QString("&OK"));
        QCOMPARE(d.okbutton->toolTip(), QString("Accept Changes"));
        QCOMPARE(d.cancelbutton->text(), QString("&Cancel"));
        QCOMPARE(d.cancelbutton->toolTip(), QString("Cancel Changes"));
    }

    void keys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits") << "120"
                                << "120";
        // Of the six keys typed, a, - and b are refused and 1, 2 and 3 are kept.
        QTest::newRow("letters dropped") << "1a2-b3"
                                         << "123";
        QTest::newRow("fourth digit dropped") << "1500"
                                              << "150";
        QTest::newRow("blank and sign dropped") << " +9"
                                                << "9";
    }
    void keys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TForm2 d;
        d.show();
        // Without an active window the box may not get the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Edit1->setFocus();
        d.Edit1->clear();
        QTest::keyClicks(d.Edit1, typed);
        QCOMPARE(d.Edit1->text(), shown);
        // Backspace is no digit but must still pass the filter, even in a full box: 120 becomes
        // 12, and 9 becomes empty.
        QTest::keyClick(d.Edit1, Qt::Key_Backspace);
        QCOMPARE(d.Edit1->text(), shown.left(shown.size() - 1));
    }

    void range_data()
    {
        QTest::addColumn<QString>("w");
        QTest::addColumn<QString>("h");
        QTest::addColumn<bool>("taken");
        // Both limits belong to the range: 20 and 150 are taken, 19 and 151 refused. The refused
        // rows put one side out of range and leave the other at 70, so each side is checked by
        // itself.
        QTest::newRow("lowest") << "20"
                                << "20" << true;
        QTest::newRow("highest") << "150"
                                 << "150" << true;
        QTest::newRow("mixed") << "100"
                               << "40" << true;
        QTest::newRow("width 19") << "19"
                                  << "70" << false;
        QTest::newRow("width 151") << "151"
                                   << "70" << false;
        QTest::newRow("height 19") << "70"
                                   << "19" << false;
        QTest::newRow("height 151") << "70"
                                    << "151" << false;
    }
    void range()
    {
        QFETCH(QString, w);
        QFETCH(QString, h);
        QFETCH(bool, taken);
        auto f = openForm(m_dir.path());
        QStringList shown;
        drive(*f, w, h, "okbutton", &shown);
        QCOMPARE(shown, QStringList({"70", "70"}));
        // A refused entry changes neither side. With 70 and 151 typed, the size stays 70 by 70.
        const QSize want = taken ? QSize(w.toInt(), h.toInt()) : QSize(70, 70);
        QCOMPARE(QSize(ThumbWidth, ThumbHeight), want);
        if (taken) {
            QCOMPARE(m_boxes->count(), 0);
        } else {
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(m_boxes->last().title, QString("Error"));
            // The height rows expect this same text.
            QCOMPARE(m_boxes->last().text, QString("Image Width Value Must Be In Range 20 To 150"));
        }
        // The list is rebuilt at the size in force.
        QCOMPARE(f->ImageList1.size(), want);
        QCOMPARE(f->ListView1->count(), 2);
        QCOMPARE(cellOf(*f, 0).size(), want);
        // The right cell size alone would also fit a blank cell, so the drawn pixels are checked
        // too.
        QVERIFY(fixtures::looksLikeTwoColours(cellOf(*f, 0)));
    }

    void cancelChangesNothing()
    {
        auto f = openForm(m_dir.path());
        drive(*f, "40", "40", "cancelbutton");
        QCOMPARE(QSize(ThumbWidth, ThumbHeight), QSize(70, 70));
        QCOMPARE(m_boxes->count(), 0);
        // The close box is Cancel too.
        ModalDriver modal;
        // The driver inside drive ended with that call, so this second opening, now through the
        // action, needs its own.
        modal.then([](QDialog &d) { d.close(); });
        f->ThumbSize1->trigger();
        QCOMPARE(QSize(ThumbWidth, ThumbHeight), QSize(70, 70));
    }

    void emptyBoxIsNoNumber()
    {
        auto f = openForm(m_dir.path());
        // Typing an empty string sends no keys, so the box stays as drive cleared it. The one box
        // shown is about the conversion, with the empty value between its quotes, and no range box
        // follows.
        drive(*f, "", "50", "okbutton");
        QCOMPARE(QSize(ThumbWidth, ThumbHeight), QSize(70, 70));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("'' is not a valid integer value."));
    }

    void pastedTextObeysTheFilter()
    {
        TForm2 d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Edit2->setFocus();
        d.Edit2->clear();
        // insert sends no key events, so a filter on keys alone would not see this text. Either
        // outcome is accepted: the whole text refused, or just the x dropped.
        d.Edit2->insert("12x");
        QVERIFY(d.Edit2->text().isEmpty() || d.Edit2->text() == "12");
        d.Edit2->clear();
        d.Edit2->insert("4567");
        QVERIFY(d.Edit2->text().size() <= 3);
    }

    // A box that holds three characters drops digits, also over a
    // selection: the value shown must be backspaced first.
    void fullBoxDropsDigits()
    {
        // The dialog fills its boxes from the globals when it is built, so the width is set first
        // and put back at the end for later tests.
        const int was = ThumbWidth;
        ThumbWidth = 150;
        TForm2 d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.Edit1->text(), QString("150"));
        d.Edit1->setFocus();
        d.Edit1->selectAll();
        // A plain line edit would replace the selected text with the 9.
        QTest::keyClick(d.Edit1, Qt::Key_9);
        QCOMPARE(d.Edit1->text(), QString("150"));
        // The refused key leaves the selection in place, so this Backspace removes all three
        // digits. Had it removed one, typing 99 would give 159.
        QTest::keyClick(d.Edit1, Qt::Key_Backspace);
        QTest::keyClicks(d.Edit1, "99");
        QCOMPARE(d.Edit1->text(), QString("99"));
        ThumbWidth = was;
    }
};

QTEST_MAIN(tst_ThumbSize)
#include "tst_thumbsize.moc"
