// A headless actor layer with a hero, the stand-in HUD and the feedback
// service wired to them, plus helpers to place targets and monsters.
#pragma once
#include <memory>
#include <string>

#include "audio/sound.hpp"
#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "hud/hud.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "figures/paper_doll.hpp"

namespace tol::testing {

constexpr double DT = 1.0 / 60.0;

class Actors {
  public:
    Actors() {
        Sound::create(driver.tree(), {});
        world = driver.root()->add<eng::Node2D>("World");
        hero = world->add<Hero>();
        cam = hero->add<eng::Camera2D>("Camera");
        hud = driver.root()->add<Hud>();
        fx = Fx::get();
        fx->world = world;
        fx->hud = hud;
        fx->camera = cam;
    }
    ~Actors() { driver.tree().set_time_scale(1.0); }

    // A bare target in "enemies" (or another group) at a point.
    eng::Node2D* dummy(glm::vec2 at, const std::string& group = "enemies") {
        auto* n = world->add<eng::Node2D>("Dummy");
        n->set_position(at);
        if (!group.empty()) n->add_to_group(group);
        return n;
    }
    Enemy* monster(glm::vec2 at, const std::string& kind = "skitter", const std::string& style = "melee",
                   const std::string& rank = "regular") {
        auto m = std::make_unique<Enemy>();
        m->setup(kind, hero, 1.0);
        m->attack_style = style;
        m->rank = rank;
        m->set_position(at);
        return world->add_child(std::move(m));
    }
    void step(double seconds) { driver.step(static_cast<int>(seconds / DT + 0.5), DT); }

    eng::LogCapture log;
    eng::HeadlessDriver driver;
    eng::Node2D* world = nullptr;
    Hero* hero = nullptr;
    eng::Camera2D* cam = nullptr;
    Hud* hud = nullptr;
    Fx* fx = nullptr;
};

} // namespace tol::testing
