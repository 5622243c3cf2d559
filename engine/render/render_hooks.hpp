// Hooks the GL backend calls while drawing a frame: the 3D world is drawn
// first into the same target, then the canvas on top of it.
#pragma once

namespace eng {

struct WorldRenderer {
    virtual ~WorldRenderer() = default;
    // Draws the 3D world into target_fbo (0 = the window) at this size. The
    // canvas backend restores its own GL state afterwards.
    virtual void render_world(int width, int height, unsigned target_fbo) = 0;
    // Adds this frame's figures to the renderer's counters (optional).
    virtual void add_frame_counters(int& /*draw_calls*/, int& /*objects*/, int& /*primitives*/) const {}
};

} // namespace eng
