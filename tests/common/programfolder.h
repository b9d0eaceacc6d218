#pragma once
// A temporary program folder for console tests: gProgramDir points at it
// for the life of the object.
#include "console/core/globals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class ProgramFolder
{
public:
    ProgramFolder()
    {
        m_saved = gProgramDir;
        gProgramDir = m_dir.path();
    }
    ~ProgramFolder() { gProgramDir = m_saved; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &data) const
    {
        QFile f(file(name));
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFile::exists(file(name)); }

private:
    QTemporaryDir m_dir;
    QString m_saved;
};

// Points gProgramDir at a folder made elsewhere (a full disk) for the life
// of the object, with the same file helpers.
class ProgramDirAt
{
public:
    explicit ProgramDirAt(const QString &path) : m_path(path)
    {
        m_saved = gProgramDir;
        gProgramDir = path;
    }
    ~ProgramDirAt() { gProgramDir = m_saved; }
    void write(const QString &name, const QByteArray &data) const
    {
        QFile f(m_path + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(m_path + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString m_path;
    QString m_saved;
};
