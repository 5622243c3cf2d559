// Scene registration.
#include "scene/scenes.hpp"

#include "engine/core/text.hpp"
#include "front/front_end.hpp"
#include "scene/arg_list.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"

namespace tol {

// The names must match the strings first_scene_name returns. Each factory call builds a new scene.
void register_scenes(eng::SceneTree& tree) {
    tree.register_scene("front", [] { return std::make_unique<FrontEnd>(); });
    tree.register_scene("main", [] { return std::make_unique<Game>(); });
}

// The server option is removed first so that it cannot skip the front end by itself: "--server=x"
// alone gives false, while "--server=x" with another plain argument gives true.
bool front_skipped(const std::vector<std::string>& all) {
    std::vector<std::string> args;
    for (const std::string& a : all)
        if (!eng::starts_with(a, "--server=")) args.push_back(a);
    return !args.empty() && !has_arg(args, "--front") && !has_arg(args, "--front-create");
}

std::string first_scene_name() {
    return front_skipped(Launch::args()) ? "main" : "front";
}

} // namespace tol
