// NetWorld: the message dispatcher and the small handlers that keep the
// latest record of each kind, give feedback and announce the change.
#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/core/tween.hpp"
#include "hud/hud.hpp"
#include "hud/war_hud.hpp"
#include "net/interp.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "net/server_records.hpp"
#include "scene/fx.hpp"
#include "scene/fx_label.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "hud/chat_box.hpp"
#include "scene/mount_controller.hpp"
#include "scene/quests.hpp"
#include "scene/voice_taunt.hpp"
#include "ui/ui_manager.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

const eng::Color XP_GOLD = eng::Color::from_hex("ffd25e");
const eng::Color CYAN = eng::Color::from_hex("7ef9ff");
const eng::Color ARENA_BLUE = eng::Color::from_hex("5ee7ff");
const eng::Color PALE{0.85f, 0.85f, 0.95f};
const eng::Color TAUNT = eng::Color::from_hex("ff8a5c");
const eng::Color REFUSED = eng::Color::from_hex("ff5d73");
const eng::Color HEALED = eng::Color::from_hex("5dff9a");
const eng::Color DARK_OUTLINE{0.05f, 0.05f, 0.08f};

// Does nothing while Sound::get() returns null, so the handlers call it without checking for audio
// themselves.
void play_ui(const std::string& name) {
    if (Sound* s = Sound::get()) s->ui(name);
}

void float_message(const std::string& text, eng::Color c, bool big = false) {
    if (Fx* fx = Fx::get()) fx->message(text, c, big);
}

std::string quoted(const std::string& t) {
    return "\"" + t + "\"";
}

} // namespace

// Routes one server message by its op code. Payloads reach most handlers as raw JSON and are
// decoded there through ServerRecords, so the shape of a message is checked in the handler and not
// here. An op without a case ends in the default branch and is dropped without a log line.
void NetWorld::on_received(std::int64_t op, const eng::Json& d) {
    switch (op) {
    case OP_SNAPSHOT:
        on_snapshot(d);
        break;
    case OP_HIT:
        on_hit(d);
        break;
    case OP_ENEMY_DIED:
        on_enemy_died(d);
        break;
    case OP_PLAYER_HIT:
        on_player_hit(d);
        break;
    case OP_ENEMY_SHOT:
        on_enemy_shot(d);
        break;
    case OP_STATE:
        on_hero_record(d);
        break;
    case OP_MESSAGE:
        on_message(d);
        break;
    case OP_CORRECT: {
        // The server's position is taken over at once, whatever the distance. update_own_hero, by
        // contrast, tolerates a drift of up to RESYNC_DIST between hero and snapshot.
        const Correction c = ServerRecords::correction(d);
        if (Hero* h = hero_node()) h->set_position({static_cast<float>(c.x), static_cast<float>(c.y)});
        break;
    }
    case OP_TRADE:
        on_trade(d);
        break;
    case OP_SWING: {
        const SwingEvent s = ServerRecords::swing(d);
        // The find keeps a swing from an unknown uid from creating an entry, which operator[]
        // would do. An entry can also hold a handle whose node is gone, so the pointer is tested
        // as well.
        auto it = players.find(s.u);
        if (it != players.end())
            if (RemotePlayer* rp = it->second.get()) rp->swing(s.a, static_cast<int>(s.c));
        break;
    }
    case OP_SKILL_FX:
        on_skill_fx(d);
        break;
    case OP_PET_FX:
        on_pet_fx(d);
        break;
    case OP_QUEST:
        if (Quests* q = quests.get()) q->on_quest(d);
        break;
    case OP_LEVEL:
        on_level(d);
        break;
    case OP_CHAT: {
        ChatBox* chat = hud_chat();
        // The sender's uid is looked up in the list that on_blocks fills, and lines from a blocked
        // hero never reach the chat box.
        if (chat && !blocked.contains(ServerRecords::id(d, "u"))) chat->add_net_line(d);
        break;
    }
    case OP_PARTY:
        // A payload that is not an object becomes an empty one. This keeps party an object for
        // in_party() and the other queries, which look up fields in it.
        party = d.is_object() ? d : eng::Json::object();
        party_changed.emit(party);
        break;
    case OP_PARTY_INVITED: {
        const PartyInvite inv = ServerRecords::party_invite(d);
        party_invited.emit(inv.from, inv.n);
        break;
    }
    case OP_WAR:
        if (Hud* h = game ? game->hud.get() : nullptr; h && h->war_hud) h->war_hud->set_state(d);
        break;
    case OP_PETS:
        on_pet_roster(d);
        break;
    case OP_MOUNTS:
        if (Hero* h = hero_node())
            if (MountController* m = h->mount_ctl.get()) m->on_mounts(d);
        break;
    // These four ops share one handler that branches on op again. Its last branch takes whatever
    // is not queue, go or round, so a further arena op added here needs a branch of its own or it
    // is stored as a result.
    case OP_ARENA_QUEUE_STATE:
    case OP_ARENA_GO:
    case OP_ARENA_ROUND:
    case OP_ARENA_RESULT:
        on_arena(op, d);
        break;
    // on_econ stores the daily and event answers. A market answer is not kept, it only goes out
    // with econ_changed.
    case OP_MARKET_R:
    case OP_DAILY_R:
    case OP_PVP_EVENT_R:
        on_econ(op, d);
        break;
    case OP_RIVAL_R:
        on_rival(d);
        break;
    case OP_MOD_R:
        on_blocks(d);
        break;
    case OP_PVP_SHOP_R:
        pvp_shop_changed.emit(d);
        break;
    case OP_POTION_R:
        on_potion(d);
        break;
    default:
        break;
    }
}

// ---- helpers ----

Hero* NetWorld::hero_node() const {
    // Null while there is no game or its player is gone, so callers test the result on each use
    // and do not keep it.
    return game ? game->player.get() : nullptr;
}

ChatBox* NetWorld::hud_chat() const {
    Hud* h = game ? game->hud.get() : nullptr;
    return h ? h->chat : nullptr;
}

// ---- small handlers ----

void NetWorld::on_message(const eng::Json& d) {
    // The same text goes out twice: as a floating message that fades from view and as a system
    // line in the chat, where it can be read again. Without a HUD only the first happens.
    const ServerMessage m = ServerRecords::message(d);
    float_message(m.t, m.c, m.big);
    if (ChatBox* chat = hud_chat()) chat->add_system(m.t, m.c);
}

void NetWorld::on_level(const eng::Json& d) {
    const LevelUpdate l = ServerRecords::level(d);
    Quests* q = quests.get();
    // Level updates of other heroes stop here. A missing quest object also ends the handler, so no
    // XP text appears either.
    if (l.u != my_uid() || !q) return;
    q->on_level(d);
    // The gain is an optional field and the test is for its presence, not its value. A gain of 250
    // reads "+250 XP".
    if (l.g) float_message(eng::format("+%lld XP", static_cast<long long>(*l.g)), XP_GOLD);
}

// Replaces the roster, celebrates pets that reached a higher stage, works out the active pet's
// speed bonus and then announces the change. The former stars have to be collected before
// pet_roster is overwritten, because the comparison needs both states.
void NetWorld::on_pet_roster(const eng::Json& d) {
    std::map<std::string, std::int64_t> old_star;
    for (const PetEntry& p : ServerRecords::pet_roster(pet_roster).list)
        old_star[p.id] = p.star;
    pet_roster = d.is_object() ? d : eng::Json::object();
    ++pet_roster_n;
    const PetRoster r = ServerRecords::pet_roster(pet_roster);
    if (!r.ok.empty()) float_message(r.ok, CYAN);
    if (pet_roster_n > 1) {
        for (const PetEntry& p : r.list) {
            auto was = old_star.find(p.id);
            // A pet that was not in the former roster has no earlier star to compare with, so
            // gaining a new pet sets off no evolution message.
            if (was == old_star.end()) continue;
            const int before = PetView::stage(static_cast<int>(was->second));
            const int after = PetView::stage(static_cast<int>(p.star));
            // Stars are compared by stage, so a star gained within the same stage passes silently.
            // A step from stage 1 to 2 reads "evolved". A jump from 1 to 3 gives one message,
            // "ASCENDED", and not two.
            if (after <= before) continue;
            std::string name = p.name;
            // The name falls back in order: the pet's own name, the name in the species
            // definition, then a fixed phrase.
            if (name.empty()) name = eng::jstr(PetView::species_def(p.sp), "name");
            if (name.empty()) name = "Your pet";
            float_message(eng::format("%s has %s!", name.c_str(), after == 3 ? "ASCENDED" : "evolved"),
                          XP_GOLD, true);
            play_ui("levelup");
            // The burst appears at the own pet if it has a node, otherwise at the hero. With
            // neither in the scene it is left out, while text and sound still play.
            eng::Node2D* at = nullptr;
            if (auto own = pets.find(my_uid()); own != pets.end()) at = own->second.get();
            if (!at) at = hero_node();
            if (Fx* fx = Fx::get(); fx && at)
                fx->burst(at->global_position() + glm::vec2(0, -10), XP_GOLD, 28, 160);
        }
    }
    // Rebuilt from zero with each roster, so the bonus disappears when no pet is active or the
    // active one lacks such a skill.
    _pet_ooc = 0.0;
    for (const PetEntry& p : r.list) {
        // The test for an empty active id keeps an entry with an empty id from counting as the
        // active pet.
        if (r.active.empty() || p.id != r.active) continue;
        const eng::Json& skills = eng::jget(PetView::data(), "skills");
        for (const std::string& s : p.skills) {
            // Cuts the skill id off before the colon: "dash:2" gives "dash". Without a colon, find
            // returns npos and substr keeps the whole string.
            const std::string id = s.substr(0, s.find(':'));
            const eng::Json& util = eng::jget(eng::jget(skills, id), "util");
            // The highest value counts, not the sum: skills with 0.1 and 0.25 give 0.25.
            _pet_ooc = std::max(_pet_ooc, eng::jnum(util, "ooc_speed"));
        }
    }
    pets_changed.emit(pet_roster);
}

void NetWorld::on_arena(std::int64_t op, const eng::Json& d) {
    const eng::Json rec = d.is_object() ? d : eng::Json::object();
    if (op == OP_ARENA_QUEUE_STATE) {
        arena_q = rec;
        arena_changed.emit();
        if (_arena_auto) {
            eng::log("[arena] queue ", eng::json_dump(rec));
            const ArenaQueueState q = ServerRecords::arena_queue(rec);
            // Answers the ready check only while the state says it is not yet accepted. Queue
            // states that arrive after the acceptance therefore trigger no second answer.
            if (q.st == "ready_check" && !q.accepted) arena_rpc({{"a", "ready"}, {"ok", true}});
        }
    } else if (op == OP_ARENA_GO) {
        // The queue is emptied and announced before the arena is entered, so listeners no longer
        // see a waiting queue when the scene changes. This happens even if the match id turns out
        // empty and nothing is entered.
        arena_q = eng::Json::object();
        arena_changed.emit();
        const std::string match = ServerRecords::arena_go(rec);
        if (!match.empty()) {
            float_message("Arena match found: entering the arena", ARENA_BLUE, true);
            if (game) game->enter_arena(match);
        }
    } else if (op == OP_ARENA_ROUND) {
        arena_round = rec;
        arena_changed.emit();
    } else {
        arena_result = rec;
        arena_changed.emit();
        if (_arena_auto) {
            auto text = [&](const char* k) { return eng::json_dump(eng::jget(rec, k)); };
            eng::log(eng::format("[arena] result win=%s draw=%s score=%s rating=%s delta=%s marks=%s",
                                 text("win").c_str(), text("draw").c_str(), text("score").c_str(),
                                 text("rating").c_str(), text("delta").c_str(), text("marks").c_str()));
        }
    }
}

// Stores the answer first and emits econ_changed last, so a listener that reads daily, pvp_event
// or pvp_score finds the new values.
void NetWorld::on_econ(std::int64_t op, const eng::Json& d) {
    const eng::Json rec = d.is_object() ? d : eng::Json::object();
    if (op == OP_DAILY_R) daily = rec;
    if (op == OP_PVP_EVENT_R) {
        const std::string a = eng::jstr(rec, "a");
        if (a == "info") {
            const PvpEventInfo info = ServerRecords::pvp_event_info(rec);
            // Compares with the phase stored before, so it must run ahead of the assignment below.
            // The sound marks the change into signup; a second info message in the same phase is
            // silent.
            if (info.phase == "signup" && eng::jstr(pvp_event, "phase") != "signup" && info.joinable)
                play_ui("event_open");
            pvp_event = rec;
        } else if (a == "score") {
            Hud* h = game ? game->hud.get() : nullptr;
            // An empty pvp_score marks the first score, and only then is the event window opened.
            // Later scores find it filled and just refresh the data, so a window the player has
            // closed stays closed.
            if (pvp_score.empty() && h && h->ui) {
                UIManager* ui = h->ui;
                // Deferred, so the window opens after this handler has stored the score and
                // emitted the signal. The lambda copies the ui pointer, since the local variable
                // is gone by then.
                if (eng::SceneTree* t = tree()) t->call_deferred(ui, [ui] { ui->open("event"); });
            }
            pvp_score = rec;
        } else if (a == "result") {
            pvp_score = rec;
            play_ui(ServerRecords::pvp_event_score(rec).me.won ? "victory" : "defeat");
        } else if (a == "go") {
            const PvpEventGo go = ServerRecords::pvp_event_go(rec);
            if (go.ok) {
                if (game) game->travel(go.map, static_cast<int>(go.ch));
            } else {
                play_ui("error");
            }
        }
    }
    econ_changed.emit(op, rec);
}

// The own hero is not in players, because apply_heroes skips the own uid, so it is resolved
// through hero_node(). An empty uid is never taken for the own hero, even while my_uid() is empty
// too. Returns null for a hero without a node.
eng::Node2D* NetWorld::hero_of(const std::string& uid) const {
    if (!uid.empty() && uid == my_uid()) return hero_node();
    auto it = players.find(uid);
    return it == players.end() ? nullptr : it->second.get();
}

// Branches on the field `a`. Kill, taunt and killed return without a signal and revenge emits
// rival_changed itself. Track and unknown kinds run through to the emit at the end, so a new kind
// that should stay quiet needs its own return.
void NetWorld::on_rival(const eng::Json& d) {
    const std::string a = eng::jstr(d, "a");
    if (a == "kill") {
        const RivalKill k = ServerRecords::rival_kill(d);
        // A deadline on the Interp clock: at time 100 with a window of 8 it is 108. Whoever reads
        // it has to compare with Interp::now() and not with another clock.
        taunt_until = Interp::now() + k.w;
        taunt_victim = k.n;
        return;
    }
    if (a == "taunt") {
        const RivalTaunt t = ServerRecords::rival_taunt(d);
        // An answer to the own request carries `ok`.
        if (t.ok) {
            float_message(t.msg, PALE);
            return;
        }
        // Stands before all output below, so a blocked hero's taunt gives no chat line, message,
        // label or voice.
        if (blocked.contains(t.u)) return;
        if (ChatBox* chat = hud_chat())
            chat->add_system(eng::format("%s taunts %s: ", t.n.c_str(), t.to.c_str()) + quoted(t.t), TAUNT);
        // The big message is for the taunted hero alone, while the chat line above appears for
        // bystanders too. An empty target uid matches nobody.
        if (!t.tu.empty() && t.tu == my_uid())
            float_message(eng::format("%s taunts you: ", t.n.c_str()) + quoted(t.t), TAUNT, true);
        // The label needs a node to hang over, so a taunt from a hero out of view shows in the
        // chat only.
        if (eng::Node2D* who = hero_of(t.u))
            floating_text(who->global_position() + glm::vec2(0, -58), quoted(t.t), TAUNT);
        if (t.vv > 0 && taunt_voice_on() && net)
            if (VoiceTaunt* v = VoiceTaunt::get()) v->play_for(net->client.get(), &net->session, t.u, t.vv);
        return;
    }
    if (a == "killed") {
        play_ui("error");
        return;
    }
    if (a == "revenge") {
        play_ui("claim");
        rival_changed.emit(d);
        return;
    }
    if (a == "track") {
        const RivalTrack tr = ServerRecords::rival_track(d);
        // A missing y counts as 0, a missing x means there is no place to go. The map position is
        // turned into 3D first, and the route takes the ground plane, x and z.
        if (tr.ok && tr.x && game) {
            const glm::vec3 p =
                World3DView::to_3d({static_cast<float>(*tr.x), static_cast<float>(tr.y.value_or(0.0))});
            game->route_to({p.x, p.z});
        }
    }
    rival_changed.emit(d);
}

bool NetWorld::taunt_voice_on() const {
    Hud* h = game ? game->hud.get() : nullptr;
    // Voice taunts count as switched on while there is no HUD or UI to ask, and also when the
    // setting is absent.
    if (!h || !h->ui) return true;
    return eng::jbool(h->ui->settings, "taunt_voice", true);
}

void NetWorld::floating_text(glm::vec2 at, const std::string& text, eng::Color color) {
    Fx* fx = Fx::get();
    eng::Node2D* layer = fx ? fx->world.get() : nullptr;
    eng::SceneTree* t = tree();
    if (!layer || !t) return;
    // The label starts at full opacity, rises by 14 over 2.6 seconds and fades during the last
    // 0.6. The fade waits 2.0 seconds, so both tweens end together at 2.6.
    FxLabel* l = layer->add<FxLabel>(text, 11.0f, color, DARK_OUTLINE, 4.0f);
    l->set_z_index(100);
    l->set_position(at);
    auto tw = t->create_tween(l);
    tw->set_parallel();
    tw->tween_property<float>([l] { return l->position().y; },
                              [l](float y) {
                                  l->set_position({l->position().x, y});
                              },
                              at.y - 14.0f, 2.6);
    tw->tween_property<float>([l] { return l->modulate().a; },
                              [l](float v) { l->set_modulate(l->modulate().with_alpha(v)); }, 0.0f, 0.6)
        .set_delay(2.0);
    // Ends the parallel group. Without it the callback would run beside the two tweens and free
    // the label before it could be read.
    tw->chain();
    tw->tween_callback([l] { l->queue_free(); });
}

void NetWorld::on_blocks(const eng::Json& d) {
    const ModAnswer m = ServerRecords::mod_answer(d);
    // The answer carries the whole list, not a change to it. Clearing first is what removes a hero
    // who has been unblocked.
    blocked.clear();
    // Entries without a uid are skipped: an empty key would match chat lines and taunts whose
    // sender id comes out empty.
    for (const BlockedHero& b : m.blocks)
        if (!b.u.empty()) blocked[b.u] = b.n;
    blocks_changed.emit();
    if (m.text) {
        const eng::Color c = m.ok ? CYAN : REFUSED;
        float_message(*m.text, c);
        if (ChatBox* chat = hud_chat()) chat->add_system(*m.text, c);
    }
}

void NetWorld::on_potion(const eng::Json& d) {
    potion = d.is_object() ? d : eng::Json::object();
    // Local arrival time in milliseconds, added beside the server's fields so that time passed
    // since the answer can be measured on the same clock.
    potion["_at"] = static_cast<double>(eng::Clock::ticks_msec());
    const PotionState p = ServerRecords::potion(d);
    if (p.healed > 0) {
        if (Fx* fx = Fx::get(); fx && hero_node())
            fx->damage_number(hero_node()->global_position() + glm::vec2(0, -34),
                              static_cast<double>(p.healed), HEALED, true);
        play_ui("claim");
    } else if (!p.ok && _potion_manual) {
        float_message(p.msg, PALE);
    }
    // Reset after each answer, healed or refused, so the flag covers one answer and does not make
    // a later refusal visible.
    _potion_manual = false;
    potion_changed.emit();
}

// ---- queries ----

std::string NetWorld::uid_of_blocked(const std::string& hero_name) const {
    // Both sides are lowered, so "Mira" finds "mira". The first match wins, and an empty string
    // means nobody of that name is blocked.
    const std::string want = eng::to_lower(hero_name);
    for (auto& [uid, name] : blocked)
        if (eng::to_lower(name) == want) return uid;
    return "";
}

bool NetWorld::in_party() const {
    return !ServerRecords::id(party, "id").empty();
}

bool NetWorld::is_party_leader() const {
    // in_party() comes first, so an empty leader id cannot match an empty own uid.
    return in_party() && ServerRecords::id(party, "leader") == my_uid();
}

bool NetWorld::party_has(const std::string& uid) const {
    if (!in_party()) return false;
    for (const PartyMember& m : ServerRecords::party(party).members)
        if (m.u == uid) return true;
    return false;
}

eng::Json NetWorld::active_pet() const {
    // Returns a copy, so changing it does not touch pet_roster. The result is an empty object when
    // no pet is active or the active id is not in the list.
    const std::string active = eng::jstr(pet_roster, "active");
    if (active.empty()) return eng::Json::object();
    const eng::Json& list = eng::jget(pet_roster, "list");
    if (list.is_array())
        for (const eng::Json& p : list)
            if (ServerRecords::id(p, "id") == active) return p;
    return eng::Json::object();
}

} // namespace tol
