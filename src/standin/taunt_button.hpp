// Stand-in for the HUD's taunt button: counts presses, taunts nobody.
#pragma once
#include "engine/core/node.hpp"

namespace tol {

class TauntButton : public eng::Node {
public:
    TauntButton() : eng::Node("TauntButton") {}
    void press() { ++presses; }
    int presses = 0;
};

} // namespace tol
