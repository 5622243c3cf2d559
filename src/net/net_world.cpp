// NetWorld: creation, the connection's lifecycle with its reconnect
// schedule, the per-frame sending, the own hero's part of the snapshot and
// the senders.
#include "net/net_world.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "creatures/pet_view.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "hud/hud.hpp"
#include "hud/war_hud.hpp"
#include "net/auto_test.hpp"
#include "net/client_ops.hpp"
#include "net/client_payloads.hpp"
#include "net/net_client.hpp"
#include "net/remote_player.hpp"
#include "net/server_records.hpp"
#include "scene/fx.hpp"
#include "scene/fx_label.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/loot.hpp"
#include "scene/monster.hpp"
#include "scene/quests.hpp"
#include "world/map_builder.hpp"

namespace tol {

namespace {

const eng::Color RECONNECTED = eng::Color::from_hex("5dff9a");
const eng::Color ONLINE = eng::Color::from_hex("7ef9ff");
const eng::Color NAME = eng::Color::from_hex("fff6a0");
const eng::Color NAME_OUTLINE{0.05f, 0.05f, 0.08f};

std::string one_line(const std::string& text) {
    return eng::replace_all(text, "\n", " ");
}

// The last argument with the prefix wins: "--race=a --race=b" gives "b". Without a match the
// result is empty.
std::string value_of(const std::vector<std::string>& args, const std::string& prefix) {
    std::string out;
    for (const std::string& a : args)
        if (a.starts_with(prefix)) out = a.substr(prefix.size());
    return out;
}

} // namespace

NetWorld::NetWorld() : eng::Node("NetWorld") {}

NetWorld::~NetWorld() = default;

double NetWorld::now() {
    return eng::Clock::ticks_sec();
}

// ---- creation ----

void NetWorld::_enter_tree() {
    // Entering the tree a second time keeps the existing client with its signals and quests
    // instead of adding another set.
    if (net) return;
    auto c = std::make_unique<NetClient>();
    c->device_login = device_login;
    if (game && game->map) c->map_id = game->map->map_id;
    const std::vector<std::string> args = Launch::args();
    for (const std::string& a : args) {
        if (!a.starts_with("--channel=")) continue;
        char* end = nullptr;
        const std::string v = a.substr(10);
        const long ch = std::strtol(v.c_str(), &end, 10);
        // The whole text must be a number in range: "--channel=12" sets 12, while "--channel=12x"
        // is ignored because end stops at the x. Channel 0 makes the client leave the channel out
        // of its zone request.
        if (!v.empty() && end && *end == '\0' && ch >= 0 && ch <= 100000) c->channel = static_cast<int>(ch);
    }
    _arena_auto = std::find(args.begin(), args.end(), "--arena-auto") != args.end();
    NetClient* n = add_child(std::move(c));
    net = n;
    n->status.connect(this, [this](const std::string& t) {
        if (Hud* h = game ? game->hud.get() : nullptr) h->show_net_status(t, false);
    });
    n->failed.connect(this, [this](const std::string& t) { on_failed(t); });
    n->joined.connect(this, [this] { on_joined(); });
    n->disconnected.connect(this, [this] { on_disconnected(); });
    n->received.connect(this, [this](std::int64_t op, const eng::Json& d) { on_received(op, d); });

    auto q = std::make_unique<Quests>();
    q->net_world = this;
    quests = add_child(std::move(q));
#ifdef TOL_TEST_BOT
    if (AutoTest::wanted(args)) {
        auto bot = std::make_unique<AutoTest>();
        bot->world = this;
        add_child(std::move(bot));
        eng::warn(AutoTest::WARNING);
    }
#endif
}

// ---- queries ----

bool NetWorld::is_online() const {
    return net && net->is_online;
}

std::string NetWorld::my_uid() const {
    return net ? net->user_id : "";
}

bool NetWorld::in_arena() const {
    return net && !net->arena_match.empty();
}

std::string NetWorld::zone_name(const std::string& map_id) {
    // An empty id, as before any map is known, shows the same name as zyrath4. Other ids are
    // turned into words: "arena_ring" becomes "Arena Ring".
    if (map_id.empty() || map_id == "zyrath4") return "Zyrath-4";
    std::string out = eng::replace_all(map_id, "_", " ");
    bool start = true;
    for (char& c : out) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which bytes outside ASCII can have as plain char.
        if (start && c != ' ') c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

std::string NetWorld::zone_text() const {
    return eng::format("%s · Ch %d", zone_name(net ? net->map_id : "").c_str(), net ? net->channel : 0);
}

double NetWorld::potion_cd_left() const {
    if (!potion.is_object() || potion.empty()) return 0.0;
    // _at is a millisecond tick and cd is in seconds. With _at 10000, a tick of 12500 and a cd of
    // 6, 2.5 s have passed and 3.5 s are left. Once the time is over the result stays at 0.
    const double since = (static_cast<double>(eng::Clock::ticks_msec()) - eng::jnum(potion, "_at")) / 1000.0;
    return std::max(0.0, eng::jnum(potion, "cd") - since);
}

int NetWorld::potion_count(const std::string& pid) const {
    // Sums the stacks of one potion kind, or of all potions when pid is empty. The sum is kept
    // wide and clamped at the end so that it fits an int.
    long long n = 0;
    if (bag.is_array())
        for (const eng::Json& it : bag)
            if (eng::jstr(it, "slot") == "potion" && (pid.empty() || eng::jstr(it, "set") == pid))
                n += eng::jint(it, "n");
    return static_cast<int>(std::clamp<long long>(n, 0, INT32_MAX));
}

bool NetWorld::is_final_failure(const std::string& text) {
    static const char* const WORDS[] = {
        "update",       "banned",        "maintenance", "login failed",
        "log in again", "another place", "logged in",   "removed from the server",
        "not allowed",  "wrong email"};
    // Compared in lower case as a plain substring search, so the client's own "Login failed:" text
    // counts as final whatever detail follows it. Rewording such a message can change whether a
    // reconnect goes on.
    const std::string low = eng::to_lower(text);
    return std::any_of(std::begin(WORDS), std::end(WORDS),
                       [&](const char* w) { return low.find(w) != std::string::npos; });
}

// ---- lifecycle ----

void NetWorld::connect_now() {
    if (!net) return;
    // Stopping first ends any older attempt silently. The two flags are cleared before the new
    // start so that _process sends no movement and watches for no snapshots until the new
    // connection has delivered its own.
    net->stop();
    clear_world();
    _have_spawn = false;
    _joined = false;
    net->start(user_name);
}

void NetWorld::shutdown() {
    // -1 means that no reconnect is running, so this also calls off one that is counting down in
    // _process.
    _reconnect_try = -1;
    // _process stops setting the speed once offline, so a bonus still in force would otherwise
    // stay on the hero.
    if (Hero* h = game ? game->player.get() : nullptr) h->speed_mult = 1.0;
    if (net) net->stop();
    clear_world();
    if (FxLabel* l = _name_label.get()) l->queue_free();
    _name_label.reset();
}

void NetWorld::clear_world() {
    // The caches stay: the next snapshot of the same match rebuilds the nodes.
    auto free_all = [](auto& nodes) {
        // A handle can be empty when its node has already gone. Live nodes are queued for deletion
        // and not deleted here, so code that is still using one in this frame can finish.
        for (auto& [id, h] : nodes)
            if (auto* n = h.get()) n->queue_free();
        nodes.clear();
    };
    free_all(players);
    free_all(enemies);
    free_all(loots);
    free_all(pets);
    _pets_synced = false;
    trade = eng::Json::object();
    // The emptied trade and party are emitted as well as stored, so that listeners drop what they
    // show from the lost connection.
    trade_changed.emit(trade);
    party = eng::Json::object();
    party_changed.emit(party);
    if (Hud* h = game ? game->hud.get() : nullptr; h && h->war_hud) h->war_hud->clear();
    if (game && game->map) {
        const float inf = std::numeric_limits<float>::infinity();
        game->map->set_beacon_owner({inf, inf}, ""); // every beacon
    }
}

void NetWorld::on_joined() {
    _joined = true;
    // Read before it is reset below: any value but -1 tells that this join ended a reconnect, and
    // the value is the number of tries it took.
    if (_reconnect_try != -1) {
        eng::log(eng::format("[net] reconnected after %d tries", _reconnect_try));
        if (Fx* fx = Fx::get()) fx->message("Reconnected", RECONNECTED);
    }
    _reconnect_try = -1;
    if (_arena_auto) {
        if (!in_arena()) {
            if (eng::SceneTree* t = tree())
                t->after(this, ARENA_JOIN_AFTER, [this] {
                    arena_rpc({{"a", "join"}}).then(this, [](const eng::Json& answer) {
                        eng::log("[arena] join -> ", eng::json_dump(answer));
                    });
                });
        } else {
            eng::log("[arena] in the arena match ", net->match_id);
        }
    }
    // The name the server settled on replaces the wished one and is used by the next connect_now.
    if (!net->user_name.empty()) user_name = net->user_name;
    // The silence check in _process counts from the join. Without this a reconnect would be
    // measured from the last snapshot of the old connection and could be ended at once.
    _last_snap = now();
    Hud* h = game ? game->hud.get() : nullptr;
    if (h) h->hide_net_status();
    if (Fx* fx = Fx::get())
        fx->message(eng::format("Online: %s (as %s)", zone_text().c_str(), user_name.c_str()), ONLINE, true);
    const std::vector<std::string> args = Launch::args();
    const eng::Json wish = ClientPayloads::look_wish(value_of(args, "--race="), value_of(args, "--class="));
    if (!wish.empty()) send(OP_LOOK, wish);
    mod_list();
    put_name_label();
}

void NetWorld::put_name_label() {
    // Runs after every join, but the label outlives a lost connection, so a reconnect must not add
    // a second one. shutdown removes it.
    if (_name_label) return;
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return;
    auto* l = h->add<FxLabel>(user_name, 8.0f, NAME, NAME_OUTLINE, 3.0f);
    // The centre of an 80 by 10 box whose top left is 40 px left of and 62 px above the hero.
    l->set_position({0.0f, -57.0f});
    _name_label = l;
}

void NetWorld::on_disconnected() {
    eng::warn("[net] disconnected from the server");
    lose("Disconnected from the server.");
}

void NetWorld::lose(const std::string& reason) {
    // The world is cleared in every case; then the cause decides. An arena match that already has
    // its result leads back to the planet, a kick ends everything, and any other loss, an arena
    // match without a result included, starts the reconnect schedule.
    clear_world();
    if (in_arena() && !arena_result.empty() && !net->kicked) {
        eng::log("[net] arena match closed after the result: back to the planet");
        _reconnect_try = -1;
        if (game) game->leave_arena();
        return;
    }
    if (net->kicked) {
        _reconnect_try = -1;
        if (Hud* h = game ? game->hud.get() : nullptr) h->show_net_status(reason, true);
        if (game) game->on_net_failed();
        return;
    }
    // 0 means that a reconnect is running but no try has been made yet, so the first entry of the
    // delays comes next.
    if (_reconnect_try == -1) _reconnect_try = 0;
    schedule_reconnect(reason);
}

void NetWorld::schedule_reconnect(const std::string& reason) {
    const int tries = static_cast<int>(RECONNECT_DELAYS.size());
    // _reconnect_try is the index of the next delay and, after the increment, the number shown to
    // the player. The first loss uses entry 0 and shows 1; when the index reaches the number of
    // delays, the schedule is used up.
    if (_reconnect_try >= tries) {
        give_up(reason + "\nCould not reconnect.");
        return;
    }
    const double delay = RECONNECT_DELAYS[static_cast<std::size_t>(_reconnect_try)];
    // Only starts the countdown; _process runs it down and calls connect_now. A failed try comes
    // back here through on_failed and takes the next delay.
    _reconnect_t = delay;
    ++_reconnect_try;
    if (Hud* h = game ? game->hud.get() : nullptr)
        h->show_net_status(eng::format("Connection lost. Reconnecting (%d / %d) ...", _reconnect_try, tries),
                           false);
    eng::log(
        eng::format("[net] reconnect %d in %.0f s (%s)", _reconnect_try, delay, one_line(reason).c_str()));
}

void NetWorld::give_up(const std::string& text) {
    _reconnect_try = -1;
    if (Hud* h = game ? game->hud.get() : nullptr) h->show_net_status(text, true);
    if (game) game->on_net_failed();
}

void NetWorld::on_failed(const std::string& text) {
    // A failed arena join is not retried: the player goes back to the planet. A kick is left to
    // the code below, which ends the session.
    if (in_arena() && !net->kicked) {
        eng::log("[net] arena join failed (", one_line(text), "): back to the planet");
        _reconnect_try = -1;
        if (game) game->leave_arena();
        return;
    }
    // A server that cannot be reached is worth another try whatever the text
    // holds (the address may contain any word); only refusals are read.
    const bool final =
        net->kicked || (net->failure != NetClient::Failure::transport && is_final_failure(text));
    // Retries happen only inside a running reconnect. The first connect of a session gives up on
    // any failure, even when the server could not be reached.
    if (_reconnect_try != -1 && !final) {
        schedule_reconnect(text);
        return;
    }
    give_up(text);
}

// ---- per frame ----

void NetWorld::_process(double delta) {
    if (!net) return;
    // The countdown stays at 0 while the attempt it started is under way, so that attempt is not
    // restarted on every frame. _reconnect_try keeps its value until a join or a final failure.
    if (_reconnect_try != -1 && _reconnect_t > 0.0) {
        _reconnect_t -= delta;
        if (_reconnect_t <= 0.0) {
            _reconnect_t = 0.0;
            // The reconnect's match join carries no "from".
            Launch::from_map.clear();
            connect_now();
        }
    }
    if (net->is_online && _joined && now() - _last_snap > SNAPSHOT_SILENCE) {
        // stop() emits neither failed nor disconnected, so lose has to be called by hand to start
        // the reconnect. Clearing _joined first keeps this check from firing again before the next
        // join.
        _joined = false;
        eng::warn("[net] no SNAPSHOT for 4 s - zone stopped");
        net->stop();
        lose("The zone server stopped sending updates.");
        return;
    }
    // Until the spawn position is known the hero may stand anywhere, so neither its movement nor a
    // pickup is sent.
    if (!net->is_online || !_have_spawn) return;
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return;
    // The bonuses of pet and gear add up and apply only after a pause in the fighting: 0.10 and
    // 0.05 give a factor of 1.15. During combat the factor is exactly 1.
    if (now() - _combat_t >= PET_OOC_AFTER)
        h->speed_mult = 1.0 + _pet_ooc + h->gear_stat("move_ooc");
    else
        h->speed_mult = 1.0;
    move_step(delta);
    pickup_step();
}

void NetWorld::move_step(double delta) {
    Hero* h = game->player.get();
    _move_t -= delta;
    if (_move_t > 0.0) return;
    // Set anew instead of added to, so a long frame leads to one message and not to a burst that
    // catches up. Messages also go out while the hero stands still, with moving false.
    _move_t = MOVE_EVERY;
    // A dash counts as moving even without any input, and input up to a length of 0.1 counts as
    // standing still.
    const bool moving = glm::length(h->move_input()) > 0.1f || h->_dash_t > 0.0;
    send(OP_MOVE, ClientPayloads::move(h->position(), static_cast<float>(h->_facing), moving));
}

// Asks for every loot in range by itself, without a key press. The node is not removed here, so
// _pickup_sent spaces the requests for each id; otherwise one would go out on every frame spent
// near it.
void NetWorld::pickup_step() {
    const glm::vec2 me = game->player->global_position();
    const double t = now();
    for (auto& [id, handle] : loots) {
        eng::Node2D* l = handle.get();
        if (!l || glm::distance(l->global_position(), me) > PICKUP_RANGE) continue;
        auto last = _pickup_sent.find(id);
        if (last != _pickup_sent.end() && t - last->second <= PICKUP_REPEAT) continue;
        _pickup_sent[id] = t;
        send(OP_PICKUP, ClientPayloads::pickup(id));
    }
}

// Restarts the wait for the out-of-combat speed bonus; own attacks and skills call it even when
// the connection drops the message.
void NetWorld::stamp_combat() {
    _combat_t = now();
}

// ---- senders ----

void NetWorld::send(std::int64_t op, const eng::Json& data) {
    // The client drops messages while it is not joined, so the senders below need no check of
    // their own.
    if (NetClient* n = net.get()) n->send(op, data);
}

void NetWorld::local_attack(eng::Node* target) {
    std::string id;
    if (auto* e = dynamic_cast<Enemy*>(target))
        id = e->net_id;
    else if (auto* r = dynamic_cast<RemotePlayer*>(target))
        id = r->net_id; // empty unless hostile
    // A target of another type, or one without an id, sends nothing and does not count as combat.
    if (id.empty()) return;
    stamp_combat();
    send(OP_ATTACK, ClientPayloads::attack(id));
}

void NetWorld::local_skill(const std::string& id, glm::vec2 aim) {
    stamp_combat();
    send(OP_SKILL, ClientPayloads::skill(id, aim));
}

void NetWorld::send_pvp(bool on) {
    send(OP_PVP, ClientPayloads::pvp(on));
}
void NetWorld::send_talk(const std::string& npc) {
    send(OP_TALK, ClientPayloads::talk(npc));
}
void NetWorld::send_collect(std::int64_t k) {
    send(OP_COLLECT, ClientPayloads::collect(k));
}
void NetWorld::send_class(const std::string& cls) {
    send(OP_LOOK, ClientPayloads::look_class(cls));
}
void NetWorld::send_look(const std::string& race, bool helm) {
    send(OP_LOOK, ClientPayloads::look(race, helm));
}
void NetWorld::send_forge(const std::string& slot) {
    send(OP_FORGE, ClientPayloads::forge(slot));
}
void NetWorld::send_equip(const std::string& item_id) {
    send(OP_EQUIP, ClientPayloads::equip(item_id));
}
void NetWorld::send_unequip(const std::string& slot) {
    send(OP_UNEQUIP, ClientPayloads::unequip(slot));
}
void NetWorld::send_salvage(const std::string& item_id) {
    send(OP_SALVAGE, ClientPayloads::salvage(item_id));
}
void NetWorld::send_auto_salvage(int mode) {
    send(OP_AUTO_SALVAGE, ClientPayloads::auto_salvage(mode));
}

void NetWorld::send_reroll(const std::string& item_id, const std::string& slot, int idx) {
    send(OP_REROLL, ClientPayloads::reroll(item_id, slot, idx));
}

void NetWorld::request_trade(const std::string& uid) {
    // Remembers whom the request went to; a second request replaces the first.
    pending_trade_to = uid;
    send(OP_TRADE_REQUEST, ClientPayloads::trade_request(uid));
}

void NetWorld::respond_trade(const std::string& from_uid, bool ok) {
    send(OP_TRADE_RESPOND, ClientPayloads::trade_respond(from_uid, ok));
}

void NetWorld::offer_trade(std::int64_t credits, const std::vector<std::string>& item_ids) {
    send(OP_TRADE_OFFER, ClientPayloads::trade_offer(credits, item_ids));
}

void NetWorld::lock_trade() {
    send(OP_TRADE_LOCK, ClientPayloads::empty());
}
void NetWorld::confirm_trade() {
    send(OP_TRADE_CONFIRM, ClientPayloads::empty());
}
void NetWorld::cancel_trade() {
    send(OP_TRADE_CANCEL, ClientPayloads::empty());
}

void NetWorld::send_chat(const std::string& ch, const std::string& text, const std::string& to) {
    send(OP_CHAT_SEND, ClientPayloads::chat(ch, text, to));
}

void NetWorld::rival_send(const eng::Json& d) {
    send(OP_RIVAL, d);
}

void NetWorld::potion_send(const eng::Json& d, bool manual) {
    // Overwritten by each request, so it describes the latest one and not necessarily the one
    // being answered.
    _potion_manual = manual;
    send(OP_POTION, d);
}

void NetWorld::mod_list() {
    send(OP_MOD, ClientPayloads::mod_list());
}

void NetWorld::block_player(const std::string& uid, const std::string& hero_name) {
    send(OP_MOD, ClientPayloads::mod_block(uid, hero_name));
}

void NetWorld::unblock_player(const std::string& uid) {
    send(OP_MOD, ClientPayloads::mod_unblock(uid));
}

void NetWorld::report_player(const std::string& uid, const std::string& hero_name, const std::string& reason,
                             const std::string& text, const std::vector<std::string>& lines) {
    send(OP_MOD, ClientPayloads::mod_report(uid, hero_name, reason, text, lines));
}

void NetWorld::party_invite_uid(const std::string& uid) {
    send(OP_PARTY_INVITE, ClientPayloads::party_invite_uid(uid));
}

void NetWorld::party_invite_name(const std::string& hero_name) {
    send(OP_PARTY_INVITE, ClientPayloads::party_invite_name(hero_name));
}

void NetWorld::party_respond(bool ok) {
    send(OP_PARTY_RESPOND, ClientPayloads::party_respond(ok));
}
void NetWorld::party_leave() {
    send(OP_PARTY_LEAVE, ClientPayloads::empty());
}
void NetWorld::party_kick(const std::string& uid) {
    send(OP_PARTY_KICK, ClientPayloads::party_kick(uid));
}
void NetWorld::party_lead(const std::string& uid) {
    send(OP_PARTY_LEAD, ClientPayloads::party_lead(uid));
}
void NetWorld::pet_summon(const std::string& pet_id) {
    send(OP_PET_SUMMON, ClientPayloads::pet_summon(pet_id));
}
// Shares its op code with pet_summon; the payload alone tells the two apart.
void NetWorld::pet_dismiss() {
    send(OP_PET_SUMMON, ClientPayloads::pet_dismiss());
}
void NetWorld::pet_mode(const std::string& mode) {
    send(OP_PET_CMD, ClientPayloads::pet_mode(mode));
}
void NetWorld::pet_cmd(const eng::Json& d) {
    send(OP_PET_CMD, d);
}

void NetWorld::pet_merge(const std::string& target_id, const std::vector<std::string>& with_ids,
                         std::int64_t cores) {
    send(OP_PET_MERGE, ClientPayloads::pet_merge(target_id, with_ids, cores));
}

void NetWorld::pet_learn(const std::string& pet_id, const std::string& book) {
    send(OP_PET_LEARN, ClientPayloads::pet_learn(pet_id, book));
}

// The caller chooses the op code and builds the payload; neither is checked here.
void NetWorld::send_econ(std::int64_t op, const eng::Json& d) {
    send(op, d);
}

eng::Future<eng::Json> NetWorld::arena_rpc(const eng::Json& d) {
    // Failures arrive as an object with "_err" through the same future as answers, so callers look
    // for that key. The offline case is ready at once.
    if (!is_online() || !net->socket) return eng::Future<eng::Json>::ready({{"_err", "Not connected"}});
    eng::Promise<eng::Json> p;
    run_arena_rpc(p, eng::json_dump(d));
    return p.future();
}

// The parameters are values because the coroutine outlives the call. After the wait it uses only
// its own locals and parameters, so the answer is still delivered when this node or its socket
// member has changed meanwhile.
eng::Task NetWorld::run_arena_rpc(eng::Promise<eng::Json> p, std::string payload) {
    std::shared_ptr<GameSocket> sock = net->socket;
    RpcResult r = co_await sock->rpc("arena_queue", payload);
    if (r.is_error()) {
        p.set({{"_err", r.error.message}});
        co_return;
    }
    eng::Json answer = eng::json_parse(r.payload);
    // An answer that is not a JSON object becomes an empty one, which carries no "_err".
    p.set(answer.is_object() ? answer : eng::Json::object());
}

} // namespace tol
