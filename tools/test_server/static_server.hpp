// StaticServer: a loopback HTTP/1.1 server of fixed files for the content
// patcher's tests: each path answers with a chosen status, headers and
// body, and may announce another length or send its body slowly. It runs on
// its own threads; every call is safe from any thread.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tsrv {

struct StaticFile {
    StaticFile() = default;
    StaticFile(int status_, std::string body_, std::vector<std::string> headers_ = {})
        : status(status_), body(std::move(body_)), headers(std::move(headers_)) {}

    int status = 200;
    std::string body;
    // Extra header lines ("Location: /x"), each without its line break.
    std::vector<std::string> headers;
    // The Content-Length announced; -1 announces the body's own size.
    long long length = -1;
    // Seconds between the head and the body, and between body chunks.
    double delay = 0;
    std::size_t chunk = 0; // 0: the body in one write
};

class StaticServer {
  public:
    StaticServer();
    ~StaticServer();
    StaticServer(const StaticServer&) = delete;
    StaticServer& operator=(const StaticServer&) = delete;

    // Gives an error text, empty on success.
    std::string start(std::uint16_t port = 0);
    void stop();
    std::uint16_t port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;

    // Paths not set answer 404.
    void set(const std::string& path, StaticFile file);
    void clear();
    // The request lines received ("GET /m.json HTTP/1.1"), in order.
    std::vector<std::string> requests() const;
    // The value of a header in the last request, "" when absent.
    std::string last_header(const std::string& name) const;

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

} // namespace tsrv
