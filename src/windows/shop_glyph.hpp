// ShopGlyph: a companion's picture in the Shop: an inset square framed in
// its rarity colour with the species drawn inside.
#pragma once
#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class ShopGlyph : public eng::Control {
  public:
    explicit ShopGlyph(eng::Json species) : eng::Control("ShopGlyph"), _species(std::move(species)) {}
    std::string_view theme_class() const override { return "ShopGlyph"; }

  protected:
    void _draw() override;

  private:
    eng::Json _species;
};

} // namespace tol
