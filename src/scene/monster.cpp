// Enemy: offline AI, puppet step, hits, status, death and the HP bar.
#include "scene/monster.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/texture.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "audio/sound.hpp"
#include "engine/scene3d/node3d.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Base values for one kind, before hp_mult. hop is the angular rate fed to the sine in hop(), and
// death is the hex colour of the death burst.
struct KindStats {
    double hp, speed;
    int damage;
    float hop;
    const char* death;
};

// Any kind other than "gloop" gets the second row, so an unknown name still yields usable stats.
KindStats stats_of(const std::string& kind) {
    if (kind == "gloop") return {240.0, 38.0, 26, 7.0f, "4fd1c5"};
    return {90.0, 66.0, 12, 14.0f, "d04a6a"};
}

} // namespace

// The random start of the clock gives each monster its own hop phase, so a group does not bounce
// in step.
Enemy::Enemy() : eng::Node2D("Enemy") { _clock = eng::rng().randf_range(0.0, 10.0); }

Enemy::~Enemy() = default;

// Unknown kinds are stored as "skitter", which keeps the picture path and the stats in agreement.
// Call this before the node enters the tree, since _enter_tree loads the texture by kind only
// once.
void Enemy::setup(const std::string& k, Hero* t, double hp_mult) {
    kind = k == "gloop" ? "gloop" : "skitter";
    target = t;
    const KindStats s = stats_of(kind);
    max_hp = s.hp * hp_mult;
    hp = max_hp;
    speed = s.speed;
    damage = s.damage;
}

float Enemy::hop_frequency() const { return stats_of(kind).hop; }
eng::Color Enemy::death_color() const { return eng::Color::from_hex(stats_of(kind).death); }

// kind, rank and look are read here, so they must be set beforehand; the "rank" meta is a copy and
// does not follow later changes. The sprite and bar are built once, while the model is built again
// on re-entry because _exit_tree drops it.
void Enemy::_enter_tree() {
    eng::Node2D::_enter_tree();
    add_to_group("enemies");
    set_meta("rank", rank);
    set_meta("dead", dead);
    if (!_sprite) {
        _sprite = add<eng::Sprite>("Sprite");
        _sprite->set_texture(eng::Texture::load("art/enemies/" + kind + ".png"));
        _sprite->set_position({0.0f, -10.0f});
        _bar_node = add<eng::Node2D>("Bar");
        _bar_node->set_z_index(1);
        _bar_node->draw.connect(_bar_node, [this] { paint_bar(); });
        _bar.set_value(hp / std::max(max_hp, 1.0));
    }
    if (!view && !look.empty() && MonsterView::has_model(look)) {
        view = std::make_unique<MonsterView>(look);
        _sprite->hide();
        const double h = MonsterView::MODELS.at(look).height;
        // The model's height is turned into screen pixels, plus an 11 px gap. Negative y is up, so
        // a taller model pushes the bar higher.
        _bar_y = -static_cast<float>(h * World3DView::PPU * World3DView::COS_ELEV + 11.0);
    }
}

void Enemy::_exit_tree() {
    // A dying model sinks and frees itself; one that leaves alive goes now.
    if (view && !dead) view->free_view();
    view.reset();
    eng::Node2D::_exit_tree();
}

// Velocity comes from the change in position rather than from the AI, so knockback and server
// moves animate the model too. The first call reports zero, as there is no earlier position to
// compare with, and the floor on delta prevents a division by zero.
void Enemy::view_step(double delta) {
    if (!view) return;
    const glm::vec2 pos = global_position();
    const glm::vec2 vel =
        _has_view_last ? (pos - _view_last) / static_cast<float>(std::max(delta, 0.001)) : glm::vec2(0.0f);
    _view_last = pos;
    _has_view_last = true;
    view->update(pos, vel, delta, is_visible_in_tree());
}

void Enemy::view_attack(eng::Node2D* t) {
    if (!view || !t) return;
    view->face(t->global_position() - global_position());
    view->attack();
}

// A dead monster skips all of this, which leaves the death tween in sole charge of the sprite's
// scale. The model steps after the movement so that it gets this frame's position.
void Enemy::_process(double delta) {
    if (dead) return;
    if (puppet) puppet_step(delta);
    else ai_step(delta);
    view_step(delta);
    bar_update(delta);
}

// The server position is the base and a hit only adds a temporary offset. _knock feeds the offset
// and falls to 1% in half a second, while the offset itself shrinks by a factor of ten in the same
// time, so the puppet drifts back to _net_pos.
void Enemy::puppet_step(double delta) {
    _clock += delta;
    _knock_off += _knock * static_cast<float>(delta);
    _knock *= static_cast<float>(std::pow(0.0001, delta));
    _knock_off *= static_cast<float>(std::pow(0.01, delta));
    // Until the first snapshot arrives _net_pos is still zero, and using it would throw the puppet
    // to the origin.
    if (_has_net) set_position(_net_pos + _knock_off);
    hop();
}

void Enemy::ai_step(double delta) {
    _clock += delta;
    stun_t = std::max(0.0, stun_t - delta);
    slow_t = std::max(0.0, slow_t - delta);

    Hero* t = target.get();
    const glm::vec2 me = global_position();
    // With no target the distance stays infinite, so the monster falls through to wandering.
    float d = std::numeric_limits<float>::infinity();
    glm::vec2 to(0.0f);
    if (t) {
        to = t->global_position() - me;
        d = glm::length(to);
    }
    glm::vec2 move(0.0f);
    if (t && d <= CHASE_RANGE) {
        // Each keep distance is shorter than its attack range (110 against 150, 12 against 16), so
        // a monster that has stopped can still attack. Inside the keep distance it stands still
        // and does not back away.
        const float keep = shoots() ? SHOOT_KEEP : BITE_KEEP;
        if (d >= keep && d > 1e-4f) move = to / d;
    } else {
        _wander_t -= delta;
        if (_wander_t <= 0.0) {
            const double a = eng::rng().randf_range(0.0, 2.0 * M_PI);
            // The random length varies the pace, and together with the halving below it keeps
            // wandering under half of full speed.
            _wander = glm::vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))) *
                      static_cast<float>(eng::rng().randf());
            _wander_t = eng::rng().randf_range(1.0, 3.0);
        }
        move = _wander * 0.5f;
    }
    if (eng::SceneTree* tr = tree())
        for (eng::Node* n : tr->get_nodes_in_group("enemies")) {
            auto* o = dynamic_cast<eng::Node2D*>(n);
            if (!o || o == this) continue;
            const glm::vec2 away = me - o->global_position();
            const float dd = glm::length(away);
            // The push grows as two monsters close in: at 7 px apart it is (14 - 7) / 14 * 1.5 =
            // 0.75 of walking speed. Nearly identical positions are skipped because they give no
            // usable direction.
            if (dd < SEPARATION && dd > 0.01f) move += away / dd * ((SEPARATION - dd) / SEPARATION * 1.5f);
        }
    const bool stunned = stun_t > 0.0;
    // A stun cancels walking and separation, but _knock is added separately below, so a stunned
    // monster can still be pushed or pulled.
    if (stunned) move = glm::vec2(0.0f);
    // slow is the fraction taken away: a speed of 66 with slow at 0.5 gives 33.
    const double spd = speed * (slow_t > 0.0 ? 1.0 - slow : 1.0);
    set_position(position() + move * static_cast<float>(spd * delta) + _knock * static_cast<float>(delta));
    // The decay uses a power of delta so it does not depend on the frame rate. A push of 120 px/s
    // slides the monster about 13 px in total.
    _knock *= static_cast<float>(std::pow(0.0001, delta));
    hop();

    // The cooldown also runs during a stun or without a target, so an attack may be ready the
    // moment either ends.
    _atk_cd -= delta;
    if (!t || stunned || _atk_cd > 0.0) return;
    if (shoots()) {
        // Leaving before the cooldown is set keeps the shot ready for when the hero comes into
        // range.
        if (d > SHOOT_RANGE) return;
        _atk_cd = SHOOT_CD;
        const int dmg = damage;
        // The bolt lands later, so it holds a handle in case the hero is gone by then, and a copy
        // of the damage so it needs nothing from the shooter. At 130 px the flight takes 0.5 s.
        eng::Handle<Hero> h(t);
        shoot_at(t, d / BOLT_SPEED, [h, dmg] {
            if (Hero* hero = h.get()) hero->take_damage(dmg);
        });
    } else if (d <= BITE_RANGE) {
        _atk_cd = BITE_CD;
        sound_at("mob_bite", -3.0f);
        t->take_damage(damage);
        view_attack(t);
        if (rank == "boss")
            if (Fx* fx = Fx::get()) fx->shake(3.0f);
        if (_sprite && tree()) {
            // The lunge moves only the picture: hop() adds _lunge to the sprite offset, and the
            // node's own position stays as the AI left it.
            const glm::vec2 dir = d > 1e-4f ? to / d : glm::vec2(0.0f);
            eng::Handle<Enemy> self(this);
            auto get = [self] { return self ? self->_lunge : glm::vec2(0.0f); };
            auto set = [self](glm::vec2 v) { if (self) self->_lunge = v; };
            eng::TweenRef tw = tree()->create_tween(this);
            tw->tween_property<glm::vec2>(get, set, dir * 5.0f, 0.05);
            tw->tween_property<glm::vec2>(get, set, glm::vec2(0.0f), 0.08);
        }
    }
}

// The absolute sine gives one bounce per half wave, so a rate of 14 makes about 4.5 hops a second
// and 7 about 2.2. The gloop also widens by up to 10% and flattens by the same amount at the top
// of its bounce.
void Enemy::hop() {
    if (!_sprite) return;
    const float h = std::abs(std::sin(static_cast<float>(_clock) * hop_frequency()));
    float lift = h;
    glm::vec2 scale(1.0f);
    if (kind == "gloop") {
        lift = 2.0f * h;
        scale = glm::vec2(1.0f + 0.1f * h, 1.0f - 0.1f * h);
    }
    _sprite->set_position(glm::vec2(0.0f, -10.0f - lift) + _lunge);
    _sprite->set_scale(scale);
}

bool Enemy::counts_as_locked() const {
    Hero* t = target.get();
    return t && t->locked.get() == this;
}

bool Enemy::bar_shown() const { return _bar_show > 0.0 || counts_as_locked() || rank != "regular"; }

// The fade covers just the last BAR_FADE seconds: with 0.175 s left, alpha is 0.5. Locked, elite
// and boss bars do not fade.
float Enemy::bar_alpha() const {
    if (counts_as_locked() || rank != "regular") return 1.0f;
    return static_cast<float>(std::clamp(_bar_show / BAR_FADE, 0.0, 1.0));
}

void Enemy::bar_update(double delta) {
    _bar_show = std::max(0.0, _bar_show - delta);
    _bar.set_value(hp / std::max(max_hp, 1.0));
    const bool moved = _bar.update(delta);
    if (!_bar_node) return;
    const bool shown = bar_shown();
    _bar_node->set_visible(shown);
    if (shown || moved) {
        _bar_node->set_modulate(eng::Color(1, 1, 1, bar_alpha()));
        _bar_node->queue_redraw();
    }
}

void Enemy::paint_bar() {
    if (dead || !bar_shown()) return;
    int k = HpBar::MONSTER;
    glm::vec2 size(25.0f, 5.0f);
    if (rank == "boss") {
        k = HpBar::BOSS;
        size = {42.0f, 7.0f};
    } else if (rank == "elite") {
        k = HpBar::ELITE;
        size = {31.0f, 6.0f};
    }
    // A model raised above the ground lifts the bar with it, while one below ground does not pull
    // it down.
    float lift = 0.0f;
    if (eng::Node3D* a = view ? view->anchor() : nullptr)
        lift = std::max(0.0f, a->position().y) * static_cast<float>(World3DView::PPU * World3DView::COS_ELEV);
    const eng::Rect2 r(-size.x * 0.5f, _bar_y - lift - size.y * 0.5f, size.x, size.y);
    _bar.draw(*_bar_node, r, k);
    HpBar::draw_studs(*_bar_node, r, k);
}

void Enemy::sound_at(const std::string& name, float db) const {
    if (Sound* s = Sound::get()) s->at(name, global_position(), db);
}

// Shared by offline monsters and puppets. For a puppet the loss is a local guess that the next
// net_update overwrites, and it stops at 1 HP so that only the server can kill it.
void Enemy::take_hit(double amount, glm::vec2 from, bool crit, double knock, bool pet) {
    if (dead) return;
    hp -= amount;
    if (puppet) hp = std::max(hp, 1.0);
    _bar_show = BAR_SHOW;
    // A negative knock means no push. Zero asks for the default push, which is skipped while a
    // slide of 200 px/s or more is running, so a plain hit does not cut short a strong pull. A
    // positive knock replaces the current slide.
    if (knock >= 0.0 && (knock > 0.0 || glm::length(_knock) < 200.0f)) {
        glm::vec2 dir = global_position() - from;
        const float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : glm::vec2(0.0f);
        _knock = dir * static_cast<float>(std::max(knock, crit ? 240.0 : 120.0));
    }
    if (_sprite && tree()) {
        // The flash uses the self modulate and tint() the ordinary one, so a hit does not wipe out
        // a status colour.
        _sprite->set_self_modulate(eng::Color(4, 4, 4, 1));
        eng::Handle<eng::Sprite> s(_sprite);
        eng::TweenRef tw = tree()->create_tween(_sprite);
        tw->tween_property<eng::Color>([s] { return s ? s->self_modulate() : eng::Color(); },
                                       [s](eng::Color c) { if (s) s->set_self_modulate(c); }, eng::Color(1, 1, 1, 1),
                                       0.1);
    }
    if (Fx* fx = Fx::get()) {
        if (pet)
            fx->damage_number(global_position() + glm::vec2(6.0f, 4.0f), amount,
                              crit ? eng::Color::from_hex("bfe0ff") : eng::Color(0.78f, 0.86f, 0.94f, 0.85f), false);
        else
            fx->damage_number(global_position(), amount, crit ? eng::Color::from_hex("ffe14a") : eng::Color(1, 1, 1, 1),
                              crit);
    }
    sound_at(crit ? "crit" : "hit");
    if (view) {
        view->flash();
        if (hp > 0.0) view->one_shot("Hit_Reaction");
    }
    // Death comes last, after the number, sound and flash of the killing blow have been issued.
    if (!puppet && hp <= 0.0) die();
}

// The colour fades to white over the remaining stun, or over 0.3 s if that is longer. apply_status
// therefore updates stun_t before calling this.
void Enemy::tint(eng::Color c) {
    if (!_sprite || !tree()) return;
    _sprite->set_modulate(c);
    eng::Handle<eng::Sprite> s(_sprite);
    eng::TweenRef tw = tree()->create_tween(_sprite);
    tw->tween_property<eng::Color>([s] { return s ? s->modulate() : eng::Color(); },
                                   [s](eng::Color col) { if (s) s->set_modulate(col); }, eng::Color(1, 1, 1, 1),
                                   std::max(0.3, stun_t));
}

void Enemy::apply_status(double stun, double slow_frac, double slow_dur) {
    if (stun > 0.0) {
        if (stun_t <= 0.0) sound_at("stun", -2.0f);
        stun_t = std::max(stun_t, stun);
        tint(eng::Color::from_hex("fff6a0"));
    }
    if (slow_frac > 0.0) {
        // slow keeps its old value after it runs out, so it counts only while slow_t is positive.
        // Strength and time are each kept at their larger value: 0.3 with 2 s left, hit by 0.5 for
        // 1 s, becomes 0.5 for 2 s.
        const double current = slow_t > 0.0 ? slow : 0.0;
        slow = std::max(slow_frac, current);
        slow_t = std::max(slow_t, slow_dur);
        tint(eng::Color::from_hex("7ec8ff"));
    }
}

// The speed grows with the distance, and with the decay in ai_step the monster covers roughly two
// thirds of the way to p.
void Enemy::pull_to(glm::vec2 p) { _knock = (p - global_position()) * 6.0f; }

void Enemy::shoot_at(eng::Node2D* t, double fly, std::function<void()> on_hit) {
    if (dead || !t) return;
    sound_at("mob_shot", -3.0f);
    const glm::vec2 me = global_position();
    glm::vec2 dir = t->global_position() - me;
    const float len = glm::length(dir);
    dir = len > 1e-4f ? dir / len : glm::vec2(0.0f);
    view_attack(t);
    const eng::Color c = eng::Color::from_hex(attack_style == "caster" ? "c58bff" : "ffb347");
    if (Fx* fx = Fx::get()) fx->bolt(me + dir * 8.0f, t, fly, c, std::move(on_hit));
}

// Shows a bite without dealing damage or touching the cooldown. Without a model only the sound
// plays.
void Enemy::melee_at(eng::Node2D* t) {
    if (dead || !t) return;
    sound_at("mob_bite", -3.0f);
    if (!view) return;
    view_attack(t);
    if (rank == "boss")
        if (Fx* fx = Fx::get()) fx->shake(3.0f);
}

void Enemy::net_update(glm::vec2 pos, double new_hp, double new_max) {
    _net_pos = pos;
    _has_net = true;
    // The half-point margin keeps rounding differences from reopening the bar. A drop that
    // take_hit has already applied locally does not count again.
    if (new_hp < hp - 0.5) _bar_show = BAR_SHOW;
    hp = new_hp;
    max_hp = std::max(1.0, new_max);
}

void Enemy::die() {
    if (dead) return;
    // dead is set first, so a listener or effect that calls die() again returns at once. Leaving
    // the group also ends the separation push on the neighbours.
    dead = true;
    set_meta("dead", true);
    remove_from_group("enemies");
    sound_at(rank == "elite" || rank == "boss" ? "boss_death" : "mob_death");
    if (Fx* fx = Fx::get()) fx->burst(global_position() + glm::vec2(0.0f, -10.0f), death_color(), 18, 120.0f);
    if (_bar_node) _bar_node->set_visible(false);
    if (!_died_sent) {
        _died_sent = true;
        died.emit(this);
    }
    if (view) {
        // A last update with zero velocity puts the model at the final position before its death
        // plays. Since dead is set, _exit_tree then leaves the model to finish by itself after
        // this node is freed.
        view->update(global_position(), glm::vec2(0.0f), 0.0, is_visible_in_tree());
        view->die();
        queue_free();
        return;
    }
    if (!tree() || !_sprite) {
        queue_free();
        return;
    }
    // Without a model the sprite is squashed flat and faded, and the node is freed from the
    // closing callback. The handles cover a sprite or node that goes away during the tween.
    eng::Handle<eng::Sprite> s(_sprite);
    eng::Handle<Enemy> self(this);
    eng::TweenRef tw = tree()->create_tween(this);
    tw->tween_property<glm::vec2>([s] { return s ? s->scale() : glm::vec2(1.0f); },
                                  [s](glm::vec2 v) { if (s) s->set_scale(v); }, glm::vec2(1.6f, 0.3f), 0.08);
    tw->tween_property<float>([s] { return s ? s->modulate().a : 1.0f; },
                              [s](float a) { if (s) s->set_modulate(s->modulate().with_alpha(a)); }, 0.0f, 0.08);
    tw->tween_callback([self] { if (self) self->queue_free(); });
}

} // namespace tol
