#pragma once
// Reading what a window's controls show, for comparing in tests.
#include <QListWidget>
#include <QStringList>

// Every line of a list box, top to bottom.
inline QStringList listLines(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}
