// NetWorld: the online world of one scene load. It owns the connection,
// keeps it alive with a fixed reconnect schedule, sends the hero's moves and
// pick-ups, mirrors what the server says about the own hero, and is the one
// object the rest of the game sends its requests through (one sender per
// request; payloads from ClientPayloads).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "engine/core/future.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "net/social_world.hpp"

namespace tol {

class ChatBox;
class Enemy;
class FxLabel;
class Game;
class Hero;
class Loot;
class NetClient;
class PetView;
class Quests;
class RemotePlayer;

class NetWorld : public eng::Node, public SocialWorld, public PartyOps {
  public:
    static constexpr std::array<double, 8> RECONNECT_DELAYS{1, 2, 3, 5, 8, 10, 15, 20};
    static constexpr float PICKUP_RANGE = 30.0f;
    static constexpr double PET_OOC_AFTER = 5.0;
    static constexpr double SNAPSHOT_SILENCE = 4.0;
    static constexpr double MOVE_EVERY = 0.1;
    static constexpr double PICKUP_REPEAT = 0.5;
    static constexpr float RESYNC_DIST = 160.0f;
    static constexpr double ARENA_JOIN_AFTER = 2.0;
    static constexpr float VIEW_GONE = 850.0f;
    static constexpr std::size_t MAX_OTHER_PETS = 12;
    static constexpr double DEAD_KEEP = 5.0; // s a dead monster's id stays remembered
    static constexpr float OWN_CRIT_SHAKE = 3.5f;
    static constexpr double OWN_CRIT_STOP = 0.045;
    static constexpr float OWN_HURT_SHAKE = 2.0f;
    static constexpr double RESPAWN_SOUND_AFTER = 1.3;
    static constexpr double SKILL_SOUND_GAP = 1.5; // s between two sounds of one caster's skill
    static constexpr float PICK_UP = 16.0f;        // the pick point above a hero's origin
    static constexpr float PICK_RADIUS = 16.0f;    // a click nearer than this picks
    // Pet skill kinds: their mark colour and the class whose sounds they borrow.
    static inline const std::map<std::string, std::string> PET_KIND_COLOR{
        {"striker", "ffb04a"}, {"swarm", "7dff8a"}, {"disruptor", "c48bff"}, {"scout", "7ef9ff"}};
    static inline const std::map<std::string, std::string> PET_KIND_SOUND{
        {"striker", "blade"}, {"swarm", "arccaster"}, {"disruptor", "gunner"}, {"scout", "medic"}};

    NetWorld();
    ~NetWorld() override;

    // Set by the scene root before the node enters the tree.
    Game* game = nullptr;
    std::string user_name;
    bool device_login = false;

    eng::Handle<NetClient> net;
    eng::Handle<Quests> quests;

    // The latest own hero record ({} until one arrives) and its bag.
    eng::Json hero = eng::Json::object();
    eng::Json bag = eng::Json::array();
    eng::Json trade = eng::Json::object();
    eng::Json party = eng::Json::object();
    std::string pending_trade_to;
    // The last potion answer with `_at`, its arrival on the millisecond clock ({} before one).
    eng::Json potion = eng::Json::object();
    // Seconds (millisecond clock) until which the last victim may be taunted, and its name.
    double taunt_until = 0.0;
    std::string taunt_victim;
    eng::Json arena_q = eng::Json::object();
    eng::Json arena_round = eng::Json::object();
    eng::Json arena_result = eng::Json::object();
    eng::Json pet_roster = eng::Json::object();
    int pet_roster_n = 0; // rosters received since this world was made
    eng::Json daily = eng::Json::object();
    eng::Json pvp_event = eng::Json::object();
    eng::Json pvp_score = eng::Json::object();
    std::map<std::string, std::string> blocked; // user id -> hero name
    // Replicated nodes: heroes and pets by user id, monsters and loot by id.
    std::map<std::string, eng::Handle<RemotePlayer>> players;
    std::map<std::string, eng::Handle<Enemy>> enemies;
    std::map<std::string, eng::Handle<Loot>> loots;
    std::map<std::string, eng::Handle<PetView>> pets;
    // User id -> the PetToken of that hero's pet ("" for none), as of the last snapshot.
    std::map<std::string, std::string> pet_pts;
    bool my_pvp = false;
    std::string my_team;

    eng::Signal<> bag_changed;
    eng::Signal<const eng::Json&> trade_changed;
    eng::Signal<const eng::Json&> party_changed;
    eng::Signal<const std::string&, const std::string&> party_invited;
    eng::Signal<const eng::Json&> pets_changed;
    eng::Signal<std::int64_t, const eng::Json&> econ_changed;
    eng::Signal<> arena_changed;
    eng::Signal<const eng::Json&> pvp_shop_changed;
    eng::Signal<const eng::Json&> rival_changed;
    eng::Signal<> potion_changed;
    eng::Signal<> blocks_changed;
    // A click picked another hero: its user id and name, for the player menu.
    eng::Signal<const std::string&, const std::string&> player_picked;

    // The social panels' view of this world.
    eng::Signal<const eng::Json&>& trade_signal() override { return trade_changed; }
    eng::Signal<>& bag_signal() override { return bag_changed; }
    const eng::Json& bag_list() const override { return bag; }
    const std::string& pending_trade() const override { return pending_trade_to; }
    const std::map<std::string, std::string>& blocked_players() const override { return blocked; }
    PartyOps* party_ops() override { return this; }
    const std::map<std::string, std::string>* pet_tokens() const override { return &pet_pts; }
    bool has_view() const override { return true; }
    bool in_view(const std::string& uid) const override { return players.count(uid) > 0; }

    // Pet skill id -> when the own pet last used it (Interp clock).
    std::map<std::string, double> pet_fx_at;

    // Queries. The HUD's reads are virtual, so that its tests can stand a
    // recording world in.
    virtual bool is_online() const;
    std::string my_uid() const;
    virtual bool in_arena() const;
    bool is_reconnecting() const { return _reconnect_try != -1; }
    // "<zone> · Ch <n>".
    virtual std::string zone_text() const;
    // Seconds of potion cooldown left: 0 without a potion record.
    virtual double potion_cd_left() const;
    // The count over the bag's potions, of one potion id when given.
    virtual int potion_count(const std::string& pid = "") const;
    std::string uid_of_blocked(const std::string& hero_name) const;
    bool in_party() const override;
    bool is_party_leader() const override;
    bool party_has(const std::string& uid) const override;
    // The active PetEntry of the roster, {} without one.
    eng::Json active_pet() const;
    static std::string zone_name(const std::string& map_id);
    // One part of a snapshot into its cache: a full part first drops the
    // ids it does not list; records are merged by their top-level keys.
    static void merge_part(std::map<std::string, eng::Json>& cache,
                           const std::map<std::string, eng::Json>& part, bool full);
    // Refusals whose text says that trying again cannot help.
    static bool is_final_failure(const std::string& text);
    // "T<tier> <Set> <slot>".
    static std::string item_label(const eng::Json& item);
    // `--race=` and `--class=` arguments set to the hero record's values (an
    // empty class leaves `--class=` alone).
    static void rewrite_look_args(std::vector<std::string>& args, const std::string& race,
                                  const std::string& cls);
    static eng::Color pet_kind_color(const std::string& kind);
    static std::string pet_kind_sound(const std::string& kind);
    // The remote hero whose pick point is nearest to a play-field point and
    // nearer than PICK_RADIUS, else null.
    RemotePlayer* pick_player(glm::vec2 at) const;

    // Lifecycle.
    void connect_now();
    void shutdown();

    // Senders; each is dropped while the match is not joined. The social
    // ones are virtual for the chat and party tests' recording world.
    void local_attack(eng::Node* target);
    void local_skill(const std::string& id, glm::vec2 aim = {1.0f, 0.0f});
    void send_pvp(bool on);
    void send_talk(const std::string& npc);
    void send_collect(std::int64_t k);
    void send_class(const std::string& cls);
    void send_look(const std::string& race, bool helm);
    void send_forge(const std::string& slot = "weapon");
    void send_equip(const std::string& item_id);
    void send_unequip(const std::string& slot);
    void send_salvage(const std::string& item_id);
    void send_auto_salvage(int mode);
    void send_reroll(const std::string& item_id, const std::string& slot, int idx);
    void request_trade(const std::string& uid) override;
    void respond_trade(const std::string& from_uid, bool ok) override;
    void offer_trade(std::int64_t credits, const std::vector<std::string>& item_ids) override;
    void lock_trade() override;
    void confirm_trade() override;
    void cancel_trade() override;
    virtual void send_chat(const std::string& ch, const std::string& text, const std::string& to = "");
    virtual void rival_send(const eng::Json& d);
    virtual void potion_send(const eng::Json& d, bool manual = false);
    void mod_list();
    void block_player(const std::string& uid, const std::string& hero_name = "") override;
    void unblock_player(const std::string& uid) override;
    void report_player(const std::string& uid, const std::string& hero_name, const std::string& reason,
                       const std::string& text, const std::vector<std::string>& lines) override;
    void party_invite_uid(const std::string& uid) override;
    void party_invite_name(const std::string& hero_name) override;
    virtual void party_respond(bool ok);
    virtual void party_leave();
    void party_kick(const std::string& uid) override;
    void party_lead(const std::string& uid) override;
    void pet_summon(const std::string& pet_id);
    void pet_dismiss();
    void pet_mode(const std::string& mode);
    void pet_cmd(const eng::Json& d);
    void pet_merge(const std::string& target_id, const std::vector<std::string>& with_ids,
                   std::int64_t cores = 0);
    void pet_learn(const std::string& pet_id, const std::string& book);
    void send_econ(std::int64_t op, const eng::Json& d);

    // The socket RPC "arena_queue": the answer object, {"_err": text} on an
    // error or when not connected, {} for an answer that is no object.
    virtual eng::Future<eng::Json> arena_rpc(const eng::Json& d);

    // The own hero was in combat now (attacks, skills, hits dealt and taken).
    void stamp_combat();
    // The pet's out-of-combat speed bonus (set from the pet roster).
    void set_pet_ooc(double bonus) { _pet_ooc = bonus; }

    // Internal state, read by tests.
    int _reconnect_try = -1;
    double _reconnect_t = 0.0;
    bool _joined = false;
    bool _have_spawn = false;
    double _last_snap = 0.0;
    double _move_t = 0.0;
    std::map<std::string, double> _pickup_sent;
    double _combat_t = -100.0;
    double _pet_ooc = 0.0;
    bool _arena_auto = false;
    bool _potion_manual = false;
    eng::Handle<FxLabel> _name_label;
    std::string _snap_match;
    std::map<std::string, std::string> _sid_uid;
    std::map<std::string, eng::Json> _cp, _ce, _cl;
    std::map<std::string, double> _dead; // monster id -> time of its death message
    bool _pets_synced = false;
    std::map<std::string, double> _skill_sound_at; // "caster|skill" -> millisecond tick of its last sound

    // Every server message enters here.
    void on_received(std::int64_t op, const eng::Json& data);
    // The own hero, unless a remote hero is strictly nearer (the first in id order on a tie).
    eng::Node2D* nearest_hero(glm::vec2 p) const;

    void _enter_tree() override;
    void _process(double delta) override;
    void _unhandled_input(eng::InputEvent& event) override;

  private:
    static double now();
    void send(std::int64_t op, const eng::Json& data);
    void clear_world();
    void on_joined();
    void on_failed(const std::string& text);
    void on_disconnected();
    void lose(const std::string& reason);
    void schedule_reconnect(const std::string& reason);
    void give_up(const std::string& text);
    // Replication (net_world_snapshot.cpp).
    void on_snapshot(const eng::Json& d);
    // The hero view: user id -> its cached entry (valid until the next snapshot).
    using HeroView = std::map<std::string, const eng::Json*>;
    HeroView take_snapshot(const eng::Json& d);
    void apply_heroes(const HeroView& view);
    void apply_pets(const HeroView& view);
    // Past the cap, only the pets nearest the own hero are drawn; the own one always.
    void show_nearest_pets();
    void apply_monsters();
    void apply_loot();
    void update_own_hero(const eng::Json& entry);
    eng::Node2D* actor_layer() const;
    glm::vec2 own_position() const;
    std::string own_race() const;
    // Dispatch (net_world_dispatch.cpp).
    void on_hit(const eng::Json& d);
    void on_enemy_died(const eng::Json& d);
    void on_player_hit(const eng::Json& d);
    void on_enemy_shot(const eng::Json& d);
    void on_hero_record(const eng::Json& d);
    void on_trade(const eng::Json& d);
    void on_skill_fx(const eng::Json& d);
    void on_pet_fx(const eng::Json& d);
    Enemy* live_enemy(const std::string& id) const;
    bool skill_sound_due(const std::string& caster, const std::string& skill);
    void on_message(const eng::Json& d);
    void on_level(const eng::Json& d);
    void on_pet_roster(const eng::Json& d);
    void on_arena(std::int64_t op, const eng::Json& d);
    void on_econ(std::int64_t op, const eng::Json& d);
    void on_rival(const eng::Json& d);
    void on_blocks(const eng::Json& d);
    void on_potion(const eng::Json& d);
    bool taunt_voice_on() const;
    void floating_text(glm::vec2 at, const std::string& text, eng::Color color);
    Hero* hero_node() const;
    ChatBox* hud_chat() const;
    // The own hero for the own user id, else that hero's remote node; null when not in view.
    eng::Node2D* hero_of(const std::string& uid) const;
    void put_name_label();
    void move_step(double delta);
    void pickup_step();
    eng::Task run_arena_rpc(eng::Promise<eng::Json> p, std::string payload);
};

} // namespace tol
