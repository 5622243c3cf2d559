// HostilePeer: one accepted connection of the hostile server, with the raw
// wire helpers its scenarios are written in (blocking POSIX socket calls on
// the connection's own thread; waits never outlast the peer or a stop).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace tsrv {

struct HostileCounters {
    std::atomic<std::uint64_t> written{0}, read{0};
    std::atomic<int> connections{0}, close_code{0};
    std::atomic<bool> stopping{false};
};

class HostilePeer {
  public:
    HostilePeer(int fd, HostileCounters& counters) : _fd(fd), _c(counters) {}

    // The request head up to the blank line, and the body its Content-Length
    // announces (both capped); "" when the client went away first.
    std::string read_request();
    // Writes everything; false once the client is gone or the server stops.
    bool write(std::string_view data);
    // Writes everything, reading what the client sends meanwhile (its close
    // frame must not be lost to the reset its close may cause).
    bool write_reading(std::string_view data);
    // Waits, reading (and dropping) what the client sends; false once the
    // client has closed or the server stops.
    bool wait(double seconds);
    // Holds the connection until the client closes it (or max_seconds pass).
    void hold(double max_seconds = 30);
    // Keeps the connection but reads nothing (so the client's writes back up).
    void stall(double seconds);

    // A header's value in a request head (name in any case); "" when absent.
    static std::string header_value(const std::string& head, std::string_view name);
    // Answers a WebSocket upgrade request; false when it is not one.
    bool accept_upgrade(const std::string& head);
    // A frame as the server side writes it, with every rule breakable.
    static std::string frame(int opcode, std::string_view payload, bool fin = true, int rsv = 0,
                             bool masked = false);
    static std::string close_frame(int code);
    // The next text frame from the client, unmasked; "" when none came in time.
    std::string read_text(double max_seconds = 5);
    // Reads client frames until a close frame (its code goes into the
    // counters) or the client goes away.
    void read_until_close(double max_seconds = 5);
    // Closes with a TCP reset instead of a FIN.
    void reset();

  private:
    // Appends what arrives within max_seconds (at least one look); false when
    // nothing came, the client went away or the server stops.
    bool fill(double max_seconds);
    // One whole frame from what was read (text frames into text); false when
    // it has not all arrived.
    bool take_frame(std::string& text);

    int _fd;
    HostileCounters& _c;
    std::string _in;
    bool _gone = false;
};

} // namespace tsrv
