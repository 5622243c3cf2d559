// HostileServer: a loopback server that plays one named misbehaving scenario
// on every connection (bad HTTP answers, bad WebSocket frames, bad tokens),
// written byte by byte so that it can break every rule a real server keeps.
// It runs on its own threads; the counters are safe to read from any thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tsrv {

class HostileServer {
  public:
    HostileServer();
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // Gives an error text (an unknown scenario, no port), empty on success.
    std::string start(const std::string& scenario, std::uint16_t port = 0);
    void stop();
    std::uint16_t port() const;

    static const std::vector<std::string>& scenarios();

    // What the clients did and got, summed over connections.
    std::uint64_t bytes_written() const;
    std::uint64_t bytes_read() const;
    int connections() const;
    // The code of the last close frame a client sent; 0 when none came.
    int close_code() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

} // namespace tsrv
