/*
 * Carries a node's key map between its bytes on disk, a NodeFile of plain text fields and the
 * state the editor shows. Loading goes through NodeFilePath, read, parse and EditorStateFromFile;
 * saving goes back through NodeFileFromEditor and serialize. SaveNode checks the name, the key
 * boxes and the password before it writes. serialize joins its strings as they stand, so other
 * callers of NodeFile::write must bring fields free of commas and line breaks.
 */
#include "nodefile.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "functioncode.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <QFileInfo>

#include <cerrno>

QByteArray NodeFile::serialize() const
{
    QStringList lines;
    lines << parent + QLatin1Char(',') + password + QStringLiteral(",0");
    for (const KeyAction &k : keys)
        lines << k.code + QLatin1Char(',') + k.target;
    return plat::crlfLines(lines);
}

QStringList NodeFileFields(const QByteArray &data)
{
    QStringList fields;
    for (const QString &line : plat::splitLines(data)) {
        // Only empty lines are dropped, not empty fields: ",,0" still gives three fields, so the
        // keys after it keep their places.
        if (line.isEmpty())
            continue;
        fields += line.split(QLatin1Char(','));
    }
    return fields;
}

// Takes the fields by position from one flat list, whatever line they stood on. The reset comes
// first so that keys the data does not reach hold the defaults and not those of an earlier file.
NodeFile::ReadResult NodeFile::parse(const QByteArray &data)
{
    *this = NodeFile();
    const QStringList f = NodeFileFields(data);
    if (f.size() > 0)
        parent = f[0];
    if (f.size() > 1)
        password = f[1];
    // Field 2 is passed over. Key i, counted from 0, has its code at 3 + 2i and its target at 4 +
    // 2i, so a complete file needs 29 fields.
    qsizetype p = 3;
    for (KeyAction &k : keys) {
        // A code without its target is not taken: with 4 fields, p + 1 is 4 and the first key
        // keeps its defaults.
        if (p + 1 >= f.size())
            return ReadResult::Short;
        k.code = f[p];
        k.target = f[p + 1];
        p += 2;
    }
    return ReadResult::Complete;
}

bool ReadNodeFileBytes(const QString &path, QByteArray &data)
{
    return plat::readFileStart(path, data, kNodeFileReadLimit) == plat::ReadStatus::Ok;
}

NodeFile::ReadResult NodeFile::read(const QString &path)
{
    QByteArray data;
    // A failed read resets the object too, so no fields of an earlier file remain beside the
    // Missing result.
    if (!ReadNodeFileBytes(path, data)) {
        *this = NodeFile();
        return ReadResult::Missing;
    }
    return parse(data);
}

bool NodeFile::write(const QString &path) const
{
    return plat::writeFileAtomically(path, serialize());
}

QByteArray EmptyKeyMap()
{
    return NodeFile().serialize();
}

QString WithoutMark(const QString &name)
{
    // One mark at most is taken off: "MAIN**" becomes "MAIN*".
    return name.endsWith(QLatin1Char('*')) ? name.chopped(1) : name;
}

bool IsReservedNodeName(const QString &name)
{
    static const QStringList reserved {QStringLiteral("COM"),      QStringLiteral("PROFILE"),
                                       QStringLiteral("MPROFILE"), QStringLiteral("PRINTERS"),
                                       QStringLiteral("NUMBERS"),  QStringLiteral("PRINT")};
    // The name is compared with its mark, if it has one, so callers drop that first: "com" is
    // found here, "COM*" is not.
    return reserved.contains(name.toUpper());
}

QString ReservedNameMessage(const QString &name)
{
    // One arg call fills both places, as it replaces every occurrence of the lowest-numbered
    // marker.
    return QStringLiteral("The name %1 belongs to a system file (%1.DAT).  Please choose another "
                          "name.")
        .arg(name.toUpper());
}

QString NodeFilePath(const QString &name)
{
    return plat::resolveNoCase(programPath(WithoutMark(name) + QStringLiteral(".DAT")));
}

bool CheckNodeName(const QString &name, QWidget *parent)
{
    // The mark goes before the tests, so a lone "*" counts as empty and "COM*" as reserved. The
    // first test that fails ends the check.
    const QString bare = WithoutMark(name);
    if (bare.isEmpty()) {
        plat::messageBox(parent, QStringLiteral("A name must be entered."), kBadFilenameTitle);
        return false;
    }
    if (!CheckFileName(bare, NameRule::KeyBox, parent))
        return false;
    if (IsReservedNodeName(bare)) {
        plat::messageBox(parent, ReservedNameMessage(bare), kBadFilenameTitle);
        return false;
    }
    return true;
}

QString UnknownCodeLabel(const QString &code)
{
    return QStringLiteral("CODE ") + code;
}

NodeEditorState EditorStateFromFile(const NodeFile &file)
{
    NodeEditorState s;
    s.password = file.password;
    for (int i = 0; i < kNodeKeys; ++i) {
        const KeyAction &k = file.keys[size_t(i)];
        NodeKeyState &key = s.keys[size_t(i)];
        bool ok = false;
        const int code = k.code.toInt(&ok, 10);
        // Only the plain decimal form is a known code; " 3" or "03" is kept.
        const QString label
            = ok && QString::number(code) == k.code ? FunctionLabel(code) : QString();
        // For "03" the number is 3, whose text "3" differs from the stored one, so the key shows
        // "CODE 03".
        key.label = label.isEmpty() ? UnknownCodeLabel(k.code) : label;
        key.box = k.target == kNoTarget ? QString() : k.target;
        // A filled keptCode later tells NodeFileFromEditor that the label came from the file. The
        // target is kept as well because the box looks the same for "--------" and for an empty
        // target.
        if (label.isEmpty()) {
            key.keptCode = k.code;
            key.keptTarget = k.target;
        }
    }
    return s;
}

NodeEditorState LoadNodeState(const QString &node, NodeFile::ReadResult *result, QString *path)
{
    NodeFile f;
    const QString file = NodeFilePath(node);
    const NodeFile::ReadResult r = f.read(file);
    if (result)
        *result = r;
    if (path)
        *path = file;
    // The parent read from the header is not passed on. The caller must set it before saving, or
    // the header is written with an empty parent.
    NodeEditorState s = EditorStateFromFile(f);
    s.node = node;
    return s;
}

NodeFile NodeFileFromEditor(const NodeEditorState &state)
{
    NodeFile f;
    f.parent = WithoutMark(state.parent);
    f.password = state.password;
    for (int i = 0; i < kNodeKeys; ++i) {
        const NodeKeyState &key = state.keys[size_t(i)];
        KeyAction &k = f.keys[size_t(i)];
        if (key.label == kNotUsedLabel)
            continue; // stays "1,--------" whatever the box held
        // Known labels are tried first, so a key given a known function since loading drops its
        // kept code. An empty box is then written as an empty target, not as dashes.
        if (const auto code = FunctionCodeOfLabel(key.label)) {
            k.code = QString::number(*code);
            k.target = key.box;
        } else if (!key.keptCode.isEmpty()) {
            k.code = key.keptCode;
            // The dashes return only if the file held them and the box is still empty; otherwise
            // the box is written as it stands.
            k.target = key.box.isEmpty() && key.keptTarget == kNoTarget ? kNoTarget : key.box;
        }
        // A label that is neither known nor read from the file cannot stand
        // for any code, so the key is written NOT USED rather than damaged.
    }
    return f;
}

QByteArray SerializeNode(const NodeEditorState &state)
{
    return NodeFileFromEditor(state).serialize();
}

bool SaveNode(const NodeEditorState &state, QWidget *parent)
{
    if (!CheckNodeName(state.node, parent))
        return false;
    // A comma or line break in a target would shift every later field of
    // the key map, so the key boxes are checked again here.
    for (const NodeKeyState &key : state.keys) {
        // A NOT USED key is exempt because its box never reaches the file.
        if (key.label != kNotUsedLabel && !CheckFileName(key.box, NameRule::KeyBox, parent))
            return false;
    }
    // The password is a field of the header too; anything but digits there
    // would shift the fields the engine reads.
    for (QChar c : state.password) {
        // isDigit also accepts the digits of other scripts, so the second test limits them to
        // ASCII. An empty password passes.
        if (!c.isDigit() || c.unicode() > '9') {
            plat::messageBox(parent,
                             QStringLiteral("The password may hold the digits 0 to 9 only."),
                             QStringLiteral("Save Node"), plat::MsgIcon::Exclamation);
            return false;
        }
    }
    const QString path = NodeFilePath(state.node);
    if (!plat::writeFileAtomically(path, SerializeNode(state))) {
        plat::messageBox(parent,
                         QStringLiteral("The script node could not be saved to %1.").arg(path),
                         QStringLiteral("Save Node"), plat::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool EnsureKeyMap(const QString &node, QWidget *parent)
{
    if (!CheckNodeName(node, parent))
        return false;
    const QString path = NodeFilePath(node);
    // An existing file is enough: its contents are not looked at, so a short key map stays as it
    // is.
    if (QFileInfo(path).isFile())
        return true;
    // Never over a key map that appeared meanwhile.
    plat::WriteOptions options;
    options.createOnly = true;
    // EEXIST means that the name was taken after the test above, which counts as success. errno
    // must be read straight after the write, before another call can change it.
    if (!plat::writeFileAtomically(path, EmptyKeyMap(), options) && errno != EEXIST) {
        plat::messageBox(parent,
                         QStringLiteral("The key map of %1 could not be created as %2.")
                             .arg(WithoutMark(node), path),
                         QStringLiteral("Create Key Map"), plat::MsgIcon::Exclamation);
        return false;
    }
    return true;
}
