#include "mailboxchange.h"

#include "mailboxmessages.h"
#include "platform/datafile.h"
#include "platform/files.h"

#include <QFileInfo>

namespace {

const QByteArray kRenames = "RENAME";
const QByteArray kCopies = "COPY";

QString recordPath(const QString &folder)
{
    return plat::joinPath(folder, kMailboxChangeRecord);
}

bool writeRecord(const QString &folder, const QByteArray &kind, const QStringList &names)
{
    QByteArray data = kMailboxChangeMark + "\r\n" + kind + "\r\n";
    for (const QString &n : names)
        data += n.toUtf8() + "\r\n";
    plat::WriteOptions exact;
    exact.exactName = true;
    return plat::writeFileAtomically(recordPath(folder), data, exact);
}

bool present(const QString &folder, const QString &name)
{
    return QFileInfo(plat::joinPath(folder, name)).isFile();
}

} // namespace

MailboxChange MailboxChange::renames(const QString &folder,
                                     const QList<QPair<QString, QString>> &pairs)
{
    MailboxChange c(folder);
    QStringList names;
    for (const auto &p : pairs)
        names << p.first << p.second;
    // Without a record the change still runs; only a crash in it is then
    // left as it is.
    c.m_recorded = writeRecord(folder, kRenames, names);
    return c;
}

MailboxChange MailboxChange::copies(const QString &folder, const QStringList &names)
{
    MailboxChange c(folder);
    c.m_recorded = writeRecord(folder, kCopies, names);
    return c;
}

MailboxChange::MailboxChange(MailboxChange &&other) noexcept
    : m_folder(other.m_folder), m_recorded(other.m_recorded)
{
    other.m_recorded = false;
}

MailboxChange::~MailboxChange()
{
    finish();
}

void MailboxChange::finish()
{
    if (m_recorded)
        RemoveMailboxPath(recordPath(m_folder));
    m_recorded = false;
}

bool RecoverMailboxChange(const QString &folder)
{
    const QString record = recordPath(folder);
    if (!QFileInfo(record).isFile())
        return true;
    QByteArray data;
    if (plat::readFileStart(record, data, 1 << 20) != plat::ReadStatus::Ok)
        return false;
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray &l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
    }
    if (lines.size() < 2 || lines.at(0) != kMailboxChangeMark)
        return true;
    QStringList names;
    // The record ends in a line end: the last piece is empty.
    for (qsizetype i = 2; i + 1 < lines.size(); ++i)
        names << QString::fromUtf8(lines.at(i));
    bool whole = true;
    if (lines.at(1) == kRenames && names.size() % 2 == 0) {
        for (qsizetype i = 0; whole && i < names.size(); i += 2) {
            if (present(folder, names[i]) && !present(folder, names[i + 1]))
                whole = RenameMailboxPath(plat::joinPath(folder, names[i]),
                                          plat::joinPath(folder, names[i + 1]));
        }
        // What cannot be completed is put back, so that the files stay
        // together under their old names.
        if (!whole) {
            whole = true;
            for (qsizetype i = 0; i < names.size(); i += 2) {
                if (present(folder, names[i + 1]) && !present(folder, names[i]))
                    whole = RenameMailboxPath(plat::joinPath(folder, names[i + 1]),
                                              plat::joinPath(folder, names[i]))
                        && whole;
            }
        }
    } else if (lines.at(1) == kCopies) {
        bool all = true;
        for (const QString &n : names)
            all = all && present(folder, n);
        // Part of a set is no set: what was made of it goes again.
        for (qsizetype i = 0; !all && i < names.size(); ++i) {
            if (present(folder, names[i]))
                whole = RemoveMailboxPath(plat::joinPath(folder, names[i])) && whole;
        }
    }
    return whole && RemoveMailboxPath(record);
}
