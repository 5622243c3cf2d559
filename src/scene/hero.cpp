// Hero: state, class switch, movement, targeting and auto-hunt.
#include "scene/hero.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "figures/appearance.hpp"
#include "figures/paper_doll_vp.hpp"
#include "hud/joystick.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"
#include "scene/fx.hpp"
#include "scene/mount_controller.hpp"
#include "standin/mount_seat.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

const eng::Color GREY_BLUE(0.8f, 0.8f, 0.9f);
const char* UNARMED_TEXT = "Report to the Marshal for your weapon and gear first";

void say(const std::string& text, eng::Color c) {
    if (Fx* fx = Fx::get()) fx->message(text, c);
}

// A direction on the ground toward a canvas offset, normalised.
glm::vec2 ground_dir(glm::vec2 d) {
    // Canvas y is ground depth shortened by SY, so dividing restores true ground proportions. If
    // SY were 0.5, an offset of (3, 2) would become (3, 4) and normalise to (0.6, 0.8).
    glm::vec2 g(d.x, d.y / Hero::SY);
    const float len = glm::length(g);
    // A near-zero offset gives no direction, which avoids dividing by zero and putting NaN into
    // the hero's position.
    return len > 1e-6f ? g / len : glm::vec2(0.0f);
}

} // namespace

// The factor between ground depth and canvas y. Directions are divided by it to reach the ground
// plane, velocities multiplied by it to reach the canvas.
const float Hero::SY = static_cast<float>(World3DView::SIN_ELEV);

Hero::Hero(Game* g) : eng::Node2D("Hero"), game(g) {
    // No doll exists yet, so this fills in only the numbers and the skill bar. _ready repeats the
    // call for the figure.
    set_class("blade");
}

void Hero::_enter_tree() {
    eng::Node2D::_enter_tree();
    add_to_group("player");
}

void Hero::_exit_tree() {
    // The lock ring lives on the actor layer; it goes with the hero.
    if (eng::Node2D* m = _mark.get()) m->queue_free();
    // With the handle empty, update_lock_mark builds a new ring should the hero enter a tree
    // again.
    _mark.reset();
    eng::Node2D::_exit_tree();
}

void Hero::_ready() {
    if (!doll) {
        auto fig = std::make_unique<PaperDollVP>();
        fig->shared_world = World3DView::inst() != nullptr;
        doll = add_child(std::move(fig));
        // Repeated now that the doll exists, so that it receives the animation set, class and
        // weapon model.
        set_class(cls);
    }
    if (!mount) {
        mount = add_child(std::make_unique<MountSeat>());
        mount->setup(this);
    }
    if (!mount_ctl) {
        auto ctl = std::make_unique<MountController>();
        // Set before add_child, so the controller already knows its hero when it joins the tree.
        ctl->player = this;
        mount_ctl = add_child(std::move(ctl));
    }
}

// ---- state ----

bool Hero::unarmed() const {
    const auto* vp = dynamic_cast<const PaperDollVP*>(doll.get());
    return vp && vp->unarmed;
}

double Hero::gear_stat(const std::string& key) const {
    if (!doll) return 0.0;
    return GearOptions::stat(doll->gear, doll->weapon_opts, key);
}

// Switches class and resets what depends on it. An unknown id falls back to "blade". cls and cdef
// must be set first, because refresh_max_hp reads both.
void Hero::set_class(const std::string& c) {
    cls = ClassData::has(c) ? c : "blade";
    cdef = ClassData::get_class_def(cls);
    refresh_max_hp();
    speed = eng::jnum(cdef, "speed", 128.0);
    // Kept 6 units short of the class's range, and _process adds the 6 back when it looks for a
    // target. With the default of 40 this is 34: blows land within 40, while chase_step walks on
    // to 0.85 * 34 = 28.9.
    attack_range = eng::jnum(eng::jget(cdef, "auto"), "range", 40.0) - 6.0;
    bar = ClassData::default_loadout(cls);
    page = 0;
    cd.clear();
    buff_t = 0.0;
    if (PaperDoll* d = doll.get()) {
        if (auto* vp = dynamic_cast<PaperDollVP*>(d)) {
            vp->anim_set = eng::jstr(cdef, "anims", "");
            vp->cls = cls;
        }
        d->weapon_model = Appearance::shown_weapon(d->race, eng::jstr(cdef, "weapon", "sword_plasma"));
        if (d->built()) d->refresh();
    }
}

std::string Hero::class_color() const {
    return eng::jstr(cdef, "color", "#5ee7ff");
}

// Keeps the share of health, not the amount: 325 of 650 becomes 400 when the maximum rises to 800.
// If there was no maximum before, the hero starts full.
void Hero::refresh_max_hp() {
    const double f = max_hp > 0.0 ? hp / max_hp : 1.0;
    // Flat gear health is added first, then the percentages, which add up with each other. A base
    // of 650 with 50 flat, 0.10 passive and 0.05 from gear gives 700 * 1.15 = 805.
    max_hp = (eng::jnum(cdef, "hp", 650.0) + gear_stat("hp_flat")) *
             (1.0 + ClassData::passive_stat(cls, "hp", known) + gear_stat("hp"));
    hp = std::min(max_hp, max_hp * f);
}

eng::Json Hero::bar_skill(int i) const {
    const int per = ClassData::slots_per_page();
    // With 5 slots per page, slot 2 on page 1 is entry 7 of the bar. A negative slot may wrap to a
    // huge index here, but the test on i below rejects it before the bar is read.
    const std::size_t at = static_cast<std::size_t>(page * per + i);
    // A slot past the page is not on it (it would reach into the next page).
    if (i < 0 || i >= per || at >= bar.size() || bar[at].empty()) return eng::Json::object();
    return ClassData::skill(cls, bar[at]);
}

void Hero::flip_page() {
    // Both minimums are 1, which rules out a division or modulo by zero when the class data gives
    // no slots.
    const int per = std::max(1, ClassData::slots_per_page());
    const int pages = std::max(1, ClassData::bar_size() / per);
    page = (page + 1) % pages;
}

double Hero::cd_left(const std::string& id) const {
    auto it = cd.find(id);
    return it == cd.end() ? 0.0 : std::max(0.0, it->second);
}

double Hero::buff_value(const std::string& key) const {
    // The buff's values stay stored after it runs out; the timer alone decides whether they count.
    if (buff_t <= 0.0) return 0.0;
    return eng::jnum(buff, key, 0.0);
}

// ---- targeting ----

bool Hero::is_dead(const eng::Node* n) {
    return n && n->get_meta_as<bool>("dead", false);
}

// Passing null releases the lock and stops the chase in one step.
void Hero::lock_target(eng::Node2D* n) {
    locked = n;
    chase = n != nullptr;
}

// More than a query: a target that is gone, dead, out of both groups or beyond LOCK_DROP is
// released here and the chase ends. After a true result, locked can be used without another null
// check.
bool Hero::locked_ok() {
    eng::Node2D* n = locked.get();
    if (!n) {
        locked.reset();
        chase = false;
        return false;
    }
    const bool listed = n->is_in_group("enemies") || n->is_in_group("hostiles");
    if (is_dead(n) || !listed || glm::distance(n->global_position(), global_position()) > LOCK_DROP) {
        locked.reset();
        chase = false;
        return false;
    }
    return true;
}

eng::Node2D* Hero::nearest_enemy(float max_dist) {
    return nearest_enemy(max_dist, global_position());
}

eng::Node2D* Hero::nearest_enemy(float max_dist, glm::vec2 from) {
    // A valid lock takes precedence over nearer enemies. If the locked one is out of range the
    // answer is null, not somebody else, so the hero does not strike a bystander on the way to its
    // target.
    if (locked_ok()) {
        eng::Node2D* l = locked.get();
        return glm::distance(l->global_position(), from) < max_dist ? l : nullptr;
    }
    eng::SceneTree* t = tree();
    if (!t) return nullptr;
    eng::Node2D* best = nullptr;
    // Starting at max_dist makes the strict comparison below act as the range limit too.
    float best_d = max_dist;
    for (const char* group : {"enemies", "hostiles"})
        for (eng::Node* n : t->get_nodes_in_group(group))
            if (auto* a = dynamic_cast<eng::Node2D*>(n)) {
                const float d = glm::distance(a->global_position(), from);
                if (d < best_d) {
                    best_d = d;
                    best = a;
                }
            }
    return best;
}

void Hero::attack_press() {
    if (unarmed()) {
        say(UNARMED_TEXT, GREY_BLUE);
        return;
    }
    // Moving by hand stops the chase but keeps the lock; another press resumes the chase of the
    // same target.
    if (locked_ok()) {
        chase = true;
        route.clear();
        return;
    }
    eng::Node2D* n = nearest_enemy(SEEK);
    lock_target(n);
    // move_input prefers a route to a chase, so a leftover route would lead the hero away from the
    // target.
    route.clear();
    if (!n) say("No enemy nearby", GREY_BLUE);
}

void Hero::set_auto_hunt(bool on) {
    if (on && unarmed()) {
        say(UNARMED_TEXT, GREY_BLUE);
        return;
    }
    // Setting the same state twice does nothing, which keeps the hunt's home point where it was.
    if (on == auto_hunt) return;
    auto_hunt = on;
    // The place where the hunt is switched on becomes the centre of the leash and the point to
    // return to.
    _hunt_home = global_position();
    _hunt_t = 0.0;
    if (on)
        say("Auto hunt ON", eng::Color::from_hex("ffd166"));
    else
        say("Auto hunt OFF", GREY_BLUE);
}

eng::Node2D* Hero::hunt_pick() const {
    eng::SceneTree* t = tree();
    if (!t) return nullptr;
    // In the arena hostiles count as prey as well, and both the search range and the leash are
    // lifted. Elsewhere only the "enemies" group is considered.
    const bool arena = map && map->map_id == "arena_ring";
    std::vector<eng::Node*> cands = t->get_nodes_in_group("enemies");
    if (arena) {
        auto h = t->get_nodes_in_group("hostiles");
        cands.insert(cands.end(), h.begin(), h.end());
    }
    const glm::vec2 me = global_position();
    eng::Node2D* best = nullptr;
    float best_d = arena ? std::numeric_limits<float>::infinity() : HUNT_SEEK;
    for (eng::Node* n : cands) {
        auto* a = dynamic_cast<eng::Node2D*>(n);
        if (!a || is_dead(a)) continue;
        // The leash is measured from the hunt's home, not from the hero, so a chain of kills
        // cannot draw the hero further and further away.
        if (!arena && glm::distance(a->global_position(), _hunt_home) > HUNT_LEASH) continue;
        const float d = glm::distance(a->global_position(), me);
        if (d < best_d) {
            best_d = d;
            best = a;
        }
    }
    return best;
}

void Hero::hunt_step(double delta) {
    // The timer also runs during a fight, so once a target falls the next search can follow at
    // once if HUNT_EVERY has already passed.
    _hunt_t -= delta;
    if (locked_ok() || _hunt_t > 0.0) return;
    _hunt_t = HUNT_EVERY;
    if (eng::Node2D* n = hunt_pick()) {
        lock_target(n);
        // Drops a walk home that may be under way, since a route would take precedence over the
        // chase.
        route.clear();
    } else if (route.empty() && glm::distance(global_position(), _hunt_home) > HUNT_HOME) {
        set_route({_hunt_home});
    }
}

// ---- movement ----

void Hero::set_route(const std::vector<glm::vec2>& points) {
    route = points;
    // With infinity as the best distance, the first measurement in steer counts as progress.
    _route_best = std::numeric_limits<double>::infinity();
    _route_stall = 0.0;
}

glm::vec2 Hero::key_vector() const {
    // While a text field has the focus, W, A, S and D are typing and must not move the hero.
    if (eng::Input::text_focus()) return glm::vec2(0.0f);
    using eng::Input;
    using eng::Key;
    // Opposite keys cancel out: A and D together give 0. Canvas y grows downward, hence S is
    // positive.
    glm::vec2 k(static_cast<float>(Input::is_key_pressed(Key::D)) -
                    static_cast<float>(Input::is_key_pressed(Key::A)),
                static_cast<float>(Input::is_key_pressed(Key::S)) -
                    static_cast<float>(Input::is_key_pressed(Key::W)));
    return k;
}

glm::vec2 Hero::route_direction() const {
    if (route.empty()) return glm::vec2(0.0f);
    return ground_dir(route.front() - global_position());
}

// Applies the same tests as locked_ok but, being const, only returns zero and leaves the lock for
// locked_ok to release.
glm::vec2 Hero::chase_step() const {
    eng::Node2D* l = locked.get();
    if (!chase || !l) return glm::vec2(0.0f);
    const bool listed = l->is_in_group("enemies") || l->is_in_group("hostiles");
    const glm::vec2 d = l->global_position() - global_position();
    if (is_dead(l) || !listed || glm::length(d) > LOCK_DROP) return glm::vec2(0.0f);
    double stop = attack_range * 0.85;
    // A waiting skill can only shorten the stopping distance. With 28.9 from the attack range and
    // a skill reach of 20, the hero walks on to 18; a reach of 50 changes nothing.
    if (!_wait_skill.empty()) stop = std::min(stop, 0.9 * skill_reach(ClassData::skill(cls, _wait_skill)));
    if (glm::length(d) > stop) return ground_dir(d);
    return glm::vec2(0.0f);
}

glm::vec2 Hero::test_mode_input(glm::vec2 v) const {
    if (!auto_pilot) return v;
    const double ms = static_cast<double>(eng::Clock::ticks_msec());
    const double a = ms * 0.0007;
    // Walks in a circle at half strength, one full turn taking about 9 seconds (6.283 / 0.0007
    // ms).
    v = glm::vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))) * 0.5f;
    if (walk_test) {
        static const glm::vec2 LEGS[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                          {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        // Each leg lasts 1.5 seconds and all eight take 12. At 4000 ms the quotient is 2, which
        // selects (0, 1).
        const int leg = static_cast<int>(static_cast<long long>(ms / 1500.0) % 8);
        v = glm::normalize(LEGS[leg]);
    }
    return v;
}

// Picks the direction without changing any state, in this order: joystick or keys, then route,
// then chase. Keys replace the joystick's value. steer does the matching bookkeeping and must run
// first, so that a finished waypoint is already gone here.
glm::vec2 Hero::move_input() const {
    glm::vec2 v(0.0f);
    if (Joystick* j = joystick.get()) v = j->output;
    const glm::vec2 k = key_vector();
    if (k.x != 0.0f || k.y != 0.0f) v = glm::normalize(k);
    if (glm::length(v) > REAL_INPUT) {
        // A real input: it ends the route and the chase (in the hero's frame).
    } else if (!route.empty()) {
        v = route_direction();
    } else {
        const glm::vec2 c = chase_step();
        if (c.x != 0.0f || c.y != 0.0f) v = c;
    }
    return test_mode_input(v);
}

glm::vec2 Hero::steer(double delta) {
    glm::vec2 v(0.0f);
    if (Joystick* j = joystick.get()) v = j->output;
    const glm::vec2 k = key_vector();
    if (k.x != 0.0f || k.y != 0.0f) v = glm::normalize(k);
    // Any real input takes control back from the automatic movement. Auto hunt is switched off
    // through a deferred call, not in the middle of this frame's step.
    if (glm::length(v) > REAL_INPUT) {
        route.clear();
        chase = false;
        if (auto_hunt)
            if (eng::SceneTree* t = tree()) t->call_deferred(this, [this] { set_auto_hunt(false); });
    } else if (!route.empty()) {
        const double dist = glm::length(route.front() - global_position());
        // Only a gain of more than ROUTE_PROGRESS over the best distance so far counts, so jitter
        // against an obstacle does not reset the stall timer.
        if (dist < _route_best - ROUTE_PROGRESS) {
            _route_best = dist;
            _route_stall = 0.0;
        } else {
            _route_stall += delta;
        }
        // A waypoint is also given up after ROUTE_STALL without progress; otherwise one behind a
        // blocker would hold the hero for good.
        if (dist < WAYPOINT_REACHED || _route_stall > ROUTE_STALL) {
            route.erase(route.begin());
            _route_best = std::numeric_limits<double>::infinity();
            _route_stall = 0.0;
            if (route.empty()) say("Arrived", eng::Color::from_hex("5ee7ff"));
        }
    }
    return move_input();
}

// ---- the frame ----

void Hero::_process(double delta) {
    const float dt = static_cast<float>(delta);
    // 1. Input.
    const glm::vec2 v = steer(delta);

    // 2. Skill movement, or walking with acceleration.
    if (_dash_t > 0.0) {
        _dash_t -= delta;
        set_position(position() + _dash_dir * static_cast<float>(_dash_speed) * dt);
        // Walking starts from rest after a dash, so no earlier walking speed carries over.
        _vel = glm::vec2(0.0f);
    } else {
        // The bonuses from skills, gear and armour weight are summed, not multiplied, before the
        // mount controller turns them into the final factor.
        double walk = speed_mult + gear_stat("move");
        if (doll) walk += ClassData::weight_sum(doll->gear, cls).move;
        const double factor = mount_ctl ? mount_ctl->speed_factor(walk) : walk;
        const glm::vec2 want = glm::vec2(v.x, v.y * SY) * static_cast<float>(speed * factor);
        // The rates derive from the class speed, so reaching or losing that speed takes ACCEL_TIME
        // or STOP_TIME for every class. A speed of 128 over 0.25 s, for example, would be 512
        // units per second squared.
        const double rate = glm::length(want) > glm::length(_vel) ? speed / ACCEL_TIME : speed / STOP_TIME;
        const glm::vec2 diff = want - _vel;
        const float step = static_cast<float>(rate * delta);
        const float len = glm::length(diff);
        // Taking the wanted velocity once it is within one step prevents overshooting, and also
        // covers a difference of zero, which must not be used as a divisor.
        _vel = len <= step ? want : _vel + diff / len * step;
        set_position(position() + _vel * dt);
    }

    // 3. Bounds and the map's blockers.
    glm::vec2 p = glm::clamp(position(), bounds.position, bounds.end());
    // Runs after the clamp, on a point that already lies inside the bounds.
    if (map) p = map->push_out(p);
    set_position(p);

    // 4. Facing.
    if (std::abs(v.x) > 0.1f) _facing = v.x > 0 ? 1 : -1;
    // Very small input leaves the last facing in place, so a standing hero does not turn.
    if (glm::length(v) > 0.1f) _face_vec = glm::vec2(v.x, v.y * SY);

    // 5. Regeneration.
    hp = std::min(max_hp, hp + (BASE_REGEN + gear_stat("regen")) * delta);

    // 6. Timers.
    for (auto& [id, left] : cd)
        left = std::max(0.0, left - delta);
    if (buff_t > 0.0) buff_t -= delta;
    _invuln_t -= delta;
    _atk_t -= delta;

    // 7. Auto attack on whatever is in reach.
    // A rider strikes only what it locked.
    const bool riding_on = mount_ctl && mount_ctl->on;
    // The 6 units that set_class took off are added back here. A rider without a valid lock gets
    // no target, while one with a lock gets it through nearest_enemy.
    eng::Node2D* target =
        riding_on && !locked_ok() ? nullptr : nearest_enemy(static_cast<float>(attack_range + 6.0));
    if (target) {
        // Runs after the walking direction was stored, so a target in reach decides where the hero
        // looks, even while it moves elsewhere.
        const glm::vec2 d = target->global_position() - global_position();
        if (std::abs(d.x) > 2.0f) _facing = d.x > 0 ? 1 : -1;
        if (glm::length(d) > 1e-4f) _face_vec = d;
        // The attack timer keeps running down without a target, so the first blow falls as soon as
        // one comes into reach.
        if (_atk_t <= 0.0 && !unarmed()) {
            _atk_t = current_attack_interval();
            auto_attack(target);
        }
    }

    // 8. The figure turns.
    if (PaperDoll* d = doll.get()) {
        if (d->has_face())
            d->face(_face_vec);
        else
            d->set_scale({static_cast<float>(_facing), 1.0f});
        const bool dashing = _dash_t > 0.0;
        // The velocity is taken back to the ground plane and divided by PPU to get metres per
        // second, making the pace the same in all directions. A dash passes -1 in place of a
        // speed.
        const double ground = dashing ? -1.0 : glm::length(glm::vec2(_vel.x, _vel.y / SY)) / World3DView::PPU;
        if (MountSeat* m = mount.get(); m && m->riding())
            m->animate(delta, ground > 0.4, ground);
        else
            d->animate(dashing || ground > 0.4, delta, ground);
    }

    // 10.-14.
    if (auto_hunt) hunt_step(delta);
    wait_step(delta);
    // Uses the target found in step 7; one that hunt_step has just locked is first considered in
    // the next frame.
    auto_cast_step(delta, target);
    update_lock_mark();
    if (auto_pilot) pilot_step();
}

void Hero::update_lock_mark() {
    const bool ok = locked_ok();
    eng::Node2D* mark = _mark.get();
    if (!mark) {
        if (!ok || !parent()) return;
        // The ring is attached beside the hero, not under it, so the hero's movement and mirrored
        // scale do not affect it. It is created at the first lock and afterwards only shown or
        // hidden.
        auto* p = dynamic_cast<eng::Node*>(parent());
        mark = p->add<eng::Node2D>("LockMark");
        _mark = mark;
        eng::Node2D* m = mark;
        mark->draw.connect(mark, [m] {
            std::vector<glm::vec2> pts;
            // 32 segments need 33 points, the last repeating the first to close the ring.
            pts.reserve(33);
            for (int i = 0; i <= 32; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
                pts.emplace_back(std::cos(a) * 15.0f, std::sin(a) * 15.0f * SY);
            }
            m->draw_polyline(pts, eng::Color::from_hex("ff4d6d"), 1.6f, true);
        });
    }
    mark->set_visible(ok);
    if (!ok) return;
    mark->set_global_position(locked->global_position());
    // The size pulses between 0.92 and 1.08, with a period of roughly 785 ms (6.283 / 0.008).
    const float s = 1.0f + 0.08f * std::sin(static_cast<float>(eng::Clock::ticks_msec()) * 0.008f);
    mark->set_scale(glm::vec2(s));
}

} // namespace tol
