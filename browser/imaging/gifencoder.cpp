#include "gifencoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Codes packed from the lowest bit up, in sub-blocks of up to 255 bytes,
// ended by an empty one.
class CodeWriter
{
public:
    explicit CodeWriter(QByteArray &out) : m_out(out) { }
    void put(int code, int size)
    {
        m_bits |= quint32(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            byte(uchar(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void finish()
    {
        if (m_count > 0)
            byte(uchar(m_bits));
        m_bits = 0;
        m_count = 0;
        flush();
        m_out.append('\0');
    }

private:
    void byte(uchar b)
    {
        m_block[size_t(++m_used)] = b;
        if (m_used == 255)
            flush();
    }
    void flush()
    {
        if (m_used == 0)
            return;
        m_block[0] = uchar(m_used);
        m_out.append(reinterpret_cast<const char *>(m_block.data()), m_used + 1);
        m_used = 0;
    }
    QByteArray &m_out;
    std::array<uchar, 256> m_block {};
    int m_used = 0;
    quint32 m_bits = 0;
    int m_count = 0;
};

// The string table as open addressing from (prefix code, next index) to
// the string's code; at most half full.
class StringTable
{
public:
    static constexpr int kSlots = 8192;
    StringTable() { clear(); }
    void clear() { m_keys.fill(-1); }
    // The slot of key: holding it, or the empty one where it goes.
    int find(int key) const
    {
        int slot = int((quint32(key) * 2654435761u) >> 19);
        while (m_keys[size_t(slot)] != key && m_keys[size_t(slot)] != -1)
            slot = (slot + 1) & (kSlots - 1);
        return slot;
    }
    bool holds(int slot) const { return m_keys[size_t(slot)] != -1; }
    int code(int slot) const { return m_codes[size_t(slot)]; }
    void set(int slot, int key, int code)
    {
        m_keys[size_t(slot)] = key;
        m_codes[size_t(slot)] = quint16(code);
    }

private:
    std::array<int, kSlots> m_keys;
    std::array<quint16, kSlots> m_codes;
};

void compress(const QImage &img, int minSize, CodeWriter &out)
{
    constexpr int kCodes = 4096;
    const int clear = 1 << minSize;
    const int end = clear + 1;
    int size = minSize + 1;
    int next = clear + 2;
    auto table = std::make_unique<StringTable>();
    // The reader adds a string for every code but the first after a clear
    // and widens its codes when its table reaches the next power of two; the
    // writer is one string ahead of it.
    auto added = [&] {
        ++next;
        if (next > (1 << size) && size < 12)
            ++size;
    };
    out.put(clear, size);
    int prefix = -1;
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y) {
        const uchar *row = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int c = row[x];
            if (prefix < 0) {
                prefix = c;
                continue;
            }
            const int key = prefix << 8 | c;
            const int slot = table->find(key);
            if (table->holds(slot)) {
                prefix = table->code(slot);
                continue;
            }
            out.put(prefix, size);
            if (next < kCodes) {
                table->set(slot, key, next);
                added();
            } else {
                out.put(clear, size);
                table->clear();
                size = minSize + 1;
                next = clear + 2;
            }
            prefix = c;
        }
    }
    out.put(prefix, size);
    if (next < kCodes)
        added();
    out.put(end, size);
    out.finish();
}

void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray GifEncoder::encode(const QImage &indexed, QString *error)
{
    auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return QByteArray();
    };
    if (indexed.format() != QImage::Format_Indexed8 || indexed.isNull())
        return fail("not a palette picture");
    const QList<QRgb> colours = indexed.colorTable();
    if (colours.isEmpty() || colours.size() > 256)
        return fail("no colour table of 1 to 256 colours");
    if (indexed.width() > 0xFFFF || indexed.height() > 0xFFFF)
        return fail("picture too large for GIF");
    int bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;

    QByteArray b;
    b.reserve(800 + qsizetype(indexed.width()) * indexed.height() / 2);
    b.append("GIF89a", 6);
    put16(b, indexed.width());
    put16(b, indexed.height());
    // A global table of 2^bits entries, eight bits a primary.
    b.append(char(0x80 | 0x70 | (bits - 1)));
    b.append('\0'); // background: the first colour
    b.append('\0'); // square pixels
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < colours.size() ? colours.at(i) : qRgb(0, 0, 0);
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    b.append(',');
    put16(b, 0);
    put16(b, 0);
    put16(b, indexed.width());
    put16(b, indexed.height());
    b.append('\0'); // no local table, not interlaced
    const int minSize = std::max(bits, 2);
    b.append(char(minSize));
    CodeWriter codes(b);
    compress(indexed, minSize, codes);
    b.append(';');
    // Results may wait a while before they are written: keep no slack.
    if (b.capacity() > b.size() + b.size() / 4)
        b.squeeze();
    return b;
}
