#pragma once
// Program folders with large generated scripts, for the index tests and the
// index benchmark. The same seed always gives the same files, so the lists
// the index builds from them can be compared with lists kept from an
// earlier build.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace scriptgen {

// A small deterministic generator (xorshift), the same on every platform.
class Rng
{
public:
    explicit Rng(quint32 seed) : m_state(seed * 2654435761u | 1)
    {
        for (int i = 0; i < 16; ++i) // the first draws of a small seed are alike
            next();
    }
    quint32 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int below(int n) { return int(next() % quint32(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint32 m_state;
};

struct Folder
{
    QString root; // the system greeting
    QList<QPair<QString, QByteArray>> files; // name (may hold one "/") and bytes
    QStringList folders; // empty folders, and folders named like node files

    // Writes everything below path; false on the first failure.
    bool writeTo(const QString &path) const
    {
        QDir dir(path);
        for (const QString &f : folders) {
            if (!dir.mkpath(f))
                return false;
        }
        for (const auto &[name, data] : files) {
            if (name.contains(QLatin1Char('/'))
                && !dir.mkpath(name.section(QLatin1Char('/'), 0, -2)))
                return false;
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
                return false;
        }
        return true;
    }
};

inline QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

inline QString nodeName(int i)
{
    return QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'));
}

// A script meant to break the walk: cycles, nodes pointing at themselves,
// targets without a key map, names in another case and with the
// password-play mark, key maps on disk in other cases, damaged and empty
// key maps, a folder and system files named like nodes, codes that are no
// codes, unreached nodes with and without a password.
inline Folder hostileScript(int nodes, quint32 seed)
{
    Rng rng(seed);
    Folder out;
    out.root = QStringLiteral("ROOT");
    QStringList names {out.root};
    for (int i = 1; i <= nodes; ++i)
        names << nodeName(i);
    const auto anyNode = [&] { return names.at(rng.below(int(names.size()))); };
    const auto pool = [&](const char *stem, int n) {
        return QString::fromLatin1(stem) + QString::number(1 + rng.below(n));
    };

    const auto target = [&]() -> QString {
        const int r = rng.below(100);
        if (r < 62)
            return anyNode();
        if (r < 72)
            return anyNode().toLower();
        if (r < 76)
            return anyNode() + QLatin1Char('*');
        if (r < 84)
            return QStringLiteral("X%1").arg(rng.below(60)); // never entered
        if (r < 88)
            return QString(); // "3,"
        if (r < 90)
            return QStringLiteral("COM"); // a system file read as a node
        if (r < 92)
            return QStringLiteral("DIRNODE"); // a folder named DIRNODE.DAT
        if (r < 94)
            return QStringLiteral("TWIN"); // exact name of one of two twins
        if (r < 96)
            return QStringLiteral("twin");
        if (r < 98)
            return QStringLiteral("U%1").arg(rng.below(30)); // otherwise unreached
        return QStringLiteral("--------");
    };

    const auto keyLine = [&]() -> QString {
        const int r = rng.below(100);
        if (r < 32)
            return QStringLiteral("1,--------");
        if (r < 52)
            return QStringLiteral("3,") + target();
        if (r < 57)
            return QStringLiteral("6,") + target();
        if (r < 62)
            return QStringLiteral("4,") + pool("MBX", 30);
        if (r < 64)
            return QStringLiteral("4,") + pool("mbx", 30);
        if (r < 66)
            return QStringLiteral("4,--------");
        if (r < 68)
            return QStringLiteral("2,") + (rng.chance(50) ? pool("BYE", 8) : QString());
        static const char *const coded[]
            = {"5", "8", "9", "11", "12", "13", "14", "19", "20", "21", "22", "23"};
        if (r < 84) {
            // One draw per statement: the order of operands is unspecified.
            const QString code = QString::fromLatin1(coded[rng.below(12)]);
            return code + QLatin1Char(',') + pool("G", 25);
        }
        static const char *const odd[]
            = {"7,SELF",   "10,TEN",        "15,X",        "03,N0001",    " 3,N0002",
               "3 ,N0003", "+3,N0004",      "-3,N0005",    "no comma",    "",
               ",N0006",   "3,N0007,extra", "4,SALES ",    "3, N0008",    "4,\xe9t\xe9",
               "1,STALE",  "16,X",          "3,--------X", "11,--------", "2,--------"};
        return QString::fromLatin1(odd[rng.below(20)]);
    };

    const auto keyMap = [&](const QString &parent, const QString &password) {
        QStringList lines {parent + QLatin1Char(',') + password + QStringLiteral(",0")};
        for (int k = 0; k < 13; ++k)
            lines << keyLine();
        return lines;
    };

    const auto damage = [&](QStringList lines) -> QByteArray {
        switch (rng.below(9)) {
        case 0: // breaks off inside a line
        {
            const QByteArray whole = crlf(lines);
            return whole.left(rng.below(int(whole.size())));
        }
        case 1:
            return QByteArray();
        case 2:
            return "JUSTONE\r\n";
        case 3:
            return lines.join(QLatin1Char('\r')).toLatin1();
        case 4:
            return lines.join(QLatin1Char('\n')).toLatin1() + '\n';
        case 5: // blank lines between the keys
        {
            QStringList spaced;
            for (const QString &l : lines)
                spaced << l << QString();
            return crlf(spaced);
        }
        case 6:
            lines.insert(1 + rng.below(13), QStringLiteral("garbage"));
            return crlf(lines);
        case 7:
            return QByteArray("\r\n\r\n") + crlf(lines);
        default:
            lines << QStringLiteral("3,AFTER") << QStringLiteral("4,AFTERBOX");
            return crlf(lines);
        }
    };

    const auto fileName = [&](const QString &node) {
        const int r = rng.below(100);
        if (r < 88)
            return node + QStringLiteral(".DAT");
        if (r < 92)
            return node.toLower() + QStringLiteral(".dat");
        if (r < 96)
            return node + QStringLiteral(".dat");
        return node.toLower() + QStringLiteral(".DAT");
    };

    for (const QString &node : names) {
        // Some nodes were typed into a key but never entered.
        if (node != out.root && rng.chance(6))
            continue;
        const QString parent = node == out.root ? QString() : anyNode();
        const QString password = rng.chance(15) ? QString::number(rng.below(100000)) : QString();
        QStringList lines = keyMap(parent, password);
        if (node == out.root)
            lines[1] = QStringLiteral("3,") + anyNode(); // the walk gets going
        const QByteArray data = node != out.root && rng.chance(10) ? damage(lines) : crlf(lines);
        out.files << qMakePair(fileName(node), data);
        if (rng.chance(70))
            out.files << qMakePair(node + QStringLiteral(".MSG"), QByteArray("RIFF....WAVE"));
    }
    for (int u = 0; u < 30; ++u) {
        if (rng.chance(30))
            continue;
        const QString password = rng.chance(40) ? QStringLiteral("77") : QString();
        out.files << qMakePair(QStringLiteral("U%1.DAT").arg(u), crlf(keyMap(out.root, password)));
    }
    out.files << qMakePair(QStringLiteral("TWIN.DAT"), crlf(keyMap(QString(), QString())))
              << qMakePair(QStringLiteral("twin.DAT"), crlf(keyMap(QString(), QStringLiteral("1"))))
              << qMakePair(QStringLiteral("COM.DAT"), QByteArray("1,3F8,4\r\n2,2F8,3\r\n"))
              << qMakePair(QStringLiteral("Profile.dat"), QByteArray("\"1234\",0,0\r\n"))
              << qMakePair(QStringLiteral("print.DAT"), QByteArray("a,b\r\n"))
              << qMakePair(QStringLiteral("PRINTER.DAT"), QByteArray(",,\r\n"))
              << qMakePair(QStringLiteral("LANGS.DAT"),
                           QByteArray(",,\r\n4,ENG\r\n4,SPA\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,"
                                      "\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n"))
              << qMakePair(QStringLiteral("CONFIG.VOI"), QByteArray("6,1,0\r\n"))
              << qMakePair(QStringLiteral("README.TXT"), QByteArray("x,y\r\n"))
              << qMakePair(QStringLiteral("DIRNODE.DAT/inside.DAT"), crlf(keyMap(QString(), {})));
    for (int m = 1; m <= 30; ++m) {
        out.files << qMakePair(QStringLiteral("MBX%1/PROFILE.DAT").arg(m),
                               QByteArray("\"1\",0,0\r\n"));
    }
    return out;
}

// A script as an owner grows it: a tree of PLAY MESSAGE keys from the
// system greeting through every node, some keys back up the tree, mailboxes
// and the other functions' targets, a recorded prompt beside every node,
// mailbox folders, and missingPercent of the PLAY MESSAGE targets typed but
// never entered (no key map).
inline Folder ownerScript(int nodes, int mailboxes, int missingPercent, quint32 seed)
{
    Rng rng(seed);
    Folder out;
    out.root = QStringLiteral("MAINMENU");
    QStringList names {out.root};
    for (int i = 1; i < nodes; ++i)
        names << nodeName(i);
    const auto mailbox = [&] { return QStringLiteral("MB%1").arg(1 + rng.below(mailboxes)); };
    int nextChild = 1;
    int missing = 0;
    for (int i = 0; i < nodes; ++i) {
        const QString &node = names.at(i);
        QStringList keys;
        // Three children per node carry the tree through every node.
        for (int c = 0; c < 3 && nextChild < nodes; ++c)
            keys << QStringLiteral("3,") + names.at(nextChild++);
        if (rng.below(100) < missingPercent * 3)
            keys << QStringLiteral("3,NEW%1").arg(++missing);
        if (i > 0 && rng.chance(30))
            keys << QStringLiteral("3,") + names.at(rng.below(i)); // back up the tree
        keys << QStringLiteral("4,") + mailbox();
        if (rng.chance(50))
            keys << QStringLiteral("9,") + mailbox();
        if (rng.chance(40))
            keys << QStringLiteral("2,BYE%1").arg(rng.below(20));
        if (rng.chance(20))
            keys << QStringLiteral("5,FAX%1").arg(rng.below(50));
        if (rng.chance(10))
            keys << QStringLiteral("11,FOD%1").arg(rng.below(20));
        keys << QStringLiteral("7,") + node;
        QStringList lines {(i == 0 ? QString() : names.at((i - 1) / 3)) + QStringLiteral(",,0")};
        for (int k = 0; k < 13; ++k)
            lines << (k < keys.size() ? keys.at(k) : QStringLiteral("1,--------"));
        out.files << qMakePair(node + QStringLiteral(".DAT"), crlf(lines))
                  << qMakePair(node + QStringLiteral(".MSG"), QByteArray(2048, 'v'));
    }
    for (int m = 1; m <= mailboxes; ++m) {
        const QString folder = QStringLiteral("MB%1/").arg(m);
        out.files << qMakePair(folder + QStringLiteral("PROFILE.DAT"),
                               QByteArray("\"1234\",1,0\r\n0,0,0,0,0\r\n"))
                  << qMakePair(folder + QStringLiteral("GREETING.MSG"), QByteArray(1024, 'g'));
    }
    out.files << qMakePair(QStringLiteral("CONFIG.VOI"),
                           QByteArray("6,6,1\r\n2,300,1,1\r\n1,6,6,6\r\n2,2\r\n0,\"     \",\""
                                      "     \",2\r\n,MSG,MAINMENU\r\n\"\",1,\"\",0\r\n"))
              << qMakePair(QStringLiteral("ML.CFG"), QByteArray("[CALLORA]\r\n"))
              << qMakePair(QStringLiteral("COM.DAT"), QByteArray("1,3F8,4\r\n"))
              << qMakePair(QStringLiteral("PROFILE.DAT"), QByteArray("\"\",1,0\r\n"))
              << qMakePair(QStringLiteral("MPROFILE.DAT"), QByteArray("\"\",1,0\r\n"));
    return out;
}

} // namespace scriptgen
