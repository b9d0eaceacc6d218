// pixoria-scan: the browser's scanner program. Every SANE call of the
// browser runs here, on this program's main thread, so a backend that
// hangs or crashes takes only this process with it. It reads commands from
// stdin and answers on stdout (scanprotocol.h); the end of stdin is a
// cancel and the end of the program.
//
// PIXORIA_SCAN_FAULT makes it misbehave on purpose, for the browser's
// tests: "hang" stops answering after the first block of a scan (a Cancel
// included), "exit" ends it there with status 3, "hang-list" never answers
// a device list.
#include "scanprotocol.h"

#include <sane/sane.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using scanproto::Msg;

namespace {

int gOut = -1; // the browser's end; stdout itself is given to stderr

enum class Fault { None, Hang, Exit, HangList };
Fault gFault = Fault::None;

[[noreturn]] void hangForEver()
{
    for (;;)
        pause();
}

void send(Msg type, std::string_view payload = {})
{
    const std::string f = scanproto::frame(type, payload);
    const char *p = f.data();
    std::size_t left = f.size();
    while (left > 0) {
        const ssize_t n = write(gOut, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // The browser has gone: nobody wants the rest.
        if (n <= 0)
            _exit(1);
        p += n;
        left -= std::size_t(n);
    }
}

void sendError(std::string_view why)
{
    send(Msg::Error, why);
}

void sendStatus(SANE_Status s)
{
    sendError(sane_strstatus(s));
}

// Commands as the reader thread takes them off stdin. A Cancel is not
// queued: it raises the flag the scan looks at between blocks, so it is
// seen while a scan runs.
struct Inbox
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::pair<Msg, std::string>> commands;
    bool ended = false;
    std::atomic<bool> cancel {false};

    // The next command; false once stdin has ended and all were taken.
    bool take(Msg &type, std::string &payload)
    {
        std::unique_lock lock(mutex);
        arrived.wait(lock, [this] { return ended || !commands.empty(); });
        if (commands.empty())
            return false;
        type = commands.front().first;
        payload = std::move(commands.front().second);
        commands.pop_front();
        return true;
    }
};

Inbox gInbox;

void readCommands()
{
    scanproto::FrameReader reader;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reader.feed(buf, std::size_t(n));
        Msg type;
        std::string_view payload;
        while (reader.next(type, payload)) {
            if (type == Msg::Cancel) {
                if (gFault != Fault::Hang)
                    gInbox.cancel = true;
                continue;
            }
            std::lock_guard lock(gInbox.mutex);
            gInbox.commands.emplace_back(type, std::string(payload));
            gInbox.arrived.notify_one();
        }
        if (reader.broken())
            break;
    }
    if (gFault != Fault::Hang)
        gInbox.cancel = true;
    std::lock_guard lock(gInbox.mutex);
    gInbox.ended = true;
    gInbox.arrived.notify_one();
}

class Scanner
{
public:
    void list()
    {
        if (gFault == Fault::HangList)
            hangForEver();
        if (!init())
            return;
        const SANE_Device **devices = nullptr;
        const SANE_Status s = sane_get_devices(&devices, SANE_FALSE);
        if (s != SANE_STATUS_GOOD)
            return sendStatus(s);
        std::vector<std::string> fields;
        for (int i = 0; devices && devices[i]; ++i)
            for (const char *f :
                 {devices[i]->name, devices[i]->vendor, devices[i]->model, devices[i]->type})
                fields.emplace_back(f ? f : "");
        send(Msg::Devices, scanproto::encodeStrings(fields));
    }

    void open(const std::string &name)
    {
        if (!init())
            return;
        close();
        // Without a choice the first device.
        std::string device = name;
        if (device.empty()) {
            const SANE_Device **devices = nullptr;
            if (sane_get_devices(&devices, SANE_FALSE) == SANE_STATUS_GOOD && devices && devices[0])
                device = devices[0]->name;
            if (device.empty())
                return sendError("No scanner was found.");
        }
        const SANE_Status s = sane_open(device.c_str(), &m_handle);
        if (s != SANE_STATUS_GOOD) {
            m_handle = nullptr;
            return sendStatus(s);
        }
        send(Msg::Opened);
    }

    // Sends the frames of one image and then its end. The end goes out
    // before the device is stopped: sane_cancel in a backend that stops its
    // reader thread asynchronously can leave this process stuck, and the
    // browser then ends it without waiting for it.
    void scan()
    {
        if (!m_handle)
            return sendError("No scanner is open.");
        const SANE_Status s = frames();
        switch (s) {
        case SANE_STATUS_EOF:
            send(Msg::Done);
            break;
        case SANE_STATUS_CANCELLED:
            send(Msg::Cancelled);
            break;
        default:
            sendStatus(s);
        }
        sane_cancel(m_handle);
    }

    void close()
    {
        if (m_handle) {
            sane_cancel(m_handle);
            sane_close(m_handle);
            m_handle = nullptr;
        }
    }

    void exit()
    {
        close();
        if (m_started)
            sane_exit();
        m_started = false;
    }

private:
    bool init()
    {
        if (m_started)
            return true;
        SANE_Int version = 0;
        const SANE_Status s = sane_init(&version, nullptr);
        if (s != SANE_STATUS_GOOD) {
            sendStatus(s);
            return false;
        }
        m_started = true;
        return true;
    }

    // SANE_STATUS_EOF when every frame came in.
    SANE_Status frames()
    {
        static SANE_Byte buf[65536];
        for (bool last = false; !last;) {
            if (gInbox.cancel)
                return SANE_STATUS_CANCELLED;
            SANE_Status s = sane_start(m_handle);
            SANE_Parameters p {};
            if (s == SANE_STATUS_GOOD)
                s = sane_get_parameters(m_handle, &p);
            if (s != SANE_STATUS_GOOD)
                return gInbox.cancel ? SANE_STATUS_CANCELLED : s;
            scanproto::Params params;
            params.format = p.format;
            params.lastFrame = p.last_frame ? 1 : 0;
            params.bytesPerLine = p.bytes_per_line;
            params.pixelsPerLine = p.pixels_per_line;
            params.lines = p.lines;
            params.depth = p.depth;
            send(Msg::Parameters, scanproto::encodeParams(params));
            // A started pass is read at least once before it is cancelled:
            // the first block comes when the backend's reader is past its
            // set-up, and stopping that reader (pthread_cancel in threaded
            // backends) while it still allocates its buffers leaves the heap
            // locked.
            for (bool read = false; s == SANE_STATUS_GOOD && !(read && gInbox.cancel);
                 read = true) {
                SANE_Int got = 0;
                s = sane_read(m_handle, buf, sizeof buf, &got);
                if (s == SANE_STATUS_GOOD && got > 0) {
                    send(Msg::Data,
                         std::string_view(reinterpret_cast<const char *>(buf), std::size_t(got)));
                    if (gFault == Fault::Hang)
                        hangForEver();
                    if (gFault == Fault::Exit)
                        _exit(3);
                }
            }
            if (gInbox.cancel)
                return SANE_STATUS_CANCELLED;
            if (s != SANE_STATUS_EOF)
                return s;
            send(Msg::FrameEnd);
            last = p.last_frame;
        }
        return SANE_STATUS_EOF;
    }

    bool m_started = false;
    SANE_Handle m_handle = nullptr;
};

} // namespace

int main()
{
    // The answers get a descriptor of their own: anything a backend prints
    // to stdout goes to stderr instead of into the stream.
    gOut = dup(STDOUT_FILENO);
    if (gOut < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;
    // Room for several blocks, so the device is not held up while the
    // browser draws; where the system refuses, the default size does.
    fcntl(gOut, F_SETPIPE_SZ, 1 << 20);
    // A browser that has gone ends this program at its next answer.
    std::signal(SIGPIPE, SIG_DFL);
    if (const char *f = std::getenv("PIXORIA_SCAN_FAULT")) {
        if (!std::strcmp(f, "hang"))
            gFault = Fault::Hang;
        else if (!std::strcmp(f, "exit"))
            gFault = Fault::Exit;
        else if (!std::strcmp(f, "hang-list"))
            gFault = Fault::HangList;
    }
    std::thread(readCommands).detach();

    Scanner scanner;
    Msg type;
    std::string payload;
    while (gInbox.take(type, payload)) {
        switch (type) {
        case Msg::List:
            scanner.list();
            break;
        case Msg::Open:
            scanner.open(payload);
            break;
        case Msg::Start:
            scanner.scan();
            break;
        default:
            sendError("The scanner program got a command it does not know.");
        }
    }
    scanner.exit();
    // Straight out: the reader thread may still sit in read(), and
    // backends' destructors have nothing left to do.
    _exit(0);
}
