/*
 * Defines the variables the console's windows share and builds paths below gProgramDir, which must
 * be set before programPath is used.
 */
#include "globals.h"

#include "platform/files.h"

QString gProgramDir;
QString gWindowsDir;
int gMultiLineEngine = 0;
int gViewerLinkOpen = 0;
QString gSystemGreeting;
VoiceConfig gVoiceConfig;
QString gMessageFolder;
QString gMessageFileName;
QString gSelectedExtension;
QString gViewerFile;
QString gCurrentMailbox;

QString programPath(const QString &name)
{
    return plat::joinPath(gProgramDir, name);
}
