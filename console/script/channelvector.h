#pragma once
// The vector of each telephone line 1 to 8: two keys of ML.CFG that the
// engine reads, CHANn_FUNCTION (the VectorFunction word, absent reading as
// "NO VECTOR") and CHANn_VECTOR (the target, a RECV FAX IN MBX target with
// its "*"; absent when there is none).
#include <QString>

#include <array>

inline constexpr int kChannels = 8;

struct ChannelVector
{
    QString function = QStringLiteral("NO VECTOR");
    QString vector; // as shown: without the "*" mark
    bool operator==(const ChannelVector &) const = default;
};

using ChannelVectors = std::array<ChannelVector, kChannels>;

QString ChannelFunctionKey(int line); // 1 to 8
QString ChannelVectorKey(int line);

// Line n's vector; the target is read only for a function other than
// NO VECTOR.
ChannelVector ReadChannelVector(int line);
ChannelVectors ReadChannelVectors();
// Writes the sixteen keys, every line's function key included, in one
// replacement of ML.CFG; false leaves the file as it was.
bool WriteChannelVectors(const ChannelVectors &vectors);
