/*
 * Checks the platform layer's input filters for text boxes and its two seams for dialogue with the
 * user. Text reaches a box by typing, by pasting or from the program, and the cases show that each
 * way meets the filter differently. For the seams, BoxRecorder answers message boxes and
 * ModalDriver acts in modal dialogs, so an answer or step is queued before the call that needs it
 * and nothing waits for a person.
 */
#include "boxes.h"
#include "platform/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

class TestUi : public QObject
{
    Q_OBJECT
private slots:
    void charFilter_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // A max of 0 sets no length limit.
        QTest::newRow("digits only") << plat::kDigits << 0 << "1a2-3"
                                     << "123";
        QTest::newRow("limit") << plat::kDigits << 3 << "12345"
                               << "123";
        QTest::newRow("dial string") << plat::kDialChars << 0 << "9,,1#x*"
                                     << "9,,1#*";
    }
    void charFilter()
    {
        QFETCH(QString, allowed);
        QFETCH(int, max);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QLineEdit box;
        plat::setCharFilter(&box, allowed, max);
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), result);
        // Backspace always passes.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), result.left(result.size() - 1));
    }

    void pasteObeysTheFilter()
    {
        QLineEdit box;
        box.show();
        box.activateWindow();
        // Some window systems give the clipboard only to the focused window, so the box has to be
        // active before it pastes.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        plat::setCharFilter(&box, plat::kDigits, 5);
        QApplication::clipboard()->setText("12x4");
        box.paste();
        // One wrong character refuses the whole paste; the box stays empty instead of taking
        // "124".
        QCOMPARE(box.text(), QString());
        QApplication::clipboard()->setText("1234");
        box.paste();
        QCOMPARE(box.text(), QString("1234"));
        QApplication::clipboard()->setText("56");
        box.paste(); // six characters are one too many
        QCOMPARE(box.text(), QString("1234"));
    }

    void storedTextIsNotCut()
    {
        QLineEdit box;
        plat::setCharFilter(&box, plat::kDigits, 3);
        plat::setProgramText(&box, "123456");
        QCOMPARE(box.text(), QString("123456"));
        // Six digits already exceed the limit of 3, so the key adds nothing, but the stored text
        // is not trimmed either.
        QTest::keyClick(&box, Qt::Key_7);
        QCOMPARE(box.text(), QString("123456"));
        QLineEdit plain;
        plat::setTypingLimit(&plain, 2);
        plat::setProgramText(&plain, "LONGNAME");
        QTest::keyClicks(&plain, "X");
        QCOMPARE(plain.text(), QString("LONGNAME"));
    }

    void seamAnswersBoxesAndWindows()
    {
        BoxRecorder boxes;
        boxes.answer(plat::MsgNo);
        QCOMPARE(plat::ask(nullptr, "Delete?", "Delete Message"), plat::MsgNo);
        QCOMPARE(plat::ask(nullptr, "Again?", "Delete Message"), plat::MsgYes); // the default
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes[0].buttons, plat::MsgButtons::YesNo);
        QCOMPARE(boxes.boxes[0].icon, plat::MsgIcon::Exclamation);

        ModalDriver modal;
        QDialog d;
        d.setObjectName("frmTest");
        modal.then([](QDialog &dlg) {
            QVERIFY(dlg.isVisible());
            dlg.accept();
        });
        QCOMPARE(plat::execModal(&d), int(QDialog::Accepted));
        // The single queued step was used up by the first call, yet this opening is still recorded
        // below.
        QCOMPARE(plat::execModal(&d), int(QDialog::Rejected)); // no step left
        QCOMPARE(modal.opened, (QStringList {"frmTest", "frmTest"}));
    }
};

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
