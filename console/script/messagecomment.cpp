/*
 * Keeps comment texts in files: converts between the pane's line breaks and the file's bytes, and
 * finds, reads, replaces and deletes the files. The functions read and write work on a full path,
 * while find, readIn, writeIn and removeIn take a folder and a name and look the file up through
 * CommentFolderOf. No box is shown here; failures go back as false or an empty text.
 */
#include "messagecomment.h"

#include "platform/charset.h"
#include "platform/datafile.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Nothing below reads or sets this, so loading or saving a comment leaves it as it was.
int gCommentsDirty = 0;

QString CommentFolderOf(const QString &folder)
{
    return plat::resolveNoCase(plat::joinPath(folder, kCommentFolder));
}

QString SystemMessageCommentName(const QString &messageFile)
{
    // "A.B.MSG" gives "A._TX", since the first period counts, not the last.
    const qsizetype dot = messageFile.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? messageFile + QLatin1Char('.') : messageFile.left(dot + 1);
    return stem + QStringLiteral("_TX");
}

namespace MessageComment {

QString unstorableText(const QString &text)
{
    return plat::firstCharOutsideWindows1252(text);
}

QString unstorableMessage(const QString &character)
{
    return QStringLiteral("The comment holds the character \" ") + character
        + QStringLiteral(" \", which a comment file cannot hold. Remove it and save again.");
}

QString fromBytes(const QByteArray &data)
{
    QString text = plat::fromWindows1252(data);
    // Pairs go first; otherwise each CR LF would end up as two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray toBytes(const QString &text)
{
    QString t = text;
    // All line ends become LF first, so that a CR LF already in the text isn't written as CR CR
    // LF.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return plat::windows1252Bytes(t);
}

bool read(const QString &path, QString *text)
{
    text->clear();
    const QFileInfo fi(path);
    if (!fi.exists())
        return true;
    // A pipe or device under the comment's name would block the window.
    if (!fi.isFile())
        return false;
    QByteArray data;
    if (!plat::readFile(path, data))
        return false;
    *text = fromBytes(data);
    return true;
}

bool write(const QString &path, const QString &text)
{
    // What the file cannot hold is refused rather than written as "?".
    if (!plat::fitsWindows1252(text))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    // mkdir makes one level only, so the folder above must already exist.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return false;
    return plat::writeFileAtomically(path, toBytes(text));
}

QString find(const QString &folder, const QString &name)
{
    const QString comments = CommentFolderOf(folder);
    const QString onDisk = plat::findNoCase(comments, name);
    return onDisk.isEmpty() ? QString() : plat::joinPath(comments, onDisk);
}

QString readIn(const QString &folder, const QString &name)
{
    QString text;
    const QString path = find(folder, name);
    if (!path.isEmpty())
        read(path, &text);
    return text;
}

bool writeIn(const QString &folder, const QString &name, const QString &text)
{
    // An existing file keeps its spelling on disk; name sets the spelling only for a new one.
    QString path = find(folder, name);
    if (path.isEmpty())
        path = plat::joinPath(CommentFolderOf(folder), name);
    return write(path, text);
}

bool removeIn(const QString &folder, const QString &name)
{
    const QString path = find(folder, name);
    return path.isEmpty() || QFile::remove(path);
}

} // namespace MessageComment
