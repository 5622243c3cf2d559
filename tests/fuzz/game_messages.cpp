// Fuzz harness: what the game server sends the client. Each input is read as
// a socket frame (GameSocket::receive: every frame is delivered once or
// dropped and counted), as the body of an HTTP error answer, and as a session
// token, raw and as the claims part of one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "net/game_client.hpp"
#include "net/game_session.hpp"
#include "net/game_socket.hpp"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Receiver {
    tol::GameClient client{tol::ClientConfig{}};
    tol::GameSocket socket{client};
    int delivered = 0;
    Receiver() {
        socket.match_data.connect([this](std::int64_t, const std::string&) { ++delivered; });
        socket.stream_data.connect([this](const std::string&) { ++delivered; });
    }
};

void check_session(const tol::GameSession& s) {
    if (s.is_valid() && s.user_id().empty()) fail("a valid session without a user id");
    s.is_expired();
    s.will_expire_within(60);
    s.is_refresh_expired();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Receiver rx;
    std::string text(reinterpret_cast<const char*>(data), size);

    int before = rx.socket.dropped_frames() + rx.delivered;
    rx.socket.receive(text);
    if (rx.socket.dropped_frames() + rx.delivered != before + 1)
        fail("a frame neither delivered once nor dropped");

    for (int status : {200, 400, 401, 404, 500}) {
        tol::GameError e = tol::error_from_http(status, "Reason", text);
        if ((status < 300) == e.is_error()) fail("an error answer read as success, or the other way");
    }

    check_session(tol::GameSession::restore(text, text));
    std::string token = "h." + eng::base64url_encode(text) + ".s";
    check_session(tol::GameSession::restore(token, token));
    return 0;
}
