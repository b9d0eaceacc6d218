#pragma once
// The three ways a user leaves a dialog without saving: its Cancel button,
// the close box and Escape, as one column of a data-driven test.
#include <QAbstractButton>
#include <QDialog>
#include <QTest>

enum class CloseWay { Cancel, CloseBox, Escape };
Q_DECLARE_METATYPE(CloseWay)

inline void addCloseWays()
{
    QTest::addColumn<CloseWay>("way");
    QTest::newRow("Cancel") << CloseWay::Cancel;
    QTest::newRow("close box") << CloseWay::CloseBox;
    QTest::newRow("Escape") << CloseWay::Escape;
}

inline void closeBy(CloseWay way, QDialog &dialog, QAbstractButton *cancel)
{
    switch (way) {
    case CloseWay::Cancel:
        QTest::mouseClick(cancel, Qt::LeftButton);
        break;
    case CloseWay::CloseBox:
        dialog.close();
        break;
    case CloseWay::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    }
}
