#include "multilingualmenu.h"

#include "console/core/configfiles.h"
#include "console/core/globals.h"
#include "nodefile.h"
#include "platform/datafile.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

QByteArray MultilingualMenu::serialize() const
{
    QStringList lines {QStringLiteral(",,")};
    for (const QString &e : extensions)
        lines << (e.isEmpty() ? QStringLiteral("1,") : QStringLiteral("4,") + e);
    for (int i = 0; i < 3; ++i)
        lines << QStringLiteral("1,");
    return plat::crlfLines(lines);
}

bool MultilingualMenu::parse(const QByteArray &data)
{
    extensions = {};
    const QStringList lines = plat::splitLines(data);
    for (int i = 0; i < kKeys; ++i) {
        if (i + 1 >= lines.size())
            return false;
        const QString &line = lines.at(i + 1);
        if (line.startsWith(QLatin1String("4,")))
            extensions[size_t(i)] = line.mid(2);
    }
    return true;
}

bool MultilingualMenu::read(const QString &path)
{
    QByteArray data;
    if (!ReadNodeFileBytes(path, data)) {
        extensions = {};
        return false;
    }
    return parse(data);
}

bool MultilingualMenu::write(const QString &path) const
{
    return plat::writeFileAtomically(path, serialize());
}

// ConfiguredMultilingualMenuName is the mailbox store's (console/core).

QString MultilingualMenuName(const QWidget *parent)
{
    // System Setup is the only window with this box; while it is open the
    // extension windows follow what is typed there.
    if (parent) {
        if (const auto *box
            = parent->window()->findChild<QLineEdit *>(QStringLiteral("txtMultiFilename")))
            return box->text();
    }
    // Opened from a window that System Setup opened (the Play/Record window
    // recording the greeting): System Setup's box still counts.
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmDialFaxSetup") && w->isVisible()) {
            if (const auto *box = w->findChild<QLineEdit *>(QStringLiteral("txtMultiFilename")))
                return box->text();
        }
    }
    return ConfiguredMultilingualMenuName();
}

QString MultilingualMenuPath(const QString &menuName)
{
    return NodeFilePath(menuName);
}
