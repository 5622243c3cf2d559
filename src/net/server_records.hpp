// The match messages from server to client (ops 101 to 148) and the
// records they carry, each with one reader (ServerRecords) that applies the
// defaults, clamps and reading rules: a missing key takes its default,
// whole numbers are cut toward zero, a key that should hold an object but
// holds something else counts as an empty object, unknown keys are ignored.
// Ids are texts (a number given for an id is read as its digits).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "rules/item_records.hpp"

namespace tol {

// Server-to-client op codes (118, 127 to 129, 134 to 144 and 147 are unused;
// 121 comes only as a stream message).
inline constexpr std::int64_t OP_SNAPSHOT = 101;
inline constexpr std::int64_t OP_HIT = 102;
inline constexpr std::int64_t OP_ENEMY_DIED = 103;
inline constexpr std::int64_t OP_PLAYER_HIT = 104;
inline constexpr std::int64_t OP_STATE = 105;
inline constexpr std::int64_t OP_MESSAGE = 106;
inline constexpr std::int64_t OP_CORRECT = 107;
inline constexpr std::int64_t OP_TRADE = 108;
inline constexpr std::int64_t OP_SWING = 109;
inline constexpr std::int64_t OP_SKILL_FX = 110;
inline constexpr std::int64_t OP_ENEMY_SHOT = 111;
inline constexpr std::int64_t OP_QUEST = 112;
inline constexpr std::int64_t OP_LEVEL = 113;
inline constexpr std::int64_t OP_CHAT = 114;
inline constexpr std::int64_t OP_PARTY = 115;
inline constexpr std::int64_t OP_PARTY_INVITED = 116;
inline constexpr std::int64_t OP_WAR = 117;
inline constexpr std::int64_t OP_PETS = 119;
inline constexpr std::int64_t OP_PET_FX = 120;
inline constexpr std::int64_t OP_MOUNTS = 122;
inline constexpr std::int64_t OP_ARENA_QUEUE_STATE = 123;
inline constexpr std::int64_t OP_ARENA_GO = 124;
inline constexpr std::int64_t OP_ARENA_ROUND = 125;
inline constexpr std::int64_t OP_ARENA_RESULT = 126;
inline constexpr std::int64_t OP_MARKET_R = 130;
inline constexpr std::int64_t OP_DAILY_R = 131;
inline constexpr std::int64_t OP_PVP_EVENT_R = 132;
inline constexpr std::int64_t OP_RIVAL_R = 133;
inline constexpr std::int64_t OP_MOD_R = 145;
inline constexpr std::int64_t OP_PVP_SHOP_R = 146;
inline constexpr std::int64_t OP_POTION_R = 148;

// ---- snapshot (101) ----

// How a hero looks. Gear pieces come out whole: armour {set, tier, fg, o?, w?},
// accessories {set "acc", tier, fg 0, o?}; other slots are dropped.
struct LookRecord {
    std::string race = "terran";
    std::string cls; // empty: animation set and weapon unchanged
    bool helm = true;
    eng::Json gear = eng::Json::object(); // slot -> GearPiece
    int wt = 1;
    int fg = 0;
    bool no_weapon = false; // `nk` present
    std::string pt;         // PetToken, empty for none
    std::string mt;         // MountToken, empty for none
};

// One entry of `p` (keyed by session id).
struct PlayerView {
    std::string u; // empty when this entry does not carry it
    double x = 0, y = 0;
    double hp = 600, mhp = 600;
    int f = 1; // facing sign; 0 when the value was too small to tell (keep the current one)
    bool moving = false;
    std::string n;
    bool pv = false;
    std::string tm; // "a" or "b" in the arena
    bool has_look = false;
    LookRecord look;
};

struct EnemyView {
    double x = 0, y = 0;
    double hp = 90, mhp = 90;
    std::string k = "skitter"; // "gloop" or "skitter"
    std::string m;
};

struct LootView {
    double x = 0, y = 0;
    std::string k = "coin"; // "chip" or "coin"
};

// Entries stay raw: they are merged key by key before they are read.
struct Snapshot {
    bool full = false;
    std::map<std::string, eng::Json> p, e, l;
    std::vector<std::string> gp, ge, gl;
};

// ---- combat and effects ----

struct HitEvent { // 102
    std::string e, by;
    bool crit = false;
    std::int64_t d = 0;
    bool pet = false; // `pt` is 1
};

struct EnemyDied { // 103
    std::string e, by;
};

struct PlayerHit { // 104
    std::string u;
    std::int64_t d = 0;
    std::string e; // the monster that struck, when given
    bool ranged = false;
    bool knocked_out = false;
};

struct ServerMessage { // 106
    std::string t;
    eng::Color c{1, 1, 1, 1};
    bool big = false;
};

struct Correction { // 107
    double x = 0, y = 0;
};

struct SwingEvent { // 109
    std::string u;
    double a = 0;
    std::int64_t c = 0;
};

struct SkillFxEvent { // 110
    std::string u;
    double x = 0, y = 0;
    std::string c = "blade";
    std::string s = "circle";
    double r = 56;
    double a = 0;
    std::string k;
    double dot = 0.4;
    double w = 12;
    double dur = 3.0;
};

struct EnemyShot { // 111
    std::string e, u;
    double t = 0.4;
};

struct PetFxEvent { // 120
    std::string u, k;
    double x = 0, y = 0;
    std::string e;
    std::string h; // a hero target instead of the monster, when given
    double a = 0;
};

// ---- the own hero ----

struct WeaponState {
    std::int64_t tier = 1;
    std::int64_t forge = 0;
    OptionString o;
};

struct HeroRecord { // 105
    std::int64_t credits = 0;
    std::int64_t lvl = 0, xp = 0, xpn = 0;
    std::string race = "terran";
    bool helm = true;
    eng::Json gear = eng::Json::object(); // slot -> ItemRecord
    WeaponState weapon;
    bool kit = true;
    std::string cls;
    std::map<std::string, std::int64_t> sk; // known skills and their ranks
    std::vector<ItemRecord> bag;
    std::int64_t asv = 0; // 0..2
};

struct TradeSide {
    std::int64_t credits = 0;
    std::vector<std::string> item_ids; // the own side
    std::vector<ItemRecord> items;     // the other side
};

struct TradeRecord { // 108
    std::string phase;
    std::string with, with_name;
    TradeSide mine, theirs;
    std::array<bool, 2> locked{false, false};
    std::array<bool, 2> confirmed{false, false};
};

struct QuestPoint {
    std::int64_t k = 0;
    double x = 0, y = 0;
};

struct QuestRecord { // 112
    std::string id, name, type, target, obj;
    std::int64_t step = 1, total = 1;
    std::int64_t n = 0, need = 1;
    std::int64_t lvl = 1;
    bool done = false;
    std::optional<double> x, y;
    std::string tip;
    std::vector<QuestPoint> pts;
};

struct LevelUpdate { // 113
    std::string u;
    std::int64_t l = 0;
    std::optional<std::int64_t> xp, xpn, g;
};

// ---- social ----

struct PartyMember {
    std::string u, n, m;
    bool on = false;
};

struct PartyRecord { // 115
    std::string id;  // empty: no party
    std::string leader;
    std::vector<PartyMember> members;
};

struct PartyInvite { // 116
    std::string from;
    std::string n = "someone";
};

struct BlockedHero {
    std::string u;
    std::string n = "?";
};

struct ModAnswer { // 145
    std::vector<BlockedHero> blocks;
    std::optional<std::string> text;
    bool ok = true;
};

// ---- pets ----

struct PetEntry {
    std::string id, sp, name;
    std::int64_t star = 1;
    std::int64_t lvl = 0, xp = 0, xpn = 0;
    std::string skin = "default";
    std::string src;
    std::int64_t shine = 0;
    std::vector<std::string> skills; // "skill:rank"
};

struct PetRoster { // 119
    std::vector<PetEntry> list;
    std::string active;
    std::string mode = "assist";
    std::int64_t cores = 0, gel = 0;
    std::vector<std::string> seen;
    std::vector<std::string> skins; // owned skin ids, kept as given
    std::map<std::string, std::int64_t> books;
    std::string ok;
};

struct PotionState { // 148
    std::int64_t healed = 0;
    bool ok = true;
    std::string msg;
    double cd = 0, cdf = 0;
};

// ---- arena ----

struct ArenaQueueState { // 123
    std::string st;      // "queued", "ready_check", "cancelled", or empty: not queued
    std::int64_t since = 0, n = 0, size = 3, accept_by = 0, ready = 0;
    bool accepted = false;
    std::string why;
};

struct ArenaRound { // 125
    std::int64_t round = 1;
    std::array<std::int64_t, 2> score{0, 0};
    std::string phase;
    double t = 0;
};

struct ArenaResult { // 126
    bool win = false, draw = false;
    std::vector<std::string> flags;
    std::array<std::int64_t, 2> score{0, 0};
    std::optional<std::int64_t> rating;
    std::int64_t delta = 0;
    std::string tier;
    std::int64_t place_left = 0, marks = 0;
    eng::Json stats = eng::Json::array(); // ArenaStatRow objects
};

// ---- economy ----

struct DailyTask {
    std::string id, name, desc;
    bool done = false;
    std::int64_t n = 0, need = 0, xp = 0, cr = 0, ev = 0;
};

struct DailyBonus {
    bool done = false;
    std::int64_t xp = 0, cr = 0, ev = 0;
};

struct DailyBoard { // 131
    std::vector<DailyTask> tasks;
    std::int64_t reset = 0, now = 0;
    std::string ev_name = "Event Tokens";
    bool ev_live = false;
    DailyBonus bonus;
};

struct PvpEventInfo { // 132 "info"
    std::string phase;
    std::int64_t lmin = 15, lmax = 30;
    std::vector<std::string> slots{"19:00", "02:00"};
    std::int64_t start = 0, fend = 0, next = 0, now = 0;
    bool eligible = false, joinable = false;
};

struct PvpEventMe {
    std::int64_t pts = 0, kills = 0, idle = 0, cr = 0, xp = 0, ev = 0;
    bool won = false;
};

struct PvpEventTop {
    std::string n, r;
    std::int64_t pts = 0, kills = 0;
};

struct PvpEventScore { // 132 "score" and "result"
    std::string phase;
    std::int64_t t = 0;
    std::map<std::string, std::int64_t> sc;
    // Raw: the points that win in a score, the winner's text in a result.
    eng::Json win;
    std::string hold;
    PvpEventMe me;
    double relay_mx = 0, relay_my = 0;
    std::vector<PvpEventTop> top;
};

struct PvpEventGo { // 132 "go"
    bool ok = false;
    std::string map = "ferrune";
    std::int64_t ch = 0;
};

// ---- rivals (133) ----

struct RivalKill {
    double w = 15;
    std::string n;
};

struct RivalTaunt {
    std::optional<bool> ok; // present: the answer to the own request
    std::string msg;
    std::string u;
    std::string n = "?";
    std::string to, tu, t;
    std::int64_t vv = 0;
};

struct RivalTrack {
    bool ok = false;
    std::string msg, u, map;
    std::int64_t ch = 0;
    std::optional<double> x, y;
};

struct RivalEntry {
    std::string u, n, cls, map;
    std::int64_t lvl = 0, ch = 0, k = 0, t = 0;
    bool on = false;
};

struct RivalList {
    std::vector<RivalEntry> l;
    std::int64_t cost = 500;
};

class ServerRecords {
  public:
    ServerRecords() = delete;

    static constexpr const char* KICK_TEXT = "Your account logged in from another place.";

    static Snapshot snapshot(const eng::Json& d);
    static PlayerView player_view(const eng::Json& d);
    static LookRecord look(const eng::Json& d);
    static EnemyView enemy_view(const eng::Json& d);
    static LootView loot_view(const eng::Json& d);

    static HitEvent hit(const eng::Json& d);
    static EnemyDied enemy_died(const eng::Json& d);
    static PlayerHit player_hit(const eng::Json& d);
    static ServerMessage message(const eng::Json& d);
    static Correction correction(const eng::Json& d);
    static SwingEvent swing(const eng::Json& d);
    static SkillFxEvent skill_fx(const eng::Json& d);
    static EnemyShot enemy_shot(const eng::Json& d);
    static PetFxEvent pet_fx(const eng::Json& d);
    // Op 121: the reason, or the default text.
    static std::string kick_text(const eng::Json& d);
    // Op 124: the arena match to enter, empty for none.
    static std::string arena_go(const eng::Json& d);

    static HeroRecord hero(const eng::Json& d);
    static TradeRecord trade(const eng::Json& d);
    static QuestRecord quest(const eng::Json& d);
    static LevelUpdate level(const eng::Json& d);

    static PartyRecord party(const eng::Json& d);
    static PartyInvite party_invite(const eng::Json& d);
    static ModAnswer mod_answer(const eng::Json& d);

    static PetEntry pet_entry(const eng::Json& d);
    static PetRoster pet_roster(const eng::Json& d);
    static PotionState potion(const eng::Json& d);

    static ArenaQueueState arena_queue(const eng::Json& d);
    static ArenaRound arena_round(const eng::Json& d);
    static ArenaResult arena_result(const eng::Json& d);

    static DailyBoard daily(const eng::Json& d);
    static PvpEventInfo pvp_event_info(const eng::Json& d);
    static PvpEventScore pvp_event_score(const eng::Json& d);
    static PvpEventGo pvp_event_go(const eng::Json& d);

    static RivalKill rival_kill(const eng::Json& d);
    static RivalTaunt rival_taunt(const eng::Json& d);
    static RivalTrack rival_track(const eng::Json& d);
    static RivalList rival_list(const eng::Json& d);

    // The reading rules themselves.
    static std::string id_of(const eng::Json& v); // text, or a whole number's digits; else ""
    static std::string id(const eng::Json& d, const char* key);
    // The value under key when it is an object, else an empty object.
    static const eng::Json& object(const eng::Json& d, const char* key);
    // The value under key when it is a list, else an empty list.
    static const eng::Json& list(const eng::Json& d, const char* key);
};

} // namespace tol
