#pragma once
// Set by a list window before it opens its entry window: 1 when the entry
// window adds an entry, 2 when it replaces the selected one.
extern int gEntryMode;
inline constexpr int kEntryAdd = 1;
inline constexpr int kEntryReplace = 2;
