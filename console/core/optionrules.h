#pragma once
// The rules of the play and record options boxes, apart from the windows:
// what their spin buttons do, what a box becomes when left or saved, and
// how the boxes map to CONFIG.VOI items.
#include <QString>

// Volumes run from 1 to 11; a press beyond the end leaves the box alone.
QString SpinVolume(const QString &box, bool up);
// L, M and H, one step at a time; any other text is left alone.
QString SpinModemSpeaker(const QString &box, bool up);
// Seconds in steps to the next multiple of ten, from 10 up to 999.
QString SpinMaxMessageLength(const QString &box, bool up);

// A volume box left with a value above 11 holds 11.
QString LeftVolumeBox(const QString &box);
// The item saved for a volume box: the box with the leave rule applied, "6"
// when empty.
QString SavedVolume(const QString &box);

// Item 12 shown as L, M or H ("" for anything else).
QString ModemSpeakerLetter(const QString &item12);
// Item 12 saved for the box: "2" when empty, "1" L, "2" M, "3" H; any other
// text keeps current.
QString ModemSpeakerItem(const QString &box, const QString &current);

// Item 5 (tenths of a second) shown in seconds, and the box saved back.
QString MaxMessageLengthBox(const QString &item5);
QString MaxMessageLengthItem(const QString &box);

// The keys the boxes take, and the modem speaker box's refusal.
inline const QString kVolumeKeys = QStringLiteral("123456789");
inline const QString kModemSpeakerKeys = QStringLiteral("HML");
inline const QString kModemSpeakerTitle = QStringLiteral("Modem Speaker Volume");
QString ModemSpeakerRefusal();
