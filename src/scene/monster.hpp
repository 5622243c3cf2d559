// Enemy: a monster on the actor layer. Offline it wanders, chases the hero,
// bites or shoots and dies by itself; as a puppet it follows the server's
// positions and dies when the server says so. It paints its own HP bar.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "creatures/monster_view.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/sprite.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"
#include "ui/hp_bar.hpp"

namespace tol {

class Hero;

class Enemy : public eng::Node2D {
public:
    static constexpr float SHOOT_RANGE = 150.0f;
    static constexpr float SHOOT_KEEP = 110.0f;
    static constexpr double SHOOT_CD = 1.6;
    static constexpr float BOLT_SPEED = 260.0f;
    static constexpr float CHASE_RANGE = 220.0f;
    static constexpr float BITE_KEEP = 12.0f;
    static constexpr float BITE_RANGE = 16.0f;
    static constexpr double BITE_CD = 0.9;
    static constexpr float SEPARATION = 14.0f;
    static constexpr double BAR_SHOW = 2.0;
    static constexpr double BAR_FADE = 0.35;
    static constexpr float BAR_Y = -29.0f;

    Enemy();
    ~Enemy() override;

    std::string kind = "skitter";
    double max_hp = 90.0;
    double hp = 90.0;
    double speed = 66.0;
    int damage = 12;
    eng::Handle<Hero> target;
    bool dead = false;
    bool puppet = false;
    std::string net_id;
    std::string look;
    std::string attack_style;
    std::string group;
    std::string rank = "regular";
    double stun_t = 0.0;
    double slow_t = 0.0, slow = 0.0;
    int level = 1;

    // The 3D model when the look has one and a 3D view exists; the sprite is hidden then.
    std::unique_ptr<MonsterView> view;

    eng::Signal<Enemy*> died;

    // Kind, target and the kind's base stats (max HP times hp_mult), HP full.
    void setup(const std::string& kind, Hero* target, double hp_mult);
    // Puppets, each snapshot.
    void net_update(glm::vec2 pos, double new_hp, double new_max);
    void take_hit(double amount, glm::vec2 from, bool crit, double knock = 0.0, bool pet = false);
    void die();
    void apply_status(double stun, double slow_frac, double slow_dur);
    void pull_to(glm::vec2 p);
    void shoot_at(eng::Node2D* target, double fly, std::function<void()> on_hit = nullptr);
    void melee_at(eng::Node2D* target);
    bool shoots() const { return attack_style == "ranged" || attack_style == "caster"; }

    // Read by tests and painters.
    glm::vec2 knock_velocity() const { return _knock; }
    double attack_cooldown() const { return _atk_cd; }
    double bar_show() const { return _bar_show; }
    bool bar_shown() const;
    float bar_alpha() const;
    bool counts_as_locked() const;
    const HpBar& hp_bar() const { return _bar; }
    eng::Sprite* sprite() const { return _sprite; }
    eng::Node2D* bar_node() const { return _bar_node; }
    float bar_offset() const { return _bar_y; }
    float hop_frequency() const;
    eng::Color death_color() const;

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    void ai_step(double delta);
    void view_step(double delta);
    // Turns the model to the target and plays its attack.
    void view_attack(eng::Node2D* target);
    void puppet_step(double delta);
    void hop();
    void bar_update(double delta);
    void paint_bar();
    void tint(eng::Color c);
    void sound_at(const std::string& name, float db = 0.0f) const;

    eng::Sprite* _sprite = nullptr;
    eng::Node2D* _bar_node = nullptr;
    HpBar _bar;
    double _atk_cd = 0.0;
    glm::vec2 _knock{0.0f};
    glm::vec2 _knock_off{0.0f};
    double _bar_show = 0.0;
    float _bar_y = BAR_Y;
    glm::vec2 _wander{0.0f};
    double _wander_t = 0.0;
    double _clock = 0.0;
    glm::vec2 _lunge{0.0f};
    glm::vec2 _net_pos{0.0f};
    bool _has_net = false;
    bool _died_sent = false;
    glm::vec2 _view_last{0.0f};
    bool _has_view_last = false;
};

} // namespace tol
