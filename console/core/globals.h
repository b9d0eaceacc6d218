#pragma once
// The console's shared state, held for the whole run.
#include "voiceconfig.h"

#include <QString>

extern QString gProgramDir; // program folder, short form, no trailing "/"
extern QString gWindowsDir; // the stand-in Windows directory
extern int gMultiLineEngine; // 1 when KALMWENG.EXE lies in the program folder
extern int gViewerLinkOpen;
extern QString gSystemGreeting; // root node of the call-flow script
extern VoiceConfig gVoiceConfig;

// What the Play/Record window plays or records; every caller sets both.
extern QString gMessageFolder;
extern QString gMessageFileName;
// The current language extension of message files.
extern QString gSelectedExtension;
// The folder name of the mailbox being shown or edited; set before a
// mailbox window opens.
extern QString gCurrentMailbox;
// The fax page handed to the viewer.
extern QString gViewerFile;

// gProgramDir joined with a file name.
QString programPath(const QString &name);
