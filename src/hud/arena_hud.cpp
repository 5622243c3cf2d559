// The arena overlay.
#include "hud/arena_hud.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "net/net_world.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

namespace {

// Runs the arena overlay: a queue pill, a ready-check box, a round banner and a result board,
// built once in _ready and then only shown, hidden and refilled. The records come from NetWorld,
// or from _demo when demo is set, through queue, round, result and in_match. A change signal calls
// refresh, which picks the panels with panels_for and plays the one-off sounds and messages.
// _process keeps the running texts, the positions and the automatic return up to date. The queue
// and ready buttons only send requests; the panels follow the records.
void play_ui(const std::string& name) {
    if (Sound* s = Sound::get()) s->ui(name);
}

// Does nothing while there is no Fx.
void float_message(const std::string& text, eng::Color c) {
    if (Fx* fx = Fx::get()) fx->message(text, c);
}

// Lets callers read fields without checking the type first. The result refers to j itself or to
// the static empty object, so j must outlive it.
const eng::Json& obj(const eng::Json& j) {
    static const eng::Json empty = eng::Json::object();
    return j.is_object() ? j : empty;
}

// Whole Unix seconds, the same scale as "since" and "accept_by" in the queue record.
std::int64_t now_s() {
    return static_cast<std::int64_t>(std::floor(eng::Clock::unix_time()));
}

// The value passes through a double, which is exact up to 2^53, and a fraction is cut off toward
// zero.
std::int64_t whole(const eng::Json& rec, const char* key, std::int64_t fallback) {
    return static_cast<std::int64_t>(eng::jnum(rec, key, static_cast<double>(fallback)));
}

// Only a real boolean true counts; a 1 or the string "true" gives false.
bool truthy(const eng::Json& rec, const char* key) {
    const eng::Json& v = eng::jget(rec, key);
    return v.is_boolean() ? v.get<bool>() : false;
}

// Reads the scores of teams a and b, in that order. A missing, short or non-numeric entry counts
// as 0, so [2] gives 2 and 0.
std::pair<std::int64_t, std::int64_t> scores(const eng::Json& rec) {
    const eng::Json& s = eng::jget(rec, "score");
    auto at = [&](std::size_t i) -> std::int64_t {
        return s.is_array() && s.size() > i && s[i].is_number()
                   ? static_cast<std::int64_t>(s[i].get<double>())
                   : 0;
    };
    return {at(0), at(1)};
}

// 65 gives "1:05". Hours are not split off, so 3600 gives "60:00". Callers clamp negative values
// to 0 first.
std::string clock_ms(std::int64_t seconds) {
    return eng::format("%lld:%02lld", static_cast<long long>(seconds / 60),
                       static_cast<long long>(seconds % 60));
}

// A stat cell of the result table: its width, clipped, in the row's colour.
std::unique_ptr<eng::Label> cell(const std::string& text, float width, const std::string& variation,
                                 eng::Color colour) {
    auto l = UITheme::label(text, variation, variation.empty() ? UITheme::FS_BODY : 0.0f, colour);
    l->set_custom_minimum_size({width, 0.0f});
    // Clipping stops a long hero name from widening its column and pushing the numbers out of
    // line.
    l->set_clip_text(true);
    return l;
}

// Column widths of the result table, in the order name, damage, healing, KOs. fill_board indexes
// this by cell, so a row may hold at most four texts.
constexpr float STAT_W[4] = {92.0f, 52.0f, 52.0f, 26.0f};

} // namespace

const eng::Color ArenaHud::CYAN = eng::Color::from_hex("#5ee7ff");
const eng::Color ArenaHud::ORANGE = eng::Color::from_hex("#ff9a4a");

ArenaHud::ArenaHud() : eng::Control("ArenaHud") {
    // The overlay covers the full screen, so it must let the mouse through; only the panels made
    // with takes_mouse stop it.
    set_mouse_filter(eng::MouseFilter::IGNORE);
}

// ---- the tables and texts ----

ArenaHud::Panels ArenaHud::panels_for(const eng::Json& queue, bool in_match, const eng::Json& result) {
    // An empty result object means no result, which is the state clear_result restores. The board
    // does not depend on in_match, so it can also show outside a match, and within one it replaces
    // the banner.
    const std::string st = eng::jstr(obj(queue), "st", "");
    const bool has_result = result.is_object() && !result.empty();
    return {st == "queued" && !in_match, st == "ready_check" && !in_match, in_match && !has_result,
            has_result};
}

std::string ArenaHud::pill_text(const eng::Json& q, std::int64_t now) {
    // A missing "since" counts as now, and a start ahead of the local clock is clamped, so the
    // wait never goes below 0:00. With since 42 s ago and n 3 the pill reads "Arena queue (party
    // of 3)  0:42".
    const std::int64_t waited = std::max<std::int64_t>(0, now - whole(obj(q), "since", now));
    const std::int64_t n = whole(obj(q), "n", 1);
    const std::string party = n > 1 ? eng::format(" (party of %lld)", static_cast<long long>(n)) : "";
    return eng::format("Arena queue%s  %s", party.c_str(), clock_ms(waited).c_str());
}

std::string ArenaHud::ready_title(const eng::Json& q) {
    const long long size = whole(obj(q), "size", 3);
    return eng::format("MATCH FOUND  %lldv%lld", size, size);
}

std::string ArenaHud::ready_info(const eng::Json& q, std::int64_t now) {
    const eng::Json& r = obj(q);
    // Without "accept_by" the time left is 0, and without "n" the total is both full teams, 2 *
    // size. The demo record gives "Accept within 11 s" and "2 / 6 ready".
    const long long left = std::max<std::int64_t>(0, whole(r, "accept_by", now) - now);
    const long long size = whole(r, "size", 3);
    const std::string head = truthy(r, "accepted") ? std::string("Waiting for the others")
                                                   : eng::format("Accept within %lld s", left);
    return head + eng::format("   ·   %lld / %lld ready", static_cast<long long>(whole(r, "ready", 0)),
                              static_cast<long long>(whole(r, "n", 2 * size)));
}

// An unknown phase is shown by its raw id, so a new one is still visible to the player.
std::string ArenaHud::phase_name(const std::string& phase) {
    if (phase == "load") return "Loading";
    if (phase == "countdown") return "Get ready";
    if (phase == "fight") return "Fight";
    if (phase == "end") return "Round over";
    if (phase == "over") return "Match over";
    return phase;
}

std::string ArenaHud::team_name(const std::string& team) {
    if (team == "a") return "Cyan";
    if (team == "b") return "Orange";
    return "?";
}

// Any id other than "a" or "b" gets the neutral text colour, just as team_name gives "?".
eng::Color ArenaHud::team_colour(const std::string& team) {
    if (team == "a") return CYAN;
    if (team == "b") return ORANGE;
    return UITheme::TEXT;
}

std::string ArenaHud::score_text(const eng::Json& rec) {
    const auto [a, b] = scores(obj(rec));
    return eng::format("Cyan %lld : %lld Orange", static_cast<long long>(a), static_cast<long long>(b));
}

std::string ArenaHud::round_line(const eng::Json& round) {
    const auto [a, b] = scores(obj(round));
    return eng::format("Round %lld    Cyan %lld : %lld Orange",
                       static_cast<long long>(whole(obj(round), "round", 1)), static_cast<long long>(a),
                       static_cast<long long>(b));
}

// The clamp keeps the clock at 0:00 once the time has run out, until the next record comes in.
std::string ArenaHud::round_sub(const eng::Json& round, std::int64_t seconds_left, const std::string& team) {
    return eng::format("%s  %s   ·   you are %s", phase_name(eng::jstr(obj(round), "phase", "")).c_str(),
                       clock_ms(std::max<std::int64_t>(0, seconds_left)).c_str(), team_name(team).c_str());
}

// A missing or non-array "flags" means that no flag is set, and entries that are not strings are
// skipped.
bool ArenaHud::has_flag(const eng::Json& result, const std::string& flag) {
    const eng::Json& f = eng::jget(obj(result), "flags");
    if (!f.is_array()) return false;
    return std::any_of(f.begin(), f.end(), [&](const eng::Json& v) { return v.is_string() && v == flag; });
}

// The order decides. A cancelled match is reported as such whatever else the record says, and a
// draw comes before a win. A record with none of the three reads as a defeat. An empty sound means
// silence.
ArenaHud::ResultTitle ArenaHud::result_title(const eng::Json& res) {
    if (has_flag(res, "cancelled")) return {"MATCH CANCELLED", UITheme::WARN, ""};
    if (truthy(obj(res), "draw")) return {"DRAW", UITheme::TEXT, ""};
    if (truthy(obj(res), "win")) return {"VICTORY", UITheme::GOLD, "victory"};
    return {"DEFEAT", UITheme::BAD, "defeat"};
}

std::string ArenaHud::rating_line(const eng::Json& result) {
    const eng::Json& res = obj(result);
    // The presence of "rating" marks a ranked result. Without it, the cancelled flag picks between
    // the two plain texts.
    if (!eng::jhas(res, "rating"))
        return has_flag(res, "cancelled") ? "A player did not load in. No rating change." : "Unranked match";
    const long long delta = whole(res, "delta", 0);
    const long long place_left = whole(res, "place_left", 0);
    // While placement matches remain, their count stands in for the tier: 1 gives "placement: 1
    // match left", 3 gives "placement: 3 matches left".
    const std::string tier =
        place_left > 0 ? eng::format("placement: %lld match%s left", place_left, place_left == 1 ? "" : "es")
                       : eng::jstr(res, "tier", "");
    // Only the plus sign is added by hand, since a negative number brings its own: 24 gives
    // "(+24)" and -15 gives "(-15)".
    return eng::format("Rating %lld (%s%lld)   ·   %s   ·   +%lld Arena Marks",
                       static_cast<long long>(whole(res, "rating", 0)), delta >= 0 ? "+" : "", delta,
                       tier.c_str(), static_cast<long long>(whole(res, "marks", 0)));
}

// Turns a map id into a title: "frost_vale" gives "Back to Frost Vale". The fallback passes
// through the same loop and comes out as "The Planet".
std::string ArenaHud::back_text(const eng::Json& arena_return) {
    std::string map = eng::jstr(obj(arena_return), "map", "");
    if (map.empty()) map = "the planet";
    bool word_start = true;
    for (char& c : map) {
        // The underscore must become a space before the tests below, because they recognise the
        // start of a word by the space before it.
        if (c == '_') c = ' ';
        if (word_start && c != ' ') c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        word_start = c == ' ';
    }
    return "Back to " + map;
}

// Builds records in the shape the panels read. All four keys are always present, as the getters
// look them up without a fallback. An unknown mode leaves the records empty, so no panel shows.
eng::Json ArenaHud::demo_records(const std::string& mode, std::int64_t now) {
    eng::Json d{{"q", eng::Json::object()},
                {"round", eng::Json::object()},
                {"result", eng::Json::object()},
                {"in_match", false}};
    if (mode == "queue") d["q"] = {{"st", "queued"}, {"since", now - 42}, {"n", 1}, {"size", 3}};
    if (mode == "ready")
        d["q"] = {{"st", "ready_check"}, {"size", 3}, {"accept_by", now + 11},
                  {"ready", 2},          {"n", 6},    {"accepted", false}};
    if (mode == "round") {
        d["round"] = {{"round", 2}, {"score", {1, 0}}, {"phase", "fight"}, {"t", 48}};
        d["in_match"] = true;
    }
    if (mode == "result") {
        auto row = [](const char* n, const char* tm, int dmg, int heal, int kb) {
            return eng::Json{{"n", n}, {"tm", tm}, {"dmg", dmg}, {"heal", heal}, {"kb", kb}};
        };
        d["result"] = {
            {"flags", eng::Json::array()},
            {"draw", false},
            {"win", true},
            {"score", {2, 1}},
            {"rating", 1112},
            {"delta", 24},
            {"place_left", 0},
            {"tier", "Silver"},
            {"marks", 80},
            {"stats", eng::Json::array({row("Ava", "a", 18240, 0, 4), row("Brann", "a", 9310, 6420, 1),
                                        row("Cirel", "a", 4120, 15880, 0), row("Dax", "b", 15730, 0, 2),
                                        row("Eska", "b", 11050, 0, 1), row("Fenn", "b", 5260, 12940, 0)})}};
        // The match still counts as running here; panels_for shows the board and not the banner
        // because a result is present.
        d["in_match"] = true;
    }
    return d;
}

// ---- the records ----

void ArenaHud::attach_net(NetWorld* world) {
    // Detaching first disconnects the handler from the former world, so only one world can trigger
    // refresh. A null world simply leaves the overlay detached.
    detach_net();
    _net = world;
    if (world) _net_conn = world->arena_changed.connect(this, [this] { refresh(); });
    // Outside the tree this is skipped; _ready ends with a refresh that picks up the records.
    if (is_inside_tree()) refresh();
}

void ArenaHud::detach_net() {
    // The disconnect needs the old world, so it comes before the reset. If net() gives null, only
    // the stored handle and id are cleared.
    if (NetWorld* w = net()) w->arena_changed.disconnect(_net_conn);
    _net.reset();
    _net_conn = 0;
    if (is_inside_tree()) refresh();
}

NetWorld* ArenaHud::net() const {
    // The cast brings the stored handle back to its real type. A null result means there is no
    // world, and callers test for it.
    return dynamic_cast<NetWorld*>(_net.get());
}

// Returns a copy, so refresh can go on using it after clear_queue has emptied the record. Demo
// records take precedence over an attached world.
eng::Json ArenaHud::queue() const {
    if (!demo.empty()) return _demo["q"];
    NetWorld* w = net();
    return w ? obj(w->arena_q) : eng::Json::object();
}

eng::Json ArenaHud::round() const {
    if (!demo.empty()) return _demo["round"];
    NetWorld* w = net();
    return w ? obj(w->arena_round) : eng::Json::object();
}

eng::Json ArenaHud::result() const {
    if (!demo.empty()) return _demo["result"];
    NetWorld* w = net();
    return w ? obj(w->arena_result) : eng::Json::object();
}

bool ArenaHud::in_match() const {
    if (!demo.empty()) return _demo["in_match"].get<bool>();
    NetWorld* w = net();
    return w && w->in_arena();
}

// Demo mode is not consulted here. Without a world the answer is "a", so a demo run on its own
// shows the Cyan side.
std::string ArenaHud::team() const {
    NetWorld* w = net();
    return w ? w->my_team : "a";
}

// A plain assignment that does not call refresh, which matters because refresh itself calls this.
void ArenaHud::clear_queue() {
    if (!demo.empty())
        _demo["q"] = eng::Json::object();
    else if (NetWorld* w = net())
        w->arena_q = eng::Json::object();
}

void ArenaHud::clear_result() {
    if (!demo.empty())
        _demo["result"] = eng::Json::object();
    else if (NetWorld* w = net())
        w->arena_result = eng::Json::object();
}

// ---- requests ----

void ArenaHud::send(const eng::Json& request) {
    NetWorld* w = net();
    // Without a world, as in a demo run on its own, the press has no effect.
    if (!w) return;
    w->arena_rpc(request).then(this, [](const eng::Json& answer) {
        // Only a failure is handled here, with a sound and the message from "_err". A success
        // shows through the records.
        if (!eng::jhas(answer, "_err")) return;
        play_ui("error");
        float_message(eng::jstr(answer, "_err", ""), UITheme::BAD);
    });
}

// ---- building ----

eng::PanelContainer* ArenaHud::make_panel(bool takes_mouse) {
    auto p = std::make_unique<eng::PanelContainer>();
    p->set_theme_type_variation("SmallPanel");
    p->add_to_group("ui_block");
    p->set_mouse_filter(takes_mouse ? eng::MouseFilter::STOP : eng::MouseFilter::IGNORE);
    // Panels start hidden, and refresh decides what shows. The board depends on this, since it is
    // filled only on the way from hidden to visible.
    p->hide();
    return add_child(std::move(p));
}

void ArenaHud::_ready() {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // If the option is given more than once, the last one wins. The prefix has 13 characters, so
    // "--arena-demo=queue" leaves "queue".
    for (const std::string& a : Launch::args())
        if (eng::starts_with(a, "--arena-demo=")) demo = a.substr(13);
    // The records are made once, so their times are fixed at this moment and the clocks run on
    // from there.
    if (!demo.empty()) _demo = demo_records(demo, now_s());

    pill = make_panel(true);
    {
        auto row = UITheme::hbox(6);
        pill_label = row->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::ACCENT));
        leave_btn = row->add_child(UITheme::button("Leave", "DangerButton", {46.0f, 20.0f}));
        leave_btn->pressed.connect(this, [this] { send({{"a", "leave"}}); });
        pill->add_child(std::move(row));
    }

    ready_box = make_panel(true);
    {
        auto col = UITheme::vbox(6);
        ready_title_label = col->add_child(UITheme::label("MATCH FOUND", "", UITheme::FS_BIG, UITheme::GOLD));
        ready_title_label->set_horizontal_alignment(eng::HAlignment::CENTER);
        ready_info_label = col->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::TEXT));
        ready_info_label->set_horizontal_alignment(eng::HAlignment::CENTER);
        auto row = UITheme::hbox(8);
        row->set_alignment(eng::BoxContainer::Alignment::CENTER);
        accept_btn = row->add_child(UITheme::button("Accept", "GoodButton", {90.0f, 28.0f}));
        accept_btn->pressed.connect(this, [this] {
            play_ui("open");
            // The buttons are not locked here; update_texts does that once the record says
            // "accepted".
            send({{"a", "ready"}, {"ok", true}});
        });
        decline_btn = row->add_child(UITheme::button("Decline", "DangerButton", {90.0f, 28.0f}));
        decline_btn->pressed.connect(this, [this] { send({{"a", "ready"}, {"ok", false}}); });
        col->add_child(std::move(row));
        ready_box->add_child(std::move(col));
    }

    banner = make_panel(false);
    {
        auto col = UITheme::vbox(1);
        // The column must ignore the mouse like the banner around it, or it would catch presses in
        // the middle of the screen's top edge.
        col->set_mouse_filter(eng::MouseFilter::IGNORE);
        round_label = col->add_child(UITheme::label("", "", UITheme::FS_TITLE));
        round_label->set_horizontal_alignment(eng::HAlignment::CENTER);
        round_sub_label = col->add_child(UITheme::label("", "DimLabel"));
        round_sub_label->set_horizontal_alignment(eng::HAlignment::CENTER);
        banner->add_child(std::move(col));
    }

    board = make_panel(true);
    {
        auto col = UITheme::vbox(5);
        result_title_label = col->add_child(UITheme::label("", "", UITheme::FS_BIG));
        result_score = col->add_child(UITheme::label("", "", UITheme::FS_TITLE, UITheme::TEXT));
        result_rating = col->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::ACCENT));
        result_leaver = col->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::ACCENT));
        for (eng::Label* l : {result_title_label, result_score, result_rating, result_leaver})
            l->set_horizontal_alignment(eng::HAlignment::CENTER);
        result_leaver->hide();
        auto table = UITheme::vbox(2);
        // The raw pointer is taken before the move below hands the table to the inset. The tree
        // owns it from then on, and fill_board only refills it.
        stats = table.get();
        col->add_child(UITheme::inset(std::move(table)));
        back_btn = col->add_child(UITheme::button("Back to the planet", "GoodButton", {200.0f, 28.0f}));
        back_btn->set_size_flags_horizontal(eng::SIZE_SHRINK_CENTER);
        back_btn->pressed.connect(this, [this] { go_back(); });
        board->add_child(std::move(col));
    }
    // Records may have arrived before the panels existed, so they are applied now.
    refresh();
}

// ---- refresh ----

void ArenaHud::refresh() {
    // The panels do not exist before _ready, and a call that comes earlier has nothing to update.
    if (!pill) return;
    const eng::Json q = queue();
    const std::string st = eng::jstr(q, "st", "");
    const bool match = in_match();
    const eng::Json res = result();
    const Panels p = panels_for(q, match, res);
    pill->set_visible(p.pill);
    ready_box->set_visible(p.ready);
    // Plays only on the change into the ready check. Later records of the same check, for example
    // with a higher ready count, stay silent because _last_queue already holds that state.
    if (st == "ready_check" && eng::jstr(_last_queue, "st", "") != "ready_check") play_ui("event_open");
    _last_queue = q;
    if (st == "cancelled" && !eng::jstr(q, "why", "").empty()) {
        float_message("Arena: " + eng::jstr(q, "why", ""), UITheme::WARN);
        // Emptying the record keeps the same message from floating up again at the next refresh.
        clear_queue();
    }
    banner->set_visible(p.banner);
    // Must run before set_visible, because the hidden board is what marks a new result. A refresh
    // while it is open then neither replays the sound nor restarts the countdown.
    if (p.board && !board->is_visible()) fill_board(res);
    board->set_visible(p.board);
    if (p.banner) _round_ref = eng::Clock::ticks_sec();
    update_texts();
    place();
}

void ArenaHud::fill_board(const eng::Json& res) {
    // Restarts the countdown that _process runs down before it goes back by itself.
    _auto_back = RESULT_AUTO_BACK;
    const ResultTitle t = result_title(res);
    result_title_label->set_text(t.text);
    result_title_label->add_theme_color_override("font_color", t.colour);
    if (!t.sound.empty()) play_ui(t.sound);
    result_score->set_text(score_text(res));
    result_rating->set_text(rating_line(res));
    // The notice speaks of a counted loss, so it needs a rated result as well as the flag.
    const bool leaver = eng::jhas(res, "rating") && has_flag(res, "leaver");
    result_leaver->set_text(leaver ? "You left the match: counted as a loss, arena locked for a while" : "");
    result_leaver->set_visible(leaver);

    for (eng::Node* old : stats->get_children())
        stats->remove_child(old);
    auto add_row = [&](const std::vector<std::string>& texts, const std::string& variation,
                       eng::Color colour) {
        auto row = UITheme::hbox(4);
        for (std::size_t i = 0; i < texts.size(); ++i)
            row->add_child(cell(texts[i], STAT_W[i], variation, colour));
        stats->add_child(std::move(row));
    };
    add_row({"Hero", "Damage", "Healing", "KOs"}, "DimLabel", eng::Color(0, 0, 0, 0));
    const eng::Json& rows = eng::jget(res, "stats");
    if (rows.is_array())
        for (const eng::Json& r : rows) {
            // Entries that are not objects are skipped. Inside a row, a missing name shows as "?"
            // and a missing number as 0.
            if (!r.is_object()) continue;
            auto num = [&](const char* k) { return std::to_string(whole(r, k, 0)); };
            add_row({eng::jstr(r, "n", "?"), num("dmg"), num("heal"), num("kb")}, "",
                    team_colour(eng::jstr(r, "tm", "")));
        }
    // Set without a countdown; _process appends the seconds.
    back_btn->set_text(back_text(Launch::arena_return));
}

// Called by refresh and on each frame while a panel is visible. Hidden panels keep their old text,
// so visibility must be set before this runs.
void ArenaHud::update_texts() {
    const std::int64_t now = now_s();
    if (pill->is_visible()) pill_label->set_text(pill_text(queue(), now));
    if (ready_box->is_visible()) {
        const eng::Json q = queue();
        ready_title_label->set_text(ready_title(q));
        ready_info_label->set_text(ready_info(q, now));
        const bool accepted = truthy(q, "accepted");
        // Set both ways each time, so an answered check locks both buttons and the next unanswered
        // one frees them again.
        accept_btn->set_disabled(accepted);
        decline_btn->set_disabled(accepted);
    }
    if (banner->is_visible()) {
        const eng::Json r = round();
        const double elapsed = eng::Clock::ticks_sec() - _round_ref;
        // "t" is the seconds left at the moment of _round_ref. With t 48 and 3.4 s gone, 44.6 is
        // cut to 44 and shows as 0:44.
        const auto left = static_cast<std::int64_t>(std::max(0.0, eng::jnum(r, "t", 0.0) - elapsed));
        const std::string side = team();
        round_label->set_text(round_line(r));
        round_label->add_theme_color_override("font_color", team_colour(side));
        round_sub_label->set_text(round_sub(r, left, side));
    }
}

void ArenaHud::place() {
    eng::Control* parent = parent_control();
    const glm::vec2 area = parent ? parent->size() : size();
    auto put = [&](eng::Control* c, bool centre_y, float top) {
        if (!c->is_visible()) return;
        // The texts change while a panel is open, so it is fitted to its content first and centred
        // with the new size afterwards.
        c->set_size(c->get_combined_minimum_size());
        const glm::vec2 s = c->size();
        float y = centre_y ? std::floor((area.y - s.y) / 2.0f) : top;
        // Rounded down to whole pixels: a panel 201 wide in an area of 640 sits at 219, not 219.5.
        float x = std::floor((area.x - s.x) / 2.0f);
        c->set_position({x, y});
    };
    put(pill, false, 52.0f);
    put(ready_box, true, 0.0f);
    put(banner, false, 6.0f);
    put(board, true, 0.0f);
    // A board larger than the area would get a negative position, and its top or left edge would
    // be cut off. At 340 high in an area of 300, -20 becomes 0 and the title stays in view.
    if (board->is_visible())
        board->set_position({std::max(0.0f, board->position().x), std::max(0.0f, board->position().y)});
}

void ArenaHud::_process(double delta) {
    if (!pill) return;
    const bool any =
        pill->is_visible() || ready_box->is_visible() || banner->is_visible() || board->is_visible();
    if (any) {
        update_texts();
        place();
    }
    // A value of 0 or less means that no countdown is running.
    if (!board->is_visible() || _auto_back <= 0.0) return;
    _auto_back -= delta;
    std::string text = back_btn->text();
    // The previous count is cut off before the new one is added, or the caption would grow with
    // every frame.
    if (std::size_t cut = text.find(" ("); cut != std::string::npos) text.resize(cut);
    // Rounded up, so 11.2 s left shows as 12 and the count reaches 0 only when the time is over.
    back_btn->set_text(
        eng::format("%s (%d)", text.c_str(), static_cast<int>(std::ceil(std::max(_auto_back, 0.0)))));
    if (_auto_back <= 0.0) go_back();
}

// Serves both the button and the expired countdown. Setting _auto_back below zero stops the timer,
// and clearing the result keeps the next refresh from opening the board again. In demo mode the
// board just closes and the game is left alone.
void ArenaHud::go_back() {
    _auto_back = -1.0;
    board->hide();
    clear_result();
    if (demo.empty() && game) game->leave_arena();
}

} // namespace tol
