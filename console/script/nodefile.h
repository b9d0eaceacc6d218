#pragma once
// A script node's key map NAME.DAT: a header line (parent, password, "0")
// and thirteen key lines (code, target) in the key order 1 to 9, 0, *, #,
// None, every line ended by CR LF.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class QWidget;

inline constexpr int kNodeKeys = 13;

struct KeyAction
{
    QString code = QStringLiteral("1"); // decimal text, as stored
    QString target = QStringLiteral("--------");
    bool operator==(const KeyAction &o) const = default;
};

class NodeFile
{
public:
    enum class ReadResult {
        Complete, // header and thirteen keys
        Short, // the file ends early: the keys not reached stay NOT USED
        Missing, // no such file, or it cannot be opened
    };

    QString parent;
    QString password;
    std::array<KeyAction, kNodeKeys> keys; // NOT USED by default

    // The file's bytes; header field 3 is always written "0".
    QByteArray serialize() const;
    // Reads the fields in order, a comma or a line end ending each, the way
    // the node editor reads a key map.
    ReadResult parse(const QByteArray &data);
    ReadResult read(const QString &path);
    // Replaces the file whole (written beside it and renamed).
    bool write(const QString &path) const;

    bool operator==(const NodeFile &o) const = default;
};

// Node and menu files are a few hundred bytes; no reader takes more than this
// from the start of a file, so a huge .DAT file cannot fill the memory.
inline constexpr qint64 kNodeFileReadLimit = 1 << 20;
// Reads the start of a node or menu file, at most kNodeFileReadLimit bytes.
// False when path is no plain file (a folder, a pipe, a device: opening a
// pipe would wait for a writer) or cannot be opened.
bool ReadNodeFileBytes(const QString &path, QByteArray &data);

// The key map of a new system greeting: ",,0" and thirteen "1,--------".
QByteArray EmptyKeyMap();
// Writes EmptyKeyMap() as the key map of node unless it has one already.
// Refuses a name CheckNodeName refuses, and shows a box titled "Create Key
// Map" when the file cannot be written; true when the key map exists.
bool EnsureKeyMap(const QString &node, QWidget *parent);

// The fields of a node or menu file in order: every comma and every line end
// closes a field; empty lines hold none.
QStringList NodeFileFields(const QByteArray &data);

// A node name without the password-play mark of the node path.
QString WithoutMark(const QString &name);

// COM, PROFILE, MPROFILE, PRINTERS, NUMBERS and PRINT: NAME.DAT of these is
// a system file, so no node (or menu) may take the name. Case is ignored.
bool IsReservedNodeName(const QString &name);
QString ReservedNameMessage(const QString &name);

// The path of NAME.DAT in the program folder (mark dropped). An existing file
// whose name differs only in case is that file, as on the engine's system.
QString NodeFilePath(const QString &name);

// Refuses, with a "Bad Filename" box, an empty name, a name the key boxes'
// rule refuses and a reserved name. True when the name may become NAME.DAT.
bool CheckNodeName(const QString &name, QWidget *parent);

// The node editor's state as SaveNode writes it: what frmPlayMsgs holds in
// lblFunction(i), txtFilename(i) and txtPassword, and the two top entries
// of the node path.
struct NodeKeyState
{
    QString label = QStringLiteral("NOT USED"); // lblFunction(i)
    QString box; // txtFilename(i)
    // For a code that has no label (no window writes 10, 15 to 18): the
    // line as it was read, written back while the label is left alone.
    QString keptCode;
    QString keptTarget;
};

struct NodeEditorState
{
    QString node; // gNodePath(gNodeDepth); a trailing "*" is allowed
    QString parent; // gNodePath(gNodeDepth - 1), or "" while gNodeDepth < 2
    QString password; // txtPassword
    std::array<NodeKeyState, kNodeKeys> keys;
};

// What the editor shows for a code without a label, e.g. "CODE 15".
QString UnknownCodeLabel(const QString &code);

// The editor's state for a loaded key map: codes turned into labels,
// "--------" shown as an empty box. node and parent are left empty.
NodeEditorState EditorStateFromFile(const NodeFile &file);
// Reads NAME.DAT for the editor: a missing file gives thirteen NOT USED keys
// and no password; result (if given) tells which case it was, path (if
// given) the file that was tried.
NodeEditorState LoadNodeState(const QString &node, NodeFile::ReadResult *result = nullptr,
                              QString *path = nullptr);

// SaveNode's serialiser: the key map the editor's state stands for.
NodeFile NodeFileFromEditor(const NodeEditorState &state);
QByteArray SerializeNode(const NodeEditorState &state);

// SaveNode: checks the node name, writes its key map whole and, when it
// cannot be written, shows a box titled "Save Node" and leaves the old file.
// True when the file was written.
bool SaveNode(const NodeEditorState &state, QWidget *parent);
