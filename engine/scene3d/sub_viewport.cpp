/*
 * Keeps an off-screen view's world, its two textures and its read-back picture, and lists the
 * viewports that are inside a tree. A capture is requested first; its delivery stores the picture,
 * clears the request and writes a file if a path was given.
 */
#include "engine/scene3d/sub_viewport.hpp"

#include <algorithm>

#include "engine/canvas/texture.hpp"
#include "engine/io/image.hpp"

namespace eng {

namespace {
std::vector<SubViewport*>& registry() {
    static std::vector<SubViewport*> r;
    return r;
}
} // namespace

SubViewport::SubViewport(std::string name, glm::ivec2 size)
    : Node(std::move(name)), _world(std::make_unique<World3D>()), _size(glm::max(size, glm::ivec2(1))),
      _texture(Texture3D::render_target(_size.x, _size.y)),
      _canvas_texture(Texture::from_image(Image(_size.x, _size.y))), _capture(std::make_unique<Image>()) {
    _world->environment.background = glm::vec4(0, 0, 0, 1);
}

// The list holds raw pointers, so destruction also removes this one; erasing an entry already gone
// does nothing.
SubViewport::~SubViewport() { std::erase(registry(), this); }

void SubViewport::set_size(glm::ivec2 s) {
    _size = glm::max(s, glm::ivec2(1));
    _texture->set_size(_size.x, _size.y);
    if (_canvas_texture->width() != _size.x || _canvas_texture->height() != _size.y) {
        // The id is taken off while the pixels are replaced and then put back, so the canvas
        // texture keeps its GL name across a resize.
        unsigned gpu = _canvas_texture->gpu_id; // the renderer resizes the same GL texture
        _canvas_texture->gpu_id = 0;
        _canvas_texture->set_image(Image(_size.x, _size.y));
        _canvas_texture->gpu_id = gpu;
    }
}

void SubViewport::request_capture(const std::string& png_path) {
    _capture_pending = true;
    _capture_path = png_path;
}

const Image& SubViewport::captured_image() const { return *_capture; }

void SubViewport::deliver_capture(Image img) {
    *_capture = std::move(img);
    _has_capture = true;
    _capture_pending = false;
    if (!_capture_path.empty()) save_png(_capture_path, *_capture);
}

// This is the live list, so no viewport may enter or leave a tree while a caller loops over it.
const std::vector<SubViewport*>& SubViewport::all_in_tree() { return registry(); }

void SubViewport::rendered() {
    if (_update == UpdateMode::ONCE) _update = UpdateMode::DISABLED;
}

void SubViewport::_enter_tree() { registry().push_back(this); }

void SubViewport::_exit_tree() { std::erase(registry(), this); }

} // namespace eng
