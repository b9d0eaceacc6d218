#pragma once
// Reading and writing CONFIG.VOI into and from gVoiceConfig.

// Fills the items of gVoiceConfig from CONFIG.VOI; stops quietly where the
// file ends, leaving the remaining items as they were.
void ReadVoiceConfig();
// Replaces CONFIG.VOI with gVoiceConfig. False when it could not be written,
// or when an item holds a line break, a double quote or (unquoted) a comma
// (the old file is then left whole).
bool WriteVoiceConfig();
// Items 19 and 20 of line 6 as written: item 19 into gVoiceConfig and item
// 20 into gSystemGreeting.
void ReadSystemGreeting();
