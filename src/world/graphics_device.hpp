// GraphicsDevice: what the graphics options read of the machine and set on
// the renderer and the window. The program's is EngineGraphicsDevice; tests
// hand their own.
#pragma once
#include <string>

#include <glm/glm.hpp>

namespace tol {

class GraphicsDevice {
  public:
    enum class Renderer { COMPATIBILITY, MOBILE, FORWARD };

    virtual ~GraphicsDevice() = default;

    virtual bool is_mobile() const = 0;
    // Whether a window can be shown at all.
    virtual bool has_display() const = 0;
    virtual Renderer renderer() const = 0;
    virtual bool has_smaa() const = 0;
    // Physical memory in bytes, 0 when unknown.
    virtual double memory_bytes() const = 0;
    virtual std::string adapter_name() const = 0;
    virtual bool discrete_gpu() const = 0;

    // The root view's 3D rendering.
    virtual void set_render_scale(double scale, bool fsr) = 0;
    virtual void set_msaa(int samples) = 0;
    virtual void set_screen_aa(const std::string& mode) = 0; // "", "fxaa" or "smaa"
    virtual void set_taa(bool on) = 0;
    virtual void set_anisotropy(int level) = 0;
    virtual void set_mip_bias(double bias) = 0;
    virtual void set_lod_threshold(double threshold) = 0;

    // The program's window; false without one.
    virtual bool has_window() const = 0;
    virtual int window_mode() const = 0; // 0 windowed, 1 borderless, 2 fullscreen
    virtual void set_window_mode(int mode) = 0;
    virtual glm::ivec2 window_size() const = 0;
    // The screen without task bars: position and size.
    virtual glm::ivec4 usable_area() const = 0;
    virtual void set_window_rect(glm::ivec2 position, glm::ivec2 size) = 0;
};

} // namespace tol
