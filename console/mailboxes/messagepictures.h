#pragma once
// The pictures of the mailbox message windows' buttons, each with the form
// shown while the button is disabled.
#include <QPixmap>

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
