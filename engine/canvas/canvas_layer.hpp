// CanvasLayer: a separate canvas drawn in screen space with its own transform
// (HUDs, windows), ordered by layer number; the camera's canvas is layer 0.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/node.hpp"

namespace eng {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = "") : Node(std::move(name)) {}

    int layer() const { return _layer; }
    void set_layer(int l) { _layer = l; }
    bool is_visible() const { return _visible; }
    void set_visible(bool v) { _visible = v; }
    void show() { _visible = true; }
    void hide() { _visible = false; }

    glm::vec2 offset() const { return _offset; }
    void set_offset(glm::vec2 o) { _offset = o; }
    float rotation() const { return _rotation; }
    void set_rotation(float r) { _rotation = r; }
    glm::vec2 scale() const { return _scale; }
    void set_scale(glm::vec2 s) { _scale = s; }
    // Also moves with the camera (a layer of the world drawn above it).
    bool follow_viewport() const { return _follow; }
    void set_follow_viewport(bool on) { _follow = on; }

    glm::mat3 get_transform() const;
    // Layer space to the screen (with the camera when following it).
    glm::mat3 get_final_transform() const;

private:
    int _layer = 1;
    bool _visible = true;
    glm::vec2 _offset{0.0f};
    float _rotation = 0.0f;
    glm::vec2 _scale{1.0f};
    bool _follow = false;
};

} // namespace eng
