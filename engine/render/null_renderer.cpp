// NullRenderer: records, counts, draws nothing.
#include "engine/render/null_renderer.hpp"

#include "engine/canvas/canvas_view.hpp"
#include "engine/core/scene_tree.hpp"

namespace eng {

void NullRenderer::draw(SceneTree& tree) {
    // The size is set before recording, so whatever reads it from CanvasView during record() gets
    // this renderer's view. Batches are not built.
    CanvasView::set_size(glm::vec2(_view));
    _batcher.record(tree.root());
    count_frame(tree.real_time());
}

std::string NullRenderer::capture(Image& out) {
    out = Image();
    return "no picture to capture: running headless";
}

} // namespace eng
