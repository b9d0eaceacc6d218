#pragma once
// The comment kept beside a message or fax: a file in the folder _MSGTXT
// next to it, holding the comment pane's text exactly (line breaks as CR LF,
// nothing added at the end), read back whole. A missing file is an empty
// comment.
#include <QString>

// 1 while the comment pane of the window on screen differs from the comment
// last loaded or saved.
extern int gCommentsDirty;

inline const QString kCommentFolder = QStringLiteral("_MSGTXT");
// The comment folder of folder as it is on disk, found without regard to
// case (a folder made elsewhere as "_msgtxt" is the same one); folder/_MSGTXT
// when there is none yet.
QString CommentFolderOf(const QString &folder);

// The comment file of a system message: the file's name up to and including
// its first "." followed by "_TX" ("HELLO.MSG" gives "HELLO._TX"; a name
// without a period gets one).
QString SystemMessageCommentName(const QString &messageFile);

namespace MessageComment {
// The first character of text that a comment file cannot hold, "" when
// every one fits.
QString unstorableText(const QString &text);
// The box of a comment refused for that character.
QString unstorableMessage(const QString &character);
// The file's bytes as the pane's text: CR LF (and a lone CR or LF) become
// line breaks, in the data files' character set (Windows-1252).
QString fromBytes(const QByteArray &data);
QByteArray toBytes(const QString &text);

// The text of the comment file at path; "" when it is missing. False only
// when a file is there but cannot be read.
bool read(const QString &path, QString *text);
// Replaces the comment file at path with text (written beside it and
// renamed); creates the folder _MSGTXT it lies in when missing. False when
// it could not be written, or when text holds a character the file's set
// cannot hold (see unstorableText); the old file then stays.
bool write(const QString &path, const QString &text);

// The comment named name in the _MSGTXT of folder as a listing finds it
// (without regard to case); "" when there is none.
QString find(const QString &folder, const QString &name);
// Its text, "" when there is none (or it cannot be read).
QString readIn(const QString &folder, const QString &name);
// Writes it into the _MSGTXT of folder, replacing an earlier file of the
// name in any case, so an item never has two comments.
bool writeIn(const QString &folder, const QString &name, const QString &text);
// Deletes it; true when it is gone (or was never there).
bool removeIn(const QString &folder, const QString &name);
} // namespace MessageComment
