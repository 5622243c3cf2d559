// PetCard: one clickable card of the Pets window's grids: a pet of the
// roster (stars, level, name, summoned dot, bought mark) or a species of the
// collection (name and where it comes from, a silhouette while unknown).
#pragma once
#include <functional>
#include <string>

#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"
#include "net/server_records.hpp"

namespace tol {

class PetCard : public eng::Control {
  public:
    PetCard();

    eng::Json sp = eng::Json::object();
    // The pet shown, or none for a species card.
    std::optional<PetEntry> e;
    std::string name; // the pet's shown name
    bool dark = false;
    bool picked = false;
    bool active = false;
    std::string sub;
    std::function<void()> on_tap;

    // The picture's square: side min(0.62 x width, height - 26) at the top centre.
    static eng::Rect2 picture_rect(glm::vec2 size);

  protected:
    void _draw() override;
    void _gui_input(eng::InputEvent& ev) override;
};

} // namespace tol
