// UrlOpener: scheme check, then the platform's browser launch.
#include "engine/ui/url_opener.hpp"

#include "engine/core/log.hpp"
#include "engine/os/os.hpp"

namespace eng {

namespace {
// Passes an address on only when OS::is_web_url accepts it, then calls the replacement opener if
// one is set, or OS::open_url; the replacement sits in a function static, created on first use.
std::function<std::string(const std::string&)>& handler() {
    static std::function<std::string(const std::string&)> h;
    return h;
}
} // namespace

void UrlOpener::set_handler(std::function<std::string(const std::string&)> fn) { handler() = std::move(fn); }

std::string UrlOpener::open(const std::string& url) {
    if (!OS::is_web_url(url)) {
        warn("[ui] refused to open a link that is not an http(s) address");
        return "only http and https addresses are opened";
    }
    // An empty std::function tests false, so setting a null handler brings the browser launch
    // back.
    if (handler()) return handler()(url);
    return OS::open_url(url);
}

} // namespace eng
