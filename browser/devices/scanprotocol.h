#pragma once
// The messages between the browser and its scanner program (pixoria-scan)
// over the program's stdin and stdout. Each message is one frame: a type
// byte, the payload's length (4 bytes, little-endian), then the payload.
// Plain C++ only: the scanner program is built without Qt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scanproto {

enum class Msg : std::uint8_t {
    // Browser to scanner program.
    List = 'L', // the devices: Devices or Error
    Open = 'O', // payload the device name, empty for the first: Opened or Error
    Start = 'S', // one image, every frame of it: Parameters, Data..., FrameEnd per
    // frame, then Done, Cancelled or Error
    Cancel = 'C', // stop at the next block: Cancelled
    // Scanner program to browser.
    Devices = 'D', // four strings per device: name, vendor, model, type
    Opened = 'o',
    Parameters = 'P', // Params
    Data = 'B', // the frame's bytes as the device gave them
    FrameEnd = 'F',
    Done = 'K',
    Cancelled = 'X',
    Error = 'E', // the reason, in the local 8-bit encoding
};

constexpr std::size_t kHeaderSize = 5;
// A data block is at most 64 KiB and a device list a few KiB: anything far
// larger is a broken stream, not a message.
constexpr std::uint32_t kMaxPayload = 4u << 20;

// The frame kinds, numbered as SANE numbers them.
enum Frame : std::int32_t { FrameGray, FrameRgb, FrameRed, FrameGreen, FrameBlue };

struct Params
{
    std::int32_t format = FrameGray;
    std::int32_t lastFrame = 1;
    std::int32_t bytesPerLine = 0;
    std::int32_t pixelsPerLine = 0;
    std::int32_t lines = 0; // -1: not known before the end (hand scanners)
    std::int32_t depth = 8;
};

inline void putU32(std::string &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

inline std::uint32_t getU32(const char *p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(p[i]);
    return v;
}

inline std::string frame(Msg type, std::string_view payload = {})
{
    std::string out;
    out.reserve(kHeaderSize + payload.size());
    out.push_back(char(type));
    putU32(out, std::uint32_t(payload.size()));
    out.append(payload);
    return out;
}

// Strings as a length and the bytes.
inline std::string encodeStrings(const std::vector<std::string> &list)
{
    std::string out;
    for (const std::string &s : list) {
        putU32(out, std::uint32_t(s.size()));
        out += s;
    }
    return out;
}

inline bool decodeStrings(std::string_view in, std::vector<std::string> &list)
{
    list.clear();
    while (!in.empty()) {
        if (in.size() < 4)
            return false;
        const std::uint32_t n = getU32(in.data());
        in.remove_prefix(4);
        if (n > in.size())
            return false;
        list.emplace_back(in.substr(0, n));
        in.remove_prefix(n);
    }
    return true;
}

inline std::string encodeParams(const Params &p)
{
    std::string out;
    for (std::int32_t v :
         {p.format, p.lastFrame, p.bytesPerLine, p.pixelsPerLine, p.lines, p.depth})
        putU32(out, std::uint32_t(v));
    return out;
}

inline bool decodeParams(std::string_view in, Params &p)
{
    if (in.size() != 24)
        return false;
    std::int32_t *fields[]
        = {&p.format, &p.lastFrame, &p.bytesPerLine, &p.pixelsPerLine, &p.lines, &p.depth};
    for (int i = 0; i < 6; ++i)
        *fields[i] = std::int32_t(getU32(in.data() + 4 * i));
    return true;
}

// Cuts a byte stream into frames as it arrives.
class FrameReader
{
public:
    void feed(const char *data, std::size_t size)
    {
        // Drop what was handed out before growing, so the buffer stays about
        // one block long however long the scan is.
        if (m_pos > 0) {
            m_buf.erase(0, m_pos);
            m_pos = 0;
        }
        m_buf.append(data, size);
    }
    // The next whole frame; false when it has not all come in yet or the
    // stream is broken (broken() then tells).
    bool next(Msg &type, std::string_view &payload)
    {
        if (m_broken || m_buf.size() - m_pos < kHeaderSize)
            return false;
        const std::uint32_t n = getU32(m_buf.data() + m_pos + 1);
        if (n > kMaxPayload) {
            m_broken = true;
            return false;
        }
        if (m_buf.size() - m_pos < kHeaderSize + n)
            return false;
        type = Msg(std::uint8_t(m_buf[m_pos]));
        payload = std::string_view(m_buf).substr(m_pos + kHeaderSize, n);
        m_pos += kHeaderSize + n;
        return true;
    }
    bool broken() const { return m_broken; }
    // Bytes of a frame begun but not yet whole.
    bool pending() const { return m_buf.size() > m_pos; }

private:
    std::string m_buf;
    std::size_t m_pos = 0;
    bool m_broken = false;
};

} // namespace scanproto
