/*
 * Answers each HTTP request from a table of prepared files and records what was asked. The
 * listener runs Impl::serve on a thread per connection, while the control methods change or read
 * the same table and log under one mutex. Replies are raw text built by hand, one per connection,
 * so the announced length can differ from the body.
 */
#include "tools/test_server/static_server.hpp"

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/text.hpp"
#include "tools/test_server/hostile_peer.hpp"
#include "tools/test_server/loopback_listener.hpp"

namespace tsrv {

struct StaticServer::Impl {
    mutable std::mutex mu;
    std::map<std::string, StaticFile> files;
    std::vector<std::string> requests;
    std::string last_head;
    HostileCounters counters;
    // Declared last, so it is destroyed first and its threads are joined while the members they
    // use still exist.
    LoopbackListener listener;

    void serve(int fd) {
        HostilePeer peer(fd, counters);
        const std::string head = peer.read_request();
        if (head.empty()) return;
        const std::string line = head.substr(0, head.find("\r\n"));
        auto parts = eng::split(line, " ");
        const std::string path = parts.size() >= 2 ? parts[1] : "";
        StaticFile f;
        {
            // The file is copied out under the lock, so a slow reply does not hold up the control
            // calls and does not change when set() replaces the file midway.
            std::lock_guard<std::mutex> lock(mu);
            requests.push_back(line);
            last_head = head;
            auto it = files.find(path);
            if (it == files.end())
                f = StaticFile{404, "not found"};
            else
                f = it->second;
        }
        std::string out = "HTTP/1.1 " + std::to_string(f.status) + " Status\r\nConnection: close\r\n";
        for (auto& h : f.headers)
            out += h + "\r\n";
        const long long length = f.length >= 0 ? f.length : static_cast<long long>(f.body.size());
        out += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
        if (!peer.write(out)) return;
        const std::size_t step = f.chunk ? f.chunk : std::max<std::size_t>(f.body.size(), 1);
        // Each piece waits for the delay first, the opening one included: a 10-byte body with
        // chunk 4 goes out as 4, 4 and 2 bytes. An empty body sends only the head.
        for (std::size_t at = 0; at < f.body.size(); at += step) {
            if (f.delay > 0 && !peer.wait(f.delay)) return;
            if (!peer.write(std::string_view(f.body).substr(at, step))) return;
        }
        // Lets the client read everything before the close.
        peer.wait(0.2);
    }
};

StaticServer::StaticServer() : _impl(std::make_unique<Impl>()) {}
StaticServer::~StaticServer() {
    stop();
}

std::string StaticServer::start(std::uint16_t port) {
    stop();
    _impl->counters.stopping = false;
    Impl* impl = _impl.get();
    return impl->listener.start(port, [impl](int fd) { impl->serve(fd); });
}

void StaticServer::stop() {
    if (!_impl->listener.listening()) return;
    // Raised before the listener joins the connection threads, which hold these counters through
    // their peer.
    _impl->counters.stopping = true;
    _impl->listener.stop();
}

std::uint16_t StaticServer::port() const {
    return _impl->listener.port();
}

std::string StaticServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

void StaticServer::set(const std::string& path, StaticFile file) {
    std::lock_guard<std::mutex> lock(_impl->mu);
    _impl->files[path] = std::move(file);
}

void StaticServer::clear() {
    std::lock_guard<std::mutex> lock(_impl->mu);
    _impl->files.clear();
    _impl->requests.clear();
}

std::vector<std::string> StaticServer::requests() const {
    std::lock_guard<std::mutex> lock(_impl->mu);
    return _impl->requests;
}

std::string StaticServer::last_header(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_impl->mu);
    return HostilePeer::header_value(_impl->last_head, name);
}

} // namespace tsrv
