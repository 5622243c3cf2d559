// World3DView's look: ground planes, outline chains, blob and prop shadows,
// sway and fade registries (statics kept over scene reloads).
#include <cmath>
#include <unordered_map>

#include "engine/canvas/canvas.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "world/graphics.hpp"
#include "world/walk_pieces.hpp"
#include "world/world3d_view.hpp"

namespace tol {

// Dresses the 3D view: it builds the ground, chains outline passes behind materials, and keeps
// shadows, plant sway and hero fading up to date. One process-wide Look holds the registries, with
// weak references to registered materials, so the outline and wind setters reach those still alive
// and drop the rest. Registering an outline or a sway applies the current setting at once.
// Outlines must be chained before a material is registered for sway, since only an outline already
// there is made to bend. Prop shadows are queued and built together later, while figure shadows
// and the hero position are refreshed before each render.
const std::vector<std::string> World3DView::DETAIL_TYPES = {"grass", "sand",  "dirt",    "rock",
                                                            "snow",  "metal", "organic", "paving"};
bool World3DView::ink_on = true;
int World3DView::ink_level = 2;
int World3DView::shadow_level = 1;
double World3DView::hit_white = 0.6;
double World3DView::wind = 1.0;
bool World3DView::flat_ground = false;

namespace {

using eng::Material;
using eng::MaterialRef;
using WeakMat = std::weak_ptr<Material>;

const std::map<std::string, double> INK_PX = {
    {"actor", 1.25}, {"prop", 1.0}, {"armour", 1.5}, {"prop_fade", 1.0}};

// In lookup order: the first word found wins.
const std::vector<std::pair<std::string, double>> SWAY_WORDS = {
    {"tree", 0.16},    {"palm", 0.16},   {"cypress", 0.12},    {"bush", 0.07},  {"shrub", 0.07},
    {"grass", 0.06},   {"plant", 0.06},  {"fern", 0.07},       {"weed", 0.06},  {"flower", 0.05},
    {"begonia", 0.05}, {"coleus", 0.05}, {"crownbeard", 0.06}, {"coral", 0.04}, {"kelp", 0.1}};
// Checked before SWAY_WORDS, because these names can hold a swaying word: "street" contains
// "tree", and "tree_stump" would otherwise sway by 0.16.
const std::vector<std::string> NO_SWAY = {"stump", "dead", "lava_tree", "street"};

struct Look {
    std::map<std::string, MaterialRef> ink_shared;
    std::vector<WeakMat> ink_users;
    std::map<std::string, MaterialRef> blob_mats;
    eng::MeshRef blob_quad;
    struct Blob {
        eng::Handle<eng::MeshInstance3D> blob;
        eng::Handle<eng::Node3D> follow;
        double radius;
    };
    std::vector<Blob> blobs;
    std::vector<std::pair<WeakMat, double>> sway;
    std::unordered_map<std::uint64_t, WeakMat> fade;
    // Makes the next _update_fade send the position even if the hero stands still; otherwise a new
    // material would wait for a move.
    bool fade_new = false;
    std::map<std::string, eng::TextureRef> mips;
};

Look& look() {
    static Look l;
    return l;
}

// Armour keeps its outline at every level, even 0. Level 1 adds actors, and 2 or more lets every
// kind through.
bool ink_wanted(const std::string& kind, int level) {
    return kind == "armour" || level >= 2 || (level == 1 && kind == "actor");
}

void apply_ink(Material& m, int level) {
    auto ink = m.get_meta_as<MaterialRef>("ink");
    const std::string kind = m.get_meta_as<std::string>("ink_kind", "actor");
    if (!ink) return;
    // An unwanted outline is bypassed rather than cut off: m links straight to whatever follows
    // the outline, so later passes stay in the chain.
    m.set_next_pass(ink_wanted(kind, level) ? ink : ink->next_pass());
}

MaterialRef blob_material(const std::string& kind) {
    MaterialRef& m = look().blob_mats[kind];
    if (!m) {
        m = std::make_shared<Material>(eng::Shader::load(World3DView::BLOB_SHADER));
        m->set_uniform("strength", kind == "actor" ? 0.6 : 0.34);
        m->set_render_priority(-10);
    }
    return m;
}

// The quad reaches 1 m each way from its centre, so a scale of r gives a shadow with half-width r.
const eng::MeshRef& blob_quad() {
    eng::MeshRef& q = look().blob_quad;
    if (!q) q = eng::make_plane(glm::vec2(2.0f, 2.0f));
    return q;
}

std::string file_name_lower(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A swaying body needs an outline shell that bends with it, so a shared
// outline gives way to its own one carrying the same sway.
void sway_outline(const MaterialRef& m, double amount) {
    auto ink = m->get_meta_as<MaterialRef>("ink");
    if (!ink) return;
    const std::string kind = m->get_meta_as<std::string>("ink_kind", "actor");
    auto shared = look().ink_shared.find(kind);
    // Only a shared outline is replaced. One that is already the material's own is left, so a
    // second registration builds no further shell.
    if (shared == look().ink_shared.end() || shared->second != ink) return;
    MaterialRef own = World3DView::chain_ink(m, kind, true, ink->next_pass());
    own->set_uniform("sway", amount * World3DView::wind);
    look().sway.push_back({own, amount});
    // The new shell is a separate material with its own hero_pos, so it needs its own fade entry.
    if (kind == "prop_fade") World3DView::register_fade(own);
}

} // namespace

void World3DView::set_ground(const eng::TextureRef& tex, const eng::Rect2& rect, float tile_m) {
    if (ground) {
        ground->queue_free();
        ground = nullptr;
    }
    const glm::vec3 a = to_3d(rect.position), b = to_3d(rect.end());
    const glm::vec2 size(b.x - a.x, b.z - a.z);
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return;
    auto mat = std::make_shared<Material>(eng::Shader::load(GROUND_SHADER));
    if (tex) {
        tex->set_repeat(true);
        mat->set_uniform("tex", tex);
    }
    mat->set_uniform("uv_scale", tile_m > 0.0f ? size / tile_m : glm::vec2(1.0f));
    ground = add<eng::MeshInstance3D>("Ground", eng::make_plane(size));
    ground->set_position(glm::vec3((a.x + b.x) / 2, 0.0f, (a.z + b.z) / 2));
    ground->set_material_override(mat);
    ground->set_cast_shadow(false);
    move_child(ground, 0);
}

void World3DView::set_ground_metres(const eng::TextureRef& tex, glm::vec2 size_m, const eng::Json& town) {
    const glm::vec2 tl = to_2d(glm::vec3(-size_m.x / 2, 0.0f, -size_m.y / 2));
    // to_2d has no offset, so it converts the size as well as the corner. For 100 x 50 m the
    // corner is about (-1200, -386) and the size (2400, 771), which set_ground turns back into
    // metres.
    set_ground(tex, eng::Rect2(tl, to_2d(glm::vec3(size_m.x, 0.0f, size_m.y))), 0.0f);
    const std::string path = tex ? tex->resource_path() : "";
    const std::string END = "_ground.png";
    const bool named = eng::ends_with(path, END);
    // From "maps/town_ground.png", base becomes "maps/town" and map_id "town"; the map's other
    // pictures are found by adding endings to base.
    const std::string base = named ? path.substr(0, path.size() - END.size()) : "";
    const std::string map_id =
        base.substr(base.find_last_of('/') == std::string::npos ? 0 : base.find_last_of('/') + 1);
    auto* g = Graphics::get();
    if (named && g) g->set_map(map_id);
    // Leaving here keeps the plain ground that set_ground has just made. The map id has already
    // been passed on, as it does not depend on the detail pictures.
    if (!named || !eng::Content::exists(base + "_splat_a.png") || flat_ground || !ground) return;

    auto mat = std::make_shared<Material>(eng::Shader::load(DETAIL_SHADER));
    mat->set_uniform("tex", tex);
    mat->set_uniform("splat_a", eng::Texture3D::load(base + "_splat_a.png"));
    if (auto b = eng::Texture3D::load(base + "_splat_b.png")) mat->set_uniform("splat_b", b);
    mat->set_uniform("map_size", size_m);
    // Values for the common pictures; a map's own picture replaces its type's value with 8.0
    // below.
    std::map<std::string, float> tiling = {{"grass", 4.5f},   {"sand", 5.0f},  {"dirt", 5.0f},
                                           {"rock", 7.0f},    {"snow", 6.0f},  {"metal", 6.0f},
                                           {"organic", 8.0f}, {"paving", 3.5f}};
    for (const std::string& type : DETAIL_TYPES) {
        const std::string own = "art/ground/" + map_id + "/detail_" + type + ".png";
        eng::TextureRef t;
        if (eng::Content::exists(own)) {
            t = _mipmapped(eng::Texture3D::load(own));
            tiling[type] = 8.0f;
        } else {
            const std::string common = "art/ground/detail_" + type + ".png";
            if (eng::Content::exists(common)) t = _mipmapped(eng::Texture3D::load(common));
        }
        if (t) {
            t->set_repeat(true);
            mat->set_uniform("d_" + type, t);
        }
    }
    // The shader gets these values by position, not by name, so their order matters; it follows
    // DETAIL_TYPES, four to a vector.
    mat->set_uniform("tile_a", glm::vec4(tiling["grass"], tiling["sand"], tiling["dirt"], tiling["rock"]));
    mat->set_uniform("tile_b",
                     glm::vec4(tiling["snow"], tiling["metal"], tiling["organic"], tiling["paving"]));
    if (eng::Content::exists("art/ground/detail_water.png"))
        if (auto w = _mipmapped(eng::Texture3D::load("art/ground/detail_water.png"))) {
            w->set_repeat(true);
            mat->set_uniform("d_water", w);
        }
    const eng::Json& centre = eng::jget(town, "center");
    // The plaza needs a centre of exactly two numbers as well as its picture. A missing radius
    // counts as 0, which gives a half size of 1; a radius of 12 gives 13.
    if (centre.is_array() && centre.size() == 2 && centre[0].is_number() && centre[1].is_number() &&
        eng::Content::exists(base + "_plaza.png")) {
        mat->set_uniform("plaza_tex", eng::Texture3D::load(base + "_plaza.png"));
        mat->set_uniform("plaza_center", glm::vec2(eng::as_num(centre[0]), eng::as_num(centre[1])));
        mat->set_uniform("plaza_half", static_cast<float>(eng::jnum(town, "radius", 0.0) + 1.0));
    }
    ground->set_material_override(mat);
    if (g) g->apply_world();
}

// Results are cached by resource path, and a texture that needs no copy is cached as it is.
// Callers thus share one texture, and a set_repeat on it holds for all of them.
eng::TextureRef World3DView::_mipmapped(const eng::TextureRef& tex) {
    if (!tex) return nullptr;
    auto& mips = look().mips;
    const std::string key = tex->resource_path();
    auto it = mips.find(key);
    if (it != mips.end()) return it->second;
    eng::TextureRef out = tex;
    if (!tex->rgba().empty() && !tex->has_mipmaps() && !tex->is_compressed()) out = tex->mipmapped_copy();
    mips[key] = out;
    return out;
}

MaterialRef World3DView::chain_ink(const MaterialRef& m, const std::string& kind, bool own,
                                   const MaterialRef& after) {
    if (!m) return nullptr;
    Look& l = look();
    // For a shared kind the lookup leaves an empty entry on first use, which is filled below. A
    // shared outline ignores after, because every material using it would inherit that tail.
    MaterialRef ink = own ? nullptr : l.ink_shared[kind];
    if (!ink) {
        ink =
            std::make_shared<Material>(eng::Shader::load(kind == "prop_fade" ? INK_FADE_SHADER : INK_SHADER));
        auto px = INK_PX.find(kind);
        ink->set_uniform("width_px", px == INK_PX.end() ? 1.0 : px->second);
        if (own)
            ink->set_next_pass(after);
        else
            l.ink_shared[kind] = ink;
    }
    m->set_meta("ink", ink);
    m->set_meta("ink_kind", kind);
    apply_ink(*m, ink_level);
    if (l.ink_users.size() > 4096) std::erase_if(l.ink_users, [](const WeakMat& w) { return w.expired(); });
    l.ink_users.push_back(m);
    return ink;
}

void World3DView::set_ink_level(int level) {
    if (level == ink_level) return;
    ink_level = level;
    ink_on = level > 0;
    auto& users = look().ink_users;
    std::erase_if(users, [](const WeakMat& w) { return w.expired(); });
    for (const WeakMat& w : users)
        if (MaterialRef m = w.lock()) apply_ink(*m, level);
}

eng::MeshInstance3D* World3DView::add_blob(eng::Node3D* follow, double radius) {
    if (!follow) return nullptr;
    auto* b = follow->add<eng::MeshInstance3D>("BlobShadow", blob_quad());
    b->set_material_override(blob_material("actor"));
    b->set_cast_shadow(false);
    // As a child the blob is freed with follow, but it must not inherit its transform:
    // _update_blobs places it in world space, flat on the ground.
    b->set_top_level(true);
    b->set_visible(shadow_level >= 1);
    look().blobs.push_back({eng::Handle<eng::MeshInstance3D>(b), eng::Handle<eng::Node3D>(follow), radius});
    return b;
}

void World3DView::set_shadow_level(int level) {
    shadow_level = level;
    for (const Look::Blob& b : look().blobs)
        if (auto* n = b.blob.get()) n->set_visible(level >= 1);
    if (World3DView* v = inst())
        for (eng::Node3D* n : v->prop_blob_batches)
            n->set_visible(level >= 2);
}

eng::Transform3D World3DView::prop_blob_xform(glm::vec2 c, double yaw, glm::vec2 half) {
    // Half extents are widened by a quarter but stop at 9 m: 4 gives 5, while 8 would give 10 and
    // is held at 9.
    const float sx = std::min(1.25f * half.x, 9.0f), sz = std::min(1.25f * half.y, 9.0f);
    // Scaled along the quad's own axes first, then turned with the prop.
    const glm::mat3 turn = eng::basis_from_axis_angle(glm::vec3(0, 1, 0), static_cast<float>(yaw));
    const glm::mat3 scale(glm::vec3(sx, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, sz));
    // Lying 2.5 cm above height 0 avoids z-fighting with the ground plane, and on level ground
    // stays just under the figure shadows at 3 cm.
    return eng::Transform3D(turn * scale, glm::vec3(c.x, 0.025f, c.y));
}

void World3DView::add_prop_blob(glm::vec2 c, double yaw, glm::vec2 half) {
    World3DView* v = inst();
    if (!v || half.x <= 0.25f || half.y <= 0.25f) return;
    // Only the prop that finds the queue empty schedules a build; later ones join it and share
    // that one deferred call. The handle covers the view being freed before then.
    if (v->_blob_queue.empty() && v->tree()) {
        eng::Handle<World3DView> h(v);
        v->tree()->call_deferred(v, [h] {
            if (World3DView* vv = h.get()) vv->_build_prop_blobs();
        });
    }
    v->_blob_queue.push_back({c, yaw, half});
}

void World3DView::_build_prop_blobs() {
    std::map<std::pair<int, int>, std::vector<BlobSpot>> groups;
    // Shadows are batched by 64 m squares. Using floor rather than a plain cast keeps -10 in cell
    // -1; truncation would put it in cell 0 together with +10.
    for (const BlobSpot& s : _blob_queue)
        groups[{static_cast<int>(std::floor(s.c.x / 64.0f)), static_cast<int>(std::floor(s.c.y / 64.0f))}]
            .push_back(s);
    // Emptied even when there is no props node, because add_prop_blob schedules the next build
    // only from an empty queue.
    _blob_queue.clear();
    if (!props) return;
    for (const auto& [cell, spots] : groups) {
        auto mm = std::make_shared<eng::MultiMesh>();
        mm->set_mesh(blob_quad());
        mm->set_instance_count(static_cast<int>(spots.size()));
        for (std::size_t i = 0; i < spots.size(); ++i)
            mm->set_instance_transform(static_cast<int>(i),
                                       prop_blob_xform(spots[i].c, spots[i].yaw, spots[i].half));
        auto* n = props->add<eng::MultiMeshInstance3D>("PropBlobs", mm);
        n->set_material_override(blob_material("prop"));
        n->set_cast_shadow(false);
        n->set_visible(shadow_level >= 2);
        prop_blob_batches.push_back(n);
    }
}

double World3DView::register_sway(const MaterialRef& m, const std::string& path) {
    if (!m) return 0.0;
    const std::string name = file_name_lower(path);
    for (const std::string& w : NO_SWAY)
        if (name.find(w) != std::string::npos) return 0.0;
    for (const auto& [word, amount] : SWAY_WORDS)
        if (name.find(word) != std::string::npos) {
            m->set_uniform("sway", amount * wind);
            // The amount is stored without the wind, so set_wind can scale it afresh: 0.16 at wind
            // 0.5 gives 0.08, then 0.32 at wind 2.
            look().sway.push_back({m, amount});
            sway_outline(m, amount);
            return amount;
        }
    return 0.0;
}

void World3DView::set_wind(double w) {
    wind = w;
    auto& sway = look().sway;
    std::erase_if(sway, [](const auto& e) { return e.first.expired(); });
    for (const auto& [weak, amount] : sway)
        if (MaterialRef m = weak.lock()) m->set_uniform("sway", amount * w);
}

void World3DView::register_fade(const MaterialRef& m) {
    if (!m) return;
    Look& l = look();
    if (l.fade.count(m->id()) && !l.fade[m->id()].expired()) return;
    l.fade[m->id()] = m;
    l.fade_new = true;
}

int World3DView::fade_count() {
    int n = 0;
    for (const auto& [id, w] : look().fade)
        n += !w.expired();
    return n;
}

// Counts entries, not plants: a plant whose shared outline was replaced adds two, one for the body
// and one for the shell.
int World3DView::sway_count() {
    int n = 0;
    for (const auto& e : look().sway)
        n += !e.first.expired();
    return n;
}

void World3DView::_update_blobs() {
    auto& blobs = look().blobs;
    if (shadow_level < 1 || blobs.empty()) return;
    bool dead = false;
    for (const Look::Blob& b : blobs) {
        eng::MeshInstance3D* n = b.blob.get();
        eng::Node3D* f = b.follow.get();
        if (!n || !f) {
            dead = true;
            continue;
        }
        const glm::vec3 p = f->global_position();
        const float gy = static_cast<float>(WalkPieces::height_m(p.x, p.z));
        // At 1 m above the ground k is 0.6, so the blob has 84% of its radius and a transparency
        // of 0.4. From 1.875 m on k stays at 0.25, leaving 70% and 0.75.
        const float k = std::clamp(1.0f - std::abs(p.y - gy) / 2.5f, 0.25f, 1.0f);
        const float r = static_cast<float>(b.radius) * (0.6f + 0.4f * k);
        n->set_global_transform(
            eng::Transform3D(glm::mat3(glm::vec3(r, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, r)),
                             glm::vec3(p.x, gy + 0.03f, p.z)));
        n->set_transparency(1.0f - k);
    }
    if (dead) std::erase_if(blobs, [](const Look::Blob& b) { return !b.blob.get() || !b.follow.get(); });
}

void World3DView::_update_fade() {
    Look& l = look();
    if (l.fade.empty()) return;
    if (!_fade_hero.get() && tree()) {
        std::vector<eng::Node*> players = tree()->get_nodes_in_group("player");
        if (!players.empty()) _fade_hero = eng::Handle<eng::Node>(players.front());
    }
    // Without a 2D player node, a point 1 m above the camera focus stands in for the hero.
    glm::vec3 hp = focus + glm::vec3(0.0f, 1.0f, 0.0f);
    if (auto* h = dynamic_cast<eng::Node2D*>(_fade_hero.get()))
        hp = to_3d(h->global_position()) + glm::vec3(0, 1, 0);
    const glm::vec3 d = hp - _last_hero;
    // 0.0004 is 0.02 squared, so moves under 2 cm are skipped. _last_hero changes only when a
    // position is sent, so slow steps add up until they pass. Its huge starting value makes a new
    // view send on its first update.
    if (glm::dot(d, d) < 0.0004f && !l.fade_new) return;
    _last_hero = hp;
    l.fade_new = false;
    for (auto it = l.fade.begin(); it != l.fade.end();) {
        if (MaterialRef m = it->second.lock()) {
            m->set_uniform("hero_pos", hp);
            ++it;
        } else {
            it = l.fade.erase(it);
        }
    }
}

} // namespace tol
