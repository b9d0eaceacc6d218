#pragma once
// The pictures of the main window's toolbar and of the About box, drawn
// once so that they stay sharp at any scale and need no image files.
#include <QIcon>
#include <QPixmap>

enum class ToolbarPicture {
    EditScript,
    Mailboxes,
    AnswerCalls,
    Properties,
    SystemMessages,
    RecordOptions,
    PlayOptions,
    LogFiles,
    Hardware,
    CallerId,
    ChannelVectors,
    Exit,
};

QIcon toolbarIcon(ToolbarPicture picture);
// The product logo of the About box.
QPixmap productLogo(int width, int height);
