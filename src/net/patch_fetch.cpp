/*
 * Checks a URL, sends one GET and polls the network on the calling thread until the answer is
 * ready, abandoned or late. The body goes out through a parameter that is emptied first, so after
 * a false result it holds nothing from an earlier call.
 */
#include "net/patch_fetch.hpp"

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/net/net.hpp"

namespace tol {

bool PatchFetch::get(const std::string& url, int timeout_ms, std::size_t limit, std::string& body) {
    body.clear();
    eng::net::Url u;
    const std::string bad = eng::net::parse_url(url, u);
    if (!bad.empty() || (u.scheme != "http" && u.scheme != "https")) {
        eng::warn("Patcher: cannot fetch ", url, " (", bad.empty() ? "not http or https" : bad, ")");
        return false;
    }
    if (!u.secure() && !eng::net::is_loopback_host(u.host)) {
        eng::warn(eng::format("Patcher: refused plain http to %s", u.host.c_str()));
        return false;
    }
    eng::net::HttpRequest rq;
    rq.method = "GET";
    rq.url = url;
    rq.headers = {{"User-Agent", USER_AGENT}, {"Cache-Control", "no-cache"}};
    rq.timeout = timeout_ms / 1000.0;
    rq.max_body = limit;
    eng::Future<eng::net::HttpResponse> answer = eng::net::http_request(std::move(rq));
    // The request's own deadline ends it; the margin only covers the last poll.
    eng::net::poll_until([&] { return answer.is_ready() || answer.is_abandoned(); },
                         timeout_ms / 1000.0 + 1.0);
    // Tested again because the poll also ends on abandonment or when its time runs out, and then
    // there is no value to read.
    if (!answer.is_ready()) return false;
    const eng::net::HttpResponse& r = answer.value();
    if (r.error || r.status != 200) return false;
    body = r.body;
    return true;
}

} // namespace tol
