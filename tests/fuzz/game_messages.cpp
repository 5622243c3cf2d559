// Fuzz harness: what the game server sends the client. Each input is read as
// a socket frame (GameSocket::receive: every frame is delivered once or
// dropped and counted), as the body of an HTTP error answer, and as a session
// token, raw and as the claims part of one; its JSON goes through every
// reader of the server's records, whose clamps must hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "net/game_client.hpp"
#include "net/game_session.hpp"
#include "net/game_socket.hpp"
#include "net/server_records.hpp"

namespace {

// Aborting makes the fuzzer record the input as a crash, so a broken rule is reported the same way
// as a memory error.
void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The socket is built from the client, so the client has to stay declared first: members are
// initialised in that order and destroyed in reverse. The handlers capture this, so a Receiver
// must stay where it was constructed.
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

void check_look(const tol::LookRecord& l) {
    if (l.wt < 1 || l.wt > 5 || l.fg < 0 || l.fg > 12) fail("a look's weapon outside its clamps");
    for (auto& [slot, piece] : l.gear.items()) {
        // The fallbacks 0 and -1 lie outside the accepted ranges, so a piece that reaches the look
        // without a tier or an fg fails here instead of passing unnoticed.
        const std::int64_t tier = eng::jint(piece, "tier", 0), fg = eng::jint(piece, "fg", -1);
        if (tier < 1 || tier > 5 || fg < 0 || fg > 12) fail("a gear piece outside its clamps");
    }
    if (l.race != "terran" && l.race != "zyra" && l.race != "solari") fail("an unknown race kept");
}

void read_records(const eng::Json& d) {
    using R = tol::ServerRecords;
    const tol::Snapshot s = R::snapshot(d);
    for (auto& [sid, e] : s.p) {
        const tol::PlayerView v = R::player_view(e);
        // Written as a negated >= so that NaN fails too; mhp < 1.0 would be false for NaN and let
        // it through.
        if (!(v.mhp >= 1.0)) fail("a hero's maximum below 1");
        check_look(v.look);
    }
    for (auto& [id, e] : s.e)
        if (!(R::enemy_view(e).mhp >= 1.0)) fail("a monster's maximum below 1");
    for (auto& [id, e] : s.l)
        R::loot_view(e);
    // The whole document is also read as a bare look and below as a hero, so an input can reach
    // those clamps without being shaped as a snapshot.
    check_look(R::look(d));
    const tol::HeroRecord h = R::hero(d);
    if (h.asv < 0 || h.asv > 2) fail("an auto-salvage mode outside 0..2");
    // The rest only have to read anything at all.
    (void)R::hit(d);
    (void)R::enemy_died(d);
    (void)R::player_hit(d);
    (void)R::message(d);
    (void)R::correction(d);
    (void)R::swing(d);
    (void)R::skill_fx(d);
    (void)R::enemy_shot(d);
    (void)R::pet_fx(d);
    (void)R::kick_text(d);
    (void)R::arena_go(d);
    (void)R::trade(d);
    (void)R::quest(d);
    (void)R::level(d);
    (void)R::party(d);
    (void)R::party_invite(d);
    (void)R::mod_answer(d);
    (void)R::pet_roster(d);
    (void)R::potion(d);
    (void)R::arena_queue(d);
    (void)R::arena_round(d);
    (void)R::arena_result(d);
    (void)R::daily(d);
    (void)R::pvp_event_info(d);
    (void)R::pvp_event_score(d);
    (void)R::pvp_event_go(d);
    (void)R::rival_kill(d);
    (void)R::rival_taunt(d);
    (void)R::rival_track(d);
    (void)R::rival_list(d);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the later ones, so both counters run on from input to
    // input and only their growth means anything.
    static Receiver rx;
    std::string text(reinterpret_cast<const char*>(data), size);

    int before = rx.socket.dropped_frames() + rx.delivered;
    rx.socket.receive(text);
    // With 3 dropped and 4 delivered before, the sum must go from 7 to exactly 8: 7 again means
    // the frame vanished, 9 that it was counted twice.
    if (rx.socket.dropped_frames() + rx.delivered != before + 1)
        fail("a frame neither delivered once nor dropped");

    for (int status : {200, 400, 401, 404, 500}) {
        tol::GameError e = tol::error_from_http(status, "Reason", text);
        // The two sides must differ: 200 gives true and needs is_error() false, while 404 gives
        // false and needs it true.
        if ((status < 300) == e.is_error()) fail("an error answer read as success, or the other way");
    }

    read_records(eng::json_parse(text));

    check_session(tol::GameSession::restore(text, text));
    // Encoding the input puts arbitrary bytes behind a well-formed middle part, which raw input
    // would seldom get past the base64 step to reach.
    std::string token = "h." + eng::base64url_encode(text) + ".s";
    check_session(tol::GameSession::restore(token, token));
    return 0;
}
