// ServerRecords: one reader per server record.
#include "net/server_records.hpp"

#include <algorithm>
#include <cmath>

namespace tol {

using eng::jbool;
using eng::jget;
using eng::jhas;
using eng::jint;
using eng::jnum;
using eng::Json;
using eng::jstr;

namespace {

// One shared static object, so that ServerRecords::object() can return a reference that is still
// valid after the call.
const Json& empty_object() {
    static const Json o = Json::object();
    return o;
}

const Json& empty_list() {
    static const Json l = Json::array();
    return l;
}

// Numbers out of range go to the nearest bound instead of falling back to def: with bounds 1 to 5,
// a tier of 9 becomes 5 and -2 becomes 1.
std::int64_t clamp_int(const Json& d, const char* key, std::int64_t def, std::int64_t lo, std::int64_t hi) {
    return std::clamp(jint(d, key, def), lo, hi);
}

// Entries that aren't texts are dropped, not replaced by "", so later entries move up and
// positions may differ from the sent list.
std::vector<std::string> texts(const Json& l) {
    std::vector<std::string> out;
    for (const Json& v : l)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// Gives two numbers whatever the length of the list: [2] becomes {2, 0}, and [3, 1, 7] becomes {3,
// 1}.
std::array<std::int64_t, 2> pair_of(const Json& l) {
    std::array<std::int64_t, 2> out{0, 0};
    for (std::size_t i = 0; i < 2 && i < l.size(); ++i)
        out[i] = eng::as_int(l[i], 0);
    return out;
}

// Same length rule as pair_of(): a short list is filled up with false, so a missing flag never
// counts as set.
std::array<bool, 2> flags_of(const Json& l) {
    std::array<bool, 2> out{false, false};
    for (std::size_t i = 0; i < 2 && i < l.size(); ++i)
        out[i] = eng::as_bool(l[i], false);
    return out;
}

// An entry that isn't an object is kept under its key as an empty object, so the id itself isn't
// lost from the snapshot.
std::map<std::string, Json> entries(const Json& o) {
    std::map<std::string, Json> out;
    for (auto& [k, v] : o.items())
        out[k] = v.is_object() ? v : Json::object();
    return out;
}

// Unlike texts(), this also takes numbers: ["a", 12, null] gives "a" and "12". Values that yield
// no id are dropped, so the result holds no empty ids.
std::vector<std::string> ids(const Json& l) {
    std::vector<std::string> out;
    for (const Json& v : l) {
        std::string s = ServerRecords::id_of(v);
        if (!s.empty()) out.push_back(std::move(s));
    }
    return out;
}

// Keeps "not given" apart from a real 0. A number written as a text, such as "5", counts as not
// given.
std::optional<double> opt_num(const Json& d, const char* key) {
    const Json& v = jget(d, key);
    if (v.is_number()) return v.get<double>();
    return std::nullopt;
}

// Like opt_num(), but read through as_int() to give a whole number.
std::optional<std::int64_t> opt_int(const Json& d, const char* key) {
    const Json& v = jget(d, key);
    if (v.is_number()) return eng::as_int(v, 0);
    return std::nullopt;
}

bool is_armour_slot(const std::string& s) {
    return s == "back" || s == "legs" || s == "boots" || s == "chest" || s == "gloves" || s == "helmet";
}

bool is_accessory_slot(const std::string& s) {
    return s == "ring" || s == "necklace" || s == "implant";
}

// A value that counts as true: anything but false, null, 0, "" and empty lists or objects.
bool truthy(const Json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.empty();
}

} // namespace

// ---- reading rules ----

std::string ServerRecords::id_of(const Json& v) {
    // Texts pass unchanged, even empty ones. Booleans, null, lists and objects fall through to the
    // empty id at the end.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A float is an id just when it is whole: 42.0 gives "42", 4.5 gives "". The bound lies
        // below 2^53, up to which a double holds every whole number exactly, and it keeps the cast
        // within 64 bits. NaN and infinity fail the first test.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return std::to_string(static_cast<std::int64_t>(d));
    }
    return "";
}

std::string ServerRecords::id(const Json& d, const char* key) {
    return id_of(jget(d, key));
}

// Returns a reference, not a copy, so the caller must keep d alive while using the result. Readers
// can look up keys or loop over it without a check of their own.
const Json& ServerRecords::object(const Json& d, const char* key) {
    const Json& v = jget(d, key);
    return v.is_object() ? v : empty_object();
}

const Json& ServerRecords::list(const Json& d, const char* key) {
    const Json& v = jget(d, key);
    return v.is_array() ? v : empty_list();
}

// ---- snapshot ----

Snapshot ServerRecords::snapshot(const Json& d) {
    Snapshot s;
    // Anything but 1 makes this a partial snapshot.
    s.full = jint(d, "full") == 1;
    s.p = entries(object(d, "p"));
    s.e = entries(object(d, "e"));
    s.l = entries(object(d, "l"));
    s.gp = ids(list(d, "gp"));
    s.ge = ids(list(d, "ge"));
    s.gl = ids(list(d, "gl"));
    return s;
}

LookRecord ServerRecords::look(const Json& d) {
    LookRecord r;
    const std::string race = jstr(d, "race");
    // An unknown race turns into "terran", so users of the record meet just three values. hero()
    // doesn't make this check.
    r.race = (race == "zyra" || race == "solari") ? race : "terran";
    r.cls = jstr(d, "cls");
    r.helm = jbool(d, "helm", true);
    for (auto& [slot, piece] : object(d, "gear").items()) {
        // A slot holding something other than an object is left out altogether, not filled with a
        // default piece.
        if (!piece.is_object()) continue;
        Json out = Json::object();
        if (is_armour_slot(slot)) {
            const std::string set = jstr(piece, "set");
            // An unknown set falls back to "recruit". The piece is built anew from checked keys,
            // so extra keys in the message don't get through.
            out["set"] = (set == "vanguard" || set == "nova") ? set : "recruit";
            out["tier"] = clamp_int(piece, "tier", 1, 1, 5);
            out["fg"] = clamp_int(piece, "fg", 0, 0, 12);
            // Copied just when it is a text; otherwise the key stays absent from the piece instead
            // of holding an empty value. The same goes for "o" below.
            if (jget(piece, "w").is_string()) out["w"] = piece["w"];
        } else if (is_accessory_slot(slot)) {
            out["set"] = "acc";
            out["tier"] = clamp_int(piece, "tier", 1, 1, 5);
            // Accessories carry a fixed 0 here, whatever the message says.
            out["fg"] = 0;
        } else {
            continue;
        }
        if (jget(piece, "o").is_string()) out["o"] = piece["o"];
        r.gear[slot] = std::move(out);
    }
    // The clamp runs before the narrowing to int, so a huge number ends at 5 instead of wrapping.
    r.wt = static_cast<int>(clamp_int(d, "wt", 1, 1, 5));
    r.fg = static_cast<int>(clamp_int(d, "fg", 0, 0, 12));
    // Presence decides, not the value: "nk" with 0 still means no weapon.
    r.no_weapon = jhas(d, "nk");
    r.pt = jstr(d, "pt");
    r.mt = jstr(d, "mt");
    return r;
}

PlayerView ServerRecords::player_view(const Json& d) {
    PlayerView v;
    v.u = id(d, "u");
    v.x = jnum(d, "x");
    v.y = jnum(d, "y");
    // Read before hp, which defaults to it: a record with mhp 850 and no hp gives 850 of 850. The
    // floor of 1 keeps a division by mhp from dividing by zero. hp itself isn't clamped.
    v.mhp = std::max(1.0, jnum(d, "mhp", 600.0));
    v.hp = jnum(d, "hp", v.mhp);
    const Json& f = jget(d, "f");
    if (f.is_number()) {
        const double fv = f.get<double>();
        // Values from -0.1 to 0.1 give 0: 0.05 is 0, while -0.8 is -1. If "f" is missing or not a
        // number, the default of 1 stays.
        v.f = fv > 0.1 ? 1 : fv < -0.1 ? -1 : 0;
    }
    v.moving = jint(d, "m") == 1;
    v.n = jstr(d, "n");
    v.pv = jint(d, "pv") == 1;
    v.tm = jstr(d, "tm");
    // look() below runs even without a "look" and then returns the defaults, so has_look must be
    // tested before v.look is applied.
    v.has_look = jhas(d, "look");
    v.look = look(object(d, "look"));
    return v;
}

EnemyView ServerRecords::enemy_view(const Json& d) {
    EnemyView v;
    v.x = jnum(d, "x");
    v.y = jnum(d, "y");
    // Same order and floor as in player_view(), with 90 as the default.
    v.mhp = std::max(1.0, jnum(d, "mhp", 90.0));
    v.hp = jnum(d, "hp", v.mhp);
    // Any kind other than "gloop" is read as "skitter", so an unknown kind still yields a usable
    // one.
    v.k = jstr(d, "k") == "gloop" ? "gloop" : "skitter";
    v.m = jstr(d, "m");
    return v;
}

LootView ServerRecords::loot_view(const Json& d) {
    LootView v;
    v.x = jnum(d, "x");
    v.y = jnum(d, "y");
    v.k = jstr(d, "k") == "chip" ? "chip" : "coin";
    return v;
}

// ---- combat and effects ----

HitEvent ServerRecords::hit(const Json& d) {
    // The values follow the field order of HitEvent, not the order of the keys. The other brace
    // returns in this file work the same way, so a struct and its reader must be reordered
    // together.
    return {id(d, "e"), id(d, "by"), jbool(d, "c"), jint(d, "d"), jint(d, "pt") == 1};
}

EnemyDied ServerRecords::enemy_died(const Json& d) {
    return {id(d, "e"), id(d, "by")};
}

PlayerHit ServerRecords::player_hit(const Json& d) {
    // "r" and "k" count by being present, whatever their value.
    return {id(d, "u"), jint(d, "d"), id(d, "e"), jhas(d, "r"), jhas(d, "k")};
}

ServerMessage ServerRecords::message(const Json& d) {
    ServerMessage m;
    m.t = jstr(d, "t");
    const std::string c = jstr(d, "c", "#ffffff");
    // White serves twice: as the text for a missing colour and as the fallback handed to
    // from_hex().
    m.c = eng::Color::from_hex(c, eng::Color(1, 1, 1, 1));
    m.big = jbool(d, "b");
    return m;
}

Correction ServerRecords::correction(const Json& d) {
    return {jnum(d, "x"), jnum(d, "y")};
}

SwingEvent ServerRecords::swing(const Json& d) {
    return {id(d, "u"), jnum(d, "a"), jint(d, "c")};
}

SkillFxEvent ServerRecords::skill_fx(const Json& d) {
    SkillFxEvent s;
    s.u = id(d, "u");
    s.x = jnum(d, "x");
    s.y = jnum(d, "y");
    // The defaults from here on repeat those in SkillFxEvent, so a change to one needs the same
    // change in the other.
    s.c = jstr(d, "c", "blade");
    s.s = jstr(d, "s", "circle");
    s.r = jnum(d, "r", 56.0);
    s.a = jnum(d, "a");
    s.k = jstr(d, "k");
    s.dot = jnum(d, "dot", 0.4);
    s.w = jnum(d, "w", 12.0);
    s.dur = jnum(d, "dur", 3.0);
    return s;
}

EnemyShot ServerRecords::enemy_shot(const Json& d) {
    return {id(d, "e"), id(d, "u"), jnum(d, "t", 0.4)};
}

PetFxEvent ServerRecords::pet_fx(const Json& d) {
    return {id(d, "u"), jstr(d, "k"), jnum(d, "x"), jnum(d, "y"), id(d, "e"), id(d, "h"), jnum(d, "a")};
}

std::string ServerRecords::kick_text(const Json& d) {
    return jstr(d, "t", KICK_TEXT);
}

std::string ServerRecords::arena_go(const Json& d) {
    return id(d, "match_id");
}

// ---- the own hero ----

HeroRecord ServerRecords::hero(const Json& d) {
    HeroRecord h;
    h.credits = jint(d, "credits");
    h.lvl = jint(d, "lvl");
    h.xp = jint(d, "xp");
    h.xpn = jint(d, "xpn");
    h.race = jstr(d, "race", "terran");
    h.helm = jbool(d, "helm", true);
    for (auto& [slot, item] : object(d, "gear").items())
        if (item.is_object()) h.gear[slot] = item;
    // Without a weapon object this is the empty one, and the lines below yield tier 1, forge 0 and
    // no option.
    const Json& w = object(d, "weapon");
    h.weapon.tier = jint(w, "tier", 1);
    h.weapon.forge = jint(w, "forge", 0);
    h.weapon.o = jstr(w, "o");
    h.kit = jbool(d, "kit", true);
    h.cls = jstr(d, "cls");
    for (auto& [skill, rank] : object(d, "sk").items()) {
        // A numeric rank is stored as it is, even 0. Any other value that counts as true means
        // rank 1, and the rest are left out: {"a": 3, "b": true, "c": false} gives a = 3 and b =
        // 1.
        if (rank.is_number())
            h.sk[skill] = eng::as_int(rank, 0);
        else if (truthy(rank))
            h.sk[skill] = 1;
    }
    for (const Json& it : list(d, "bag"))
        if (it.is_object()) h.bag.push_back(it);
    h.asv = clamp_int(d, "asv", 0, 0, 2);
    return h;
}

TradeRecord ServerRecords::trade(const Json& d) {
    TradeRecord t;
    t.phase = jstr(d, "phase");
    t.with = id(d, "with");
    t.with_name = jstr(d, "with_name");
    const Json& mine = object(d, "mine");
    t.mine.credits = jint(mine, "credits");
    for (const Json& it : list(mine, "items")) {
        // An own item may come as a record with an "id" or as the bare id; both end up as a text.
        // The other side's items must be objects and are kept whole.
        std::string s = it.is_object() ? id(it, "id") : id_of(it);
        if (!s.empty()) t.mine.item_ids.push_back(std::move(s));
    }
    const Json& theirs = object(d, "theirs");
    t.theirs.credits = jint(theirs, "credits");
    for (const Json& it : list(theirs, "items"))
        if (it.is_object()) t.theirs.items.push_back(it);
    t.locked = flags_of(list(d, "locked"));
    t.confirmed = flags_of(list(d, "confirmed"));
    return t;
}

QuestRecord ServerRecords::quest(const Json& d) {
    QuestRecord q;
    q.id = id(d, "id");
    q.name = jstr(d, "name");
    q.type = jstr(d, "type");
    q.target = id(d, "target");
    q.obj = jstr(d, "obj");
    // step, total, need and lvl start at 1 when missing, but a 0 that was sent is kept, so don't
    // divide by them unchecked.
    q.step = jint(d, "step", 1);
    q.total = jint(d, "total", 1);
    q.n = jint(d, "n");
    q.need = jint(d, "need", 1);
    q.lvl = jint(d, "lvl", 1);
    q.done = jbool(d, "done");
    // Optional, so a quest without a place isn't mistaken for one at 0, 0.
    q.x = opt_num(d, "x");
    q.y = opt_num(d, "y");
    q.tip = jstr(d, "tip");
    for (const Json& p : list(d, "pts"))
        if (p.is_object()) q.pts.push_back({jint(p, "k"), jnum(p, "x"), jnum(p, "y")});
    return q;
}

LevelUpdate ServerRecords::level(const Json& d) {
    // xp, xpn and g stay empty when not given, so a caller can keep its current numbers instead of
    // setting them to 0.
    return {id(d, "u"), jint(d, "l"), opt_int(d, "xp"), opt_int(d, "xpn"), opt_int(d, "g")};
}

// ---- social ----

PartyRecord ServerRecords::party(const Json& d) {
    PartyRecord p;
    p.id = id(d, "id");
    p.leader = id(d, "leader");
    for (const Json& m : list(d, "members"))
        if (m.is_object()) p.members.push_back({id(m, "u"), jstr(m, "n"), jstr(m, "m"), jbool(m, "on")});
    return p;
}

PartyInvite ServerRecords::party_invite(const Json& d) {
    return {id(d, "from"), jstr(d, "n", "someone")};
}

ModAnswer ServerRecords::mod_answer(const Json& d) {
    ModAnswer a;
    for (const Json& b : list(d, "blocks"))
        if (b.is_object()) a.blocks.push_back({id(b, "u"), jstr(b, "n", "?")});
    // Stays unset unless a text was sent, which keeps "no text" apart from an empty one.
    if (jget(d, "text").is_string()) a.text = d["text"].get<std::string>();
    // A missing "ok" means success here and in potion(); pvp_event_go() and rival_track() don't
    // pass that default.
    a.ok = jbool(d, "ok", true);
    return a;
}

// ---- pets ----

PetEntry ServerRecords::pet_entry(const Json& d) {
    PetEntry p;
    p.id = id(d, "id");
    p.sp = jstr(d, "sp");
    p.name = jstr(d, "name");
    p.star = jint(d, "star", 1);
    p.lvl = jint(d, "lvl");
    p.xp = jint(d, "xp");
    p.xpn = jint(d, "xpn");
    p.skin = jstr(d, "skin", "default");
    p.src = jstr(d, "src");
    p.shine = jint(d, "shine");
    p.skills = texts(list(d, "skills"));
    return p;
}

PetRoster ServerRecords::pet_roster(const Json& d) {
    PetRoster r;
    for (const Json& p : list(d, "list"))
        if (p.is_object()) r.list.push_back(pet_entry(p));
    r.active = id(d, "active");
    r.mode = jstr(d, "mode", "assist");
    r.cores = jint(d, "cores");
    r.gel = jint(d, "gel");
    r.seen = texts(list(d, "seen"));
    r.skins = texts(list(d, "skins"));
    // Each book keeps its entry, with 0 where the count can't be read.
    for (auto& [book, n] : object(d, "books").items())
        r.books[book] = eng::as_int(n, 0);
    // A text in this record, not a flag as in the other answers.
    r.ok = jstr(d, "ok");
    return r;
}

PotionState ServerRecords::potion(const Json& d) {
    return {jint(d, "healed"), jbool(d, "ok", true), jstr(d, "msg"), jnum(d, "cd"), jnum(d, "cdf")};
}

// ---- arena ----

ArenaQueueState ServerRecords::arena_queue(const Json& d) {
    ArenaQueueState q;
    const std::string st = jstr(d, "st");
    // An unknown state becomes the empty one, which ArenaQueueState defines as not queued.
    q.st = (st == "queued" || st == "ready_check" || st == "cancelled") ? st : "";
    q.since = jint(d, "since");
    q.n = jint(d, "n");
    q.size = jint(d, "size", 3);
    q.accept_by = jint(d, "accept_by");
    q.ready = jint(d, "ready");
    q.accepted = jbool(d, "accepted");
    q.why = jstr(d, "why");
    return q;
}

ArenaRound ServerRecords::arena_round(const Json& d) {
    return {jint(d, "round", 1), pair_of(list(d, "score")), jstr(d, "phase"), jnum(d, "t")};
}

ArenaResult ServerRecords::arena_result(const Json& d) {
    ArenaResult r;
    r.win = jbool(d, "win");
    r.draw = jbool(d, "draw");
    r.flags = texts(list(d, "flags"));
    r.score = pair_of(list(d, "score"));
    // Optional, so a result without a rating differs from a rating of 0.
    r.rating = opt_int(d, "rating");
    r.delta = jint(d, "delta");
    r.tier = jstr(d, "tier");
    r.place_left = jint(d, "place_left");
    r.marks = jint(d, "marks");
    for (const Json& s : list(d, "stats"))
        if (s.is_object()) r.stats.push_back(s);
    return r;
}

// ---- economy ----

DailyBoard ServerRecords::daily(const Json& d) {
    DailyBoard b;
    for (const Json& t : list(d, "tasks")) {
        if (!t.is_object()) continue;
        // Five whole numbers in a row share one type, so swapping two of them would compile
        // without an error. They must stay in the order n, need, xp, cr, ev.
        b.tasks.push_back({id(t, "id"), jstr(t, "name"), jstr(t, "desc"), jbool(t, "done"), jint(t, "n"),
                           jint(t, "need"), jint(t, "xp"), jint(t, "cr"), jint(t, "ev")});
    }
    b.reset = jint(d, "reset");
    b.now = jint(d, "now");
    b.ev_name = jstr(d, "ev_name", "Event Tokens");
    b.ev_live = jbool(d, "ev_live");
    const Json& bonus = object(d, "bonus");
    b.bonus = {jbool(bonus, "done"), jint(bonus, "xp"), jint(bonus, "cr"), jint(bonus, "ev")};
    return b;
}

PvpEventInfo ServerRecords::pvp_event_info(const Json& d) {
    PvpEventInfo e;
    e.phase = jstr(d, "phase");
    e.lmin = jint(d, "lmin", 15);
    e.lmax = jint(d, "lmax", 30);
    // The default times in PvpEventInfo stay unless a list was sent. An empty list does replace
    // them and leaves no slots.
    if (jget(d, "slots").is_array()) e.slots = texts(d["slots"]);
    e.start = jint(d, "start");
    e.fend = jint(d, "fend");
    e.next = jint(d, "next");
    e.now = jint(d, "now");
    e.eligible = jbool(d, "eligible");
    e.joinable = jbool(d, "joinable");
    return e;
}

PvpEventScore ServerRecords::pvp_event_score(const Json& d) {
    PvpEventScore s;
    s.phase = jstr(d, "phase");
    s.t = jint(d, "t");
    for (auto& [race, pts] : object(d, "sc").items())
        s.sc[race] = eng::as_int(pts, 0);
    const Json& win = jget(d, "win");
    // The type depends on the message: a score without "win" gets 600 points, while in a result
    // "win" holds the winner's text and a missing one stays null. Test for null before using it.
    s.win = win.is_null() && jstr(d, "a") != "result" ? Json(600) : win;
    s.hold = jstr(d, "hold");
    const Json& me = object(d, "me");
    s.me = {jint(me, "pts"), jint(me, "kills"), jint(me, "idle"), jint(me, "cr"),
            jint(me, "xp"),  jint(me, "ev"),    jbool(me, "won")};
    // Without a relay object both coordinates come out as numbers from the empty object, so its
    // absence can't be seen in the record.
    const Json& relay = object(d, "relay");
    s.relay_mx = jnum(relay, "mx");
    s.relay_my = jnum(relay, "my");
    for (const Json& t : list(d, "top"))
        if (t.is_object()) s.top.push_back({jstr(t, "n"), jstr(t, "r"), jint(t, "pts"), jint(t, "kills")});
    return s;
}

PvpEventGo ServerRecords::pvp_event_go(const Json& d) {
    return {jbool(d, "ok"), jstr(d, "map", "ferrune"), jint(d, "ch", 0)};
}

// ---- rivals ----

RivalKill ServerRecords::rival_kill(const Json& d) {
    return {jnum(d, "w", 15.0), jstr(d, "n")};
}

RivalTaunt ServerRecords::rival_taunt(const Json& d) {
    RivalTaunt t;
    // Set just for a real true or false. Callers tell the answer to an own request from another
    // hero's taunt by whether it is set, so a default here would mix the two up.
    if (jget(d, "ok").is_boolean()) t.ok = d["ok"].get<bool>();
    t.msg = jstr(d, "msg");
    t.u = id(d, "u");
    t.n = jstr(d, "n", "?");
    t.to = jstr(d, "to");
    t.tu = id(d, "tu");
    t.t = jstr(d, "t");
    t.vv = jint(d, "vv");
    return t;
}

RivalTrack ServerRecords::rival_track(const Json& d) {
    // x and y are optional, so a tracked hero can have a map and channel value without a position.
    return {jbool(d, "ok"), jstr(d, "msg"),  id(d, "u"),     jstr(d, "map"),
            jint(d, "ch"),  opt_num(d, "x"), opt_num(d, "y")};
}

RivalList ServerRecords::rival_list(const Json& d) {
    RivalList r;
    for (const Json& e : list(d, "l")) {
        // Broken entries are skipped one by one and the rest of the list still counts.
        if (!e.is_object()) continue;
        RivalEntry x;
        x.u = id(e, "u");
        x.n = jstr(e, "n");
        x.cls = jstr(e, "cls");
        x.map = jstr(e, "map");
        x.lvl = jint(e, "lvl");
        x.ch = jint(e, "ch");
        x.k = jint(e, "k");
        x.t = jint(e, "t");
        x.on = jbool(e, "on");
        r.l.push_back(std::move(x));
    }
    // Belongs to the whole list, not to an entry, and is 500 when the message leaves it out.
    r.cost = jint(d, "cost", 500);
    return r;
}

} // namespace tol
