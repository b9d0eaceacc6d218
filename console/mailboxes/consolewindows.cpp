/*
 * Gathers the window registrations of the core, script and mailbox parts into one start-up call.
 */
#include "consolewindows.h"

#include "console/core/setupwindows.h"
#include "console/script/filechooser.h"
#include "console/script/scriptwindows.h"
#include "frmmbxmsgs.h"

void RegisterConsoleWindows()
{
    RegisterCoreSetupWindows();
    RegisterFileChooser();
    RegisterScriptWindows();
    RegisterMailboxWindows();
}
