// Typing filters: typed, pasted and dropped text obeys them, text the
// program marks as its own stays whole.
#include "platform/ui.h"

#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

// Each test gives a QLineEdit its rule through plat::setCharFilter or plat::setTypingLimit, then
// changes the text the way the program does, with setProgramText, or the way a user does, with
// keys, insert() or a drop. What the box holds afterwards is the result.
class tst_CharFilter : public QObject
{
    Q_OBJECT
private slots:
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("allowed") << "123"
                                 << "123";
        // Keys are judged one by one: the letter and the blank vanish, and the digits typed after
        // them still arrive.
        QTest::newRow("others dropped") << "1a2 3"
                                        << "123";
        // The limit is the 3 set in typing(): 1, 2 and 3 fill the box, then 4 and 5 are dropped
        // without disturbing them.
        QTest::newRow("limit") << "12345"
                               << "123";
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit box;
        plat::setCharFilter(&box, plat::kDigits, 3);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), shown);
    }
    void codeTextIsKeptAndPasteChecked()
    {
        QLineEdit box;
        plat::setCharFilter(&box, plat::kDigits, 3);
        // Seven characters, two of them letters, break both the digit rule and the limit of 3, yet
        // setProgramText stores them whole.
        plat::setProgramText(&box, "AB12345");
        QCOMPARE(box.text(), QString("AB12345"));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        // The box must be empty first: with AB12345 still in it, the insert could be refused for
        // the old text and would prove nothing about 9x.
        box.clear();
        // insert() brings its text in one piece, so the x refuses the 9 as well; typed as keys,
        // the 9 would have stayed.
        box.insert("9x");
        QVERIFY(box.text().isEmpty());
        box.insert("98");
        QCOMPARE(box.text(), QString("98"));
    }
    void typingLimit()
    {
        QLineEdit box;
        plat::setTypingLimit(&box, 2);
        // Nine characters against a limit of 2: the limit binds typing, not the program's text.
        // Below, abc typed into the emptied box stops at ab.
        plat::setProgramText(&box, "long text");
        QCOMPARE(box.text(), QString("long text"));
        box.clear();
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        QTest::keyClicks(&box, "abc");
        QCOMPARE(box.text(), QString("ab"));
    }

    // Every change a user makes is judged, whether or not the box has the
    // focus: text dropped onto a box from elsewhere is no value of the
    // program's.
    void userChangesObeyTheRules_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("held"); // a full box drops keys
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("long name dropped on a key box") << "" << 8 << false << ""
                                                        << "drop"
                                                        << "ABCDEFGHIJ"
                                                        << "";
        QTest::newRow("letters dropped on a password") << plat::kDigits << 0 << false << ""
                                                       << "drop"
                                                       << "12ab"
                                                       << "";
        QTest::newRow("too many digits dropped on a size") << plat::kDigits << 3 << true << ""
                                                           << "drop"
                                                           << "1234"
                                                           << "";
        // A refused drop leaves the stored text as it was.
        QTest::newRow("letter dropped on a stored size") << plat::kDigits << 3 << true << "70"
                                                         << "drop"
                                                         << "x"
                                                         << "70";
        // Two digits fit into 3, which shows that a drop can succeed here and that the refusals
        // come from the rules.
        QTest::newRow("digits that fit are dropped in") << plat::kDigits << 3 << true << ""
                                                        << "drop"
                                                        << "12"
                                                        << "12";
        // The limit counts the result, not the piece: XYZW alone would fit into 8, but 5 + 4 makes
        // 9.
        QTest::newRow("name dropped beside a stored one") << "" << 8 << false << "SALES"
                                                          << "drop"
                                                          << "XYZW"
                                                          << "SALES";
        // Without the held limit the result counts: 9 replaces the selected 150 and leaves one
        // character.
        QTest::newRow("typed over a full box's selection") << plat::kDigits << 3 << false << "150"
                                                           << "type"
                                                           << "9"
                                                           << "9";
        // With the held limit the box counts as full before the key is applied, so the selection
        // makes no room and 150 stays.
        QTest::newRow("typed over a full box's selection, held limit")
            << plat::kDigits << 3 << true << "150"
            << "type"
            << "9"
            << "150";
        QTest::newRow("pasted over a full box's selection, held limit")
            << plat::kDigits << 3 << true << "150"
            << "paste"
            << "9"
            << "150";
        // A held limit stops additions only; removing the selection still works.
        QTest::newRow("backspace in a full box, held limit") << plat::kDigits << 3 << true << "150"
                                                             << "type"
                                                             << "backspace"
                                                             << "";
    }
    void userChangesObeyTheRules()
    {
        QFETCH(QString, allowed);
        QFETCH(int, max);
        QFETCH(bool, held);
        QFETCH(QString, stored);
        QFETCH(QString, how);
        QFETCH(QString, change);
        QFETCH(QString, shown);
        QWidget window;
        auto *box = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        // Both boxes start at the same place in the window, so the second one is moved down to
        // leave the first uncovered.
        other->move(0, 40);
        plat::setCharFilter(box, allowed, max,
                            held ? plat::LengthLimit::Held : plat::LengthLimit::Result);
        // The stored value goes in as program text, after the filter is set, so the rules do not
        // judge it.
        plat::setProgramText(box, stored);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (how == "drop") {
            other->setFocus();
            QVERIFY(!box->hasFocus());
            box->end(false);
            QMimeData mime;
            mime.setText(change);
            // Near the right edge, past the short stored text, so that the drop lands behind it.
            const QPoint at(box->width() - 2, box->height() / 2);
            // A drag enters before it drops. Both events must be accepted even in rows whose text
            // is refused: accepting says that the box handled the drop, not that the text went in.
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
            QVERIFY(drop.isAccepted());
        } else {
            box->setFocus();
            // Keys and inserted text act on this selection, which is what the rows about a full
            // box depend on.
            box->selectAll();
            if (how == "paste")
                box->insert(change);
            else if (change == "backspace")
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                QTest::keyClicks(box, change);
        }
        QCOMPARE(box->text(), shown);
    }
};

QTEST_MAIN(tst_CharFilter)
#include "tst_charfilter.moc"
