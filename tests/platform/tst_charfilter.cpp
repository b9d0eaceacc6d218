// Typing filters: typed and pasted text obeys them, text set by code stays.
#include "platform/ui.h"

#include <QLineEdit>
#include <QtTest>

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
        QTest::newRow("others dropped") << "1a2 3"
                                        << "123";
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
        box.setText("AB12345");
        QCOMPARE(box.text(), QString("AB12345"));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        box.clear();
        box.insert("9x");
        QVERIFY(box.text().isEmpty());
        box.insert("98");
        QCOMPARE(box.text(), QString("98"));
    }
    void typingLimit()
    {
        QLineEdit box;
        plat::setTypingLimit(&box, 2);
        box.setText("long text");
        QCOMPARE(box.text(), QString("long text"));
        box.clear();
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        QTest::keyClicks(&box, "abc");
        QCOMPARE(box.text(), QString("ab"));
    }
};

QTEST_MAIN(tst_CharFilter)
#include "tst_charfilter.moc"
