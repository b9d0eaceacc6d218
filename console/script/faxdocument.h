#pragma once
// A fax document NAME of the program folder is the set of its page files
// NAME.0*: NAME.001 is the first page. The name is matched literally (a
// name holding "*" or "?" never stands for other documents).
#include <QString>
#include <QStringList>

// The page files of the document in folder, as they are on disk.
QStringList FaxDocumentPages(const QString &folder, const QString &name);
// The first page's name on disk (NAME.001 without regard to case), "" when
// there is none.
QString FaxDocumentFirstPage(const QString &folder, const QString &name);
// Deletes every page file; false when one could not be deleted.
bool DeleteFaxDocument(const QString &folder, const QString &name);
