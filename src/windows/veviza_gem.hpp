// VevizaGem: the premium currency's mark, a painted diamond with a light
// facet.
#pragma once
#include "engine/ui/control.hpp"

namespace tol {

class VevizaGem : public eng::Control {
  public:
    VevizaGem() : eng::Control("VevizaGem") {}
    std::string_view theme_class() const override { return "VevizaGem"; }

  protected:
    void _draw() override;
};

} // namespace tol
