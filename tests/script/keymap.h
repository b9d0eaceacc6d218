#pragma once
// Key map files as the script tests lay them out or expect them.
#include "console/script/nodefile.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// A key map of a header and thirteen key lines, NOT USED where not given.
inline QByteArray keyMap(const QString &header, const QMap<int, QString> &keys)
{
    const QString notUsed = QStringLiteral("1,--------");
    QByteArray out = header.toLatin1() + "\r\n";
    for (int i = 0; i < kNodeKeys; ++i)
        out += keys.value(i, notUsed).toLatin1() + "\r\n";
    return out;
}
