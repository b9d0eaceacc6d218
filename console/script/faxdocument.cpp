/*
 * Lists the page files of a document with a broad pattern and narrows them by prefix in code, and
 * both the first-page lookup and the deletion work from that one list.
 */
#include "faxdocument.h"

#include "platform/files.h"

#include <QFile>

QStringList FaxDocumentPages(const QString &folder, const QString &name)
{
    QStringList out;
    if (name.isEmpty())
        return out;
    const QString prefix = name + QStringLiteral(".0");
    for (const QString &f : plat::dirFiles(folder, QStringLiteral("*.0*"))) {
        if (f.startsWith(prefix, Qt::CaseInsensitive))
            out.append(f);
    }
    return out;
}

QString FaxDocumentFirstPage(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QString page = name + QStringLiteral(".001");
    for (const QString &f : FaxDocumentPages(folder, name)) {
        if (f.compare(page, Qt::CaseInsensitive) == 0)
            return f;
    }
    return QString();
}

bool DeleteFaxDocument(const QString &folder, const QString &name)
{
    bool all = true;
    // The removal stands to the left of &&, so one page that cannot be deleted does not stop the
    // rest from being tried.
    for (const QString &f : FaxDocumentPages(folder, name))
        all = QFile::remove(plat::joinPath(folder, f)) && all;
    return all;
}
