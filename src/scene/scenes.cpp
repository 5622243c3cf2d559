// Scene registration.
#include "scene/scenes.hpp"

#include "engine/core/text.hpp"
#include "scene/arg_list.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "standin/front.hpp"

namespace tol {

void register_scenes(eng::SceneTree& tree) {
    tree.register_scene("front", [] { return std::make_unique<Front>(); });
    tree.register_scene("main", [] { return std::make_unique<Game>(); });
}

std::string first_scene_name() {
    std::vector<std::string> args;
    for (const std::string& a : Launch::args())
        if (!eng::starts_with(a, "--server=")) args.push_back(a);
    if (args.empty() || has_arg(args, "--front") || has_arg(args, "--front-create")) return "front";
    return "main";
}

} // namespace tol
