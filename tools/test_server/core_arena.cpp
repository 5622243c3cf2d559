// The test server's arena queue and faction war pushes. The queue takes
// join, leave, ready and profile through the socket RPC "arena_queue";
// every request may come twice (the client's buttons have no busy guard),
// so each answers from the state it finds and sends that state again.
#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "tools/test_server/core_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

// Whole seconds, the fraction cut off; both `since` and `accept_by` are on this clock.
std::int64_t unix_now() {
    return static_cast<std::int64_t>(eng::Clock::unix_time());
}

} // namespace

// Looks the user's connection up through `conn_of` and wraps the data in that connection's match
// id. A user who is offline or has joined no match is skipped silently, so callers such as the
// queue broadcasts need not check first.
void Core::send_to_user(const std::string& uid, std::int64_t op, const Json& data) {
    State& s = *st;
    auto it = s.conn_of.find(uid);
    // The count guards the lookup below: for an id already gone, `conns[...]` would insert a blank
    // connection.
    if (!transport || it == s.conn_of.end() || !s.conns.count(it->second)) return;
    const Conn& c = s.conns[it->second];
    if (c.match.empty()) return;
    transport->send(it->second, match_message(c.match, op, data));
}

Json Core::arena_state_of(const std::string& uid) {
    const ArenaQueue& q = st->arena;
    auto it = q.queued.find(uid);
    if (it == q.queued.end()) return Json{{"st", ""}};
    if (!q.checking)
        return Json{{"st", "queued"}, {"since", it->second.since}, {"n", 1}, {"size", ArenaQueue::SIZE}};
    int ready = 0;
    for (const auto& [id, e] : q.queued)
        ready += e.accepted ? 1 : 0;
    // `n` is the seats to fill, which may exceed the users queued: two queued under a check for
    // four seats read n 4, ready 0.
    return Json{{"st", "ready_check"}, {"size", ArenaQueue::SIZE}, {"accept_by", q.accept_by},
                {"n", q.seats},        {"ready", ready},           {"accepted", it->second.accepted}};
}

void Core::send_arena_states() {
    for (const auto& [uid, e] : st->arena.queued)
        send_to_user(uid, 123, arena_state_of(uid));
}

Reply Core::arena_queue(const Call& c) {
    State& s = *st;
    ArenaQueue& q = s.arena;
    const Json p = eng::json_parse(c.payload);
    if (!p.is_object()) return {3, "payload is not an object"};
    const std::string a = eng::jstr(p, "a", "");
    if (a == "profile") {
        Json out{
            {"profile",
             {{"tier", "Placement"},
              {"place_left", 5},
              {"rating", 1000},
              {"w", 0},
              {"l", 0},
              {"d", 0},
              {"lock_until", 0}}},
            {"marks", 0},
            {"min_level", 20},
            {"queue", {{"st", q.queued.count(c.uid) ? (q.checking ? "ready_check" : "queued") : "none"}}}};
        // Only a literal true adds the board; a 1 or a "true" string leaves it out.
        if (eng::jget(p, "board").is_boolean() && eng::jget(p, "board").get<bool>())
            out["board"] = Json::array({{{"n", "Ava"}, {"tier", "Gold"}, {"rating", 1500}}});
        return {0, "", eng::json_dump(out)};
    }
    if (a == "join") {
        // A repeated join keeps the first `since` and any acceptance already given. A join during
        // a check adds an unaccepted entry, which holds the match back until that user accepts
        // too.
        if (!q.queued.count(c.uid)) q.queued[c.uid] = {unix_now(), false};
        send_to_user(c.uid, 123, arena_state_of(c.uid));
        return {0, "", "{}"};
    }
    if (a == "leave") {
        // `was` tells the first leave from a repeat, so the second one cannot call off a check
        // that started among the others meanwhile.
        const bool was = q.queued.erase(c.uid) > 0;
        send_to_user(c.uid, 123, Json{{"st", ""}});
        if (was && q.checking) {
            // The check cannot fill any more: the others wait again.
            q.checking = false;
            for (auto& [id, e] : q.queued)
                e.accepted = false;
            send_arena_states();
        }
        return {0, "", "{}"};
    }
    if (a == "ready") {
        auto it = q.queued.find(c.uid);
        // A second answer after the check closed changes nothing.
        if (it == q.queued.end() || !q.checking) return {0, "", "{}"};
        const Json& ok = eng::jget(p, "ok");
        if (!ok.is_boolean()) return {3, "ok must be true or false"};
        if (!ok.get<bool>()) {
            // The ids are copied out first because the reset below destroys the entries. It
            // empties the queue for everyone, so the others must join again.
            std::vector<std::string> others;
            for (const auto& [id, e] : q.queued)
                if (id != c.uid) others.push_back(id);
            q = ArenaQueue{};
            send_to_user(c.uid, 123, Json{{"st", ""}});
            for (const std::string& id : others)
                send_to_user(id, 123, Json{{"st", "cancelled"}, {"why", "A player declined the match"}});
            return {0, "", "{}"};
        }
        it->second.accepted = true;
        // A match needs both enough entries and every entry accepted. With one user queued and
        // seats 2, that user's acceptance gives 1 >= 2, false, and only the states go out.
        bool all = static_cast<int>(q.queued.size()) >= q.seats;
        for (const auto& [id, e] : q.queued)
            all = all && e.accepted;
        if (!all) {
            send_arena_states();
            return {0, "", "{}"};
        }
        const std::string match = "arena:" + std::to_string(s.next_id++);
        s.matches.insert(match);
        std::vector<std::string> players;
        for (const auto& [id, e] : q.queued)
            players.push_back(id);
        // The queue is emptied before the match is announced, so a repeated ready finds no entry
        // and cannot create a second match.
        q = ArenaQueue{};
        for (const std::string& id : players)
            send_to_user(id, 124, Json{{"match_id", match}});
        return {0, "", "{}"};
    }
    return {3, "unknown arena action"};
}

// Opens a check over those already queued and clears older acceptances; an empty queue is left
// alone. Seats are never fewer than the users queued: asking for 2 with 3 waiting gives 3.
void Core::start_ready_check(int seats, double accept_seconds) {
    ArenaQueue& q = st->arena;
    if (q.queued.empty()) return;
    q.checking = true;
    q.seats = std::max(seats, static_cast<int>(q.queued.size()));
    q.accept_by = unix_now() + static_cast<std::int64_t>(accept_seconds);
    for (auto& [id, e] : q.queued)
        e.accepted = false;
    send_arena_states();
}

void Core::push_war(const Json& state) {
    for (const auto& [id, c] : st->conns)
        if (eng::starts_with(c.match, "zone:") && transport)
            transport->send(id, match_message(c.match, 117, state));
}

} // namespace tsrv
