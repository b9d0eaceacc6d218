#pragma once
// Finding a window's controls by name and typing into them as a user does.
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// The child control of that objectName; a test that names a missing one
// ends at once, as nothing after it would mean anything.
template<class T> T *control(QWidget &w, const QString &name)
{
    T *c = w.findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// Types text into the box as a user would: its window is shown and active,
// the box takes the focus, its text is selected and deleted, then each key
// goes through the box's filters.
inline void typeInto(QLineEdit *box, const QString &text)
{
    QWidget *top = box->window();
    top->show();
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x7f) {
            QTest::keyClick(box, c.toLatin1());
            continue;
        }
        // Qt Test knows keys only for ASCII: other characters come as the
        // text of a key a keyboard layout gives (a surrogate pair as one).
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// Replaces the box's text as a screen reader or UI automation does, through
// its accessible text interface and so around its key filter.
inline void setAccessibleText(QLineEdit *box, const QString &text)
{
    QAccessible::queryAccessibleInterface(box)->editableTextInterface()->replaceText(
        0, int(box->text().size()), text);
}
