// NetWorld: what the server decided in a fight, shown: hits, deaths, shots,
// other heroes' skills and pet attacks. Nothing here changes hit points;
// those come with the snapshots.
#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/clock.hpp"
#include "figures/paper_doll.hpp"
#include "net/interp.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "net/server_records.hpp"
#include "rules/class_data.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "scene/mount_controller.hpp"
#include "scene/slash.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Number and mark colours shared by the handlers below: OWN_HURT and OTHER_HURT tint damage
// numbers on the own and on remote heroes, PET_MARK wins over a pet skill's kind colour, and
// UNKNOWN_KIND stands in for a kind the table lacks.
const eng::Color OWN_HURT = eng::Color::from_hex("ff5d73");
const eng::Color OTHER_HURT = eng::Color::from_hex("ff9db0");
const eng::Color HEAL_GREEN = eng::Color::from_hex("7dffa8");
const eng::Color PET_MARK = eng::Color::from_hex("ffd25e");
const eng::Color UNKNOWN_KIND = eng::Color::from_hex("7ef9ff");

eng::Json color_json(eng::Color c) {
    return eng::Json::array({c.r, c.g, c.b, c.a});
}

void spawn_effect(eng::Node* parent, const std::string& kind, glm::vec2 pos, eng::Json props,
                  eng::Node2D* follow = nullptr) {
    // Hero::spawn_effect is a hook that may be unset. Without it the effect is dropped, while the
    // rest of each handler still runs.
    if (Hero::spawn_effect) Hero::spawn_effect(parent, kind, pos, props, follow);
}

glm::vec2 vec(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace

eng::Color NetWorld::pet_kind_color(const std::string& kind) {
    auto it = PET_KIND_COLOR.find(kind);
    return it == PET_KIND_COLOR.end() ? UNKNOWN_KIND : eng::Color::from_hex(it->second);
}

std::string NetWorld::pet_kind_sound(const std::string& kind) {
    auto it = PET_KIND_SOUND.find(kind);
    return it == PET_KIND_SOUND.end() ? "blade" : it->second;
}

// Gives null for an unknown id, an empty handle and a monster that is already dying alike, so
// callers need only one check.
Enemy* NetWorld::live_enemy(const std::string& id) const {
    auto it = enemies.find(id);
    Enemy* m = it == enemies.end() ? nullptr : it->second.get();
    return (m && !m->dead) ? m : nullptr;
}

void NetWorld::on_hit(const eng::Json& d) {
    const HitEvent h = ServerRecords::hit(d);
    Enemy* m = live_enemy(h.e);
    // A hit on a monster that is not alive here ends before stamp_combat, so it does not count as
    // combat for the own hero either.
    if (!m) return;
    const glm::vec2 at = m->global_position();
    eng::Node2D* attacker = hero_of(h.by);
    // With the attacker out of view, the hit is taken to come from one unit off the monster, so
    // the two points never coincide.
    const glm::vec2 from = attacker ? attacker->global_position() : at + glm::vec2(0.0f, 1.0f);
    // The empty check comes first because my_uid() could be empty too, and a hit without an
    // attacker would then pass as the own one.
    const bool mine = !h.by.empty() && h.by == my_uid();
    if (mine) stamp_combat();
    const double dmg = static_cast<double>(h.d);
    // A pet's hit carries its owner's user id, which is also the key into pets. An own pet's hit
    // has therefore stamped combat above, but it returns before the shake and hitstop kept for the
    // hero's own crits.
    if (h.pet) {
        if (auto p = pets.find(h.by); p != pets.end())
            if (PetView* pv = p->second.get()) pv->attack_at(at);
        m->take_hit(dmg, from, h.crit, -1.0, true);
        return;
    }
    m->take_hit(dmg, from, h.crit);
    if (mine && h.crit)
        if (Fx* fx = Fx::get()) {
            fx->shake(OWN_CRIT_SHAKE);
            fx->hitstop(OWN_CRIT_STOP);
        }
}

void NetWorld::on_enemy_died(const eng::Json& d) {
    const EnemyDied e = ServerRecords::enemy_died(d);
    if (e.e.empty()) return;
    // A snapshot that still lists the monster must not bring it back.
    _dead[e.e] = now();
    if (auto it = enemies.find(e.e); it != enemies.end()) {
        // The pointer is read before the erase, which invalidates the iterator. By the time die()
        // runs, live_enemy no longer finds this id.
        Enemy* m = it->second.get();
        enemies.erase(it);
        if (m && !m->dead) m->die();
    }
    // Counted outside the lookup, so an own kill scores even when the monster had no node here.
    if (game && !e.by.empty() && e.by == my_uid()) ++game->kills;
}

void NetWorld::on_enemy_shot(const eng::Json& d) {
    const EnemyShot s = ServerRecords::enemy_shot(d);
    Enemy* m = live_enemy(s.e);
    eng::Node2D* target = hero_of(s.u);
    if (m && target) m->shoot_at(target, s.t);
}

void NetWorld::on_player_hit(const eng::Json& d) {
    const PlayerHit h = ServerRecords::player_hit(d);
    eng::Node2D* who = hero_of(h.u);
    // Only melee hits make the monster strike here; the shot of a ranged one is played by
    // on_enemy_shot.
    if (!h.e.empty() && !h.ranged)
        if (Enemy* m = live_enemy(h.e); m && who) m->melee_at(who);
    const double dmg = static_cast<double>(h.d);
    // The own hero is handled in full here and returns. The shake and sounds do not need its node,
    // but the flash and the number do.
    if (!h.u.empty() && h.u == my_uid()) {
        stamp_combat();
        Hero* me = hero_node();
        if (me && me->mount_ctl) me->mount_ctl->on_combat();
        if (Sound* s = Sound::get()) {
            s->ui(h.knocked_out ? "death" : "hurt");
            if (h.knocked_out) s->ui_later("respawn", RESPAWN_SOUND_AFTER);
        }
        if (me && me->doll) me->doll->flash();
        if (Fx* fx = Fx::get()) {
            if (me) fx->damage_number(me->global_position() + glm::vec2(0.0f, -34.0f), dmg, OWN_HURT);
            fx->shake(OWN_HURT_SHAKE);
        }
        return;
    }
    auto it = players.find(h.u);
    RemotePlayer* rp = it == players.end() ? nullptr : it->second.get();
    if (!rp) return;
    rp->flash();
    if (Fx* fx = Fx::get())
        fx->damage_number(rp->global_position() + glm::vec2(0.0f, -34.0f), dmg, OTHER_HURT);
}

// A true answer also records the time, so ask only when about to play. A refusal leaves the old
// time in place, so steady casting still sounds at intervals: after a sound at 10000 ms, a cast at
// 11400 is silent and one at 11500 is heard.
bool NetWorld::skill_sound_due(const std::string& caster, const std::string& skill) {
    const std::string key = caster + "|" + skill;
    const double t = static_cast<double>(eng::Clock::ticks_msec());
    auto it = _skill_sound_at.find(key);
    if (it != _skill_sound_at.end() && t - it->second < SKILL_SOUND_GAP * 1000.0) return false;
    _skill_sound_at[key] = t;
    return true;
}

void NetWorld::on_skill_fx(const eng::Json& d) {
    const SkillFxEvent e = ServerRecords::skill_fx(d);
    // The own casts played locally already.
    if (e.u == my_uid()) return;
    const eng::Color cc = eng::Color::from_hex(eng::jstr(ClassData::get_class_def(e.c), "color", "#7ef9ff"));
    auto it = players.find(e.u);
    RemotePlayer* caster = it == players.end() ? nullptr : it->second.get();
    const glm::vec2 centre = vec(e.x, e.y);
    // A caster out of view has no node, so its effect starts at the point sent in the message.
    const glm::vec2 origin = caster ? caster->global_position() : centre;
    if (caster) caster->swing(e.a);
    if (skill_sound_due(e.u, e.k))
        if (Sound* s = Sound::get()) s->skill(e.k, origin, -3.0f, e.c);
    eng::Node* layer = actor_layer();
    // Adds the skill id and the remote flag to the properties of each effect drawn for another
    // hero's cast.
    auto props = [&](eng::Json p) {
        p["skill"] = e.k;
        p["remote"] = true;
        return p;
    };
    if (e.s == "cone") {
        spawn_effect(layer, "cone", origin + glm::vec2(0.0f, -10.0f),
                     props({{"radius", e.r},
                            {"angle", e.a},
                            {"dot", e.dot},
                            {"color", color_json(cc)},
                            {"life", 0.22}}));
    } else if (e.s == "line") {
        spawn_effect(layer, "beam", origin + glm::vec2(0.0f, -14.0f),
                     props({{"length", e.r},
                            {"width", e.w},
                            {"angle", e.a},
                            {"color", color_json(cc)},
                            {"life", 0.25}}));
    } else if (e.s == "heal") {
        spawn_effect(
            layer, "heal", origin,
            props({{"radius", std::max(24.0, e.r / 2.0)}, {"color", color_json(HEAL_GREEN)}, {"life", 0.6}}));
    } else if (e.s == "buff") {
        // The one shape that follows its caster, for as long as the message says. The caster may
        // be null here, which is the same as passing no follow node.
        spawn_effect(layer, "buff", origin, props({{"color", color_json(cc)}, {"life", e.dur}}), caster);
    } else {
        // Any other shape is drawn at the sent point rather than at the caster.
        if (Fx* fx = Fx::get()) fx->burst(centre + glm::vec2(0.0f, -8.0f), cc, 18, 140.0f);
        if (layer) {
            Slash::Look look;
            look.ring = true;
            look.radius = static_cast<float>(e.r);
            look.life = 0.25;
            look.color = cc;
            look.skill = e.k;
            Slash::make(layer, centre + glm::vec2(0.0f, -8.0f), look);
        }
        // The blast is added to the ring only while a 3D view exists.
        if (World3DView::inst())
            spawn_effect(layer, "blast", centre + glm::vec2(0.0f, -6.0f),
                         props({{"radius", e.r}, {"color", color_json(cc)}, {"life", 0.22}}));
    }
}

void NetWorld::on_pet_fx(const eng::Json& d) {
    const PetFxEvent e = ServerRecords::pet_fx(d);
    const eng::Json& def = eng::jget(eng::jget(PetView::data(), "skills"), e.k);
    // The sent point is the fallback. A living target's current position replaces it, since the
    // target may have moved. When a hero is named but not in view, the monster id is not tried.
    glm::vec2 target = vec(e.x, e.y);
    if (!e.h.empty()) {
        if (eng::Node2D* hero = hero_of(e.h)) target = hero->global_position();
    } else if (Enemy* m = live_enemy(e.e)) {
        target = m->global_position();
    }
    const std::string kind = eng::jstr(def, "kind", "striker");
    // A mark changes only the colour; the sound below still goes by kind.
    const eng::Color cc = eng::jhas(def, "mark") ? PET_MARK : pet_kind_color(kind);
    // Stamped before the early return below, so the use is recorded even while the own pet is not
    // drawn.
    if (!e.u.empty() && e.u == my_uid()) pet_fx_at[e.k] = Interp::now();
    if (auto p = pets.find(e.u); p != pets.end())
        if (PetView* pv = p->second.get()) {
            pv->attack_at(target);
            // A pet that has a node but is hidden gets no sound or effect. An owner without any
            // pet node here does not stop them.
            if (!pv->shown) return;
        }
    if (Sound* s = Sound::get()) s->skill(e.k, target, -8.0f, pet_kind_sound(kind));
    eng::Node* layer = actor_layer();
    const std::string shape = eng::jstr(def, "shape", "single");
    const eng::Json col = color_json(cc);
    if (shape == "circle") {
        spawn_effect(
            layer, "blast", target + glm::vec2(0.0f, -6.0f),
            {{"radius", eng::jnum(def, "radius", 40.0)}, {"color", col}, {"life", 0.25}, {"skill", e.k}});
    } else if (shape == "line") {
        // A line starts at the sent point and runs along the sent angle, so the target position
        // found above is not used for it.
        spawn_effect(layer, "beam", vec(e.x, e.y) + glm::vec2(0.0f, -10.0f),
                     {{"length", eng::jnum(def, "range", 120.0)},
                      {"width", eng::jnum(def, "width", 14.0)},
                      {"angle", e.a},
                      {"color", col},
                      {"life", 0.25},
                      {"skill", e.k}});
    } else {
        if (Fx* fx = Fx::get()) fx->burst(target + glm::vec2(0.0f, -10.0f), cc, 12, 110.0f);
        spawn_effect(layer, "blast", target + glm::vec2(0.0f, -6.0f),
                     {{"radius", 16.0}, {"color", col}, {"life", 0.2}, {"skill", e.k}});
    }
}

} // namespace tol
