// GlWorldRenderer: draws the 3D worlds with OpenGL 3.3: every active
// sub-viewport into its texture, then the main world behind the canvas.
// Per view: culling by box, opaque then transparent passes (by render
// priority, then back to front), next passes after their base, the HDR
// target with MSAA, glow and fog, and the 3D render scale.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_hooks.hpp"
#include "engine/scene3d/uniform.hpp"

namespace eng {

class Camera3D;
class Gl3dMeshes;
class Gl3dPrograms;
class Gl3dSkinning;
class Gl3dTargets;
class Gl3dTextures;
class Material;
class Mesh;
class SceneTree;
class SubViewport;
class World3D;
struct Gl3dProgram;
struct Gl3dSurface;

class GlWorldRenderer : public WorldRenderer {
public:
    // Draws the main world of the tree (or the tree of the moment when null).
    explicit GlWorldRenderer(SceneTree* tree = nullptr);
    ~GlWorldRenderer() override;
    GlWorldRenderer(const GlWorldRenderer&) = delete;
    GlWorldRenderer& operator=(const GlWorldRenderer&) = delete;

    // A world to draw in place of the tree's main world.
    void set_world(World3D* world) { _world = world; }

    // Samples for the main view: 0 (off), 2, 4 or 8, capped at what the driver allows.
    void set_msaa(int samples) { _msaa = samples; }
    int msaa() const { return _msaa; }
    // The 3D resolution against the window's, 0.25..2 (2D stays sharp).
    void set_render_scale(float s);
    float render_scale() const { return _scale; }

    void render_world(int width, int height, unsigned target_fbo) override;
    void add_frame_counters(int& draw_calls, int& objects, int& primitives) const override;

    // One world seen by a camera into an FBO; tests and sub-viewports use it.
    struct ViewOptions {
        int msaa = 0;
        float scale = 1.0f;
        bool transparent = false; // clear to nothing and keep the alpha
        bool flip_y = false;      // rows top first (canvas textures)
    };
    void render_view(World3D& world, Camera3D& camera, glm::ivec2 size, unsigned target_fbo, const ViewOptions& opt,
                     const void* key = nullptr);

    struct Stats {
        int draw_calls = 0, objects = 0, primitives = 0;
        double prepare_ms = 0; // CPU time to cull, sort and submit (without waiting on the GPU)
    };
    const Stats& stats() const { return _stats; }

private:
    struct Item;
    void collect(World3D& world, const glm::mat4& view_proj, const glm::mat4& view);
    void add_geometry(const std::shared_ptr<Mesh>& mesh, int surface, const std::shared_ptr<Material>& mat,
                      const glm::mat4& model, float transparency, unsigned inst_buf, int inst_count, float depth);
    void drop_gone_viewports();
    void draw_items(std::vector<Item*>& items, const glm::mat4& view, const glm::mat4& proj, glm::vec3 cam_pos,
                    glm::vec2 vp_size, const World3D& world);
    void bind_material(const Gl3dProgram& prog, const Material& mat);
    void render_sub_viewport(SubViewport& vp);
    double now() const;

    SceneTree* _tree;
    World3D* _world = nullptr;
    int _msaa = 0;
    float _scale = 1.0f;
    std::unique_ptr<Gl3dPrograms> _programs;
    std::unique_ptr<Gl3dMeshes> _meshes;
    std::unique_ptr<Gl3dTextures> _textures;
    std::unique_ptr<Gl3dSkinning> _skinning; // made on first use
    std::unordered_map<const void*, std::unique_ptr<Gl3dTargets>> _targets;
    std::vector<Item> _items;
    std::vector<Item*> _opaque, _transparent;
    std::shared_ptr<Mesh> _quad;
    std::shared_ptr<Material> _fallback;
    struct ViewportGl {
        std::weak_ptr<void> life; // the sub-viewport's; its GL objects go with it
        unsigned fbo = 0;
    };
    std::unordered_map<const void*, ViewportGl> _vp_gl;
    Stats _stats, _frame_stats;
    double _t0;
    bool _in_frame = false;
    int _sweep = 0;
};

} // namespace eng
