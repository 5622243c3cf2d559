// Hero: the fighting half: auto attack with its combo, skills with their
// movement, telegraphs, hit areas and hit series, auto-cast, damage dealt and
// taken offline, death and respawn, and skill ranks.
#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/task.hpp"
#include "engine/core/text.hpp"
#include "figures/paper_doll_vp.hpp"
#include "net/net_world.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "scene/mount_controller.hpp"
#include "scene/slash.hpp"

namespace tol {

namespace {

const eng::Color GREY_BLUE(0.8f, 0.8f, 0.9f);
const eng::Color BOOK_GREY(0.85f, 0.85f, 0.95f);
const eng::Color HURT_RED = eng::Color::from_hex("ff5d73");
const eng::Color HEAL_GREEN = eng::Color::from_hex("7dffa8");

void say(const std::string& text, eng::Color c) {
    if (Fx* fx = Fx::get()) fx->message(text, c);
}
void shake(float amount) {
    if (Fx* fx = Fx::get()) fx->shake(amount);
}
void hitstop(double s) {
    if (Fx* fx = Fx::get()) fx->hitstop(s);
}
void sound_at(const std::string& name, glm::vec2 p) {
    if (Sound* s = Sound::get()) s->at(name, p);
}

// Seconds on the engine's millisecond clock, the scale that _combo_time is stored in.
double now_s() {
    return static_cast<double>(eng::Clock::ticks_msec()) / 1000.0;
}

// A vector shorter than 1e-6 comes back as zero instead of being divided by almost nothing, so
// callers that need a real direction must test the length of the result.
glm::vec2 unit(glm::vec2 v) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : glm::vec2(0.0f);
}

float angle_of(glm::vec2 v) {
    return std::atan2(v.y, v.x);
}

eng::Json color_json(eng::Color c) {
    return eng::Json::array({c.r, c.g, c.b, c.a});
}

// A key that is present but null counts as absent, and a value that is not an object has no keys
// at all.
bool has(const eng::Json& j, const char* key) {
    return j.is_object() && j.contains(key) && !j[key].is_null();
}

} // namespace

// Shared by every hero and empty until it is assigned, which is why effect() tests it before each
// call.
Hero::EffectSpawn Hero::spawn_effect;

// ---- Rules ----

bool Hero::knows_skill(const eng::Json& sk) const {
    return ClassData::knows(sk, known);
}

// A skill without an entry has rank 1, and stored values are held to 1 to 5, so a 0 reads as 1 and
// a 9 as 5.
int Hero::skill_rank(const std::string& id) const {
    auto it = ranks.find(id);
    return std::clamp(it == ranks.end() ? 1 : it->second, 1, MAX_SKILL_RANK);
}

long long Hero::rank_cost(const eng::Json& sk, int to) {
    auto it = RANK_COST.find(to);
    const double base = it == RANK_COST.end() ? 0.0 : it->second;
    return static_cast<long long>(std::floor(base * (1.0 + eng::jnum(sk, "unlock", 1.0) / 40.0) + 1e-9));
}

bool Hero::is_attack_skill(const eng::Json& sk) {
    return has(sk, "mult") && has(sk, "shape") && eng::jstr(sk, "shape") != "none";
}

// Returns the new state: erase() reports whether the key was there, so a removed key means off.
// The class in the key keeps the choices of different classes apart.
bool Hero::toggle_auto_cast(const std::string& id) {
    const std::string key = cls + ":" + id;
    if (auto_cast.erase(key)) return false;
    auto_cast.insert(key);
    return true;
}

bool Hero::is_auto_cast(const std::string& id) const {
    return auto_cast.count(cls + ":" + id) != 0;
}

// Flat bonuses are summed first, then scaled by the percentage of the damage type; any type but
// "energy" counts as physical. With no gear, passives or buffs and a mult of 1, the base is 22, so
// a normal hit gives 18 to 25 and a critical one, doubled before the fraction is cut off, 37 to
// 50.
std::pair<int, bool> Hero::damage_roll(double mult) const {
    const std::string type = eng::jstr(cdef, "dmg") == "energy" ? "energy" : "phys";
    const PaperDoll* d = doll.get();
    const double power = d ? d->gear_power() : 0;
    const double forge = d ? d->forge : 0;
    const double base = (22.0 + power * 2.0 + forge * 5.0 + gear_stat("atk") + gear_stat(type + "_atk")) *
                        (1.0 + gear_stat(type + "_atk_pct"));
    eng::Rng& r = eng::rng();
    const bool crit = r.randf() < BASE_CRIT + ClassData::passive_stat(cls, "crit", known) + gear_stat("crit");
    const double factor = crit ? 2.0 + gear_stat("crit_dmg") : 1.0;
    const double dmg = base * r.randf_range(0.85, 1.15) * factor * mult * (1.0 + buff_value("dmg"));
    return {static_cast<int>(dmg), crit};
}

// Works on a rate in attacks per second and returns its inverse in seconds. The bonuses multiply
// each other, and the cap comes after all of them, so no mix of gear, passives and buffs gets past
// MAX_ATTACK_RATE. A rate of zero or less falls back to one second instead of dividing by it.
double Hero::current_attack_interval() const {
    const PaperDoll* d = doll.get();
    const eng::Json gear = d ? d->gear : eng::Json::object();
    double rate = ClassData::gear_attack_rate(cls, ClassData::set_tier(gear, cls));
    rate *= (1.0 + ClassData::passive_stat(cls, "atk_speed", known)) * (1.0 + gear_stat("atk_speed")) *
            (1.0 + buff_value("atk_speed"));
    rate *= 1.0 + ClassData::weight_sum(gear, cls).atk_rate;
    rate = std::min(rate, ClassData::MAX_ATTACK_RATE);
    return rate > 0.0 ? 1.0 / rate : 1.0;
}

int Hero::combo_step() {
    const double t = now_s();
    // The allowed pause grows with the attack interval, otherwise a slow attacker would lose the
    // combo between two ordinary swings. At an interval of 1 s it is 2.5 s, at 0.4 s the fixed 1.2
    // s applies.
    if (t - _combo_time > std::max(COMBO_PAUSE, 2.5 * current_attack_interval())) _combo = 0;
    // Runs 0, 1, 2, 3 and then 1 again; 0 occurs only before the first step or after a reset.
    _combo = _combo % 3 + 1;
    _combo_time = t;
    return _combo;
}

// The distance at which use_skill_id() casts at the lock instead of walking closer, and at which
// wait_step() lets a waiting skill go. Movement is tested first because it carries the hero to the
// target.
double Hero::skill_reach(const eng::Json& sk) const {
    const eng::Json& mv = eng::jget(sk, "move");
    if (mv.is_object()) {
        const double dist = eng::jnum(mv, "dist", 0.0);
        // The same 40 units are added to the search radius of a leap in run_skill(), so a target
        // accepted here is also within that search.
        if (eng::jstr(mv, "kind") == "leap") return dist + 40.0;
        return dist + eng::jnum(sk, "radius", 30.0);
    }
    if (eng::jstr(sk, "at") == "target") return eng::jnum(sk, "range", 120.0);
    const std::string shape = eng::jstr(sk, "shape");
    // Only 90% of the hit area counts, which leaves a margin for a target that moves before the
    // hit lands: a range of 60 casts from 54.
    if (shape == "line" || shape == "cone") return 0.9 * eng::jnum(sk, "range", 60.0);
    if (shape == "circle") return 0.9 * eng::jnum(sk, "radius", 40.0);
    return attack_range;
}

// Falls back step by step: nearest enemy within AIM_REACH, movement input, last facing vector, and
// finally plain left or right. An enemy exactly on the hero's spot gives no direction and falls
// through to the input.
glm::vec2 Hero::aim_dir() {
    if (eng::Node2D* n = nearest_enemy(AIM_REACH)) {
        const glm::vec2 d = unit(n->global_position() - global_position());
        if (glm::length(d) > 0.0f) return d;
    }
    const glm::vec2 mi = move_input();
    if (glm::length(mi) > 0.1f) return unit(mi);
    if (glm::length(_face_vec) > 0.1f) return unit(_face_vec);
    return glm::vec2(static_cast<float>(_facing), 0.0f);
}

// The first matching rule wins, so the order matters: a clip named by the skill beats everything,
// then movement, spinning hits, shields and finally the shape. A "dash" has no rule of its own and
// is judged by the later ones.
std::string Hero::skill_action(const eng::Json& sk) const {
    if (has(sk, "anim")) return eng::jstr(sk, "anim");
    const eng::Json& mv = eng::jget(sk, "move");
    const std::string kind = mv.is_object() ? eng::jstr(mv, "kind") : "";
    if (kind == "retreat") {
        // Only a PaperDollVP figure that has the "backstep" clip uses it; any other figure, or
        // none, gets "roll".
        const auto* vp = dynamic_cast<const PaperDollVP*>(doll.get());
        return vp && vp->clips.contains("backstep") ? "backstep" : "roll";
    }
    if (kind == "leap") return "slam";
    const std::string shape = eng::jstr(sk, "shape", "none");
    const std::string at = eng::jstr(sk, "at", "self");
    if (eng::jbool(sk, "follow") || (eng::jnum(sk, "hits", 1) > 1 && at == "self" && shape == "circle"))
        return "spin";
    if (eng::jbool(sk, "shield")) return "block";
    if (shape == "none") return eng::jstr(cdef, "pair") == "melee" ? "power" : "cast";
    const bool ult = eng::jbool(sk, "ult");
    if (at == "target") return ult ? "area" : "cast";
    if (shape == "cone" && has(sk, "stun")) return cls == "guardian" ? "bash" : "slam";
    if (shape == "circle" && ult) return "power";
    return "attack";
}

// ---- Effects ----

void Hero::effect(const std::string& kind, glm::vec2 pos, eng::Json props, eng::Node2D* follow) {
    // The props arrive by value, so the class can be filled in here without changing the caller's
    // object. Effects go under the hero's parent, not the hero, and therefore do not move along
    // unless follow is given.
    if (!spawn_effect) return;
    if (!props.contains("cls")) props["cls"] = cls;
    spawn_effect(parent(), kind, pos, props, follow);
}

// ---- Auto attack ----

void Hero::auto_attack(eng::Node2D* target) {
    if (!target) return;
    if (MountController* m = mount_ctl.get()) m->on_combat();
    // Called exactly once per attack, because each call advances the combo; the same step picks
    // the swing and, further down, the damage multiplier.
    const int step = combo_step();
    PaperDoll* d = doll.get();
    if (d && d->has_action())
        d->swing(step);
    else if (d)
        d->swing();
    const glm::vec2 me = global_position();
    sound_at("atk_" + cls, me);
    const glm::vec2 dir = unit(target->global_position() - me);
    const eng::Json& au = eng::jget(cdef, "auto");
    const eng::Color cc = eng::Color::from_hex(class_color());
    if (eng::jbool(au, "bolt")) {
        const glm::vec2 to = target->global_position() - me;
        effect("bolt", me + glm::vec2(0, -14),
               {{"to", {to.x, to.y}}, {"color", color_json(cc)}, {"life", 0.16}, {"cls", cls}});
    } else {
        Slash::Look look;
        look.angle = angle_of(dir);
        look.color = d ? d->glow_color() : cc;
        look.cls = cls;
        Slash::make(parent(), position() + glm::vec2(0, -12) + dir * 8.0f, look);
    }
    // Online, the attack is handed to the network world and the method ends before any local
    // damage. The swing, sound and slash above have already played, so the player sees the attack
    // at once.
    if (NetWorld* n = net.get()) {
        n->local_attack(target);
        shake(1.0f);
        return;
    }
    const PaperDoll* dd = doll.get();
    const int tier = dd ? ClassData::set_tier(dd->gear, cls) : 0;
    // With COMBO_MULT the third step deals 1.2 instead of 0.9, a third more than either of the
    // first two.
    const double mult = eng::jnum(au, "mult", 1.0) * ClassData::hit_scale(cls, tier) *
                        COMBO_MULT[static_cast<std::size_t>(step - 1)];
    const bool cone = eng::jstr(au, "shape") == "cone";
    const double range = eng::jnum(au, "range", 40.0), dot = eng::jnum(au, "dot", 0.5);
    // All victims are picked before the first hit, as handles, so an enemy that disappears while
    // the others are being hit reads as null below and is skipped.
    std::vector<eng::Handle<Enemy>> victims;
    for (eng::Node* n : tree()->get_nodes_in_group("enemies")) {
        auto* e = dynamic_cast<Enemy*>(n);
        if (!e) continue;
        const glm::vec2 off = e->global_position() - me;
        // The chosen target is hit wherever it stands; others join only for a cone attack. The
        // default dot of 0.5 is the cosine of 60 degrees, so the cone opens 60 degrees to each
        // side of the target's direction.
        if (e == target || (cone && glm::length(off) <= range && glm::dot(unit(off), dir) > dot))
            victims.emplace_back(e);
    }
    bool any_crit = false;
    for (auto& h : victims) {
        Enemy* e = h.get();
        if (!e || e->dead) continue;
        auto [dmg, crit] = damage_roll(mult);
        any_crit |= crit;
        e->take_hit(dmg, me, crit);
    }
    shake(any_crit ? 3.5f : 1.5f);
    if (any_crit) hitstop(0.045);
}

// ---- Skills ----

void Hero::use_skill(int slot) {
    // Slots count from 1 and the bar from 0. A slot without a skill has no id and does nothing.
    const eng::Json sk = bar_skill(slot - 1);
    const std::string id = eng::jstr(sk, "id");
    if (!id.empty()) use_skill_id(id);
}

// Every cast passes through here: by slot, auto-cast, autopilot or the end of a wait. An unknown
// id, a passive or a running cooldown ends the call silently, while missing gear or an unread book
// tells the player.
void Hero::use_skill_id(const std::string& id) {
    if (unarmed()) {
        say("Report to the Marshal for your weapon and gear first", GREY_BLUE);
        return;
    }
    const eng::Json& sk = ClassData::skill(cls, id);
    if (!sk.is_object() || sk.empty() || ClassData::is_passive(sk) || cd_left(id) > 0.0) return;
    if (!knows_skill(sk)) {
        const double ms = static_cast<double>(eng::Clock::ticks_msec());
        // Auto-repeated presses would otherwise fill the screen with the message. _book_msg_ms
        // starts far in the past, so the first one shows at once.
        if (ms - _book_msg_ms >= BOOK_MSG_GAP_MS) {
            _book_msg_ms = ms;
            say(eng::format("%s: read its Skill Book first (monster drop, level %d)",
                            eng::jstr(sk, "name", id).c_str(), static_cast<int>(eng::jint(sk, "unlock", 1))),
                BOOK_GREY);
        }
        return;
    }
    // An attack skill takes the nearest enemy when there is no valid lock. If the lock is out of
    // reach, the skill is parked for wait_step() and the hero chases; returning here means that no
    // cooldown is spent. With nobody to lock, the skill goes off where the hero stands, and during
    // a dash the reach is not checked at all.
    if (is_attack_skill(sk) && _dash_t <= 0.0) {
        if (!locked_ok()) {
            lock_target(nearest_enemy(SEEK));
            route.clear();
        }
        if (eng::Node2D* l = locked.get();
            l && glm::distance(l->global_position(), global_position()) > skill_reach(sk)) {
            chase = true;
            _wait_skill = id;
            _wait_t = SKILL_WAIT;
            return;
        }
    }
    // Reductions from passives, gear and weight are added together, while dash_cdr multiplies on
    // top and only for skills that move. A cooldown of 10 s with 0.2 in total and a dash_cdr of
    // 0.1 becomes 10 * 0.8 * 0.9 = 7.2 s.
    double c = ClassData::passive_stat(cls, "cdr", known) + gear_stat("cdr");
    if (PaperDoll* d = doll.get()) c += ClassData::weight_sum(d->gear, cls).cdr;
    double cool = eng::jnum(sk, "cd", 0.0) * (1.0 - c);
    if (eng::jget(sk, "move").is_object()) cool *= 1.0 - gear_stat("dash_cdr");
    cd[id] = cool;
    if (MountController* m = mount_ctl.get()) m->on_combat();
    // The aim is taken once, so the network world and the local run of the skill get the same
    // direction.
    const glm::vec2 aim = aim_dir();
    NetWorld* n = net.get();
    if (n) n->local_skill(id, aim);
    if (PaperDoll* d = doll.get()) {
        const eng::Json& mv = eng::jget(sk, "move");
        // The clip of a moving skill outlasts the movement by 0.25 s; all others get 0.55 s.
        if (d->has_action())
            d->action(skill_action(sk), mv.is_object() ? eng::jnum(mv, "time", 0.2) + 0.25 : 0.55);
        else
            d->swing();
    }
    // Without a network world the run applies hits and heals itself; with one it only shows them.
    // Movement, invulnerability and buffs are set in both cases.
    run_skill(sk, aim, n == nullptr);
}

void Hero::wait_step(double delta) {
    if (_wait_skill.empty()) return;
    _wait_t -= delta;
    // The wait ends when its 4 s are over, when something stops the chase or when the lock is no
    // longer valid, so a skill does not fire long after the player turned to something else.
    if (_wait_t <= 0.0 || !chase || !locked_ok()) {
        _wait_skill.clear();
        return;
    }
    const eng::Json& sk = ClassData::skill(cls, _wait_skill);
    // The exact opposite of the test in use_skill_id(), so the call below finds the target in
    // reach and does not park the skill again.
    if (glm::distance(locked->global_position(), global_position()) <= skill_reach(sk)) {
        // The id is copied because use_skill_id() takes a reference and the member is cleared
        // first; left set, the skill would be tried again on the next frame.
        const std::string id = _wait_skill;
        _wait_skill.clear();
        use_skill_id(id);
    }
}

// Runs in fixed stages: movement, buff, choice of the centre, warning delay, hits. Skill and aim
// are taken by value because the coroutine goes on after its caller has returned.
eng::Task Hero::run_skill(eng::Json sk, glm::vec2 aim, bool apply) {
    const std::string id = eng::jstr(sk, "id");
    // Kept from before the movement, for skills whose "at" is "start" and which strike the place
    // the hero left.
    const glm::vec2 start = global_position();
    if (Sound* s = Sound::get()) s->skill(id, start, 0.0f, cls);
    const eng::Color cc = eng::Color::from_hex(class_color());
    // Set before the movement, so the protection already covers the dash itself.
    if (has(sk, "invuln")) _invuln_t = eng::jnum(sk, "invuln");

    const eng::Json& mv = eng::jget(sk, "move");
    if (mv.is_object()) {
        const std::string kind = eng::jstr(mv, "kind");
        const double time = eng::jnum(mv, "time", 0.2);
        glm::vec2 dir = aim;
        double dist = eng::jnum(mv, "dist", 0.0);
        if (kind == "dash") {
            const glm::vec2 mi = move_input();
            // A dash follows the held direction and uses the aim only when there is no input.
            if (glm::length(mi) > 0.1f) dir = unit(mi);
        } else if (kind == "retreat") {
            dir = -aim;
        } else if (kind == "leap") {
            // A leap lands 10 units short of the enemy and may go beyond its own distance to do
            // so: with a dist of 120, an enemy at 150 gives a leap of 140. An enemy closer than 10
            // gives 0, and with none in range the full distance is covered along the aim.
            if (eng::Node2D* t = nearest_enemy(static_cast<float>(dist + 40.0))) {
                const glm::vec2 off = t->global_position() - global_position();
                dir = unit(off);
                dist = std::max(0.0, static_cast<double>(glm::length(off)) - 10.0);
            }
        }
        _dash_dir = dir;
        // Speed is chosen so that the distance takes exactly the given time: 120 units in 0.2 s
        // make 600 per second. The floor of 0.01 prevents a division by zero.
        _dash_speed = dist / std::max(0.01, time);
        _dash_t = time;
        if (Fx* fx = Fx::get()) fx->burst(global_position() + glm::vec2(0, -8), cc, 10, 80.0f);
        co_await eng::wait(this, time);
    }

    const eng::Json& b = eng::jget(sk, "buff");
    if (b.is_object()) {
        // There is a single buff slot: a new buff replaces the values and the remaining time of
        // the old one, and nothing stacks.
        buff = b;
        buff_t = eng::jnum(b, "dur", 0.0);
        effect("buff", global_position(), {{"color", color_json(cc)}, {"life", buff_t}, {"skill", id}}, this);
        if (eng::jbool(sk, "shield"))
            effect("shield", global_position(), {{"color", color_json(cc)}, {"life", buff_t}, {"skill", id}},
                   this);
    }

    const std::string at = eng::jstr(sk, "at");
    const std::string shape = eng::jstr(sk, "shape", "none");
    // Read after the movement, so by default the skill strikes where the hero has arrived.
    glm::vec2 centre = global_position();
    if (at == "start") {
        centre = start;
    } else if (at == "target") {
        const double range = eng::jnum(sk, "range", 120.0);
        // This looks for the nearest enemy at this moment, which need not be the locked one. With
        // nobody in range the skill lands ahead of the hero at 60% of its range, 72 units for the
        // default of 120.
        if (eng::Node2D* t = nearest_enemy(static_cast<float>(range)))
            centre = t->global_position();
        else
            centre = global_position() + aim * static_cast<float>(range * 0.6);
    }

    const double delay = eng::jnum(sk, "delay", 0.0);
    // The centre is already fixed when the warning appears, so unless the skill follows the hero,
    // an enemy can walk out of the marked area before the hit.
    if (delay > 0.0 && shape != "none") {
        if (shape == "line")
            effect("beam", centre + glm::vec2(0, -14),
                   {{"length", eng::jnum(sk, "range", 60.0)},
                    {"width", 2},
                    {"angle", angle_of(aim)},
                    {"color", color_json(cc.with_alpha(0.6f))},
                    {"life", delay},
                    {"skill", id}});
        else
            effect("telegraph", centre,
                   {{"radius", eng::jnum(sk, "radius", 40.0)},
                    {"color", color_json(cc)},
                    {"life", delay},
                    {"skill", id}});
        co_await eng::wait(this, delay);
    }

    const int hits = std::max(1, static_cast<int>(eng::jint(sk, "hits", 1)));
    const double gap = eng::jnum(sk, "interval", 0.25);
    const bool follow = eng::jbool(sk, "follow");
    // Waits lie only between hits: 3 hits with an interval of 0.25 land at 0, 0.25 and 0.5 s. A
    // following skill moves its centre to the hero before each one.
    for (int i = 0; i < hits; ++i) {
        if (follow) centre = global_position();
        skill_hit(sk, centre, aim, apply, i == 0);
        if (i + 1 < hits) co_await eng::wait(this, gap);
    }
}

// Draws one hit and collects its victims by shape, then deals the damage only if apply is set. The
// cone and line tests need an aim of length 1. A shape of "none" finds no victims but can still
// heal.
void Hero::skill_hit(const eng::Json& sk, glm::vec2 centre, glm::vec2 aim, bool apply, bool first) {
    const std::string id = eng::jstr(sk, "id");
    const std::string shape = eng::jstr(sk, "shape", "none");
    const eng::Color cc = eng::Color::from_hex(class_color());
    const float radius = static_cast<float>(eng::jnum(sk, "radius", 40.0));
    const float range = static_cast<float>(eng::jnum(sk, "range", 60.0));
    const float dot = static_cast<float>(eng::jnum(sk, "dot", 0.5));
    const float width = static_cast<float>(eng::jnum(sk, "width", 12.0));
    const float ang = angle_of(aim);

    std::vector<eng::Handle<Enemy>> victims;
    auto each_enemy = [&](auto&& take) {
        for (eng::Node* n : tree()->get_nodes_in_group("enemies"))
            if (auto* e = dynamic_cast<Enemy*>(n); e && take(e->global_position() - centre))
                victims.emplace_back(e);
    };
    if (shape == "circle") {
        Slash::Look look;
        look.ring = true;
        look.radius = radius;
        look.life = 0.25;
        look.color = cc;
        look.skill = id;
        look.cls = cls;
        Slash::make(parent(), centre + glm::vec2(0, -8), look);
        effect("blast", centre + glm::vec2(0, -6),
               {{"radius", radius}, {"life", 0.22}, {"color", color_json(cc)}, {"skill", id}});
        each_enemy([&](glm::vec2 d) { return glm::length(d) <= radius; });
    } else if (shape == "cone") {
        effect("cone", centre + glm::vec2(0, -10),
               {{"radius", range},
                {"angle", ang},
                {"dot", dot},
                {"life", 0.22},
                {"color", color_json(cc)},
                {"skill", id}});
        each_enemy([&](glm::vec2 d) {
            const float l = glm::length(d);
            // Enemies closer than 8 units are hit in any direction; testing this first also keeps
            // d / l from dividing by zero.
            return l < 8.0f || (l <= range && glm::dot(d / l, aim) > dot);
        });
    } else if (shape == "line") {
        effect("beam", centre + glm::vec2(0, -14),
               {{"length", range},
                {"width", width},
                {"angle", ang},
                {"life", 0.25},
                {"color", color_json(cc)},
                {"skill", id}});
        each_enemy([&](glm::vec2 d) {
            // Splits the offset into a part along the aim and a distance sideways from it. For an
            // aim of (1, 0) and an offset of (50, 10) these are 50 and 10, a hit at range 60 and
            // width 12, where up to 18 sideways counts.
            const float along = glm::dot(d, aim);
            const float across = std::abs(d.x * aim.y - d.y * aim.x);
            return along >= -6.0f && along <= range && across <= width + 6.0f;
        });
    }

    const bool crit_skill = eng::jbool(sk, "crit");
    if (!victims.empty()) {
        shake(crit_skill ? 4.0f : 2.5f);
        // Only the first hit of a series freezes the picture, otherwise a skill with many hits
        // would stutter.
        if (first && (crit_skill || has(sk, "stun"))) hitstop(0.06);
    }
    if (has(sk, "heal")) {
        effect("heal", global_position(),
               {{"radius", std::max(24.0, eng::jnum(sk, "heal_radius", 100.0) * 0.5)},
                {"color", color_json(HEAL_GREEN)},
                {"life", 0.6},
                {"angle", ang},
                {"skill", id}});
        if (apply) {
            // The heal is a share of max_hp and is given with every hit: 0.1 at 650 HP is 65 each
            // time, capped at the maximum.
            const double gain = eng::jnum(sk, "heal") * max_hp;
            hp = std::min(max_hp, hp + gain);
            if (Fx* fx = Fx::get()) fx->damage_number(global_position(), std::round(gain), HEAL_GREEN);
        }
    }
    if (!apply) return;

    const bool pull = eng::jbool(sk, "pull");
    const bool has_knock = has(sk, "knock");
    // Hits count as coming from the hero for cones, lines and skills with a knock value, and from
    // the centre of the area otherwise.
    const glm::vec2 from = (has_knock || shape == "cone" || shape == "line") ? global_position() : centre;
    const double knock = pull ? -1.0 : eng::jnum(sk, "knock", 0.0);
    const double mult = eng::jnum(sk, "mult", 1.0);
    for (auto& h : victims) {
        Enemy* e = h.get();
        if (!e || e->dead) continue;
        if (pull) e->pull_to(centre);
        e->apply_status(eng::jnum(sk, "stun", 0.0), eng::jnum(sk, "slow", 0.0),
                        eng::jnum(sk, "slow_dur", 0.0));
        // The enemy is checked again because the pull or the status may have ended it; the handle
        // is tested before the pointer is used.
        if (!h || e->dead) continue;
        auto [dmg, crit] = damage_roll(mult);
        e->take_hit(dmg, from, crit || crit_skill, knock);
    }
}

// ---- Auto-cast and the autopilot ----

void Hero::auto_cast_step(double delta, eng::Node2D* target) {
    if (!target || unarmed() || (auto_cast.empty() && !auto_hunt)) return;
    // The gap runs down only while there is a target and auto-cast or auto-hunt is in use.
    _cast_gap -= delta;
    if (_cast_gap > 0.0) return;
    // Skills marked on the current bar take precedence: auto-hunt casts unmarked attack skills
    // only when none on the bar is marked.
    bool any_chosen = false;
    for (const std::string& id : bar)
        if (!id.empty() && is_auto_cast(id)) any_chosen = true;
    // Bar order is the priority, and one pass casts at most one skill. The gap starts even if the
    // skill merely begins a chase.
    for (const std::string& id : bar) {
        if (id.empty() || cd_left(id) > 0.0) continue;
        const eng::Json& sk = ClassData::skill(cls, id);
        if (!knows_skill(sk)) continue;
        if (is_auto_cast(id) || (auto_hunt && !any_chosen && is_attack_skill(sk))) {
            use_skill_id(id);
            _cast_gap = AUTO_CAST_GAP;
            return;
        }
    }
}

void Hero::pilot_step() {
    // Takes the first ready skill on the bar whatever its kind, but only with an enemy within 90
    // units.
    if (!nearest_enemy(PILOT_REACH)) return;
    for (const std::string& id : bar) {
        if (id.empty() || cd_left(id) > 0.0) continue;
        if (!knows_skill(ClassData::skill(cls, id))) continue;
        use_skill_id(id);
        return;
    }
}

// ---- Damage taken offline ----

void Hero::take_damage(double amount) {
    if (_invuln_t > 0.0) return;
    const PaperDoll* d = doll.get();
    // Each point of gear power takes off 1.5%, up to 60% at 40 points.
    const double reduction = std::min(0.6, (d ? d->gear_power() : 0) * 0.015);
    const double buff_red =
        std::clamp(buff_value("dr") + ClassData::passive_stat(cls, "dr", known), 0.0, 0.8);
    // Evasion makes the hit vanish without any feedback.
    if (eng::rng().randf() < gear_stat("evasion")) return;
    // The reductions multiply instead of adding up, so together they weaken each other. A hit of
    // 50 against 20 gear power and a buff of 0.25 costs 50 * 0.7 * 0.75 = 26.25, floored to 26. A
    // hit that gets this far costs at least 1 HP.
    const double dmg = std::max(
        1.0, std::floor(amount * (1.0 - reduction) * (1.0 - gear_stat("dr")) * (1.0 - gear_stat("phys_def")) *
                        (1.0 - gear_stat("mon_dmg_taken")) * (1.0 - buff_red)));
    hp -= dmg;
    if (MountController* m = mount_ctl.get()) m->on_combat();
    const glm::vec2 me = global_position();
    // "hurt", "death" and "respawn" are interface one-shots, not world sounds.
    if (Sound* s = Sound::get()) s->ui("hurt");
    if (PaperDoll* fig = doll.get()) fig->flash();
    if (Fx* fx = Fx::get()) fx->damage_number(me, dmg, HURT_RED);
    shake(2.0f);
    if (hp > 0.0) return;
    if (Sound* s = Sound::get()) {
        s->ui("death");
        s->ui_later("respawn", 1.3);
    }
    // Death is settled within the same call: the hero is back at the origin with full HP at once,
    // and only the respawn sound comes later.
    hp = max_hp;
    set_position(glm::vec2(0.0f));
    say("Downed! Respawned at the landing zone", HURT_RED);
}

} // namespace tol
