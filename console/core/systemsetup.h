#pragma once
// The rules of the System Setup window, apart from the window: its spin
// buttons, and what its boxes become in CONFIG.VOI and ML.CFG.
#include <QString>

// Rings before answering 1 to 9, most fax-on-demand documents 1 to 99,
// fax-on-demand retries 0 to 20: one step within the bounds; a press at a
// bound gives the box unchanged (the window then beeps).
QString SpinRings(const QString &box, bool up);
QString SpinMaxFaxDocs(const QString &box, bool up);
QString SpinFaxRetries(const QString &box, bool up);

// Item 13 for the rings box: "2" when it is empty or 0.
QString SavedRings(const QString &box);
// The message file type saved for the box: "MSG" when it is empty.
QString SavedMessageFileType(const QString &box);
// The ML.CFG values for the fax-on-demand boxes: "10" and "3" when empty.
QString SavedMaxFaxDocs(const QString &box);
QString SavedFaxRetries(const QString &box);

// The check boxes as CONFIG.VOI holds them: 900 numbers allowed unless
// item 17's number is 2 (saved "1" or "2"); dial-out allowed unless item
// 14's number is 0 (saved "1" or "0").
bool Allows900(const QString &item17);
bool AllowsDialOut(const QString &item14);
inline QString Saved900(bool allowed)
{
    return allowed ? QStringLiteral("1") : QStringLiteral("2");
}
inline QString SavedDialOut(bool allowed)
{
    return allowed ? QStringLiteral("1") : QStringLiteral("0");
}
