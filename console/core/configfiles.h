#pragma once
// One key at a time of the INI-style files of the program folder (ML.CFG,
// MBXVCTRS.CFG, CIDVCTRS.CFG), section "CALLORA".
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

inline const QString kMlCfg = QStringLiteral("ML.CFG");
inline const QString kMbxVectorsCfg = QStringLiteral("MBXVCTRS.CFG");
inline const QString kCidVectorsCfg = QStringLiteral("CIDVCTRS.CFG");

// The key's value, "" when the file, section or key is missing.
QString ReadConfigValue(const QString &key, const QString &file);
// The file's character set (Windows-1252) holds every key and value; else a
// box titled title names the first character it cannot hold and false
// comes back. A writer refuses such text too, writing nothing.
bool CheckConfigText(const QList<QPair<QString, QString>> &keys, const QString &file,
                     const QString &title, QWidget *parent);

// Sets the key; "" removes it. True when the file was written (or already
// held what was asked); false leaves the file as it was (also for text the
// file's character set cannot hold, which is never written as "?").
bool WriteConfigValue(const QString &key, const QString &value, const QString &file);
// Sets several keys in one write of the file: all of them are stored, or
// none and the file stays as it was. An empty value removes its key.
bool WriteConfigValues(const QList<QPair<QString, QString>> &keys, const QString &file);
