// Stand-in for the hero's fighting half until hero combat lands: a plain
// auto attack with a fixed roll, skills that only start their cooldown, and
// damage taken with a respawn at the origin. Delete with the real one.
#include <algorithm>

#include "rules/class_data.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "standin/paper_doll.hpp"

namespace tol {

double Hero::current_attack_interval() const {
    const int tier = doll ? ClassData::set_tier(doll->gear, cls) : 0;
    return 1.0 / std::min(std::max(ClassData::gear_attack_rate(cls, tier), 0.2), ClassData::MAX_ATTACK_RATE);
}

double Hero::skill_reach(const eng::Json& /*sk*/) const { return attack_range; }

void Hero::auto_attack(eng::Node2D* target) {
    if (auto* e = dynamic_cast<Enemy*>(target)) e->take_hit(30.0, global_position(), false);
    if (Fx* fx = Fx::get()) fx->shake(1.5f);
}

void Hero::wait_step(double /*delta*/) {}
void Hero::auto_cast_step(double /*delta*/, eng::Node2D* /*target*/) {}
void Hero::pilot_step() {}

void Hero::use_skill(int slot) {
    const eng::Json sk = bar_skill(slot - 1);
    if (sk.is_object() && sk.contains("id")) use_skill_id(eng::jstr(sk, "id"));
}

void Hero::use_skill_id(const std::string& id) {
    const eng::Json& sk = ClassData::skill(cls, id);
    if (!sk.is_object() || sk.empty() || ClassData::is_passive(sk) || cd_left(id) > 0.0) return;
    cd[id] = eng::jnum(sk, "cd", 1.0);
}

void Hero::take_damage(double amount) {
    if (_invuln_t > 0.0) return;
    hp -= std::max(1.0, amount);
    if (hp <= 0.0) {
        hp = max_hp;
        set_position(glm::vec2(0.0f));
        if (Fx* fx = Fx::get()) fx->message("Downed! Respawned at the landing zone", eng::Color::from_hex("ff5d73"));
    }
}

} // namespace tol
