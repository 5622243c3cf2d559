// EngineGraphicsDevice: the graphics device of the program: the engine's
// OS queries, the GL world renderer behind the main renderer, the texture
// sampler settings and the main window.
#pragma once
#include "world/graphics_device.hpp"

namespace tol {

class EngineGraphicsDevice : public GraphicsDevice {
  public:
    bool is_mobile() const override;
    bool has_display() const override;
    Renderer renderer() const override;
    bool has_smaa() const override { return false; }
    double memory_bytes() const override;
    std::string adapter_name() const override;
    bool discrete_gpu() const override;

    void set_render_scale(double scale, bool fsr) override;
    void set_msaa(int samples) override;
    // The GL renderer draws neither screen-space nor temporal smoothing, and
    // its meshes carry one level of detail; these are never asked of it.
    void set_screen_aa(const std::string&) override {}
    void set_taa(bool) override {}
    void set_anisotropy(int level) override;
    void set_mip_bias(double bias) override;
    void set_lod_threshold(double) override {}

    bool has_window() const override;
    int window_mode() const override;
    void set_window_mode(int mode) override;
    glm::ivec2 window_size() const override;
    glm::ivec4 usable_area() const override;
    void set_window_rect(glm::ivec2 position, glm::ivec2 size) override;
};

} // namespace tol
