// The function chooser as the node editor uses it: every button to its
// result, the add-ons that are not installed, the hint panel, Cancel and the
// close box.
#include "console/core/openers.h"
#include "console/script/frmfunctions.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwindows.h"

#include "boxes.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {
// Sets the five add-on flags together through one chained assignment. The editor's chooser is
// tested with all of them on, so missingAddOn() turns just one off and knows the other four are
// still 1.
void setAddOns(int flag)
{
    gHasRealEstateModule = gHasYellowPagesModule = gHasBarHotelModule = gHasReferralModule
        = gHasDatingModule = flag;
}

// Looks a button up by object name, so a renamed button fails with its name in the log instead of
// only a null pointer. Null comes back when nothing matches, which everyButtonToItsCode() checks
// before it clicks.
QToolButton *button(QDialog &d, const QString &name)
{
    auto *b = d.findChild<QToolButton *>(name);
    if (!b)
        qWarning() << "no button" << name;
    return b;
}
} // namespace

// Tests the chooser in two ways. Where the returned code matters, a ModalDriver callback is queued
// first and ChooseFunction() or OpenWindow() then blocks until that callback has closed the
// dialog. Where layout or hints matter, a frmFunctions is built directly and can be inspected
// without a modal loop.
class tst_frmFunctions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before each data row as well as each test, so the flag that one
    // missingAddOn() row clears cannot leak into the next.
    void init() { setAddOns(1); }
    void everyButtonToItsCode_data();
    void everyButtonToItsCode();
    void layoutInThreeColumnsOfSix();
    void missingAddOn_data();
    void missingAddOn();
    void hintFollowsFocusAndPointer();
    void everyHintFitsThePanel();
    void closeBoxActsAsCancel();
    void openedByName();
};

// Pairs a button index with the code it must give. The two do not run in step: button 2 gives 4
// and button 3 gives 3, so a code cannot be worked out from an index. Cancel is added apart
// because its name has no number; its code is 24.
void tst_frmFunctions::everyButtonToItsCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    const QList<QPair<int, int>> buttons {
        {0, 1}, {1, 2},   {2, 4},  {3, 3},   {4, 14},  {5, 5},   {6, 13},  {7, 11},  {8, 6},
        {9, 7}, {10, 12}, {11, 8}, {12, 19}, {13, 23}, {14, 20}, {15, 22}, {16, 21}, {17, 25}};
    for (const auto &[b, code] : buttons) {
        const QString name = QStringLiteral("cmdFunction%1").arg(b);
        QTest::newRow(qPrintable(name)) << name << code;
    }
    QTest::newRow("cmdCancel") << QStringLiteral("cmdCancel") << 24;
}

void tst_frmFunctions::everyButtonToItsCode()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    // -7 is in none of the rows, so a chooser that left the global untouched would be caught by
    // the comparison after the call.
    gChosenFunctionCode = -7;
    ModalDriver driver;
    BoxRecorder boxes;
    // The callback has to be queued before ChooseFunction(), which does not return while the
    // dialog is open. A check that fails inside it leaves only the lambda; the comparisons after
    // the call still run.
    driver.then([&](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Functions"));
        QToolButton *b = button(d, name);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // Only code 24 ends as Rejected. The other buttons must accept, so the dialog result and
        // the code tell the same story.
        QCOMPARE(d.result(), code == 24 ? int(QDialog::Rejected) : int(QDialog::Accepted));
    });
    QCOMPARE(ChooseFunction(nullptr), code);
    QCOMPARE(gChosenFunctionCode, code);
    QCOMPARE(driver.opened, QStringList {"frmFunctions"});
    QCOMPARE(boxes.count(), 0);
}

void tst_frmFunctions::layoutInThreeColumnsOfSix()
{
    frmFunctions d;
    // Three columns of 41 pixels edge to edge, the panel and Cancel below.
    QCOMPARE(d.size(), QSize(123, 317));
    // Only direct children are looked at, because geometry() is relative to the parent and can be
    // compared with the dialog's own rectangle for those alone.
    for (QWidget *w : d.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->objectName().startsWith("img"))
            continue; // the missing-add-on faces lie outside on purpose
        QVERIFY2(d.rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    QCOMPARE(d.pnlWhichFunction->geometry().width(), d.width());
    // Button index by position, counted down each column in turn. Button 17 stands ninth: k = 8
    // gives column 8 / 6 = 1 and row 8 % 6 = 2, so its corner is at (41, 82). Buttons 8 to 16 each
    // move one place on, and the last, k = 17, ends at x = 82 + 41 = 123, the window's width.
    const QList<int> order {0, 1, 2, 3, 4, 5, 6, 7, 17, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int k = 0; k < order.size(); ++k) {
        QToolButton *b = d.cmdFunction(order[k]);
        QCOMPARE(b->geometry(), QRect((k / 6) * 41, (k % 6) * 41, 41, 41));
        QVERIFY(!b->icon().isNull());
        QVERIFY(!b->accessibleName().isEmpty());
    }
    QVERIFY(d.pnlWhichFunction->text().isEmpty());
    QVERIFY(d.cmdCancel->geometry().top() > d.pnlWhichFunction->geometry().bottom());
}

// Box text, box title and panel hint are separate columns because they differ: button 13 has the
// title "Bar/Hotel Module" but the hint "Bar/Hotel".
void tst_frmFunctions::missingAddOn_data()
{
    QTest::addColumn<int>("buttonIndex");
    QTest::addColumn<QString>("offPicture");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");
    QTest::newRow("real estate") << 12 << "imgRealOff"
                                 << "The Real Estate Module is not installed!"
                                 << "Real Estate"
                                 << "Real Estate";
    QTest::newRow("bar/hotel") << 13 << "imgBarOff"
                               << "The Bar/Hotel Module is not installed!"
                               << "Bar/Hotel Module"
                               << "Bar/Hotel";
    QTest::newRow("dating") << 14 << "imgDateOff"
                            << "The Dating Module is not installed!"
                            << "Dating Module"
                            << "Dating Module";
    QTest::newRow("yellow pages") << 15 << "imgYPOff"
                                  << "The Yellow Pages Module is not installed!"
                                  << "Yellow Pages"
                                  << "Yellow Pages";
    QTest::newRow("referral") << 16 << "imgRefOff"
                              << "The Referral Module is not installed!"
                              << "Referral Module"
                              << "Referral";
}

void tst_frmFunctions::missingAddOn()
{
    QFETCH(int, buttonIndex);
    QFETCH(QString, offPicture);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, hint);
    setAddOns(1);
    // The order must follow buttons 12 to 16, since the index less 12 picks the flag: button 14
    // clears flags[2], the dating one. The flag is cleared before the dialog is built.
    int *flags[] = {&gHasRealEstateModule, &gHasBarHotelModule, &gHasDatingModule,
                    &gHasYellowPagesModule, &gHasReferralModule};
    *flags[buttonIndex - 12] = 0;
    // Seeded with a real code so that a refused click can be seen to leave the earlier choice
    // alone.
    gChosenFunctionCode = 3;

    frmFunctions d;
    d.show();
    for (int b = 12; b <= 16; ++b)
        QCOMPARE(d.cmdFunction(b)->property("missingAddOn").toBool(), b == buttonIndex);
    auto *img = d.findChild<QLabel *>(offPicture);
    QVERIFY(img);
    QVERIFY(!img->isVisible());
    // Pixmaps have no equality operator, so both are turned into images. The hidden label serves
    // as the reference for the face the button shows.
    QCOMPARE(d.cmdFunction(buttonIndex)->icon().pixmap(32).toImage(), img->pixmap().toImage());

    BoxRecorder boxes;
    // The enter event is sent by hand, so the hint does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(d.cmdFunction(buttonIndex), &enter);
    QTest::mouseClick(d.cmdFunction(buttonIndex), Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().title, title);
    QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
    QVERIFY(d.isVisible());
    QCOMPARE(gChosenFunctionCode, 3);
    QCOMPARE(d.pnlWhichFunction->text(), hint);

    // The other add-ons still choose.
    const int other = buttonIndex == 12 ? 13 : 12;
    QTest::mouseClick(d.cmdFunction(other), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(gChosenFunctionCode, other == 12 ? 19 : 23);
}

void tst_frmFunctions::hintFollowsFocusAndPointer()
{
    frmFunctions d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Focus events reach a widget only in the active window, and the hint for button 17 depends on
    // one.
    QApplication::setActiveWindow(&d);
    d.cmdFunction(17)->setFocus();
    QCOMPARE(d.pnlWhichFunction->text(), QStringLiteral("Receive Fax in MBX"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(d.cmdFunction(8), &enter);
    QCOMPARE(d.pnlWhichFunction->text(), QStringLiteral("Password-Play Message"));
    // Leaving a button must not blank the panel; the last hint stays until another control gets
    // the pointer.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(d.cmdFunction(8), &leave);
    QCOMPARE(d.pnlWhichFunction->text(), QStringLiteral("Password-Play Message"));
    QCoreApplication::sendEvent(d.cmdCancel, &enter);
    QCOMPARE(d.pnlWhichFunction->text(), QStringLiteral("Cancel"));
}

void tst_frmFunctions::everyHintFitsThePanel()
{
    frmFunctions d;
    d.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QList<QWidget *> targets {d.cmdCancel};
    for (int b = 0; b < frmFunctions::kButtons; ++b)
        targets << d.cmdFunction(b);
    for (QWidget *t : targets) {
        QCoreApplication::sendEvent(t, &enter);
        const QString hint = d.pnlWhichFunction->text();
        QVERIFY(!hint.isEmpty());
        // The width is measured with the font the panel has at that moment, so a hint shown
        // smaller to make it fit also passes.
        QVERIFY2(d.pnlWhichFunction->fontMetrics().horizontalAdvance(hint)
                     <= d.pnlWhichFunction->contentsRect().width(),
                 qPrintable(hint));
    }
    // A short hint after a long one is shown at the window's size again.
    QCoreApplication::sendEvent(d.cmdFunction(8), &enter);
    QCoreApplication::sendEvent(d.cmdFunction(0), &enter);
    QCOMPARE(d.pnlWhichFunction->font().pointSizeF(), d.font().pointSizeF());
}

void tst_frmFunctions::closeBoxActsAsCancel()
{
    // A stale code of 4 from an earlier choice must not come back when the dialog is closed
    // without a button. It is set again before the Escape half, since the first half leaves 24.
    gChosenFunctionCode = 4;
    ModalDriver driver;
    driver.then([](QDialog &d) { d.close(); });
    QCOMPARE(ChooseFunction(nullptr), 24);
    gChosenFunctionCode = 4;
    driver.then([](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    QCOMPARE(ChooseFunction(nullptr), 24);
}

void tst_frmFunctions::openedByName()
{
    // OpenWindow() finds a window by its registered name, so registration comes first. The code is
    // then read from the global, because OpenWindow() reports only whether it opened the window.
    RegisterScriptWindows();
    ModalDriver driver;
    driver.then([](QDialog &d) { QTest::mouseClick(button(d, "cmdFunction2"), Qt::LeftButton); });
    QVERIFY(OpenWindow("frmFunctions", nullptr));
    QCOMPARE(gChosenFunctionCode, 4);
}

QTEST_MAIN(tst_frmFunctions)
#include "tst_frmfunctions.moc"
