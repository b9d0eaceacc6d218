/*
 * Tells whether an optional script function may be used, from one table that ties each add-on's
 * function code to its flag and its message. Codes outside the table count as installed, so the
 * choosers can ask about any function without sorting out the add-ons first.
 */
#include "addonmodules.h"

#include "functioncode.h"
#include "platform/messagebox.h"
#include "scriptindex.h"

#include <array>

namespace {
const std::array<AddOnModule, 5> &modules()
{
    // The table holds the addresses of the flags, not their values, so a flag changed later counts
    // at the next query.
    static const std::array<AddOnModule, 5> m {{
        {FunctionCode::RealEstate, &gHasRealEstateModule, "imgRealOff",
         "The Real Estate Module is not installed!", "Real Estate"},
        {FunctionCode::BarHotel, &gHasBarHotelModule, "imgBarOff",
         "The Bar/Hotel Module is not installed!", "Bar/Hotel Module"},
        {FunctionCode::DatingModule, &gHasDatingModule, "imgDateOff",
         "The Dating Module is not installed!", "Dating Module"},
        {FunctionCode::YellowPages, &gHasYellowPagesModule, "imgYPOff",
         "The Yellow Pages Module is not installed!", "Yellow Pages"},
        {FunctionCode::Referral, &gHasReferralModule, "imgRefOff",
         "The Referral Module is not installed!", "Referral Module"},
    }};
    return m;
}
} // namespace

const AddOnModule *AddOnModuleOf(int code)
{
    for (const AddOnModule &m : modules()) {
        if (m.code == code)
            return &m;
    }
    return nullptr;
}

int IsFunctionInstalled(int code)
{
    const AddOnModule *m = AddOnModuleOf(code);
    // Only a flag of exactly 1 counts as installed.
    return m && *m->flag != 1 ? 0 : 1;
}

bool RefuseMissingAddOn(int code, QWidget *parent)
{
    if (IsFunctionInstalled(code) == 1)
        return false;
    // This cannot be null here: a code without a table entry has already returned above as
    // installed.
    const AddOnModule *m = AddOnModuleOf(code);
    plat::messageBox(parent, QString::fromLatin1(m->missingText),
                     QString::fromLatin1(m->missingTitle));
    return true;
}
