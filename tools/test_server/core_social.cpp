// The test server's social rules: chat lines relayed by channel (zone to the
// match, faction to the match's heroes of the sender's race, party to the
// members wherever they are, a whisper to the named hero with an echo that
// names the target to the sender), parties made by invitation and left,
// kicked or handed on by their leader, and each account's block list.
// Refusals go back to the sender as a server message.
#include <algorithm>

#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "tools/test_server/core_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

constexpr std::int64_t OP_CHAT_SEND = 17, OP_PARTY_INVITE = 18, OP_PARTY_RESPOND = 19, OP_PARTY_LEAVE = 20,
                       OP_PARTY_KICK = 21, OP_PARTY_LEAD = 22, OP_MOD = 45;
constexpr std::int64_t OP_MESSAGE = 106, OP_CHAT = 114, OP_PARTY = 115, OP_PARTY_INVITED = 116,
                       OP_MOD_R = 145;
const char* REFUSED = "#ff8a9a";

// Uses find, so asking for an unknown uid gives "?" and does not create an account.
std::string name_of(Core::State& s, const std::string& uid) {
    auto it = s.accounts.find(uid);
    return it == s.accounts.end() ? std::string("?") : it->second.shown_name();
}

// The newest connection of a user that joined a match; none while offline.
std::uint64_t live_conn(Core::State& s, const std::string& uid) {
    // 0 stands for no connection, which lets callers test the result directly. A connection that
    // has not joined a match yet counts as offline.
    auto it = s.conn_of.find(uid);
    if (it == s.conn_of.end()) return 0;
    auto c = s.conns.find(it->second);
    return c == s.conns.end() || c->second.match.empty() ? 0 : it->second;
}

// A hero's race as its look shows it, else as its account has it.
std::string race_of(Core::State& s, const Conn& c) {
    const std::string look = eng::jstr(c.look, "race");
    return look.empty() ? s.accounts[c.uid].race : look;
}

// The account whose shown name matches, in any capitals; one in play first.
std::string uid_named(Core::State& s, const std::string& name) {
    const std::string want = eng::trim(name);
    std::string found;
    for (auto& [uid, a] : s.accounts) {
        // A blank name matches nobody.
        if (a.deleted || want.empty() || !eng::iequals(a.shown_name(), want)) continue;
        if (live_conn(s, uid)) return uid;
        // The first match not in play is kept as a fallback, so an offline hero can still be
        // found, for instance to be blocked.
        if (found.empty()) found = uid;
    }
    return found;
}

// "zone:<map>:<channel>" gives the map; other matches have none.
std::string map_of(const std::string& match) {
    if (!eng::starts_with(match, "zone:")) return "";
    const std::string rest = match.substr(5);
    // "zone:meadow:2" leaves "meadow:2", cut at its last colon to "meadow". Without a channel
    // nothing is cut, so "zone:meadow" gives "meadow" too.
    return rest.substr(0, rest.rfind(':'));
}

// Made anew for each call and works directly on the core's state. `parties` holds the records and
// `party_of` maps each member to a party id; the two must change together. Built without a
// connection, `me` is null, and only `party_of`, `send_party` and `leave` may be used, as the
// other public methods read `me`.
class Social {
  public:
    Social(Core& core, std::uint64_t conn) : core(core), s(*core.st), conn(conn), me(&s.conns[conn]) {}
    // Without a connection of its own: only party records go out.
    explicit Social(Core& core) : core(core), s(*core.st) {}

    // Builds the line once and sends it by channel. The sender is among the receivers for zone,
    // faction and party, and so sees the line as well. Empty text or an unknown channel is dropped
    // without an answer.
    void chat(const Json& d) {
        const std::string ch = eng::jstr(d, "c"), text = eng::jstr(d, "t");
        if (text.empty()) return;
        Json line{{"c", ch}, {"n", name_of(s, me->uid)}, {"u", me->uid}, {"r", race_of(s, *me)}, {"t", text}};
        if (ch == "z" || ch == "f") {
            const std::string race = race_of(s, *me);
            for (auto& [id, c] : s.conns)
                if (c.match == me->match && (ch == "z" || race_of(s, c) == race)) send(id, OP_CHAT, line);
        } else if (ch == "p") {
            const Party* p = party_of(me->uid);
            if (!p) return refuse("You are not in a party");
            for (const std::string& u : p->members)
                if (std::uint64_t c = live_conn(s, u)) send(c, OP_CHAT, line);
        } else if (ch == "w") {
            const std::string to = uid_named(s, eng::jstr(d, "to"));
            const std::uint64_t target = to.empty() ? 0 : live_conn(s, to);
            if (!target) return refuse(eng::trim(eng::jstr(d, "to")) + " is not online");
            send(target, OP_CHAT, line);
            // Added only after the target's copy has gone out, so `to` marks the sender's echo.
            line["to"] = name_of(s, to);
            send(conn, OP_CHAT, line);
        }
    }

    // A uid in `to` wins over a name. The party itself is not made here; only the invitation is
    // stored.
    void invite(const Json& d) {
        const std::string by_uid = eng::jstr(d, "to");
        const std::string to = by_uid.empty() ? uid_named(s, eng::jstr(d, "name")) : by_uid;
        const std::string shown = by_uid.empty() ? eng::trim(eng::jstr(d, "name")) : name_of(s, by_uid);
        if (to == me->uid) return refuse("You cannot invite yourself");
        if (to.empty() || !live_conn(s, to)) return refuse(shown + " is not online");
        if (party_of(to)) return refuse(name_of(s, to) + " is already in a party");
        // One invitation per hero: a newer one replaces the older, even from someone else.
        s.social.invites[to] = me->uid;
        send(live_conn(s, to), OP_PARTY_INVITED, Json{{"from", me->uid}, {"n", name_of(s, me->uid)}});
    }

    void respond(const Json& d) {
        auto it = s.social.invites.find(me->uid);
        if (it == s.social.invites.end()) return;
        const std::string from = it->second;
        // Used up before the checks below, so a repeated answer finds nothing, and an acceptance
        // that is refused needs a new invitation.
        s.social.invites.erase(it);
        if (!eng::jbool(d, "ok")) {
            if (std::uint64_t c = live_conn(s, from))
                send(c, OP_MESSAGE, Json{{"t", name_of(s, me->uid) + " declined the invitation"}});
            return;
        }
        // The invited hero may have entered a party since: A invites B, B invites C and C accepts,
        // and now B cannot accept A.
        if (party_of(me->uid)) return refuse("You are already in a party");
        // Looked up at the time of the answer, so the hero joins whatever party the inviter is in
        // by now. If there is none, one is made with the inviter as leader and first member.
        Party* p = party_of(from);
        if (!p) {
            const std::string id = "party" + std::to_string(s.social.next_party++);
            p = &s.social.parties[id];
            *p = Party{id, from, {from}};
            s.social.party_of[from] = id;
        }
        p->members.push_back(me->uid);
        s.social.party_of[me->uid] = p->id;
        send_party(*p);
    }

    // Also carries out a kick. The uid is taken off the list first, so the record sent at the end
    // goes only to those who remain.
    void leave(const std::string& uid) {
        Party* p = party_of(uid);
        if (!p) return;
        std::erase(p->members, uid);
        send_no_party(uid);
        // When one of two leaves, the one left over is told of having no party as well, and the
        // record is erased.
        if (p->members.size() < 2) { // a party of one is none
            for (const std::string& u : p->members)
                send_no_party(u);
            s.social.parties.erase(p->id);
            return;
        }
        // Members are added at the back, so the lead passes to the one who has been in longest.
        if (p->leader == uid) p->leader = p->members.front();
        send_party(*p);
    }

    void kick(const Json& d) {
        const std::string u = eng::jstr(d, "u");
        Party* p = party_of(me->uid);
        if (!p || p->leader != me->uid) return refuse("Only the party leader can do that");
        // Leaders cannot kick themselves; they go through `leave`, which hands on the lead.
        if (u == me->uid || std::find(p->members.begin(), p->members.end(), u) == p->members.end())
            return refuse("That hero is not in your party");
        leave(u);
    }

    void lead(const Json& d) {
        const std::string u = eng::jstr(d, "u");
        Party* p = party_of(me->uid);
        if (!p || p->leader != me->uid) return refuse("Only the party leader can do that");
        if (std::find(p->members.begin(), p->members.end(), u) == p->members.end())
            return refuse("That hero is not in your party");
        p->leader = u;
        send_party(*p);
    }

    // False for a report, which is not a block list's business.
    bool moderate(const Json& d) {
        // The lookup gives a user without a list an empty one. In the returns below, the comma
        // sends the answer and then yields true.
        std::vector<std::string>& list = s.social.blocks[me->uid];
        if (eng::jbool(d, "list")) return send_blocks(list, "", true), true;
        if (eng::jget(d, "block").is_object()) {
            const Json& b = d["block"];
            std::string u = eng::jstr(b, "u");
            if (u.empty()) u = uid_named(s, eng::jstr(b, "name"));
            if (u.empty() || !s.accounts.count(u))
                return send_blocks(list, "No hero named " + eng::trim(eng::jstr(b, "name")), false), true;
            if (u == me->uid) return send_blocks(list, "You cannot block yourself", false), true;
            // Blocking a hero twice keeps one entry but still answers with success.
            if (std::find(list.begin(), list.end(), u) == list.end()) list.push_back(u);
            return send_blocks(list, "Blocked " + name_of(s, u), true), true;
        }
        if (eng::jget(d, "unblock").is_string()) {
            const std::string u = d["unblock"].get<std::string>();
            if (std::erase(list, u) == 0)
                return send_blocks(list, "That hero is not on your block list", false), true;
            return send_blocks(list, "Unblocked " + name_of(s, u), true), true;
        }
        return false;
    }

    // Sends the whole record to each member in play. Those offline stay listed, with `on` false
    // and an empty map.
    void send_party(const Party& p) {
        Json members = Json::array();
        for (const std::string& u : p.members) {
            const std::uint64_t c = live_conn(s, u);
            members.push_back(Json{
                {"u", u}, {"n", name_of(s, u)}, {"m", c ? map_of(s.conns[c].match) : ""}, {"on", c != 0}});
        }
        const Json record{{"id", p.id}, {"leader", p.leader}, {"members", members}};
        for (const std::string& u : p.members)
            if (std::uint64_t c = live_conn(s, u)) send(c, OP_PARTY, record);
    }

    // The pointer leads into `parties` and is good until that party is erased; null means no
    // party.
    Party* party_of(const std::string& uid) {
        auto it = s.social.party_of.find(uid);
        if (it == s.social.party_of.end()) return nullptr;
        auto p = s.social.parties.find(it->second);
        return p == s.social.parties.end() ? nullptr : &p->second;
    }

  private:
    // Clears the uid's index entry and sends an empty record. The member list and the party itself
    // are the caller's to change.
    void send_no_party(const std::string& uid) {
        s.social.party_of.erase(uid);
        if (std::uint64_t c = live_conn(s, uid))
            send(c, OP_PARTY, Json{{"id", ""}, {"leader", ""}, {"members", Json::array()}});
    }
    // `to` has to be an existing connection, since `conns[to]` would otherwise insert one.
    void send(std::uint64_t to, std::int64_t op, const Json& data) {
        if (core.transport) core.transport->send(to, match_message(s.conns[to].match, op, data));
    }
    void refuse(const std::string& text) { send(conn, OP_MESSAGE, Json{{"t", text}, {"c", REFUSED}}); }
    // Refusals carry the full list as well, with `ok` false. A plain list request has no text, so
    // the field is left out.
    void send_blocks(const std::vector<std::string>& list, const std::string& text, bool ok) {
        Json blocks = Json::array();
        for (const std::string& u : list)
            blocks.push_back(Json{{"u", u}, {"n", name_of(s, u)}});
        Json out{{"blocks", blocks}, {"ok", ok}};
        if (!text.empty()) out["text"] = text;
        send(conn, OP_MOD_R, out);
    }

    Core& core;
    Core::State& s;
    std::uint64_t conn = 0;
    Conn* me = nullptr;
};

} // namespace

bool Core::social_op(std::uint64_t conn, std::int64_t op, const Json& d) {
    Social social(*this, conn);
    switch (op) {
    case OP_CHAT_SEND:
        social.chat(d);
        return true;
    case OP_PARTY_INVITE:
        social.invite(d);
        return true;
    case OP_PARTY_RESPOND:
        social.respond(d);
        return true;
    case OP_PARTY_LEAVE:
        social.leave(st->conns[conn].uid);
        return true;
    case OP_PARTY_KICK:
        social.kick(d);
        return true;
    case OP_PARTY_LEAD:
        social.lead(d);
        return true;
    case OP_MOD:
        // False here passes a report on to the caller as an op not handled.
        return social.moderate(d);
    default:
        return false;
    }
}

// Leaving play does not leave the party; the others just get a fresh record. For it to show the
// hero as offline, the connection must already be gone or out of its match.
void Core::social_left(const std::string& uid) {
    Social social(*this);
    if (const Party* p = social.party_of(uid)) social.send_party(*p);
}

// Needs the connection's match to be set already, as the record reads `on` and the map from it.
// The one who joined gets the record too.
void Core::social_joined(std::uint64_t conn) {
    Social social(*this, conn);
    if (const Party* p = social.party_of(st->conns[conn].uid)) social.send_party(*p);
}

} // namespace tsrv
