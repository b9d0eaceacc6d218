/*
 * Converts text to and from Windows-1252 one UTF-16 unit at a time, so byte i stands for unit i
 * and lengths stay equal. One table drives both directions: decoding indexes it, encoding searches
 * it. Both writers and the look-ups of misfits judge a character by the same search, so they agree
 * on what fits.
 */
#include "charset.h"

#include <array>

namespace plat {

namespace {

// Bytes 0x80 to 0x9F; 0 where the set assigns nothing.
constexpr std::array<char16_t, 32> kUpperControls {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t decoded(unsigned char b)
{
    if (b < 0x80 || b >= 0xA0)
        return b;
    const char16_t c = kUpperControls[b - 0x80];
    return c ? c : char16_t(b);
}

// The byte of c, or -1 when the set cannot hold it.
int encoded(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // U+20AC matches entry 0 and gives 0x80; U+0081 meets the 0 at entry 1 and gives 0x81. U+0080
    // matches nothing, as its byte is taken.
    for (size_t i = 0; i < kUpperControls.size(); ++i) {
        const char16_t d = kUpperControls[i];
        // An unassigned byte reads as its control character and is written
        // back as the same byte.
        if (d == c || (d == 0 && c == 0x80 + i))
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(decoded(static_cast<unsigned char>(bytes[i])));
    return text;
}

bool toWindows1252(const QString &text, QByteArray *out)
{
    out->resize(text.size());
    char *d = out->data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = encoded(text[i].unicode());
        if (b < 0) {
            out->clear();
            return false;
        }
        d[i] = char(b);
    }
    return true;
}

QByteArray windows1252Bytes(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = encoded(text[i].unicode());
        out[i] = b < 0 ? '?' : char(b);
    }
    return out;
}

std::optional<qsizetype> firstOutsideWindows1252(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encoded(text[i].unicode()) < 0)
            return i;
    }
    return std::nullopt;
}

QString firstCharOutsideWindows1252(const QString &text)
{
    const auto at = firstOutsideWindows1252(text);
    if (!at)
        return QString();
    // Both halves of a pair are misfits, so the index found is the high one's; the size test
    // covers a lone high surrogate ending the text.
    const bool pair
        = text[*at].isHighSurrogate() && *at + 1 < text.size() && text[*at + 1].isLowSurrogate();
    return text.mid(*at, pair ? 2 : 1);
}

} // namespace plat
