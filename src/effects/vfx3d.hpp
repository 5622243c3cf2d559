// Vfx3D: one attack or skill effect in the 3D world view. A direct child of
// the view, it builds its pieces once when it enters (from the look file, the
// shared meshes, materials and particles), animates them over k = t / life
// through its animation steps and frees itself at the end of its life.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/scene3d.hpp"

namespace tol {

class Vfx3D : public eng::Node3D {
  public:
    static constexpr double PPU = 24.0;
    static constexpr double SIN_E = 0.6427876;
    static constexpr double COS_E = 0.7660444;
    static constexpr double GLOW_GAIN = 0.58;
    static constexpr double CORE_GAIN = 0.4;
    static constexpr double COVER = 0.85;
    static constexpr double BODY = 2.3;
    static constexpr double UNDER_LUM = 0.55;
    static constexpr double UNDER_COVER = 0.75;
    static constexpr double SHAKE_RANGE = 12.0; // m
    static constexpr const char* LOOKS_PATH = "data/skill_vfx.json";
    static constexpr const char* SHADER = "vfx_additive";
    // Effect-mesh keys and their file stems under art/fx/meshes/.
    static const std::vector<std::pair<std::string, std::string>> MESHES;
    // Particle presets by name.
    static const eng::Json PRESETS;
    // Least lifetime of a kind, 0 for the kinds without one.
    static double min_life(const std::string& kind);

    // The effect at a canvas point raised by the kind's lift, or null without
    // a 3D view. Only the effect props' own keys are read.
    static Vfx3D* spawn(const std::string& kind, glm::vec2 pos, const eng::Json& props = eng::Json::object(),
                        eng::Node2D* follow = nullptr);
    // A camera shake for an event at a 3D point, weaker with its distance
    // from the view's focus.
    static void shake_at(glm::vec3 p, double amount);
    // The normalised effect mesh of a MESHES key or "plane"; null when missing.
    static eng::MeshRef _fx_mesh(const std::string& key);
    // The mesh moved by `xform` and scaled to 2 units across its largest side.
    static eng::MeshRef _clean_mesh(const eng::Mesh& mesh, const eng::Transform3D& xform);

    // At 0 or more every new effect is built at k = freeze_k and held still.
    static double freeze_k;
    // The graphics service's particle density; unset means 1.
    static std::function<double()> particle_mult;
    // The kind builders and the data-layer builder; an effect without one
    // builds no pieces of its own.
    using Builder = std::function<void(Vfx3D&)>;
    static std::map<std::string, Builder> builders;
    static std::function<void(Vfx3D&, const eng::Json& layer)> layer_builder;
    // Clears the run-long caches (looks, class map, textures, meshes).
    static void reset_caches();

    Vfx3D();
    ~Vfx3D() override;

    std::string kind = "cone";
    eng::Color color{0.37f, 0.9f, 1.0f};
    eng::Color color2{0.1f, 0.4f, 1.0f};
    // Seconds after set-up. Hides Node::life(): hold an effect through Handle<Node3D>.
    double life = 0.25;
    float radius = 40.0f;
    float angle = 0.0f;
    float dot = 0.3f;
    float length = 200.0f;
    float width = 14.0f;
    glm::vec2 to{0.0f};
    eng::Handle<eng::Node2D> follow;
    std::string skill;
    std::string cls;
    bool remote = false;

    eng::Json look = eng::Json::object();
    bool _aimed = false;
    double _t = 0.0;
    double _travel = 0.0;
    glm::vec2 _ground{0.0f};
    double _h = 0.0;
    using Step = std::function<void(double k, double t)>;
    std::vector<Step> _anims;
    eng::Rng _rng;
    // Camera right, up and back axes.
    glm::mat3 _cb{1.0f};

    // Normalised time of an age; a life of 0 or less counts as a thousandth of a second.
    double k_at(double t) const;

    // ---- building blocks ----
    eng::MaterialRef _mat(const std::string& tex, const eng::Json& params = eng::Json::object()) const;
    eng::MeshInstance3D* _mi(eng::MeshRef mesh, eng::MaterialRef material);
    eng::MeshInstance3D* _decal(const std::string& tex, const eng::Json& params = eng::Json::object());
    eng::MeshInstance3D* _bill(const std::string& tex, const eng::Json& params = eng::Json::object());
    eng::MeshInstance3D* _strip(const std::string& tex, const eng::Json& params = eng::Json::object());
    // A black copy of a piece under it (drawn first) that darkens the ground.
    eng::MeshInstance3D* _dark_copy(eng::MeshInstance3D* piece, double cover = UNDER_COVER);
    void _place_decal(eng::Node3D* piece, glm::vec2 c, double ang, double su, double sv,
                      double y = 0.05) const;
    void _place_bill(eng::Node3D* piece, glm::vec3 p, double sx, double sy = -1.0, double roll = 0.0) const;
    static void _place_strip(eng::Node3D* piece, glm::vec3 a, glm::vec3 b, double w);
    static void _sp(eng::GeometryInstance3D* piece, const std::string& name, const eng::UniformValue& value);

    static eng::MeshRef _ribbon(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b);
    static eng::MeshRef _arc_mesh(double r0, double r1, double a0, double a1, double h0, double h1,
                                  int segs = 20);
    static eng::MeshRef _tube_mesh(double rb, double rt, double h, double y0 = 0.0, int segs = 24);
    eng::MeshRef _bolt_mesh(glm::vec3 a, glm::vec3 b, double jag, double w, int segs = 9,
                            const std::vector<double>& offs = {});
    static eng::MeshRef unit_plane();
    static eng::MeshRef unit_quad();
    static eng::MeshRef crossed_strip();

    static glm::vec3 _g(glm::vec2 v);
    static glm::vec3 _dir3(glm::vec2 d);
    static glm::mat3 _gbasis(double ang, double su, double sv);
    static double _perp_m(double ang, double w);

    static double _ease_out(double x);
    static double _fade(double k, double fin = 0.08, double fout = 0.55);
    static double _ease(double x, const std::string& mode);
    static double smoothstep(double e0, double e1, double x);

    eng::Color _col(const eng::Json& v) const;
    static glm::vec3 _vec(const eng::Json& v, glm::vec3 def);
    static glm::vec2 _v2(const eng::Json& v, glm::vec2 def);
    double _unit() const;
    double _aim() const;
    std::string _style(const std::string& def) const;
    static eng::TextureRef _t2d(const std::string& name);

    // ---- particles ----
    void _parts(const eng::Json& spec);
    void _parts_look(const eng::Json& spec, const std::string& def = "sparks");

    // ---- looks ----
    static const eng::Json& looks();
    // The class mapped to a skill by the class table, or "".
    static std::string skill_class(const std::string& skill);
    eng::Json resolve_look() const;

    void _ready() override;
    void _process(double delta) override;

  private:
    struct Emitter;
    std::vector<std::unique_ptr<Emitter>> _emitters;
    bool _follows = false;
    static void clear_texture_cache();
    void run_steps(double k, double t);
    void refresh_camera_basis();
    static void load_looks();
    static std::uint64_t next_serial();
};

} // namespace tol
