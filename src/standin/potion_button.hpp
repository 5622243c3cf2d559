// Stand-in for the HUD's potion button: counts drinks, heals nothing.
#pragma once
#include "engine/core/node.hpp"

namespace tol {

class PotionButton : public eng::Node {
public:
    PotionButton() : eng::Node("PotionButton") {}
    void drink(bool manual) { manual ? ++manual_drinks : ++auto_drinks; }
    int manual_drinks = 0, auto_drinks = 0;
};

} // namespace tol
