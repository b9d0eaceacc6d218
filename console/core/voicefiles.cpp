/*
 * Moves the system settings between CONFIG.VOI and the shared gVoiceConfig, which does the parsing
 * and formatting; an unreadable file leaves the globals unchanged.
 */
#include "voicefiles.h"

#include "globals.h"
#include "platform/charset.h"
#include "platform/datafile.h"

namespace {
const QString kConfigVoi = QStringLiteral("CONFIG.VOI");
}

void ReadVoiceConfig()
{
    QByteArray data;
    if (!plat::readFile(programPath(kConfigVoi), data))
        return;
    gVoiceConfig.parse(data);
}

bool WriteVoiceConfig()
{
    // An item that would shift every later field is refused; the old file
    // stays.
    if (!gVoiceConfig.canSerialize())
        return false;
    // serialize also pads items 15 and 16 in gVoiceConfig itself, so "12" stays "   12" in memory
    // even when the write fails.
    return plat::writeFileAtomically(programPath(kConfigVoi), gVoiceConfig.serialize());
}

void ReadSystemGreeting()
{
    QByteArray data;
    if (!plat::readFile(programPath(kConfigVoi), data))
        return;
    plat::FieldReader lines(data);
    QString skipped;
    for (int i = 0; i < 5; ++i) {
        if (!lines.nextLine(skipped))
            return;
    }
    // The fields from line 6 on, taken as written.
    QByteArray rest;
    QString line;
    while (lines.nextLine(line))
        rest += plat::windows1252Bytes(line) + "\r\n";
    plat::FieldReader fields(rest);
    QString multilingual, fileType, greeting;
    if (!fields.next(multilingual))
        return;
    if (!fields.next(fileType))
        return;
    // Stored before the greeting is read: a file that ends here changes item 19 but leaves
    // gSystemGreeting alone.
    gVoiceConfig.item(19) = fileType;
    if (!fields.next(greeting))
        return;
    gSystemGreeting = greeting;
}
