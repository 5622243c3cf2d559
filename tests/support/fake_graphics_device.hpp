// A graphics device for tests: the machine's answers are fields, and what
// the graphics options set is kept for the test to read.
#pragma once
#include <string>
#include <vector>

#include "world/graphics_device.hpp"

namespace tol::test {

// Stands in for the machine behind the GraphicsDevice interface. A test fills the answer fields
// before it runs the code under test; the setters store their arguments unchanged, with no
// clamping or refusal, and the test reads them afterwards. Window mode and size work both ways,
// since a value that was set is what the next query returns.
class FakeGraphicsDevice : public GraphicsDevice {
  public:
    bool mobile = false, display = true, smaa = false, discrete = false, window = true;
    Renderer kind = Renderer::COMPATIBILITY;
    // In bytes: 1073741824 is 2^30, so the default is 8 GiB.
    double memory = 8.0 * 1073741824.0;
    std::string adapter = "test adapter";

    double scale = 1.0;
    bool fsr = false;
    // Starts at -1, like aniso, so a test can tell a call with 0 from no call.
    int msaa = -1;
    std::string screen_aa;
    bool taa = false;
    int aniso = -1;
    double mip = 0.0, lod = 0.0;
    int mode = 0;
    glm::ivec2 size{1280, 720};
    glm::ivec4 area{0, 0, 1920, 1040};
    glm::ivec2 position{0, 0};
    int resizes = 0, mode_changes = 0;

    bool is_mobile() const override { return mobile; }
    bool has_display() const override { return display; }
    Renderer renderer() const override { return kind; }
    bool has_smaa() const override { return smaa; }
    double memory_bytes() const override { return memory; }
    std::string adapter_name() const override { return adapter; }
    bool discrete_gpu() const override { return discrete; }
    void set_render_scale(double s, bool f) override { scale = s, fsr = f; }
    void set_msaa(int samples) override { msaa = samples; }
    void set_screen_aa(const std::string& m) override { screen_aa = m; }
    void set_taa(bool on) override { taa = on; }
    void set_anisotropy(int level) override { aniso = level; }
    void set_mip_bias(double b) override { mip = b; }
    void set_lod_threshold(double t) override { lod = t; }
    bool has_window() const override { return window; }
    int window_mode() const override { return mode; }
    // Counts each call, even one that sets the mode it already has.
    void set_window_mode(int m) override { mode = m, ++mode_changes; }
    glm::ivec2 window_size() const override { return size; }
    glm::ivec4 usable_area() const override { return area; }
    // Only size is seen by a later query; a test reads position from the field.
    void set_window_rect(glm::ivec2 p, glm::ivec2 s) override { position = p, size = s, ++resizes; }
};

} // namespace tol::test
