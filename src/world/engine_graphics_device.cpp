// EngineGraphicsDevice: forwards to the engine.
#include "world/engine_graphics_device.hpp"

#include "engine/os/os.hpp"
#include "engine/render/render.hpp"
#include "engine/scene3d/texture3d.hpp"

namespace tol {

namespace {

#if __has_include("engine/render/world_renderer_gl.hpp")
// Null without a main renderer, or when its world renderer is not the GL one; the setters below
// then do nothing.
eng::GlWorldRenderer* world_renderer() {
    eng::Renderer* r = eng::Renderer::main();
    return r ? dynamic_cast<eng::GlWorldRenderer*>(r->world_renderer()) : nullptr;
}
#else
// Stands in where the GL renderer's header is absent. It needs the same two setters so that the
// calls below still compile, though its pointer is always null and they never run. A further
// setter used through world_renderer() must be added here too.
struct NoWorldRenderer {
    void set_render_scale(float) {}
    void set_msaa(int) {}
};
NoWorldRenderer* world_renderer() {
    return nullptr;
}
#endif

} // namespace

bool EngineGraphicsDevice::is_mobile() const {
    return eng::OS::is_mobile();
}

bool EngineGraphicsDevice::has_display() const {
    return eng::OS::has_display();
}

GraphicsDevice::Renderer EngineGraphicsDevice::renderer() const {
    // Our only renderer is the OpenGL 3.3 one (or none, headless).
    return Renderer::COMPATIBILITY;
}

double EngineGraphicsDevice::memory_bytes() const {
    return eng::OS::physical_memory_bytes();
}

std::string EngineGraphicsDevice::adapter_name() const {
    return eng::OS::adapter_name();
}

bool EngineGraphicsDevice::discrete_gpu() const {
    return eng::OS::is_discrete_gpu();
}

// The second argument, the upscaler choice, is ignored here; only the scale is passed on.
void EngineGraphicsDevice::set_render_scale(double scale, bool) {
    if (auto* w = world_renderer()) w->set_render_scale(static_cast<float>(scale));
}

void EngineGraphicsDevice::set_msaa(int samples) {
    // The renderer caps the samples at what the driver allows.
    if (auto* w = world_renderer()) w->set_msaa(samples);
}

void EngineGraphicsDevice::set_anisotropy(int level) {
    eng::Texture3D::set_anisotropy_level(level);
}

void EngineGraphicsDevice::set_mip_bias(double bias) {
    eng::Texture3D::set_mip_bias(static_cast<float>(bias));
}

bool EngineGraphicsDevice::has_window() const {
    return eng::Window::main() != nullptr;
}

int EngineGraphicsDevice::window_mode() const {
    eng::Window* w = eng::Window::main();
    // Without a window this answers 0, the number Graphics::apply_window treats as windowed.
    return w ? static_cast<int>(w->mode()) : 0;
}

void EngineGraphicsDevice::set_window_mode(int mode) {
    // The number is cast without a range check, so callers must pass a valid mode;
    // Graphics::apply_window clamps it to 0 to 2 first.
    if (eng::Window* w = eng::Window::main()) w->set_mode(static_cast<eng::WindowMode>(mode));
}

glm::ivec2 EngineGraphicsDevice::window_size() const {
    eng::Window* w = eng::Window::main();
    return w ? w->size() : glm::ivec2(0);
}

glm::ivec4 EngineGraphicsDevice::usable_area() const {
    eng::Window* w = eng::Window::main();
    // Position in x and y, size in z and w. All zero without a window, which would shrink a wanted
    // size to nothing, so has_window should be asked first.
    return w ? w->usable_area() : glm::ivec4(0);
}

void EngineGraphicsDevice::set_window_rect(glm::ivec2 position, glm::ivec2 size) {
    if (eng::Window* w = eng::Window::main()) w->set_rect(position, size);
}

} // namespace tol
