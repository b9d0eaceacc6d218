#pragma once
// Makes the data-file writers fail at one step, as a full disk would, for
// the life of the object. Root cannot bypass it (unlike a read-only file).
#include "platform/datafile.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTest>

Q_DECLARE_METATYPE(plat::WriteStep)

class WriteFault
{
public:
    // Fails step for targets named fileName (without regard to case; empty:
    // every target), after the first `after` such steps have passed; only
    // the first `times` of them when times is not negative.
    explicit WriteFault(plat::WriteStep step, const QString &fileName = QString(), int after = 0,
                        int times = -1)
        : m_step(step), m_fileName(fileName), m_after(after), m_times(times)
    {
        m_previous = plat::setWriteFaultHook([this](plat::WriteStep s, const QString &path) {
            if (s != m_step)
                return false;
            if (!m_fileName.isEmpty()
                && QFileInfo(path).fileName().compare(m_fileName, Qt::CaseInsensitive) != 0)
                return false;
            if (m_seen++ < m_after || (m_times >= 0 && m_failed >= m_times))
                return false;
            ++m_failed;
            return true;
        });
    }
    ~WriteFault() { plat::setWriteFaultHook(m_previous); }
    WriteFault(const WriteFault &) = delete;
    WriteFault &operator=(const WriteFault &) = delete;

    // How many steps were made to fail.
    int failed() const { return m_failed; }

private:
    plat::WriteStep m_step;
    QString m_fileName;
    int m_after;
    int m_times;
    int m_seen = 0;
    int m_failed = 0;
    plat::WriteFaultHook m_previous;
};

// The steps at which a replacing write can fail, with their names.
inline QList<std::pair<QByteArray, plat::WriteStep>> writeSteps()
{
    using plat::WriteStep;
    return {{"create", WriteStep::Create},
            {"write", WriteStep::Write},
            {"flush", WriteStep::Flush},
            {"sync", WriteStep::Sync},
            {"rename", WriteStep::Rename}};
}

// The steps as the rows of a table whose only column is the step.
inline void addWriteStepRows(const char *prefix = "")
{
    for (const auto &[name, step] : writeSteps())
        QTest::newRow((QByteArray(prefix) + name).constData()) << step;
}

// The names in folder, files and folders, hidden ones too: what a failed
// write must not have left behind.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
