// Vfx3D: the building blocks of the kind builders: the one material, pieces
// and their placement, the built-in meshes, coordinates, curves, colours,
// readers and textures.
#include <algorithm>
#include <cmath>

#include "effects/effect_props.hpp"
#include "effects/vfx3d.hpp"
#include "engine/io/content.hpp"

namespace tol {

namespace {

// A miss is stored as a null reference, so an absent file is looked for once and a file added
// later is not seen until the cache is cleared.
std::map<std::string, eng::TextureRef> g_tex; // textures by name, misses included

glm::vec3 unit_dir(double a) {
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f};
}

eng::MeshRef surface_mesh(eng::SurfaceArrays a) {
    auto m = std::make_shared<eng::Mesh>();
    m->add_surface(std::move(a));
    return m;
}

} // namespace

void Vfx3D::clear_texture_cache() {
    g_tex.clear();
}

// ---- material and pieces ----

eng::MaterialRef Vfx3D::_mat(const std::string& tex, const eng::Json& params) const {
    // Order matters here, since a later write to a uniform replaces an earlier one: defaults go
    // first, then the caller's params, then the two values that carry a gain.
    auto m = std::make_shared<eng::Material>(eng::Shader::load(SHADER));
    if (eng::TextureRef t = _t2d(tex)) m->set_uniform("tex", t);
    if (eng::TextureRef n = _t2d("noise")) m->set_uniform("tex2", n);
    m->set_uniform("color", color.to_vec4());
    const eng::Json& p = params.is_object() ? params : eng::Json::object();
    // The second colour is the params' "color2", else their "color", else the effect's own. A
    // piece given just one colour is therefore that colour at both ends, not a blend into the
    // effect's color2.
    eng::Color c2 = color2;
    if (p.contains("color2"))
        c2 = _col(p["color2"]);
    else if (p.contains("color"))
        c2 = _col(p["color"]);
    m->set_uniform("color2", c2.to_vec4());
    m->set_uniform("grad", 1.0f);
    // Naming "cover" in the params switches body to 1 in place of BODY. The loop below then writes
    // the cover value itself, and a "body" in the params still beats both.
    m->set_uniform("body", p.contains("cover") ? 1.0f : static_cast<float>(BODY));
    m->set_uniform("cover", static_cast<float>(COVER));
    // Each key is used as a uniform name as it stands. Values of a kind not handled below, such as
    // null, objects or arrays of five, are passed over and leave the default.
    for (auto it = p.begin(); it != p.end(); ++it) {
        const eng::Json& v = it.value();
        const std::string& name = it.key();
        // Colours are tested by name before type. Otherwise a word such as "hot" would be looked
        // up as a texture, and an array would skip _col.
        if (name == "color" || name == "color2") {
            m->set_uniform(name, _col(v).to_vec4());
        } else if (v.is_number()) {
            m->set_uniform(name, v.get<float>());
        } else if (v.is_boolean()) {
            m->set_uniform(name, v.get<bool>() ? 1.0f : 0.0f);
        } else if (v.is_array() && v.size() >= 2 && v.size() <= 4) {
            float f[4] = {0, 0, 0, 0};
            bool ok = true;
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number())
                    ok = false;
                else
                    f[i] = v[i].get<float>();
            }
            // One non-number drops the whole array, so a uniform is never set from a half-read
            // vector.
            if (!ok) continue;
            if (v.size() == 2)
                m->set_uniform(name, glm::vec2(f[0], f[1]));
            else if (v.size() == 3)
                m->set_uniform(name, glm::vec3(f[0], f[1], f[2]));
            else
                m->set_uniform(name, glm::vec4(f[0], f[1], f[2], f[3]));
        } else if (v.is_string()) {
            // A name without a file leaves the uniform as it was instead of setting null.
            if (eng::TextureRef t = _t2d(v.get<std::string>())) m->set_uniform(name, t);
        }
    }
    // The loop has already written the raw numbers under these names, so the gains must be applied
    // after it. With "intensity": 2 the loop writes 2 and this line replaces it with 2 *
    // GLOW_GAIN.
    m->set_uniform("intensity", static_cast<float>(eng::jnum(p, "intensity", 1.6) * GLOW_GAIN));
    m->set_uniform("core", static_cast<float>(eng::jnum(p, "core", 0.6) * CORE_GAIN));
    return m;
}

// The built-in meshes are shared between pieces, so whatever differs from piece to piece has to
// live in the material override or the transform.
eng::MeshInstance3D* Vfx3D::_mi(eng::MeshRef mesh, eng::MaterialRef material) {
    auto* mi = add<eng::MeshInstance3D>("Piece", std::move(mesh));
    mi->set_material_override(std::move(material));
    mi->set_cast_shadow(false);
    return mi;
}

// Uses the flat plane, whose size and turn come from _place_decal.
eng::MeshInstance3D* Vfx3D::_decal(const std::string& tex, const eng::Json& params) {
    return _mi(unit_plane(), _mat(tex, params));
}

// Uses the upright quad, which _place_bill turns to the camera.
eng::MeshInstance3D* Vfx3D::_bill(const std::string& tex, const eng::Json& params) {
    return _mi(unit_quad(), _mat(tex, params));
}

// Uses the strip that starts at its origin and runs one unit along X, as _place_strip expects.
eng::MeshInstance3D* Vfx3D::_strip(const std::string& tex, const eng::Json& params) {
    return _mi(crossed_strip(), _mat(tex, params));
}

// Duplicates the material so that blackening it leaves the piece alone. The copy is a snapshot: a
// later _sp on the piece does not reach it. Returns null when there is no piece or no material to
// copy.
eng::MeshInstance3D* Vfx3D::_dark_copy(eng::MeshInstance3D* piece, double cover) {
    if (!piece || !piece->material_override()) return nullptr;
    eng::MaterialRef m = piece->material_override()->duplicate();
    m->set_uniform("color", glm::vec4(0, 0, 0, 1));
    m->set_uniform("color2", glm::vec4(0, 0, 0, 1));
    m->set_uniform("intensity", 0.0f);
    m->set_uniform("core", 0.0f);
    m->set_uniform("cover", static_cast<float>(cover));
    m->set_render_priority(-1);
    // A child a little under its piece, so it follows the piece's placement.
    auto* d = piece->add<eng::MeshInstance3D>("Under", piece->mesh());
    d->set_material_override(std::move(m));
    d->set_cast_shadow(false);
    // The offset is in the piece's own axes and is scaled with them. Under a billboard 2 high it
    // is 0.04 along the billboard's up axis; under a decal, whose Y axis is not scaled, it stays
    // 0.02.
    d->set_position({0.0f, -0.02f, 0.0f});
    return d;
}

// Does nothing for a null piece, so the result of _dark_copy can be passed on unchecked.
void Vfx3D::_sp(eng::GeometryInstance3D* piece, const std::string& name, const eng::UniformValue& value) {
    if (piece && piece->material_override()) piece->material_override()->set_uniform(name, value);
}

// ---- placement ----

void Vfx3D::_place_decal(eng::Node3D* piece, glm::vec2 c, double ang, double su, double sv, double y) const {
    if (!piece) return;
    // c, su and sv are 2D lengths and go through _g, while y is already a world height. The whole
    // transform is replaced, so nothing of an earlier placement survives.
    piece->set_transform({_gbasis(ang, su, sv), _g(c) + glm::vec3(0.0f, static_cast<float>(y), 0.0f)});
}

void Vfx3D::_place_bill(eng::Node3D* piece, glm::vec3 p, double sx, double sy, double roll) const {
    if (!piece) return;
    // A negative height asks for a square of side sx.
    if (sy < 0.0) sy = sx;
    const glm::vec3 cr = _cb[0], cu = _cb[1], back = _cb[2];
    const float c = static_cast<float>(std::cos(roll)), s = static_cast<float>(std::sin(roll));
    // Turns the camera's right and up axes about its back axis. At roll 0 they are unchanged; at a
    // quarter turn right becomes the camera's up, which is counter-clockwise on screen.
    const glm::vec3 right = cr * c + cu * s, up = -cr * s + cu * c;
    // Lifts the centre so that a low piece does not sink through the ground at y = 0: a quad
    // facing the tilted camera reaches half its height times COS_E below its centre. The larger
    // side counts because a roll can turn it upright. For 2 by 1 the lowest centre is 0.95 *
    // COS_E.
    p.y = std::max(p.y, static_cast<float>(std::max(sx, sy) * 0.5 * COS_E * 0.95));
    piece->set_transform({glm::mat3(right * float(sx), up * float(sy), back), p});
}

void Vfx3D::_place_strip(eng::Node3D* piece, glm::vec3 a, glm::vec3 b, double w) {
    if (!piece) return;
    glm::vec3 x = b - a;
    // Coinciding ends would give a zero axis and a basis that cannot be inverted, so a tiny length
    // stands in.
    if (glm::length(x) < 0.001f) x = {0.001f, 0.0f, 0.0f};
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), x);
    // The cross product is as long as the strip's horizontal run. Under 0.1 the strip is close to
    // vertical, or very short, and its direction is too weak to normalise, so X is used.
    side = glm::length(side) < 0.1f ? glm::vec3(1, 0, 0) : glm::normalize(side);
    // A short level strip gets the fallback side along itself; keep it upright.
    const glm::vec3 c = glm::cross(x, side);
    const glm::vec3 up = glm::length(c) < 1e-9f ? glm::vec3(0, 1, 0) : glm::normalize(c);
    // w is a half width and the mesh is 1 wide: 0.3 gives a strip 0.6 across.
    const float ww = static_cast<float>(2.0 * w);
    // The first column keeps its full length, so the mesh's 0 to 1 along X lands exactly on a and
    // b.
    piece->set_transform({glm::mat3(x, up * ww, side * ww), a});
}

// ---- built-in meshes ----

eng::MeshRef Vfx3D::unit_plane() {
    // Built on the first call and then shared by all callers, so the result must not be altered.
    // It lies in XZ around the origin, with v growing along +Z.
    static eng::MeshRef m = [] {
        eng::SurfaceArrays a;
        a.vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        a.normals.assign(4, {0, 1, 0});
        a.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        a.indices = {0, 1, 2, 0, 2, 3};
        return surface_mesh(std::move(a));
    }();
    return m;
}

eng::MeshRef Vfx3D::unit_quad() {
    // v runs against Y, being 0 on the top edge, so that the image's first row is uppermost.
    static eng::MeshRef m = [] {
        eng::SurfaceArrays a;
        a.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        a.normals.assign(4, {0, 0, 1});
        a.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        a.indices = {0, 1, 2, 0, 2, 3};
        return surface_mesh(std::move(a));
    }();
    return m;
}

eng::MeshRef Vfx3D::crossed_strip() {
    // Two quads cross along the X axis, one flat and one upright, so the strip still shows width
    // when one of them is seen edge-on. Both run u along the length.
    static eng::MeshRef m = [] {
        eng::SurfaceArrays a;
        a.vertices = {{0, 0, -0.5f}, {1, 0, -0.5f}, {1, 0, 0.5f}, {0, 0, 0.5f},
                      {0, -0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}, {0, 0.5f, 0}};
        a.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        a.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
        a.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        return surface_mesh(std::move(a));
    }();
    return m;
}

// Joins two edges point by point, with v 0 on a and 1 on b. The longer list is cut to the shorter
// one, and u advances by index, not distance, so uneven spacing stretches the texture.
eng::MeshRef Vfx3D::_ribbon(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    eng::SurfaceArrays s;
    for (std::size_t i = 0; i < n; ++i) {
        const float u = n > 1 ? float(i) / float(n - 1) : 0.0f;
        s.vertices.push_back(a[i]);
        s.uvs.push_back({u, 0.0f});
        s.vertices.push_back(b[i]);
        s.uvs.push_back({u, 1.0f});
    }
    s.normals.assign(s.vertices.size(), {0, 1, 0});
    // Written as i + 1 < n because n - 1 would wrap round for an empty list. Fewer than two pairs
    // yield no triangles.
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        // Vertices alternate between the edges: a[i] sits at 2i and b[i] at 2i + 1. For i = 1 the
        // triangles are 2, 4, 5 and 2, 5, 3.
        const std::uint32_t j = 2 * i;
        s.indices.insert(s.indices.end(), {j, j + 2, j + 3, j, j + 3, j + 1});
    }
    return surface_mesh(std::move(s));
}

// Radii are 2D lengths and heights are world units. The height climbs evenly with the angle from
// h0 to h1. From 0 to 90 degrees with 2 segs, the pairs stand at 0, 45 and 90.
eng::MeshRef Vfx3D::_arc_mesh(double r0, double r1, double a0, double a1, double h0, double h1, int segs) {
    std::vector<glm::vec3> in, out;
    for (int i = 0; i <= segs; ++i) {
        const double f = segs > 0 ? double(i) / double(segs) : 0.0;
        const glm::vec3 d = unit_dir(a0 + (a1 - a0) * f);
        const glm::vec3 up(0.0f, static_cast<float>(h0 + (h1 - h0) * f), 0.0f);
        in.push_back(_g(glm::vec2(d) * float(r0)) + up);
        out.push_back(_g(glm::vec2(d) * float(r1)) + up);
    }
    return _ribbon(in, out);
}

eng::MeshRef Vfx3D::_tube_mesh(double rb, double rt, double h, double y0, int segs) {
    std::vector<glm::vec3> bottom, top;
    for (int i = 0; i <= segs; ++i) {
        // The last pair repeats the first at a full turn. The seam needs both, so that u can end
        // at 1 there while starting at 0.
        const glm::vec2 d = glm::vec2(unit_dir(6.283185307179586 * i / std::max(1, segs)));
        bottom.push_back(_g(d * float(rb)) + glm::vec3(0.0f, float(y0), 0.0f));
        top.push_back(_g(d * float(rt)) + glm::vec3(0.0f, float(y0 + h), 0.0f));
    }
    return _ribbon(bottom, top);
}

eng::MeshRef Vfx3D::_bolt_mesh(glm::vec3 a, glm::vec3 b, double jag, double w, int segs,
                               const std::vector<double>& offs) {
    const glm::vec3 dir = b - a;
    // The side is square to both the bolt and the camera's back axis, so the zigzag is seen at
    // full width. A bolt pointing at the camera, or a very short one, takes X.
    glm::vec3 side = glm::cross(dir, _cb[2]);
    side = glm::length(side) < 0.1f ? glm::vec3(1, 0, 0) : glm::normalize(side);
    std::vector<glm::vec3> left, right;
    for (int i = 0; i <= segs; ++i) {
        const double f = segs > 0 ? double(i) / double(segs) : 0.0;
        double off = 0.0;
        // The two ends get no offset, so the bolt meets a and b exactly. offs is indexed by point,
        // which leaves offs[0] unread; points past its end draw from _rng. With 4 segs and 3 offs,
        // points 1 and 2 are given and point 3 is random.
        if (i > 0 && i < segs)
            off = i < int(offs.size()) ? offs[std::size_t(i)] : _rng.randf_range(-jag, jag);
        const glm::vec3 c = a + dir * float(f) + side * float(off);
        // Tapers to 40 percent at the far end: a half width of 0.5 ends at 0.2.
        const float hw = static_cast<float>(w * (1.0 - 0.6 * f));
        left.push_back(c - side * hw);
        right.push_back(c + side * hw);
    }
    return _ribbon(left, right);
}

// ---- coordinates ----

glm::vec3 Vfx3D::_g(glm::vec2 v) {
    // 2D y becomes ground depth, and the extra division by SIN_E makes up for the foreshortening
    // of the tilted view. So (PPU, 0) maps to one unit of X, and (0, PPU * SIN_E) to one unit of
    // Z.
    return {static_cast<float>(v.x / PPU), 0.0f, static_cast<float>(v.y / (PPU * SIN_E))};
}

// Applies the same stretch without the scale, so a unit direction does not in general stay unit
// length.
glm::vec3 Vfx3D::_dir3(glm::vec2 d) {
    return {d.x, 0.0f, static_cast<float>(d.y / SIN_E)};
}

// The axes are turned in 2D and mapped afterwards. On the ground they need not be perpendicular,
// but the shape keeps its 2D look at any angle.
glm::mat3 Vfx3D::_gbasis(double ang, double su, double sv) {
    const glm::vec2 along(static_cast<float>(std::cos(ang)), static_cast<float>(std::sin(ang)));
    const glm::vec2 across(-along.y, along.x);
    return glm::mat3(_g(along * float(su)), glm::vec3(0, 1, 0), _g(across * float(sv)));
}

// The ground width of a 2D width depends on the heading: at angle 0 it is w / (PPU * SIN_E), at a
// quarter turn w / PPU.
double Vfx3D::_perp_m(double ang, double w) {
    const glm::vec2 across(static_cast<float>(-std::sin(ang)), static_cast<float>(std::cos(ang)));
    return glm::length(_g(across * float(w)));
}

// ---- curves ----

double Vfx3D::smoothstep(double e0, double e1, double x) {
    // Equal edges act as a hard step, avoiding 0 / 0. With e0 above e1 the curve falls instead of
    // rising.
    const double c = e1 == e0 ? (x < e0 ? 0.0 : 1.0) : std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return c * c * (3.0 - 2.0 * c);
}

double Vfx3D::_ease_out(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 1.0 - std::pow(1.0 - x, 3.0);
}

// Rises in a straight line over fin, then eases out from fout to 1. With 0.2 and 0.6, k = 0.1 and
// k = 0.8 both give 0.5. The floor of 0.001 allows a fin of 0.
double Vfx3D::_fade(double k, double fin, double fout) {
    return std::min(1.0, k / std::max(0.001, fin)) * (1.0 - smoothstep(fout, 1.0, k));
}

double Vfx3D::_ease(double x, const std::string& mode) {
    x = std::clamp(x, 0.0, 1.0);
    if (mode == "lin") return x;
    if (mode == "in") return x * x;
    // Overshoots before settling: x = 0.5 already gives about 1.09, so a user of this mode must
    // accept values above 1.
    if (mode == "back") return 1.0 + 2.70158 * std::pow(x - 1.0, 3.0) + 1.70158 * std::pow(x - 1.0, 2.0);
    if (mode == "snap") return 1.0 - std::pow(1.0 - x, 5.0);
    // An unknown mode lands here, on the same curve as _ease_out.
    return 1.0 - std::pow(1.0 - x, 3.0);
}

// ---- colours and readers ----

eng::Color Vfx3D::_col(const eng::Json& v) const {
    if (!v.is_string()) return EffectProps::read_color(v, eng::Color::white());
    const std::string s = v.get<std::string>();
    // These words resolve against the effect's own two colours, so one recipe can serve effects of
    // different colours.
    if (s == "core" || s == "class") return color;
    if (s == "edge") return color2;
    if (s == "white") return eng::Color::white();
    // The white end borrows the colour's alpha, so only the channels move: 0.2 becomes 0.64 here
    // and 0.84 for "hot".
    if (s == "light") return color.lerp(eng::Color(1, 1, 1, color.a), 0.55f);
    if (s == "hot") return color.lerp(eng::Color(1, 1, 1, color.a), 0.8f);
    if (s == "dark") return {color2.r * 0.5f, color2.g * 0.5f, color2.b * 0.5f, color2.a};
    if (s == "black") return eng::Color::black();
    eng::Color c = eng::Color::white();
    eng::Color::parse(s, c);
    return c;
}

glm::vec3 Vfx3D::_vec(const eng::Json& v, glm::vec3 def) {
    if (v.is_number()) return glm::vec3(v.get<float>());
    if (!v.is_array() || v.size() < 2) return def;
    for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 3); ++i)
        if (!v[i].is_number()) return def;
    // Two numbers are read as width and height, with the width used again for depth: [2, 5] gives
    // (2, 5, 2).
    if (v.size() == 2) return {v[0].get<float>(), v[1].get<float>(), v[0].get<float>()};
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

glm::vec2 Vfx3D::_v2(const eng::Json& v, glm::vec2 def) {
    if (v.is_number()) return glm::vec2(v.get<float>());
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return def;
    return {v[0].get<float>(), v[1].get<float>()};
}

// Area kinds scale with their radius. Heal and slash have a floor so that a small radius still
// shows: a slash of radius 10 counts as 18 * 1.8 = 32.4 before the division.
double Vfx3D::_unit() const {
    if (kind == "blast" || kind == "ring" || kind == "telegraph" || kind == "cone") return radius / PPU;
    if (kind == "heal") return std::max(radius, 24.0f) / PPU;
    if (kind == "slash") return std::max(radius, 18.0f) * 1.8 / PPU;
    return 1.0;
}

// For a bolt, to is taken as an offset from the effect's origin, not as a position to subtract
// from.
double Vfx3D::_aim() const {
    return kind == "bolt" ? std::atan2(to.y, to.x) : angle;
}

std::string Vfx3D::_style(const std::string& def) const {
    const eng::Json& s = eng::jget(look, "style");
    return s.is_string() ? s.get<std::string>() : def;
}

eng::TextureRef Vfx3D::_t2d(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = g_tex.find(name);
    if (it != g_tex.end()) return it->second;
    const std::string path = "art/fx/" + name + ".png";
    eng::TextureRef t = eng::Content::exists(path) ? eng::Texture3D::load(path) : nullptr;
    // Null is stored too, which is what makes a miss cheap the next time.
    g_tex[name] = t;
    return t;
}

} // namespace tol
