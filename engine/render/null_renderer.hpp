// NullRenderer: the headless backend. Draw lists are recorded exactly as with
// GL (so measurements and recorded commands match); nothing is drawn.
#pragma once
#include "engine/canvas/canvas_batcher.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(glm::ivec2 view = {1280, 720}) : _view(view) {}
    void draw(SceneTree& tree) override;
    std::string capture(Image& out) override;
    glm::ivec2 view_size() const override { return _view; }
    std::string kind() const override { return "null"; }

private:
    glm::ivec2 _view;
    CanvasBatcher _batcher;
};

} // namespace eng
