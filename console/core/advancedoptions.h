#pragma once
// The engine's dialling, fax and silence-detection settings of ML.CFG as
// the Advanced Options window shows and saves them: twelve keys, each with
// its own encoding, apart from the window.
#include <QList>
#include <QPair>
#include <QString>

// A box's text read as a decimal number the way the console reads its
// boxes: leading blanks skipped, then a sign, digits and one decimal point
// as far as they go; an empty or non-numeric text reads as 0.
double OptionNumber(const QString &text);
// The plain decimal text of a number: a decimal point only when there is a
// fraction, never an exponent, in the C locale; the shortest text that reads
// back as the same number.
QString OptionNumberText(double value);
// The box's number times factor as such a text, taken to 15 significant
// digits first, so that a value shown divided and saved multiplied again
// comes back as it was (seconds shown in minutes: 70 stays 70).
QString ScaledNumberText(const QString &box, double factor);

// What the window shows, one field per control.
struct AdvancedOptions
{
    bool tollSaver = false; // TOLLSAVER
    bool verification = true; // UENTERED
    bool pulseDial = false; // PULSEDIAL
    bool pagerPulse = false; // PAGERPULSE
    bool silenceDetection = false; // SDETECTION
    QString silenceDuration; // STIME, in seconds (tenths stored)
    QString silenceLevel; // SLEVEL
    QString faxReceiveMinutes; // FAXRECTIME, seconds stored
    QString faxSendMinutes; // FAXSENDTIME, seconds stored
    QString confBeep; // CONFBEEP, seconds
    QString callForwardingCode; // CALL_XFER_CODE
    QString faxOverride; // FAXOVERRIDE, "NONE" for none
};

inline const QString kNoFaxOverride = QStringLiteral("NONE");

// The settings as ML.CFG holds them now.
AdvancedOptions ReadAdvancedOptions();
// The twelve keys and the values Save writes, in the order it writes them;
// an empty value removes the key.
QList<QPair<QString, QString>> AdvancedOptionValues(const AdvancedOptions &options);
// Writes them in one write of ML.CFG: all are stored, or none and the file
// stays as it was.
bool WriteAdvancedOptions(const AdvancedOptions &options);

// The spin buttons: the box's new text for a press up or down; a press at
// a bound gives the text unchanged. Fax time-outs in minutes 1 to 20;
// conference beep 30 to 600 in steps to the next multiple of ten; silence
// duration 1 to 99; silence sensitivity 1 to 3.
QString SpinFaxMinutes(const QString &box, bool up);
QString SpinConfBeep(const QString &box, bool up);
QString SpinSilenceDuration(const QString &box, bool up);
QString SpinSilenceLevel(const QString &box, bool up);
