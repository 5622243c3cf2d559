/*
 * Splits an http, https, ws or wss address into its parts and tells whether a host means this
 * machine. The address is cut from the left: scheme, then authority up to the first slash,
 * question mark or hash, then host and port. Neither function resolves names or keeps state, so
 * the loopback answer rests on spelling alone.
 */
#include <charconv>

#include "engine/core/text.hpp"
#include "engine/net/net.hpp"

namespace eng::net {

// Clears out first, so nothing of an earlier address survives; after an error it may still hold
// the parts read so far. With localhost:8080/a?b#c after the scheme, the port is 8080 and the
// target /a?b.
std::string parse_url(std::string_view text, Url& out) {
    out = Url{};
    auto sep = text.find("://");
    if (sep == std::string_view::npos) return "no scheme";
    out.scheme = to_lower(text.substr(0, sep));
    std::uint16_t def_port = 0;
    if (out.scheme == "http" || out.scheme == "ws") def_port = 80;
    else if (out.scheme == "https" || out.scheme == "wss") def_port = 443;
    else return "unknown scheme";
    std::string_view rest = text.substr(sep + 3);
    auto slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view tail = rest.substr(slash);
        auto hash = tail.find('#');
        if (hash != std::string_view::npos) tail = tail.substr(0, hash);
        // The fragment is a client-side matter and is cut off by now. A bare query gets a leading
        // slash: ?q=1 becomes /?q=1.
        out.target = tail.empty() || tail[0] != '/' ? "/" + std::string(tail) : std::string(tail);
    }
    if (authority.find('@') != std::string_view::npos) return "credentials in URLs are not allowed";
    std::string_view port_text;
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return "bad IPv6 address";
        out.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return "bad authority";
            port_text = after.substr(1);
        }
    } else {
        auto colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            out.host = std::string(authority.substr(0, colon));
            port_text = authority.substr(colon + 1);
        } else {
            out.host = std::string(authority);
        }
    }
    if (out.host.empty()) return "no host";
    for (char c : out.host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\') return "bad host";
    out.port = def_port;
    // A colon with nothing after it keeps the default port of the scheme.
    if (!port_text.empty()) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), v);
        // The number must use up the whole text, so 80x fails just as 0 and 65536 do.
        if (ec != std::errc() || p != port_text.data() + port_text.size() || v == 0 || v > 65535)
            return "bad port";
        out.port = static_cast<std::uint16_t>(v);
    }
    return "";
}

bool is_loopback_host(std::string_view host) {
    std::string h = to_lower(host);
    if (h == "localhost" || h == "::1" || h == "0:0:0:0:0:0:0:1") return true;
    // 127.0.0.0/8, written as a dotted quad.
    if (!starts_with(h, "127.")) return false;
    int parts = 0;
    std::size_t i = 0;
    while (i <= h.size()) {
        std::size_t j = h.find('.', i);
        if (j == std::string::npos) j = h.size();
        std::string_view part(h.data() + i, j - i);
        // An empty part fails here, which refuses 127..0.1 and a trailing dot.
        if (part.empty() || part.size() > 3) return false;
        unsigned v = 0;
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (ec != std::errc() || p != part.data() + part.size() || v > 255) return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

} // namespace eng::net
