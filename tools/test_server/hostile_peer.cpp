// HostilePeer: raw reads and writes, the WebSocket upgrade and frames.
#include "tools/test_server/hostile_peer.hpp"

#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/text.hpp"

namespace tsrv {

namespace {
// Looked at between reads, so the buffer may pass it by up to one read before read_request gives
// up.
constexpr std::size_t MAX_HEAD = 64 * 1024;
// 2 MiB, the bound for both a request body and a single WebSocket frame.
constexpr std::size_t MAX_BODY = 2u << 20;

using Clock = std::chrono::steady_clock;

// Built on the steady clock, so a change of the system time neither shortens nor stretches a wait.
Clock::time_point deadline_in(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

// Names match without regard to case, the first matching line wins, and an absent header gives an
// empty string, the same as an empty value.
std::string HostilePeer::header_value(const std::string& head, std::string_view name) {
    for (auto& line : eng::split(head, "\r\n")) {
        auto colon = line.find(':');
        if (colon != std::string::npos && eng::iequals(eng::trim(line.substr(0, colon)), name))
            return std::string(eng::trim(line.substr(colon + 1)));
    }
    return "";
}

// Appends the result of one successful read to _in. False means the time ran out, the server is
// stopping or the connection is gone; callers tell these apart by the flags.
bool HostilePeer::fill(double max_seconds) {
    auto end = deadline_in(max_seconds);
    while (!_c.stopping && !_gone) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{_fd, POLLIN, 0};
        // Waits in slices of at most 50 ms so that stopping is noticed soon. A deadline already
        // past gives 0, so fill(0) still polls once and takes what is there.
        int n = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, 50)));
        if (n < 0) _gone = true;
        if (n <= 0) {
            if (Clock::now() >= end) return false;
            continue;
        }
        char buf[65536];
        ssize_t got = ::recv(_fd, buf, sizeof buf, 0);
        // Zero means the other side closed its end; it is treated like an error.
        if (got <= 0) {
            _gone = true;
            return false;
        }
        _c.read += static_cast<std::uint64_t>(got);
        _in.append(buf, static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

std::string HostilePeer::read_request() {
    std::size_t end;
    while ((end = _in.find("\r\n\r\n")) == std::string::npos) {
        // The 5 seconds apply to each read, not to the whole head.
        if (_in.size() > MAX_HEAD || !fill(5)) return "";
    }
    std::string head = _in.substr(0, end + 4);
    _in.erase(0, end + 4);
    // An absent header parses as 0, so no body is expected.
    std::size_t len = std::strtoull(header_value(head, "content-length").c_str(), nullptr, 10);
    while (len <= MAX_BODY && _in.size() < len && fill(5)) {
    }
    // The body is read only to be dropped, and bytes beyond it stay for the next request. With a
    // length of 10 and 14 bytes buffered, 4 remain. A length above MAX_BODY is not waited for;
    // just the bytes already buffered go.
    _in.erase(0, std::min(len, _in.size()));
    return head;
}

bool HostilePeer::write(std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        if (_c.stopping) return false;
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
        _c.written += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Reads while it writes, so two sides that both send a lot do not block each other with full
// buffers. What arrives is kept in _in.
bool HostilePeer::write_reading(std::string_view data) {
    std::size_t done = 0;
    while (done < data.size() && !_c.stopping && !_gone) {
        pollfd p{_fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 50) < 0) return false;
        if (p.revents & POLLIN) fill(0);
        if (p.revents & (POLLERR | POLLHUP)) return false;
        if (!(p.revents & POLLOUT)) continue;
        // Being writable does not mean there is room for all the rest. Without MSG_DONTWAIT the
        // call could block here and the reading would stop.
        ssize_t n = ::send(_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
        _c.written += static_cast<std::uint64_t>(n);
    }
    // The loop also ends on stopping or a lost connection, so only the count tells whether
    // everything went out.
    return done == data.size();
}

bool HostilePeer::wait(double seconds) {
    auto end = deadline_in(seconds);
    while (Clock::now() < end && !_gone && !_c.stopping)
        if (fill(std::chrono::duration<double>(end - Clock::now()).count())) _in.clear();
    return !_gone && !_c.stopping;
}

void HostilePeer::hold(double max_seconds) {
    wait(max_seconds);
}

// Unlike wait, this does not touch the socket: incoming data stays in the kernel's buffers and a
// close goes unnoticed. The short sleeps let stopping end it early.
void HostilePeer::stall(double seconds) {
    auto end = deadline_in(seconds);
    while (!_c.stopping && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool HostilePeer::accept_upgrade(const std::string& head) {
    std::string key = header_value(head, "sec-websocket-key");
    if (key.empty()) return false;
    // The WebSocket handshake fixes this GUID; a client compares the base64 of the SHA-1 with its
    // own result.
    std::string src = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(src.data()), src.size(), digest);
    return write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Accept: " +
                 eng::base64_encode(digest, sizeof digest) + "\r\n\r\n");
}

std::string HostilePeer::frame(int opcode, std::string_view payload, bool fin, int rsv, bool masked) {
    std::string f;
    // A final text frame with no reserved bits starts with 0x81. Combinations the protocol forbids
    // are not refused, so callers can build them.
    f += static_cast<char>((fin ? 0x80 : 0) | ((rsv & 7) << 4) | (opcode & 15));
    const std::uint64_t n = payload.size();
    const char mask_bit = masked ? static_cast<char>(0x80) : 0;
    // The length takes the shortest of three forms, high byte first. A payload of 300 is written
    // as 126, 1, 44, since 300 = 1 * 256 + 44.
    if (n < 126) {
        f += static_cast<char>(mask_bit | static_cast<char>(n));
    } else if (n < 65536) {
        f += static_cast<char>(mask_bit | 126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 255);
    } else {
        f += static_cast<char>(mask_bit | 127);
        for (int i = 7; i >= 0; --i)
            f += static_cast<char>((n >> (8 * i)) & 255);
    }
    // A fixed key, so equal arguments give equal bytes.
    const char key[4] = {0x11, 0x22, 0x33, 0x44};
    if (masked) f.append(key, 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        f += masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
    return f;
}

std::string HostilePeer::close_frame(int code) {
    // The code goes high byte first: 1000 becomes 3 and 232.
    std::string p{static_cast<char>(code >> 8), static_cast<char>(code & 255)};
    return frame(8, p);
}

std::string HostilePeer::read_text(double max_seconds) {
    auto end = deadline_in(max_seconds);
    for (;;) {
        std::string text;
        if (take_frame(text)) {
            // Frames that yield no text, such as pings, are skipped. After a close the empty text
            // is returned, so callers check close_code to tell a close from a timeout.
            if (_c.close_code != 0 || !text.empty()) return text;
            continue;
        }
        double left = std::chrono::duration<double>(end - Clock::now()).count();
        if (!fill(std::max(left, 0.0)) && (left <= 0 || _gone || _c.stopping)) return "";
    }
}

// Takes one whole frame off _in. While any part is still to come it returns false and removes
// nothing, so the caller can read more and try again.
bool HostilePeer::take_frame(std::string& text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(_in[i]); };
    if (_in.size() < 2) return false;
    const int opcode = byte(0) & 15;
    const bool masked = (byte(1) & 0x80) != 0;
    std::uint64_t n = byte(1) & 127;
    std::size_t at = 2, ext = n == 126 ? 2 : n == 127 ? 8 : 0;
    if (_in.size() < at + ext) return false;
    if (ext) n = 0;
    for (std::size_t i = 0; i < ext; ++i)
        n = (n << 8) | byte(at + i);
    at += ext;
    // Checked before waiting for the payload, so a huge announced length does not make the buffer
    // grow.
    if (n > MAX_BODY) {
        _gone = true; // no client of ours sends that much
        return false;
    }
    const std::size_t key = at;
    if (masked) at += 4;
    if (_in.size() < at + n) return false;
    std::string payload = _in.substr(at, static_cast<std::size_t>(n));
    if (masked)
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(payload[i] ^ _in[key + i % 4]);
    _in.erase(0, at + static_cast<std::size_t>(n));
    if (opcode == 8) {
        // A close frame without a code is recorded as 1005, which keeps close_code nonzero; zero
        // means no close was seen.
        _c.close_code = payload.size() >= 2 ? (static_cast<unsigned char>(payload[0]) << 8) |
                                                  static_cast<unsigned char>(payload[1])
                                            : 1005;
    }
    if (opcode == 1) text = std::move(payload);
    return true;
}

void HostilePeer::read_until_close(double max_seconds) {
    auto end = deadline_in(max_seconds);
    for (;;) {
        std::string text;
        // Empties the buffer of whole frames before reading again, since the close may already be
        // there.
        while (_c.close_code == 0 && take_frame(text)) {
        }
        if (_c.close_code != 0 || _gone || _c.stopping) return;
        double left = std::chrono::duration<double>(end - Clock::now()).count();
        if (left <= 0) return;
        fill(left);
    }
}

void HostilePeer::reset() {
    // Lingering for zero seconds makes the later close of the socket send a reset and drop unsent
    // data. Nothing is closed here.
    linger l{1, 0};
    ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

} // namespace tsrv
