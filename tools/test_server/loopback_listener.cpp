/*
 * Accepts loopback connections on one thread and gives each its own thread, which runs the
 * supplied callback. stop() takes this down in a fixed order: the acceptor ends, the listening
 * socket closes, open connections are shut down and their threads are joined. One mutex guards the
 * list of open descriptors.
 */
#include "tools/test_server/loopback_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace tsrv {

std::string LoopbackListener::start(std::uint16_t port, Serve serve) {
    stop();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "cannot open a socket";
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return "cannot listen on the loopback port";
    }
    _serve = std::move(serve);
    _fd = fd;
    // getsockname has filled in the bound address, so port 0 yields the port the system picked.
    _port = ntohs(a.sin_port);
    _stopping = false;
    _acceptor = std::thread([this] { accept_loop(); });
    return "";
}

void LoopbackListener::accept_loop() {
    while (!_stopping) {
        pollfd p{_fd, POLLIN, 0};
        // The 50 ms limit lets the loop notice _stopping when no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(_fd, nullptr, nullptr);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard<std::mutex> lock(_mu);
        _open.push_back(fd);
        _peers.emplace_back([this, fd] {
            _serve(fd);
            // Removing and closing under one lock keeps stop() from shutting down a descriptor
            // number already reused.
            std::lock_guard<std::mutex> l(_mu);
            std::erase(_open, fd);
            ::close(fd);
        });
    }
}

void LoopbackListener::stop() {
    if (_fd < 0) return;
    _stopping = true;
    if (_acceptor.joinable()) _acceptor.join();
    ::close(_fd);
    _fd = -1;
    {
        // Unblocks connections stuck in a write to a client that stopped reading.
        std::lock_guard<std::mutex> lock(_mu);
        for (int fd : _open)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Joined without holding _mu, which each ending connection thread needs.
    for (auto& t : _peers)
        if (t.joinable()) t.join();
    _peers.clear();
}

} // namespace tsrv
