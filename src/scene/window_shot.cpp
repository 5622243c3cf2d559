// The --shot= capture.
#include "scene/window_shot.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/render.hpp"

namespace tol {

void save_window_shot(eng::SceneTree* t, const std::string& path) {
    if (!t) return;
    eng::log("[shot] saving ", path);
    // Drawn and read back once this frame's work is done, before the loop
    // shows it. Only a written file ends the run well.
    t->frame_ended.connect_once([t, path] {
        eng::Renderer* r = eng::Renderer::main();
        std::string err = "no renderer";
        if (r) {
            r->draw(*t);
            err = eng::save_screenshot(*r, path);
        }
        if (!err.empty()) {
            eng::warn("[shot] cannot save ", path, ": ", err);
            t->quit(1);
            return;
        }
        t->quit(0);
    });
}

} // namespace tol
