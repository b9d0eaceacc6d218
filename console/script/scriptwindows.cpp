/*
 * Connects window names with the code that opens each window, and hands the core two links into
 * the script part: the start-up indexer and the services. Registration opens nothing; a dialog is
 * built only when its opener runs, so it must be done before anyone asks for a window by name.
 */
#include "scriptwindows.h"

#include "console/core/openers.h"
#include "console/core/scriptservices.h"
#include "console/core/startup.h"
#include "frmcallerid.h"
#include "frmfaxdialogs.h"
#include "frmfod.h"
#include "frmfunctions.h"
#include "frmmessageextension.h"
#include "frmmsgexts.h"
#include "frmplaymsgs.h"
#include "frmsystemmsgs.h"
#include "frmvector.h"
#include "frmvectorchoices.h"
#include "nodefile.h"
#include "platform/messagebox.h"
#include "scriptindex.h"

void RegisterScriptWindows()
{
    RegisterWindowOpener(QStringLiteral("frmMessageExtension"),
                         [](QWidget *parent) { ChooseMessageExtension(parent); });
    RegisterWindowOpener(QStringLiteral("frmMsgExts"), [](QWidget *parent) {
        // The dialog lives on the stack for one opening, so each opening starts with a new one and
        // no state is kept in it.
        frmMsgExts dlg(parent);
        plat::execModal(&dlg);
    });
    RegisterWindowOpener(QStringLiteral("frmFunctions"),
                         [](QWidget *parent) { ChooseFunction(parent); });
    RegisterWindowOpener(QStringLiteral("frmPlayMsgs"),
                         [](QWidget *parent) { EditCurrentScript(parent); });
    RegisterVectorChoices();
    RegisterFaxDialogs();
    RegisterGroupEditor();
    RegisterWindowOpener(QStringLiteral("frmSystemMsgs"), [](QWidget *parent) {
        frmSystemMsgs dlg(parent);
        plat::execModal(&dlg);
    });
    RegisterWindowOpener(QStringLiteral("frmVector"), [](QWidget *parent) {
        frmVector w(parent);
        plat::execModal(&w);
    });
    RegisterWindowOpener(QStringLiteral("frmCallerID"), [](QWidget *parent) {
        frmCallerID w(parent);
        plat::execModal(&w);
    });
    // Only the address is handed over; the node files are not read at this point.
    SetStartupScriptIndexer(&BuildScriptIndexAtStartup);
    ScriptServices services;
    // Reads the list at each call, so it sees the latest rebuild, and returns a copy that a later
    // rebuild cannot change.
    services.faxOnDemandGroups = [] { return gScriptFaxOnDemandGroups.names(); };
    services.ensureRootKeyMap = &EnsureKeyMap;
    SetScriptServices(std::move(services));
}
