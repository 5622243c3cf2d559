// A headless actor layer with one hero and monsters that stand still.
#pragma once
#include <memory>
#include <string>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "hud/hud.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "figures/paper_doll.hpp"

namespace tol::testing {

class Arena {
  public:
    explicit Arena(const std::string& cls = "blade") {
        eng::rng().seed(1234);
        world = driver.root()->add<eng::Node2D>("World");
        hud = driver.root()->add<Hud>();
        if (Fx* fx = Fx::get()) {
            fx->hud = hud;
            fx->world = world;
        }
        hero = world->add<Hero>();
        hero->set_class(cls);
        hero->_atk_t = 1e9; // no auto attack unless a test wants it
    }
    // A stunned monster with plenty of HP, so it neither moves, bites nor dies.
    Enemy* enemy(glm::vec2 at, double hp_mult = 100.0) {
        auto e = std::make_unique<Enemy>();
        e->setup("skitter", hero, hp_mult);
        e->set_position(at);
        e->stun_t = 1e9;
        return world->add_child(std::move(e));
    }
    static double lost(const Enemy* e) { return e->max_hp - e->hp; }

    eng::HeadlessDriver driver;
    eng::Node2D* world = nullptr;
    Hud* hud = nullptr;
    Hero* hero = nullptr;
};

} // namespace tol::testing
