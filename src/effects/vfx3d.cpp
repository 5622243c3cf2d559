// Vfx3D: spawn, set-up and life, the look file, the effect meshes and the
// camera shake.
#include "effects/vfx3d.hpp"

#include <algorithm>
#include <cmath>

#include "effects/effect_props.hpp"
#include "effects/skill_fx.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/model/model.hpp"
#include "scene/fx.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Creates effects under the 3D world view, works out their look from data, ages them and frees
// them. spawn fills a new effect's properties before adding it to the view, because _ready builds
// everything from them: it merges the look, settles colours and life, then calls the kind's
// builder and the layer builder. The steps they leave in _anims run once at the end of _ready and
// again on each _process call until the life is over. Looks, the skill-to-class map and meshes are
// caches shared by all effects, filled on first use and emptied by reset_caches.
eng::Json g_looks;                              // the parsed look file
std::map<std::string, std::string> g_skill_cls; // skill id to class id
std::map<std::string, eng::MeshRef> g_meshes;   // effect meshes, misses included
std::uint64_t g_serial = 0;

// Gives hue in turns from 0 to 1, then saturation and value. Grey has no hue and gets 0; black
// also gets saturation 0. The default colour (0.37, 0.9, 1.0) has blue as its largest part, so hue
// is ((0.37 - 0.9) / 0.63 + 4) / 6, about 0.526, with saturation 0.63 and value 1.
glm::vec3 rgb_to_hsv(const eng::Color& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0.0f;
    if (d > 1e-6f) {
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / d, 6.0f);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
        // Happens when red is largest and blue exceeds green: (1, 0, 0.5) gives -0.083, which
        // wraps to 0.917.
        if (h < 0.0f) h += 1.0f;
    }
    return {h, mx > 1e-6f ? d / mx : 0.0f, mx};
}

// The inverse of rgb_to_hsv. Hue wraps, so 1.1 and 0.1 give the same colour; c is the spread
// between the largest and smallest part, x the middle part, and m lifts all three to reach the
// value.
eng::Color hsv_to_rgb(glm::vec3 hsv, float alpha) {
    const float h = (hsv.x - std::floor(hsv.x)) * 6.0f, s = hsv.y, v = hsv.z;
    const float c = v * s, x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f)), m = v - c;
    float r = 0, g = 0, b = 0;
    // The remainder matters for a tiny negative hue: the float subtraction above can round to
    // exactly 1, making h 6, which must fall back to sector 0.
    switch (static_cast<int>(h) % 6) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    return {r + m, g + m, b + m, alpha};
}

// A shallow merge: a key present in both is replaced whole, nested objects included. A source that
// is no object changes nothing.
void merge_keys(eng::Json& into, const eng::Json& from, const char* skip = nullptr) {
    if (!from.is_object()) return;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (!skip || it.key() != skip) into[it.key()] = it.value();
}

} // namespace

const std::vector<std::pair<std::string, std::string>> Vfx3D::MESHES = {
    {"spiral1", "SM_Free_Spells_Spiral1"},
    {"spiral2", "SM_Free_Spells_Spiral2"},
    {"spiral4", "SM_Free_Spells_Spiral4"},
    {"helix_up", "SM_Helix_SkyOpen_01"},
    {"helix_big", "SM_Helix_Big"},
    {"helix", "SM_Helix_01"},
    {"half_ring", "SM_Helix_HalfCircle_transform15"},
    {"disc", "SM_DiscMiddle"},
    {"disc_thin", "SM_DiscThin"},
    {"disc_fat", "SM_DiscFat"},
    {"wave", "SM_Wave"},
    {"rings", "SM_Rings01"},
    {"cyl", "SM_NocapCylinder_M_00"},
    {"spike", "SM_Spike"},
    {"spikes", "SM_Spikes"},
    {"crystal", "SM_IceCrystal"},
    {"meteor", "SM_Meteor_Rock_04"},
    {"ball", "SM_EnergyBall"},
    {"shield_c", "SM_Curved_Shield_01"},
    {"shield_c2", "SM_Curved_Shield_02"},
    {"splash1", "SM_Splash_01"},
    {"splash2", "SM_Splash_02"},
    {"wind_curl", "SM_Wind_Lowpoly"},
    {"wind_line", "SM_Wind_02"},
    {"swirl_disc", "SM_swiring"},
    {"torus", "SM_torus"},
    {"ring_line", "SM_SplineThicken_Ring"},
    {"dome", "SM_HalfSphere"},
};

double Vfx3D::freeze_k = -1.0;
std::function<double()> Vfx3D::particle_mult;
std::map<std::string, Vfx3D::Builder> Vfx3D::builders;
std::function<void(Vfx3D&, const eng::Json&)> Vfx3D::layer_builder;

// A bolt has no row because _ready lengthens its life in its own way.
double Vfx3D::min_life(const std::string& kind) {
    static const std::map<std::string, double> table = {{"slash", 0.2}, {"ring", 0.32}, {"cone", 0.6},
                                                        {"beam", 0.75}, {"blast", 0.7}, {"heal", 0.9}};
    auto it = table.find(kind);
    return it == table.end() ? 0.0 : it->second;
}

// Not restarted by reset_caches, so seeds keep differing for the whole run.
std::uint64_t Vfx3D::next_serial() {
    return ++g_serial;
}

// Emptying g_looks is what makes the next load_looks read the files again. Effects already built
// keep their own copy of the look.
void Vfx3D::reset_caches() {
    g_looks = eng::Json();
    g_skill_cls.clear();
    g_meshes.clear();
    clear_texture_cache();
}

// All fields must be set before add_child, since _ready reads them and nothing is rebuilt
// afterwards.
Vfx3D* Vfx3D::spawn(const std::string& kind, glm::vec2 pos, const eng::Json& props, eng::Node2D* follow) {
    World3DView* view = World3DView::inst();
    if (!view) return nullptr;
    auto fx = std::make_unique<Vfx3D>();
    fx->kind = kind;
    const EffectProps p = EffectProps::read(props);
    p.apply(*fx);
    fx->remote = p.remote.value_or(false);
    // The angle field alone cannot tell a given angle of 0 from no angle, so the presence of the
    // key is kept.
    fx->_aimed = props.is_object() && props.contains("angle");
    fx->follow = follow;
    // Kept apart from the handle: once the target is gone the handle is empty, and only this flag
    // tells that from an effect that never followed anything.
    fx->_follows = follow != nullptr;
    const double lift = SkillFx::lift(kind);
    // Canvas y grows downwards, so adding the lift undoes the caller's raise and gives the point
    // on the ground.
    fx->_ground = pos + glm::vec2(0.0f, static_cast<float>(lift));
    // The same lift as a height in metres: one metre of height covers 24 * 0.766, about 18.4 px,
    // so a lift of 20 px becomes about 1.09 m.
    fx->_h = lift / (PPU * COS_E);
    return view->add_child(std::move(fx));
}

// The clamp keeps k within 0 to 1 for the steps, whatever the age. With a life of 0.25 s, an age
// of 0.1 s gives 0.4.
double Vfx3D::k_at(double t) const {
    return std::clamp(t / std::max(life, 0.001), 0.0, 1.0);
}

// ---- looks ----

void Vfx3D::load_looks() {
    // After one load the looks are never empty, even when the file failed, so this test also stops
    // a retry for every effect.
    if (!g_looks.is_null() && !g_looks.empty()) return;
    std::string text;
    eng::Json parsed;
    if (eng::Content::read_text(LOOKS_PATH, text)) {
        std::string err;
        parsed = eng::json_parse(text, err);
    }
    // The fallback has both top-level keys but no entries, so each effect then keeps its spawn
    // colours and base pieces.
    g_looks = parsed.is_object() && !parsed.empty()
                  ? parsed
                  : eng::Json{{"classes", eng::Json::object()}, {"skills", eng::Json::object()}};
    // Imports all meshes now, so that no later effect has to wait for a file in the middle of
    // play.
    for (const auto& [key, stem] : MESHES)
        _fx_mesh(key);
    std::string ctext;
    if (!eng::Content::read_text("data/classes.json", ctext)) return;
    // In file order: a skill listed under two classes goes to the later one.
    using Ordered = nlohmann::ordered_json;
    // Parsing with exceptions off turns bad text into a value that is no object, which the next
    // test rejects; the class map then stays empty.
    const Ordered classes = Ordered::parse(ctext, nullptr, false);
    if (!classes.is_object() || !classes.contains("classes") || !classes["classes"].is_object()) return;
    for (auto it = classes["classes"].begin(); it != classes["classes"].end(); ++it) {
        const Ordered& c = it.value();
        if (!c.is_object() || !c.contains("skills") || !c["skills"].is_array()) continue;
        for (const Ordered& s : c["skills"]) {
            if (!s.is_object() || !s.contains("id")) continue;
            const Ordered& sid = s["id"];
            // An id that is no string is stored as its JSON text, so the number 17 is found under
            // "17".
            g_skill_cls[sid.is_string() ? sid.get<std::string>() : sid.dump()] = it.key();
        }
    }
}

const eng::Json& Vfx3D::looks() {
    load_looks();
    return g_looks;
}

std::string Vfx3D::skill_class(const std::string& skill) {
    load_looks();
    auto it = g_skill_cls.find(skill);
    return it == g_skill_cls.end() ? "" : it->second;
}

// Merges from general to specific, later keys winning: the class, its "auto" part, the skill, then
// the skill's part for this kind. If class, skill and by_kind "ring" each give a tint, a ring
// takes the last one and other kinds of that skill take the skill's. A class set on the effect
// goes before the class table.
eng::Json Vfx3D::resolve_look() const {
    const eng::Json& all = looks();
    const std::string c = !cls.empty() ? cls : skill_class(skill);
    eng::Json out = eng::Json::object();
    const eng::Json& classes = eng::jget(all, "classes");
    const eng::Json& cl = eng::jget(classes, c);
    merge_keys(out, cl);
    // Only an effect without a skill id takes the "auto" keys.
    if (skill.empty() && cl.is_object() && cl.contains("auto")) merge_keys(out, cl["auto"]);
    const eng::Json& sk = eng::jget(eng::jget(all, "skills"), skill);
    merge_keys(out, sk, "by_kind");
    if (sk.is_object() && sk.contains("by_kind")) merge_keys(out, eng::jget(sk["by_kind"], kind));
    return out;
}

// ---- life ----

void Vfx3D::refresh_camera_basis() {
    World3DView* view = World3DView::inst();
    // The basis vectors are normalised so that a scaled camera does not resize the billboards
    // built on these axes.
    if (view && view->cam && view->cam->is_inside_tree()) {
        const glm::mat3 b = view->cam->global_transform().basis;
        _cb = glm::mat3(glm::normalize(b[0]), glm::normalize(b[1]), glm::normalize(b[2]));
        return;
    }
    // Without a camera in the tree, a fixed tilt about x stands in: up leans away and back leans
    // up, still at right angles.
    _cb = glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, COS_E, -SIN_E), glm::vec3(0, SIN_E, COS_E));
}

// The order matters: colours, life, random seed, position and camera axes must be final before a
// builder runs, since builders copy such values into their steps.
void Vfx3D::_ready() {
    look = resolve_look();
    if (look.contains("tint")) color = EffectProps::read_color(look["tint"], color);
    glm::vec3 hsv = rgb_to_hsv(color);
    hsv.y = std::min(1.0f, hsv.y * 1.25f);
    color = hsv_to_rgb(hsv, color.a);
    if (look.contains("c2")) {
        color2 = EffectProps::read_color(look["c2"], color2);
    } else {
        // Derives a second colour: hue moved by 0.05 turns (18 degrees), stronger saturation, 85%
        // of the value. A saturation of 0.5 becomes 1.05 and is capped at 1.
        const glm::vec3 b = rgb_to_hsv(color);
        const float h = std::fmod(b.x + 0.05f, 1.0f);
        color2 = hsv_to_rgb({h, std::min(1.0f, b.y * 1.6f + 0.25f), b.z * 0.85f}, color.a);
    }
    // The given life of a bolt is its flight time; 0.14 s are added for the hit. A life of 0.25 s
    // becomes 0.39 s while _travel stays 0.25.
    if (kind == "bolt") {
        length = glm::length(to);
        _travel = life;
        life += 0.14;
    } else {
        life = std::max(life, min_life(kind));
    }
    // A look can lengthen a life but not shorten it. Buffs and shields are left out, so they end
    // when their given duration does.
    if (look.contains("min_life") && look["min_life"].is_number() && kind != "buff" && kind != "shield")
        life = std::max(life, look["min_life"].get<double>());
    // The serial makes two equal effects differ within a run, while the same spawn order gives the
    // same random values again.
    _rng.seed((std::uint64_t(eng::stable_hash(skill + kind)) << 32) ^
              (next_serial() * 0x9E3779B97F4A7C15ull));
    set_position(World3DView::to_3d(_ground));
    refresh_camera_basis();
    // A look with "base" set to false drops the kind's own pieces and leaves only its data layers.
    // A missing or non-boolean value counts as true.
    if (!look.contains("base") || !look["base"].is_boolean() || look["base"].get<bool>()) {
        auto it = builders.find(kind);
        if (it != builders.end() && it->second) it->second(*this);
    }
    const eng::Json& fx = eng::jget(look, "fx");
    if (fx.is_object() && fx.contains(kind) && fx[kind].is_array() && layer_builder)
        for (const eng::Json& layer : fx[kind])
            layer_builder(*this, layer);
    // With processing off the effect neither ages nor frees itself. A freeze_k of 0.5 on a life of
    // 0.6 s holds it at 0.3 s.
    if (freeze_k >= 0.0) {
        _t = freeze_k * life;
        set_process(false);
    }
    // Places every piece before the first _process call; until then they would sit where they were
    // created.
    run_steps(k_at(_t), _t);
}

// Runs the steps in the order they were added. A step must not add to _anims, because growing the
// vector would invalidate this loop.
void Vfx3D::run_steps(double k, double t) {
    for (const Step& s : _anims)
        s(k, t);
}

void Vfx3D::_process(double delta) {
    _t += delta;
    // The effect ends early when its target is gone, rather than staying behind at the last
    // position.
    if (_follows) {
        eng::Node2D* f = follow.get();
        if (!f) {
            set_process(false);
            queue_free();
            return;
        }
        set_position(World3DView::to_3d(f->global_position()));
    }
    // Processing stops first because queue_free is deferred; no step runs past the end of the
    // life.
    if (_t >= life) {
        set_process(false);
        queue_free();
        return;
    }
    refresh_camera_basis();
    run_steps(k_at(_t), _t);
}

// ---- shake ----

void Vfx3D::shake_at(glm::vec3 p, double amount) {
    if (freeze_k >= 0.0) return;
    World3DView* view = World3DView::inst();
    if (!view || !view->is_inside_tree()) return;
    eng::SceneTree* tree = eng::SceneTree::instance();
    Fx* fx = tree && tree->root() ? dynamic_cast<Fx*>(tree->root()->find_child("Fx", false)) : nullptr;
    if (!fx) return;
    if (view->cam) {
        // Steps back from the camera along its fixed offset to find the point it looks at.
        const glm::vec3 c = view->cam->global_position() -
                            glm::vec3(0.0f, float(World3DView::SIN_ELEV), float(World3DView::COS_ELEV)) *
                                float(World3DView::CAM_DISTANCE);
        // Depth is scaled by SIN_E because the tilted view foreshortens it, so d follows distance
        // on screen.
        const double d = std::hypot(double(p.x - c.x), double(p.z - c.z) * SIN_E);
        // Full strength up to 6 m, half at 12 m, nothing from 18 m. Without a camera the amount
        // stays unscaled.
        amount *= std::clamp(1.5 - d / SHAKE_RANGE, 0.0, 1.0);
    }
    // Weak shakes are dropped: 0.5 at 12 m becomes 0.25 and does nothing.
    if (amount > 0.3) fx->shake(static_cast<float>(amount));
}

// ---- effect meshes ----

eng::MeshRef Vfx3D::_fx_mesh(const std::string& key) {
    // A copy each time, so a caller that changes its plane leaves the shared one alone.
    if (key == "plane") return unit_plane()->copy();
    auto cached = g_meshes.find(key);
    if (cached != g_meshes.end()) return cached->second;
    eng::MeshRef out;
    auto row = std::find_if(MESHES.begin(), MESHES.end(), [&](const auto& m) { return m.first == key; });
    if (row != MESHES.end()) {
        const std::string path = "art/fx/meshes/" + row->second + ".fbx";
        if (std::unique_ptr<eng::Node3D> inst = eng::ModelImport::instance(path)) {
            // The first mesh node in tree order, the root included.
            std::vector<eng::Node*> order{inst.get()};
            eng::MeshInstance3D* first = nullptr;
            // Children are inserted right after their parent, which gives depth-first order: a
            // root with A and B, where A holds C, is visited as root, A, C, B.
            for (std::size_t i = 0; i < order.size() && !first; ++i) {
                if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(order[i])) {
                    first = mi;
                    break;
                }
                const auto kids = order[i]->get_children();
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(i) + 1, kids.begin(), kids.end());
            }
            if (first && first->mesh() && first->mesh()->surface_count() > 0) {
                eng::Transform3D xf;
                // Climbs from the mesh node to the imported root, putting each parent's transform
                // on the left, so the vertices end up in the root's parent space.
                for (eng::Node* n = first; n; n = n == inst.get() ? nullptr : n->parent())
                    if (auto* n3 = dynamic_cast<eng::Node3D*>(n)) xf = n3->transform() * xf;
                out = _clean_mesh(*first->mesh(), xf);
            }
        }
    }
    // A null result is stored too, so a missing file is tried once and not for every effect.
    g_meshes[key] = out;
    return out;
}

eng::MeshRef Vfx3D::_clean_mesh(const eng::Mesh& mesh, const eng::Transform3D& xform) {
    // The box of the moved vertices, so a turned model still comes out 2 units.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int s = 0; s < mesh.surface_count(); ++s)
        for (const glm::vec3& v : mesh.surface_arrays(s).vertices) {
            const glm::vec3 p = xform.xform(v);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    // A mesh without vertices leaves lo above hi; the clamp turns that into size 0.
    const glm::vec3 size = glm::max(hi - lo, glm::vec3(0.0f));
    // A box of 4 x 1 x 0.5 gets factor 0.5 and becomes 2 x 0.5 x 0.25. The floor avoids dividing
    // by zero. Nothing is recentred, so the model keeps its origin.
    const float k = 2.0f / std::max(0.001f, std::max({size.x, size.y, size.z}));
    auto out = std::make_shared<eng::Mesh>();
    for (int s = 0; s < mesh.surface_count(); ++s) {
        const eng::SurfaceArrays& src = mesh.surface_arrays(s);
        eng::SurfaceArrays a;
        a.vertices.reserve(src.vertices.size());
        for (const glm::vec3& v : src.vertices)
            a.vertices.push_back(xform.xform(v) * k);
        for (const glm::vec3& n : src.normals) {
            const glm::vec3 m = xform.basis * n;
            // Normalising a zero vector would give NaN, so such a normal points up.
            a.normals.push_back(glm::length(m) > 1e-12f ? glm::normalize(m) : glm::vec3(0, 1, 0));
        }
        a.uvs = src.uvs;
        // Other layouts are rewritten as triangle lists. Line surfaces are left out, so surface
        // numbers can differ from the source's.
        if (mesh.surface_primitive(s) == eng::PrimitiveType::TRIANGLES) {
            a.indices = src.indices;
        } else {
            a.indices = eng::triangle_indices(mesh.surface(s));
        }
        if (mesh.surface_primitive(s) == eng::PrimitiveType::LINES) continue;
        out->add_surface(std::move(a));
    }
    return out;
}

} // namespace tol
