#pragma once
// The pictures of the mailbox message windows' buttons, each with the form
// shown while the button is disabled.
#include <QPixmap>
#include <QRect>
#include <QString>

enum class MessagePicture {
    Play,
    Next,
    Previous,
    Forward,
    View,
    SavedMessages, // the switch while new messages are shown
    NewMessages, // the switch while saved ones are shown
    RecordNew,
    PlayOptions,
    Save,
    Delete,
    Exit,
};
QPixmap MessageButtonPicture(MessagePicture which);
// The picture as a disabled button shows it: grey and faint.
QPixmap OffPicture(const QPixmap &picture);

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QWidget;

// A picture button of the message windows, 615 twips square; role is its
// accessible name and tip. on: enabled with its picture, else disabled
// with the picture's off form.
QToolButton *MessageButton(QWidget *parent, const char *name, const QString &role,
                           MessagePicture face, bool on = true);
void SetMessagePicture(QToolButton *button, MessagePicture face, bool on);
// The message and internet windows keep their designed light grey rather
// than the desktop's button face.
void PaintDesignedGrey(QWidget *window);
// The comment pane txtComments with its caption Label5 "Comments" above it.
QPlainTextEdit *CommentPane(QWidget *parent, const QRect &geometry, QLabel **caption);
// Writes a comment into the _MSGTXT of folder; on failure says so in the
// box "Save Comment" and returns false.
bool SaveItemComment(QWidget *window, const QString &folder, const QString &name,
                     const QString &text);
