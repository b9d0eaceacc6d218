/*
 * Ties window names to the functions that open them, so a caller can open a setup dialog without
 * knowing its class. Seven names share one template that builds the dialog anew for each opening.
 * frmPlayRecord has functions of its own, as it can also be loaded without being shown.
 */
#include "setupwindows.h"

#include "frmadvancedopts.h"
#include "frmdialfaxsetup.h"
#include "frmfourline.h"
#include "frmlogfile.h"
#include "frmplayoptions.h"
#include "frmrecordoptions.h"
#include "frmsingleline.h"
#include "openers.h"
#include "playrecord.h"

#include "platform/messagebox.h"

namespace {
template<class Window> void openModally(QWidget *parent)
{
    // A local object: it is destroyed when this function returns, so no dialog state carries over
    // to the next opening.
    Window window(parent);
    plat::execModal(&window);
}
} // namespace

void RegisterCoreSetupWindows()
{
    RegisterWindowOpener(QStringLiteral("frmFourLine"), openModally<frmFourLine>);
    RegisterWindowOpener(QStringLiteral("frmSingleLine"), openModally<frmSingleLine>);
    RegisterWindowOpener(QStringLiteral("frmPlayOptions"), openModally<frmPlayOptions>);
    RegisterWindowOpener(QStringLiteral("frmRecordOptions"), openModally<frmRecordOptions>);
    RegisterWindowOpener(QStringLiteral("frmAdvancedOpts"), openModally<frmAdvancedOpts>);
    RegisterWindowOpener(QStringLiteral("frmDialFaxSetup"), openModally<frmDialFaxSetup>);
    RegisterWindowOpener(QStringLiteral("frmLogFile"), openModally<frmLogFile>);
    RegisterWindowOpener(QStringLiteral("frmPlayRecord"), ShowPlayRecord);
    RegisterWindowLoader(QStringLiteral("frmPlayRecord"),
                         [](QWidget *) { LoadPlayRecordHidden(); });
}
