// GlRenderer: the OpenGL 3.3 backend. Each frame it clears the target, lets
// the world renderer draw 3D, then draws the batched canvas on top; it keeps
// the frame counters and reads the frame back for screenshots. Needs a
// current GL context (a Window, or Window::offscreen in tests).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/canvas/canvas_batcher.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

class Window;

class GlRenderer : public Renderer {
  public:
    // Draws into the window's framebuffer (or an off-screen target when set).
    explicit GlRenderer(Window* window = nullptr);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const { return _program != 0; }
    // Renders into an RGBA8 + depth/stencil framebuffer object of this size.
    void set_offscreen_target(int width, int height);
    unsigned target_fbo() const { return _fbo; }

    void draw(SceneTree& tree) override;
    // Draws a canvas (and the world) of some root into the target; tests and
    // the app's draw() both come through here.
    void draw_root(Node* root, double now_seconds);
    std::string capture(Image& out) override;
    glm::ivec2 view_size() const override;
    std::string kind() const override { return "opengl3"; }

    const CanvasFrame& last_frame() const { return _frame; }

  private:
    void init_gl();
    void upload(Texture* t);
    unsigned texture_id(Texture* t);
    void draw_canvas(glm::ivec2 size);
    // The program of a 2D shader file, compiled on first use; 0 when it
    // fails (warned once), so its items draw with the plain canvas shader.
    struct Program2D {
        unsigned id = 0;
        int u_view = -1, u_tex = -1, u_time = -1;
        std::map<std::string, int> locations;
    };
    Program2D& program_for(const std::string& shader);
    void use_material(const CanvasMaterial* m, glm::ivec2 size);

    Window* _window = nullptr;
    std::uint64_t _owner = 0; // unique per renderer, so textures know whose GL names they hold
    unsigned _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _white = 0;
    int _u_view = -1, _u_tex = -1;
    std::size_t _vbo_cap = 0, _ibo_cap = 0;
    unsigned _fbo = 0, _fbo_color = 0, _fbo_depth = 0;
    glm::ivec2 _fbo_size{0};
    std::map<std::string, Program2D> _programs;
    double _now = 0.0;
    CanvasBatcher _batcher;
    CanvasFrame _frame;
};

} // namespace eng
