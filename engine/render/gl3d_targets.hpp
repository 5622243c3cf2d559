// Gl3dTargets: the float (HDR) colour and depth target a 3D view draws into,
// multisampled when asked, and the post steps that bring it to the screen:
// resolve, glow (bloom levels with weights, screen blend), linear tone
// mapping and the bilinear upscale of a reduced 3D render scale.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene3d/environment3d.hpp"

namespace eng {

class Gl3dTargets {
public:
    Gl3dTargets() = default;
    ~Gl3dTargets();
    Gl3dTargets(const Gl3dTargets&) = delete;
    Gl3dTargets& operator=(const Gl3dTargets&) = delete;

    // Makes (or keeps) the target at this size and sample count (0, 2, 4 and
    // at most the driver's limit) and binds it for drawing; false when the
    // driver refuses every form.
    bool begin(glm::ivec2 size, int samples);
    int samples() const { return _samples; }
    // Resolves, adds glow, and draws the picture into dest (flipped for canvas
    // textures, un-premultiplied for transparent sub-viewports).
    void finish(const Environment3D& env, unsigned dest_fbo, glm::ivec2 dest_size, bool flip_y, bool unpremul,
                int& draw_calls);

private:
    void release();
    bool make(glm::ivec2 size, int samples);
    bool ensure_programs();
    void draw_quad();
    struct Level {
        unsigned fbo[2] = {0, 0}, tex[2] = {0, 0};
        glm::ivec2 size{0};
    };
    glm::ivec2 _size{0};
    int _samples = -1;
    int _requested = -1; // the sample count asked for (the driver may give fewer)
    unsigned _ms_fbo = 0, _ms_color = 0, _ms_depth = 0;
    unsigned _fbo = 0, _color = 0, _depth = 0;
    std::vector<Level> _levels;
    unsigned _vao = 0;
    unsigned _p_composite = 0, _p_bright = 0, _p_blur = 0, _p_down = 0;
    bool _programs_tried = false;
};

} // namespace eng
