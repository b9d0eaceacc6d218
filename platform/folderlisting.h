#pragma once
// One reading of a folder's names, for routines that look up many names
// without regard to case (the script walk resolves every node it reaches).
// No file information is asked for any entry: the kind comes with the
// listing where the file system tells it.
#include <QByteArray>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace plat {

class FolderListing
{
public:
    enum class Kind : quint8 {
        File,
        Folder,
        Other, // a pipe, a device, a socket
        Unknown, // a link, or a file system that does not tell
    };
    struct Entry
    {
        QString name; // as it is on disk
        Kind kind = Kind::Unknown;
    };

    // Lists folder; with an ending (".DAT"), only the names that end so,
    // without regard to case, are kept.
    explicit FolderListing(const QString &folder, const QString &ending = QString());

    // False when the folder could not be read; look-ups then go by the
    // exact name alone.
    bool isListed() const { return m_listed; }
    // In the folder's own order; "." and ".." left out.
    const QList<Entry> &entries() const { return m_entries; }
    // The name on disk of the file that name stands for: name itself when
    // that is a regular file, else a regular file whose name differs from it
    // only in case; an empty text when there is none. As findNoCase, without
    // a new listing.
    QString findFile(const QString &name) const;
    // The same as an index of entries(), or -1 (also when not listed).
    qsizetype findFileIndex(const QString &name) const;

private:
    bool isFile(const Entry &e) const;

    QString m_folder;
    QList<Entry> m_entries;
    // Built at the first look-up, so that the names can be used at once.
    void buildIndex() const;
    mutable bool m_indexed = false;
    mutable QHash<QString, qsizetype> m_byName;
    mutable QMultiHash<QString, qsizetype> m_byFoldedName;
    bool m_listed = false;
};

// The names of the folders (and links to folders) in folder, from one
// listing that asks nothing of the other entries.
QStringList folderNames(const QString &folder);

// Reads at most limit bytes from the start of a plain file into data. False
// for anything else (a folder, a pipe, a device: it never waits for a
// writer) and for a file that cannot be opened; data is then empty.
bool readPlainFile(const QString &path, qint64 limit, QByteArray &data);

// Reads the start of many plain files of one folder on a few threads, in
// the order given, while its owner goes on with other work; take() hands
// over one file, reading it at once when no thread has come to it yet.
class PlainFileBatch
{
public:
    PlainFileBatch(const QString &folder, const QStringList &names, qint64 limit);
    ~PlainFileBatch(); // waits for the threads
    PlainFileBatch(const PlainFileBatch &) = delete;
    PlainFileBatch &operator=(const PlainFileBatch &) = delete;

    qsizetype size() const { return m_names.size(); }
    // The start of names[k]; nullptr when it is no plain file or cannot be
    // read. Valid as long as the batch.
    const QByteArray *take(qsizetype k);

private:
    enum State : quint8 { NotRead, Reading, Read, Failed };
    void readOne(qsizetype k);
    void work();

    QStringList m_names;
    qint64 m_limit;
    int m_dirFd = -1;
    std::vector<QByteArray> m_data;
    std::unique_ptr<std::atomic<quint8>[]> m_state;
    std::atomic<qsizetype> m_next {0};
    std::vector<std::thread> m_threads;
};

} // namespace plat
