#pragma once
// A change of several files of one mailbox folder that is whole across a
// crash: it is recorded in the folder before its first step and the record
// goes after its last, so that the next start finds an interrupted change
// and completes or undoes it. The record is a file of our own
// (kMailboxChangeRecord, first line kMailboxChangeMark) that the engine
// never reads.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

inline const QString kMailboxChangeRecord = QStringLiteral("_CHANGE.JNL");
inline const QByteArray kMailboxChangeMark = "CALLORA MAILBOX CHANGE 1";

class MailboxChange
{
public:
    // Renames in the folder, each (from, to), every target name free: the
    // start completes them (or, when that fails, puts every file back).
    static MailboxChange renames(const QString &folder,
                                 const QList<QPair<QString, QString>> &pairs);
    // Files about to be made in the folder under names that were free: the
    // start keeps them when every one is there, else removes those there.
    static MailboxChange copies(const QString &folder, const QStringList &names);

    MailboxChange(MailboxChange &&other) noexcept;
    MailboxChange &operator=(MailboxChange &&) = delete;
    ~MailboxChange();

    // The change is done (or undone): the record goes.
    void finish();

private:
    explicit MailboxChange(const QString &folder) : m_folder(folder) { }
    QString m_folder;
    bool m_recorded = false;
};

// Completes or undoes the change recorded in the folder, if any; a record
// not of our making (no mark) is left alone. True when none is left.
bool RecoverMailboxChange(const QString &folder);
