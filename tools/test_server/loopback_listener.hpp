// LoopbackListener: a TCP listener on 127.0.0.1 that serves every accepted
// connection on its own thread with blocking POSIX calls (the raw-byte
// servers of the tests: the hostile server and the static file server).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tsrv {

class LoopbackListener {
  public:
    // Serves one connection; the listener closes the descriptor afterwards.
    using Serve = std::function<void(int fd)>;

    LoopbackListener() = default;
    ~LoopbackListener() { stop(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Gives an error text, empty on success; port 0 takes a free one.
    std::string start(std::uint16_t port, Serve serve);
    // Stops accepting, wakes connections blocked in a read or write and
    // waits for every one to end.
    void stop();
    std::uint16_t port() const { return _port; }
    bool listening() const { return _fd >= 0; }

  private:
    void accept_loop();

    Serve _serve;
    int _fd = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptor;
    std::mutex _mu;
    std::vector<std::thread> _peers;
    std::vector<int> _open;
};

} // namespace tsrv
