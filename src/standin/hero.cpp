// Stand-in hero.
#include "standin/hero.hpp"

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "standin/paper_doll.hpp"
#include "world/world3d_view.hpp"

namespace tol {

Hero::Hero(Game* g) : eng::Node2D("Hero"), game(g) {}

void Hero::_enter_tree() {
    eng::Node2D::_enter_tree();
    add_to_group("player");
}

void Hero::_ready() {
    auto* d = add<PaperDoll>();
    // A class set before the doll exists is only stored in cls, and the doll picks it up here.
    // Later changes go through set_class, which also refreshes the doll.
    d->cls = cls;
    doll = d;
}

void Hero::set_class(const std::string& c) {
    cls = c;
    if (PaperDoll* d = doll.get()) {
        d->cls = c;
        d->refresh();
    }
}

void Hero::attack_press() {
    ++attacks;
    // A held target is kept even when another monster is nearer; the press is still counted.
    if (target.get()) return;
    eng::Node2D* best = nullptr;
    // Starting at LOCK_REACH makes it the range limit as well: a monster at 419 px can be locked,
    // one at exactly 420 cannot. With none in range, target ends up null.
    float best_d = LOCK_REACH;
    for (eng::Node* n : tree()->get_nodes_in_group("enemies"))
        if (auto* m = dynamic_cast<eng::Node2D*>(n)) {
            float d = glm::distance(m->global_position(), global_position());
            if (d < best_d) {
                best_d = d;
                best = m;
            }
        }
    target = best;
}

void Hero::use_skill(int slot) { last_skill = slot; }

void Hero::_process(double delta) {
    using eng::Input;
    using eng::Key;
    glm::vec2 dir(0.0f);
    // Letters typed into a text field must not walk the hero.
    if (!Input::text_focus()) {
        if (Input::is_key_pressed(Key::LEFT) || Input::is_key_pressed(Key::A)) dir.x -= 1;
        if (Input::is_key_pressed(Key::RIGHT) || Input::is_key_pressed(Key::D)) dir.x += 1;
        if (Input::is_key_pressed(Key::UP) || Input::is_key_pressed(Key::W)) dir.y -= 1;
        if (Input::is_key_pressed(Key::DOWN) || Input::is_key_pressed(Key::S)) dir.y += 1;
    }
    // Opposite keys cancel out to zero, and normalizing a zero vector would put NaN into the
    // position.
    if (glm::length(dir) < 0.01f) return;
    // Equal ground speed in every direction: canvas y is squashed.
    glm::vec2 v = glm::normalize(dir) * SPEED;
    v.y *= static_cast<float>(World3DView::SIN_ELEV);
    glm::vec2 p = position() + v * static_cast<float>(delta);
    if (bounds) p = glm::clamp(p, bounds->position, bounds->end());
    set_position(p);
    // Uses the wanted velocity, not the distance moved, so the doll turns even when the bounds
    // stop the step.
    if (PaperDoll* d = doll.get()) d->face(v);
}

} // namespace tol
