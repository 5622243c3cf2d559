// The 3D frame: sub-viewports, culling, sorting, passes, post, composite.
#include <epoxy/gl.h>

#include "engine/render/world_renderer_gl.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/canvas/texture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/image.hpp"
#include "engine/render/gl3d_meshes.hpp"
#include "engine/render/gl3d_programs.hpp"
#include "engine/render/gl3d_skinning.hpp"
#include "engine/render/gl3d_targets.hpp"
#include "engine/render/gl3d_textures.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/scene3d/multi_mesh_instance3d.hpp"
#include "engine/scene3d/primitive_meshes.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/sprite3d.hpp"
#include "engine/scene3d/standard_material3d.hpp"
#include "engine/scene3d/sub_viewport.hpp"
#include "engine/scene3d/world3d.hpp"

namespace eng {

namespace {
double clock_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Six clip planes taken from the rows of a projection * view matrix. A point is inside when x, y
// and z lie between -w and w in clip space, so r3 + r0 stands for x >= -w, r3 - r0 for x <= w, and
// so on. glm stores columns, hence m[column][row]. The planes are not normalised, which is enough
// because sees() looks only at signs.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    // For each plane this tests the box corner lying farthest along the plane's normal; if even
    // that corner is behind, the whole box is outside. With the plane (1, 0, 0, 1) and a box from
    // x = -3 to -2, the corner is at x = -2 and -2 + 1 = -1, so the box is culled. A box near an
    // edge of the frustum may pass although it is outside, which costs a draw but loses nothing.
    bool sees(const AABB& b) const {
        glm::vec3 lo = b.position, hi = b.end();
        for (const glm::vec4& p : planes) {
            glm::vec3 v(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
            if (glm::dot(glm::vec3(p), v) + p.w < 0) return false;
        }
        return true;
    }
};

void apply_state(const RenderState& st) {
    // Depth testing stays on (GL writes no depth while it is off): "no test" passes always.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(st.depth_test ? GL_LESS : GL_ALWAYS);
    glDepthMask(st.depth_write ? GL_TRUE : GL_FALSE);
    if (st.cull == CullMode::NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(st.cull == CullMode::BACK ? GL_BACK : GL_FRONT);
    }
    switch (st.blend) {
    case BlendMode::NONE: glDisable(GL_BLEND); break;
    case BlendMode::MIX:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    // ADD and MUL leave the target's alpha as it was (factors ZERO, ONE), so they don't change how
    // opaque the picture is.
    case BlendMode::ADD:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case BlendMode::MUL:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
        break;
    case BlendMode::PREMUL:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}
} // namespace

// One draw of one surface in one material pass. The pointers are borrowed and must stay valid
// until the view is drawn: collect fills the list, draw_items reads it and render_view clears it.
struct GlWorldRenderer::Item {
    Gl3dSurface surf;
    Material* mat = nullptr;
    const Gl3dProgram* prog = nullptr;
    RenderState st;
    glm::mat4 model{1.0f};
    float transparency = 0.0f;
    unsigned inst_buf = 0;
    int inst_count = 1;
    int priority = 0;
    float depth = 0.0f;
    int seq = 0;
    glm::vec3 center{0.0f};
    const Gl3dSkinDraw* skin = nullptr; // skinned: its bones, and the surface's weights
    int skin_surface = -1;
};

// _quad is the one mesh shared by sprites, which place it through quad_transform(). _fallback is
// used for surfaces without a material and for materials whose shader is invalid.
GlWorldRenderer::GlWorldRenderer(SceneTree* tree)
    : _tree(tree), _programs(std::make_unique<Gl3dPrograms>()), _meshes(std::make_unique<Gl3dMeshes>()),
      _textures(std::make_unique<Gl3dTextures>()), _quad(make_quad({1, 1})),
      _fallback(StandardMaterial3D::plain({0.42f, 0.44f, 0.5f, 1.0f})), _t0(clock_s()) {}

GlWorldRenderer::~GlWorldRenderer() {
    for (auto& [k, v] : _vp_gl) glDeleteFramebuffers(1, &v.fbo);
}

void GlWorldRenderer::set_render_scale(float s) { _scale = std::clamp(s, 0.25f, 2.0f); }

double GlWorldRenderer::now() const {
    SceneTree* t = _tree ? _tree : SceneTree::instance();
    return t ? t->real_time() : clock_s() - _t0;
}

// Adds rather than assigns. _stats is set once a frame is complete, so this has to be called after
// render_world, as GlRenderer::draw_root does.
void GlWorldRenderer::add_frame_counters(int& draw_calls, int& objects, int& primitives) const {
    draw_calls += _stats.draw_calls;
    objects += _stats.objects;
    primitives += _stats.primitives;
}

// Sub-viewports are drawn before the main world, so a main-world material that shows one samples
// this frame's picture. While _in_frame is set, render_view adds to _frame_stats instead of
// starting afresh, and the sum is published to _stats at the end.
void GlWorldRenderer::render_world(int width, int height, unsigned target_fbo) {
    _frame_stats = Stats{};
    _in_frame = true;
    SceneTree* tree = _tree ? _tree : SceneTree::instance();
    // GPU copies of freed resources go now and then.
    if (!_skinning) _skinning = std::make_unique<Gl3dSkinning>();
    _skinning->collect();
    if (++_sweep % 120 == 0) {
        _meshes->collect();
        _textures->collect();
    }
    drop_gone_viewports();
    std::vector<SubViewport*> vps = SubViewport::all_in_tree();
    for (SubViewport* vp : vps)
        if (vp->tree() == tree && vp->update_mode() != SubViewport::UpdateMode::DISABLED) render_sub_viewport(*vp);
    World3D* w = _world ? _world : (tree ? World3D::main_of(tree) : nullptr);
    // Without a camera or an area the main view is skipped and target_fbo keeps what it held,
    // which under GlRenderer is the clear colour.
    if (w && w->camera() && width > 0 && height > 0) {
        ViewOptions opt;
        opt.msaa = _msaa;
        opt.scale = _scale;
        render_view(*w, *w->camera(), {width, height}, target_fbo, opt, nullptr);
    }
    _in_frame = false;
    _stats = _frame_stats;
}

// The map keys are addresses of viewports that may be gone; they are compared, not followed, and
// the life token tells whether the object still exists. This runs before drawing, so a new
// viewport at a reused address does not inherit the old one's targets.
void GlWorldRenderer::drop_gone_viewports() {
    for (auto it = _vp_gl.begin(); it != _vp_gl.end();) {
        if (it->second.life.expired()) {
            glDeleteFramebuffers(1, &it->second.fbo);
            _targets.erase(it->first);
            it = _vp_gl.erase(it);
        } else {
            ++it;
        }
    }
}

void GlWorldRenderer::render_sub_viewport(SubViewport& vp) {
    Camera3D* cam = vp.world()->camera();
    if (!cam) return;
    const std::shared_ptr<Texture>& ct = vp.canvas_texture();
    glm::ivec2 size = vp.size();
    GLint w = 0, h = 0;
    if (ct->gpu_id) {
        glBindTexture(GL_TEXTURE_2D, ct->gpu_id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    }
    if (!ct->gpu_id || w != size.x || h != size.y) {
        // The canvas texture owns this GL texture (its backend frees it).
        if (!ct->gpu_id) glGenTextures(1, &ct->gpu_id);
        glBindTexture(GL_TEXTURE_2D, ct->gpu_id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The pixels are drawn here, never uploaded from the image.
    int dx, dy, dw, dh;
    // Taking the dirty rectangle and matching the versions makes GlRenderer::texture_id see the
    // texture as current; otherwise it would upload the image over the rendered picture.
    ct->take_dirty(dx, dy, dw, dh);
    ct->gpu_version = ct->version();
    vp.texture()->native_id = ct->gpu_id;
    ViewportGl& gl = _vp_gl[&vp];
    gl.life = vp.life();
    if (!gl.fbo) glGenFramebuffers(1, &gl.fbo);
    const unsigned fbo = gl.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ct->gpu_id, 0);
    ViewOptions opt;
    opt.msaa = vp.msaa();
    opt.transparent = vp.transparent_background();
    // GL rows run bottom first and canvas images top first, so the picture is written flipped and
    // the read-back below needs no flip of its own.
    opt.flip_y = true;
    render_view(*vp.world(), *cam, size, fbo, opt, &vp);
    if (vp.capture_pending()) {
        Image img(size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        vp.deliver_capture(std::move(img)); // rows are already top first
    }
    vp.rendered();
}

// Appends one item per pass of the material chain. A surface index out of range or an empty
// surface adds nothing.
void GlWorldRenderer::add_geometry(const std::shared_ptr<Mesh>& mesh, int surface, const std::shared_ptr<Material>& mat,
                                   const glm::mat4& model, float transparency, unsigned inst_buf, int inst_count,
                                   float depth) {
    const std::vector<Gl3dSurface>& surfs = _meshes->surfaces(mesh);
    if (surface < 0 || surface >= int(surfs.size()) || surfs[surface].count == 0) return;
    int pass = 0;
    for (Material* m = mat ? mat.get() : _fallback.get(); m; m = m->next_pass().get(), ++pass) {
        Item it;
        it.surf = surfs[surface];
        it.mat = m;
        const Shader* sh = m->shader().get();
        it.prog = _programs->get(sh);
        // An invalid shader swaps in the fallback material for this item, while the loop still
        // follows the original's next_pass chain.
        if (!sh || !sh->is_valid()) it.mat = _fallback.get();
        if (!it.prog) continue;
        it.st = it.mat->render_state();
        it.model = model;
        it.transparency = transparency;
        it.inst_buf = inst_buf;
        it.inst_count = inst_count;
        it.priority = it.mat->render_priority();
        it.depth = depth;
        it.seq = int(_items.size());
        // Fading needs blending, so an opaque material with a transparency above 0 becomes MIX. It
        // also stops writing depth, and collect then sorts it with the transparent items;
        // otherwise it could hide what should show through.
        if (transparency > 0.0f && it.st.blend == BlendMode::NONE) {
            it.st.blend = BlendMode::MIX;
            it.st.depth_write = false;
        }
        _items.push_back(it);
        if (pass > 16) break; // a chain this deep is a mistake
    }
}

// Turns the world's visible instances into items, then splits and sorts them. The items are
// gathered completely before pointers into _items are taken, because a growing vector moves its
// elements.
void GlWorldRenderer::collect(World3D& world, const glm::mat4& view_proj, const glm::mat4& view) {
    _items.clear();
    Frustum fr(view_proj);
    for (GeometryInstance3D* g : world.instances()) {
        if (!g->is_visible_in_tree()) continue;
        AABB box = g->global_aabb();
        if (!fr.sees(box)) continue;
        glm::vec4 c = view * glm::vec4(box.center(), 1.0f);
        // The camera looks down -z in view space, so the negated z is the distance in front of it.
        // A centre at z = -5 with a sorting offset of 1 gets depth 6 and, at equal priority, is
        // drawn before a transparent item at 5.
        float depth = -c.z + g->sorting_offset();
        std::size_t before = _items.size();
        glm::mat4 model = g->global_transform().to_mat4();
        float tr = g->transparency();
        if (auto* mi = dynamic_cast<MeshInstance3D*>(g)) {
            const MeshRef& mesh = mi->mesh();
            if (!mesh) continue;
            const SkinBinding* sb = Skeleton3D::binding_of(mi);
            if (sb && !_skinning) _skinning = std::make_unique<Gl3dSkinning>();
            const Gl3dSkinDraw* sd = sb ? _skinning->prepare(*sb, *mesh) : nullptr;
            for (int s = 0; s < mesh->surface_count(); ++s) {
                std::size_t first = _items.size();
                add_geometry(mesh, s, mi->active_material(s), model, tr, 0, 1, depth);
                if (mi->material_overlay()) add_geometry(mesh, s, mi->material_overlay(), model, tr, 0, 1, depth);
                if (!sd || !Gl3dSkinning::skins_surface(*sb, *mesh, s)) continue;
                // Goes over the items just added for this surface, overlay and next passes
                // included, and switches each to the skinned form of its program. Where there is
                // none, the item keeps the plain program and is drawn unskinned.
                for (std::size_t k = first; k < _items.size(); ++k) {
                    Item& item = _items[k];
                    if (const Gl3dProgram* sp = _skinning->program(*_programs, item.mat->shader().get())) {
                        item.prog = sp;
                        item.skin = sd;
                        item.skin_surface = s;
                    }
                }
            }
        } else if (auto* mm = dynamic_cast<MultiMeshInstance3D*>(g)) {
            const MultiMeshRef& set = mm->multimesh();
            if (!set || !set->mesh()) continue;
            // A negative visible count means the full set: of 100 instances, -1 draws 100, 30
            // draws 30 and 250 is cut to 100.
            int n = set->visible_instance_count() < 0 ? set->instance_count()
                                                      : std::min(set->visible_instance_count(), set->instance_count());
            if (n <= 0) continue;
            unsigned buf = _meshes->instances(set);
            for (int s = 0; s < set->mesh()->surface_count(); ++s) {
                add_geometry(set->mesh(), s, mm->active_material(s), model, tr, buf, n, depth);
                if (mm->material_overlay()) add_geometry(set->mesh(), s, mm->material_overlay(), model, tr, buf, n, depth);
            }
        } else if (auto* sp = dynamic_cast<Sprite3D*>(g)) {
            if (!sp->draw_texture()) continue;
            glm::mat4 m = model * sp->quad_transform().to_mat4();
            add_geometry(_quad, 0, sp->draw_material(), m, tr, 0, 1, depth);
        }
        // An instance counts once however many surfaces and passes it added, and not at all if it
        // added none.
        if (_items.size() > before) ++_frame_stats.objects;
    }
    _opaque.clear();
    _transparent.clear();
    for (Item& it : _items) {
        bool tr = it.st.blend != BlendMode::NONE || it.st.transparent;
        (tr ? _transparent : _opaque).push_back(&it);
    }
    // Priority comes first; grouping by program and then by material saves state changes in
    // draw_items. The sequence number settles ties, as std::sort by itself does not keep the order
    // of equal elements.
    std::sort(_opaque.begin(), _opaque.end(), [](const Item* a, const Item* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        if (a->prog != b->prog) return a->prog < b->prog;
        if (a->mat != b->mat) return a->mat < b->mat;
        return a->seq < b->seq;
    });
    std::stable_sort(_transparent.begin(), _transparent.end(), [](const Item* a, const Item* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        if (a->depth != b->depth) return a->depth > b->depth; // far first
        return a->seq < b->seq;
    });
}

// Sets the material's uniforms in the program in use, so glUseProgram must have been called for
// prog. prog.locations runs parallel to the shader's uniform list: index i means the same uniform
// in both. A value set on the material wins over the shader's default, and a plain value whose
// stored type does not match the declared one is skipped, leaving the uniform as it was.
void GlWorldRenderer::bind_material(const Gl3dProgram& prog, const Material& mat) {
    const Shader* sh = mat.shader().get();
    if (!sh) return;
    const auto& infos = sh->uniforms();
    int unit = 0;
    for (std::size_t i = 0; i < infos.size() && i < prog.locations.size(); ++i) {
        int loc = prog.locations[i];
        if (loc < 0) continue;
        const UniformInfo& u = infos[i];
        auto set = mat.set_uniforms().find(u.name);
        const UniformValue& v = set != mat.set_uniforms().end() ? set->second : u.def;
        switch (u.type) {
        case UniformType::FLOAT:
            if (auto* f = std::get_if<float>(&v)) glUniform1f(loc, *f);
            break;
        case UniformType::INT:
        case UniformType::BOOL:
            if (auto* n = std::get_if<int>(&v)) glUniform1i(loc, *n);
            break;
        case UniformType::VEC2:
            if (auto* a = std::get_if<glm::vec2>(&v)) glUniform2f(loc, a->x, a->y);
            break;
        case UniformType::VEC3:
            if (auto* a = std::get_if<glm::vec3>(&v)) glUniform3f(loc, a->x, a->y, a->z);
            break;
        case UniformType::VEC4:
            if (auto* a = std::get_if<glm::vec4>(&v)) glUniform4f(loc, a->x, a->y, a->z, a->w);
            break;
        case UniformType::MAT4:
            if (auto* a = std::get_if<glm::mat4>(&v)) glUniformMatrix4fv(loc, 1, GL_FALSE, &(*a)[0][0]);
            break;
        case UniformType::SAMPLER2D: {
            // Samplers take texture units 0, 1, 2 in list order; one without a location uses up no
            // unit. A sampler without a texture value still goes through _textures->get, with an
            // empty reference and the hint.
            const TextureRef* t = std::get_if<TextureRef>(&v);
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, _textures->get(t ? *t : TextureRef(), u.hint));
            glUniform1i(loc, unit);
            ++unit;
            break;
        }
        }
    }
    // Code such as render_sub_viewport binds textures without choosing a unit, so unit 0 is made
    // active again.
    glActiveTexture(GL_TEXTURE0);
}

void GlWorldRenderer::draw_items(std::vector<Item*>& items, const glm::mat4& view, const glm::mat4& proj,
                                 glm::vec3 cam_pos, glm::vec2 vp_size, const World3D& world) {
    const Environment3D& env = world.environment;
    const Gl3dProgram* last_prog = nullptr;
    const Material* last_mat = nullptr;
    std::uint64_t last_version = 0;
    unsigned last_vao = 0;
    const float t = float(now());
    // Disabled fog is passed as a density of 0, here for the whole world and further down for a
    // single item whose render state has fog off.
    glm::vec4 fog_on(env.fog_begin, env.fog_end, env.fog_enabled ? env.fog_density : 0.0f, env.fog_curve);
    glm::vec4 fog_col(env.fog_color * env.fog_energy, 1.0f);
    for (Item* it : items) {
        const Gl3dProgram& p = *it->prog;
        if (&p != last_prog) {
            glUseProgram(p.id);
            glUniformMatrix4fv(p.view, 1, GL_FALSE, &view[0][0]);
            glUniformMatrix4fv(p.projection, 1, GL_FALSE, &proj[0][0]);
            glUniform3f(p.camera, cam_pos.x, cam_pos.y, cam_pos.z);
            glUniform1f(p.time, t);
            glUniform2f(p.viewport, vp_size.x, vp_size.y);
            glUniform4f(p.fog_color, fog_col.r, fog_col.g, fog_col.b, fog_col.a);
            last_prog = &p;
            // Uniforms are stored per program, so the material has to be sent again even if the
            // previous program already had it.
            last_mat = nullptr;
        }
        if (it->mat != last_mat || it->mat->version() != last_version) {
            bind_material(p, *it->mat);
            last_mat = it->mat;
            last_version = it->mat->version();
        }
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &it->model[0][0]);
        glUniform1f(p.transparency, it->transparency);
        glUniform4f(p.fog_params, fog_on.x, fog_on.y, it->st.fog ? fog_on.z : 0.0f, fog_on.w);
        glUniform1i(p.premul, it->st.blend == BlendMode::PREMUL || it->st.blend == BlendMode::ADD ? 1 : 0);
        apply_state(it->st);
        if (it->surf.vao != last_vao || it->inst_buf) {
            glBindVertexArray(it->surf.vao);
            last_vao = it->surf.vao;
        }
        Gl3dMeshes::bind_instances(it->inst_buf);
        if (it->skin) _skinning->bind(p, *it->skin, it->skin_surface);
        if (it->inst_buf) {
            glDrawElementsInstanced(it->surf.mode, it->surf.count, GL_UNSIGNED_INT, nullptr, it->inst_count);
            last_vao = 0; // the instance pointers now name this buffer
        } else {
            glDrawElements(it->surf.mode, it->surf.count, GL_UNSIGNED_INT, nullptr);
        }
        ++_frame_stats.draw_calls;
        _frame_stats.primitives += it->surf.triangles * it->inst_count;
    }
    glBindVertexArray(0);
}

// Renders one view into its own targets and composites it into target_fbo. The key picks the
// targets kept between frames: null for the main view, the viewport's address for a sub-viewport.
// Called outside render_world, it starts and publishes the counters by itself.
void GlWorldRenderer::render_view(World3D& world, Camera3D& camera, glm::ivec2 size, unsigned target_fbo,
                                  const ViewOptions& opt, const void* key) {
    const double t0 = clock_s();
    if (!_in_frame) _frame_stats = Stats{};
    size = glm::max(size, glm::ivec2(1));
    // The scale changes the 3D resolution, not the output: 1280x720 at 0.5 is drawn at 640x360,
    // and finish is given the full size. The outer max keeps a 1x1 view at 0.25, which rounds to
    // 0, at one pixel.
    glm::ivec2 size3d = glm::max(glm::ivec2(glm::round(glm::vec2(size) * std::clamp(opt.scale, 0.25f, 2.0f))), glm::ivec2(1));
    auto& tg = _targets[key];
    if (!tg) tg = std::make_unique<Gl3dTargets>();
    if (!tg->begin(size3d, opt.msaa)) return;
    // Scissor, colour mask and depth mask all limit glClear, and earlier drawing may have left
    // them changed.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glm::vec4 bg = opt.transparent ? glm::vec4(0) : world.environment.background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glm::mat4 view = camera.view_matrix();
    // The aspect ratio comes from the output size, as rounding the scaled size could distort it
    // slightly.
    glm::mat4 proj = camera.projection_matrix(float(size.x) / float(size.y));
    collect(world, proj * view, view);
    _frame_stats.prepare_ms += (clock_s() - t0) * 1000.0;
    glm::vec3 cam_pos = camera.global_position();
    draw_items(_opaque, view, proj, cam_pos, glm::vec2(size3d), world);
    // Transparent items come second, so they blend over finished opaque colours and are tested
    // against opaque depth.
    draw_items(_transparent, view, proj, cam_pos, glm::vec2(size3d), world);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    tg->finish(world.environment, target_fbo, size, opt.flip_y, opt.transparent, _frame_stats.draw_calls);
    // The items hold borrowed pointers, so they are dropped as soon as the view is done, before
    // the scene can change.
    _items.clear();
    _opaque.clear();
    _transparent.clear();
    if (!_in_frame) _stats = _frame_stats;
}

} // namespace eng
