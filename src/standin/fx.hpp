// Stand-in for the feedback service: keeps the scene pieces it is handed and
// sends messages to the HUD's message line.
#pragma once
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"

namespace tol {

class Hud;

class Fx : public eng::Node {
public:
    Fx() : eng::Node("Fx") {}
    static Fx* get();

    eng::Handle<eng::Node> camera;
    eng::Handle<eng::Node> world;
    eng::Handle<Hud> hud;

    void message(const std::string& text, eng::Color color = eng::Color(), bool big = false);
};

} // namespace tol
