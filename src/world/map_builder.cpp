// MapBuilder: the build order, model paths, fit, tints, unlit materials,
// layout props and dressing batches.
#include "world/map_builder.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "world/graphics.hpp"
#include "world/map_builder_tables.hpp"
#include "world/walk_pieces.hpp"
#include "world/world3d_view.hpp"

namespace tol {

using namespace map_tables;
using eng::Json;

const eng::Color MapBuilder::PLACEHOLDER(0.42f, 0.44f, 0.5f);

namespace {

// Shared by all builders in the process; fab_index fills it on demand and reset_fab_index empties
// it.
map_files::FabIndex g_fab_index;

bool exists(const std::string& p) {
    return eng::Content::exists(p);
}

// "tree.glb" becomes "tree_lo.glb"; a path with another ending comes back unchanged. The result
// need not exist, so callers check it before use.
std::string lo_variant(const std::string& path) {
    return eng::ends_with(path, ".glb") ? path.substr(0, path.size() - 4) + "_lo.glb" : path;
}

std::string file_name(const std::string& path) {
    const std::size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

eng::Color times(const eng::Color& a, const eng::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The first box is taken as it is; merging it into an empty box instead could pull the origin into
// the result.
eng::AABB merge(const std::optional<eng::AABB>& into, const eng::AABB& b) {
    return into ? into->merged(b) : b;
}

// Each mesh node's transform from the model root (the product of the node
// transforms up to, not including, the root).
eng::Transform3D root_xform(const eng::ModelScene& s, int i) {
    eng::Transform3D t;
    // Each parent multiplies from the left, so a node's own transform acts first and its
    // ancestors' follow.
    for (int n = i; n >= 0; n = s.nodes[n].parent)
        t = s.nodes[n].transform * t;
    return t;
}

// The size is width, depth, height, while the box is y-up, so size.z is compared with box.size.y.
// The longer footprint side is matched first, then capped by height: a box 2 wide, 4 high and 1
// deep in a size of (3, 2, 2) gives 1.5, capped at 0.5 * HEIGHT_SLACK. The 0.01 floors prevent
// division by zero for flat or empty boxes.
double fit_from_box(const eng::AABB& box, glm::vec3 size) {
    double s = std::max(size.x, size.y) / std::max({double(box.size.x), double(box.size.z), 0.01});
    return std::min(s, std::max(double(size.z), 1.0) * MapBuilder::HEIGHT_SLACK /
                           std::max(double(box.size.y), 0.01));
}

eng::Transform3D placed(glm::vec2 pos, double yaw, double scale) {
    glm::mat3 b =
        eng::basis_from_axis_angle(glm::vec3(0, 1, 0), static_cast<float>(yaw)) * static_cast<float>(scale);
    return eng::Transform3D(b, glm::vec3(pos.x, 0.0f, pos.y));
}

double rad(double deg) {
    return deg * M_PI / 180.0;
}

} // namespace

MapBuilder::MapBuilder() = default;
MapBuilder::~MapBuilder() = default;

// Reads the layout, lays the ground, then places props, dressing and walk pieces, and last the NPC
// circles, portals and spawns. With a null view the ground and the visible nodes are left out, but
// props and dressing still register their blockers. A missing layout returns false with map_id and
// _view already changed, while layout and records keep their former content.
bool MapBuilder::build(World3DView* w3, const std::string& id) {
    map_id = id;
    _view = w3;
    const std::string path = map_files::layout_path(id);
    if (path.empty() || !exists(path)) {
        eng::warn(eng::format("map %s: no %s", id.c_str(), ("data/map_" + id + ".json").c_str()));
        return false;
    }
    Json j = map_files::read(path);
    layout = j.is_object() ? j : Json::object();
    // The shift works on the raw JSON, so it has to come before the parse for records to see the
    // shifted levels.
    map_files::shift_levels(layout, id);
    records = MapLayout::parse(layout, id);

    if (w3) {
        const std::string own = "art/maps/" + id + "_ground.png";
        const eng::Json& town = eng::jget(layout, "town");
        const Json town_rec = town.is_object() ? town : Json::object();
        if (exists(own)) {
            w3->set_ground_metres(eng::Texture3D::load(own), records.size, town_rec);
        } else {
            // The shared tile, one picture pixel per canvas pixel.
            eng::TextureRef tile = eng::Texture3D::load("art/env/ground.png");
            // The rectangle starts at minus half the map's size, which centres it on the world
            // origin: an 80 by 60 map starts at (-40, -30) before conversion to canvas units.
            const glm::vec2 tl = World3DView::to_2d(glm::vec3(-records.size.x / 2, 0, -records.size.y / 2));
            w3->set_ground(tile,
                           eng::Rect2(tl, World3DView::to_2d(glm::vec3(records.size.x, 0, records.size.y))),
                           tile ? static_cast<float>(tile->width() / World3DView::PPU) : 4.0f);
            if (auto* g = Graphics::get()) g->set_map(id);
        }
    }

    place_layout_props();
    // Dressing keeps clear of the detail file's discs and the walk pieces'.
    const Json detail = map_files::read("data/map_" + id + "_detail.json");
    // The discs of both sources are joined before place_dressing runs, since it tests each entry
    // once, as it reads it.
    std::vector<ClearDisc> discs = DetailFile::parse(detail).clear;
    for (const ClearDisc& d : WalkPieces::clear_discs(id))
        discs.push_back(d);
    place_dressing(discs, detail);
    WalkPieces::build(*this, w3);

    for (const NpcSpot& n : records.npcs)
        _add_circle(n.pos, 0.5);
    place_portals();
    fill_spawns();
    return true;
}

// Reads the index on first use. If the file is absent or parses to nothing, the index stays empty
// and the next call tries again. The reference points at the shared index, so reset_fab_index
// empties it for whoever still holds it.
const map_files::FabIndex& MapBuilder::fab_index() {
    const std::string p = std::string(FAB_DIR) + "index.json";
    if (g_fab_index.empty() && exists(p)) g_fab_index = map_files::parse_fab_index(map_files::read(p));
    return g_fab_index;
}

void MapBuilder::reset_fab_index() {
    g_fab_index.clear();
}

// Depends on the position alone, so a piece gets the same variant and the same thinning in each
// build. Coordinates are cut to sevenths of a unit, so very close positions can share a hash. For
// (1, 0), x is 7 and z is 0, which gives 516992651.
std::int64_t MapBuilder::_hash(glm::vec2 pos) {
    const std::int64_t x = static_cast<std::int64_t>(std::trunc(7.0 * pos.x));
    const std::int64_t z = static_cast<std::int64_t>(std::trunc(7.0 * pos.y));
    const std::int64_t h = (x * 73856093LL) ^ (z * 19349663LL);
    return h < 0 ? -h : h;
}

// Runs from 0 to 0.999 in steps of 0.001; the hash 516992651 gives 0.651. A piece stays while this
// is below its keep share, so lowering the share only removes pieces and never swaps one for
// another.
double MapBuilder::_hash01(glm::vec2 pos) {
    return static_cast<double>(_hash(pos) % 1000) / 1000.0;
}

// Negative answers are cached too, so a file that appears after the first question is not noticed
// while the entry stands.
bool MapBuilder::_exists(const std::string& path) {
    // Dressing asks for the same few files thousands of times.
    auto it = _exists_cache.find(path);
    if (it == _exists_cache.end()) it = _exists_cache.emplace(path, exists(path)).first;
    return it->second;
}

// The first file found wins: the map's own model if the id maps to a different kit name, the map's
// kit folder (not for the beacon), the shared kit, a variant from the fab index, the map's own
// model for the remaining ids, then KITS2_DIR. An empty string means there is no model. The
// variant follows the position: hash 516992651 with four files picks index 3.
std::string MapBuilder::model_path(const std::string& id, glm::vec2 pos) {
    const std::string& kit = kit_model(id);
    const std::string map_dir = "models/props/" + map_id + "/";
    if (kit != id && _exists(map_dir + id + ".glb")) return map_dir + id + ".glb";
    if (id != BEACON_ID && _exists(map_dir + "kit/" + kit + ".glb")) return map_dir + "kit/" + kit + ".glb";
    if (_exists(PROP_DIR + kit + ".glb")) return PROP_DIR + kit + ".glb";
    auto cat = FAB_KIT.find(id);
    if (cat != FAB_KIT.end()) {
        const auto& index = fab_index();
        auto l = index.find(cat->second);
        // The emptiness test also protects the modulo below from a zero divisor.
        if (l != index.end() && !l->second.empty())
            return FAB_DIR + l->second[static_cast<std::size_t>(_hash(pos) % std::int64_t(l->second.size()))];
    }
    if (_exists(map_dir + id + ".glb")) return map_dir + id + ".glb";
    if (_exists(KITS2_DIR + id + ".glb")) return KITS2_DIR + id + ".glb";
    return "";
}

eng::ModelSceneRef MapBuilder::_load(const std::string& path) {
    // The model cache warns once for a file that is missing or broken.
    return path.empty() ? nullptr : eng::ModelImport::load(path);
}

// Looks up the id's category in the current map's row, then the row's "*" entry. An id without a
// category, or a map without a row, gets the default colour.
eng::Color MapBuilder::_tint_for(const std::string& id) const {
    auto cat = FAB_KIT.find(id);
    if (cat == FAB_KIT.end()) return eng::Color();
    auto row = FAB_TINTS.find(map_id);
    if (row == FAB_TINTS.end()) return eng::Color();
    auto c = row->second.find(cat->second);
    if (c != row->second.end()) return c->second;
    auto star = row->second.find("*");
    return star != row->second.end() ? star->second : eng::Color();
}

// The map's look tints shared kit models only; a path outside PROP_DIR, such as a map's own model,
// gets the default colour.
eng::Color MapBuilder::_kit_tint(const std::string& path) const {
    auto row = KIT_LOOK.find(map_id);
    return eng::starts_with(path, PROP_DIR) && row != KIT_LOOK.end() ? row->second.tint : eng::Color();
}

// Two caches work together: the scale by path and size, the box by path alone, so one model in
// many sizes is measured once. place_dressing relies on the box entry this call leaves behind.
double MapBuilder::_fit_scale(const std::string& path, glm::vec3 size) {
    auto key = std::make_tuple(path, size.x, size.y, size.z);
    auto hit = _fit_cache.find(key);
    if (hit != _fit_cache.end()) return hit->second;
    auto bc = _box_cache.find(path);
    if (bc == _box_cache.end()) {
        // Full transforms from the root.
        std::optional<eng::AABB> box;
        if (eng::ModelSceneRef s = _load(path))
            for (int i = 0; i < int(s->nodes.size()); ++i)
                if (s->nodes[i].mesh)
                    box = merge(box, s->nodes[i].mesh->aabb().transformed(root_xform(*s, i)));
        bc = _box_cache.emplace(path, box.value_or(eng::AABB())).first;
    }
    const double s = fit_from_box(bc->second, size);
    _fit_cache[key] = s;
    return s;
}

// One material per model, part, surface, tint and fade. The source material and the vertex colour
// flag are not in the key, as path, part and surface already determine them. Fade and sway
// registration happen on a cache miss only, so a shared material is registered once.
eng::MaterialRef MapBuilder::_unlit_for(const std::string& path, int part, int surface,
                                        const eng::MaterialRef& src_any, const eng::Color& tint,
                                        bool vertex_colours, bool fade) {
    const std::string key =
        eng::format("%s|%d|%d|%s|%d", path.c_str(), part, surface, tint.to_hex().c_str(), fade ? 1 : 0);
    auto hit = _mat_cache.find(key);
    if (hit != _mat_cache.end()) return hit->second;
    auto src = std::dynamic_pointer_cast<eng::StandardMaterial3D>(src_any);
    // Any transparency other than opaque counts as cut-out, and that shader takes precedence over
    // the fading one.
    const bool cut = src && src->transparency() != eng::StandardMaterial3D::Transparency::OPAQUE;
    auto m = std::make_shared<eng::Material>(eng::Shader::load(cut    ? "unlit_tex_cut"
                                                               : fade ? "unlit_tex_fade"
                                                                      : "unlit_tex"));
    eng::TextureRef tex = src ? src->albedo_texture() : nullptr;
    if (tex) m->set_uniform("tex", tex);
    eng::Color t = tint;
    // Without a texture the source's flat colour has to come through the tint: a red of 0.5 under
    // a tint of 0.8 gives 0.4. With a texture the tint stands alone.
    if (src && !tex) t = times(eng::Color::from_vec4(src->albedo()), tint);
    m->set_uniform("tint", t.to_vec4());
    const bool fab = eng::starts_with(path, FAB_DIR);
    if (fab || (vertex_colours && !tex)) m->set_uniform("vcol_mix", 1.0);
    if (fab) {
        // The category is the first folder below FAB_DIR: "trees/oak.glb" there gives "trees".
        const std::string rest = path.substr(std::string(FAB_DIR).size());
        const std::string category = rest.substr(0, rest.find('/'));
        auto row = FAB_FROST.find(map_id);
        // If the map has no row, c is a default iterator that must not be compared; the test below
        // checks the row first.
        auto c = row != FAB_FROST.end() ? row->second.find(category) : decltype(row->second.end())();
        if (row != FAB_FROST.end() && c != row->second.end()) {
            m->set_uniform("saturation", c->second.first);
            m->set_uniform("frost", c->second.second);
        } else {
            m->set_uniform("saturation", FAB_SATURATION);
        }
    } else if (eng::starts_with(path, PROP_DIR)) {
        auto row = KIT_LOOK.find(map_id);
        if (row != KIT_LOOK.end()) {
            m->set_uniform("hue", row->second.hue);
            m->set_uniform("saturation", row->second.saturation);
            m->set_uniform("frost", row->second.frost);
        }
    }
    // Any PULSE word found anywhere in the file name turns the pulse on; cut-out materials are
    // left out.
    if (!cut) {
        const std::string name = file_name(path);
        for (const std::string& w : PULSE)
            if (name.find(w) != std::string::npos) {
                m->set_uniform("pulse", 0.22);
                break;
            }
    }
    // The ink pass is a material of its own, so it is registered beside the body for both to fade.
    // Cut-out materials get no ink pass, whether they fade or not.
    if (!cut && fade) {
        World3DView::register_fade(m);
        World3DView::register_fade(World3DView::chain_ink(m, "prop_fade"));
    } else if (cut && fade) {
        World3DView::register_fade(m);
    } else if (!cut) {
        World3DView::chain_ink(m, "prop");
    }
    World3DView::register_sway(m, path);
    _mat_cache[key] = m;
    return m;
}

// Returns the model's meshes with unlit materials, ready for batching. A model that fails to load
// caches an empty list, so nothing is drawn for it.
std::vector<MapBuilder::MeshPart> MapBuilder::_batch_parts(const std::string& path, const eng::Color& tint,
                                                           bool fade) {
    const std::string key = path + "|" + tint.to_hex() + (fade ? "|1" : "|0");
    auto hit = _parts_cache.find(key);
    if (hit != _parts_cache.end()) return hit->second;
    std::vector<MeshPart> parts;
    if (eng::ModelSceneRef s = _load(path))
        for (int i = 0; i < int(s->nodes.size()); ++i) {
            const eng::ModelNode& n = s->nodes[i];
            if (n.kind != eng::ModelNode::Kind::MESH || !n.mesh) continue;
            // The loaded model is shared, so materials are set on a copy; the original still
            // supplies the source materials.
            eng::MeshRef copy = n.mesh->copy();
            for (int k = 0; k < copy->surface_count(); ++k)
                copy->surface_set_material(k, _unlit_for(path, i, k, n.mesh->surface_material(k), tint,
                                                         !copy->surface_arrays(k).colors.empty(), fade));
            parts.push_back({copy, root_xform(*s, i)});
        }
    _parts_cache[key] = parts;
    return parts;
}

// Builds one prop as a holder with the fitted model as child 0, or returns null if the model does
// not load. The fit scale sits on the child so that the caller can set the holder's transform
// without losing it. On success _last_half is left for the caller to read.
std::unique_ptr<eng::Node3D> MapBuilder::_prop_model(const std::string& path, glm::vec3 size,
                                                     const eng::Color& tint, double node_scale) {
    eng::ModelSceneRef scene = _load(path);
    if (!scene) return nullptr;
    std::unique_ptr<eng::Node3D> inst = scene->instance();
    // Each mesh node's own box moved by its own position only.
    std::optional<eng::AABB> box;
    for (const eng::ModelNode& n : scene->nodes)
        if (n.mesh) {
            eng::AABB b = n.mesh->aabb();
            b.position += n.transform.origin;
            box = merge(box, b);
        }
    const eng::AABB bx = box.value_or(eng::AABB());
    const double s = fit_from_box(bx, size);
    // Fading goes by the final height, the prop's own scale included: a box 3 high with fit 1.5
    // and scale 2 stands 9 high. It must be known before the materials are made, as it selects
    // their shader.
    const bool fade = bx.size.y * s * node_scale >= FADE_H;
    std::vector<eng::Node*> stack{inst.get()};
    // This counts meshes in walk order, while _batch_parts passes node indices. The 1000 added
    // below keeps the two numberings from meeting in the material cache for models of fewer than
    // 1000 nodes.
    int part = 0;
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n); mi && mi->mesh()) {
            for (int k = 0; k < mi->mesh()->surface_count(); ++k)
                mi->set_surface_override_material(
                    k, _unlit_for(path, 1000 + part, k, mi->mesh()->surface_material(k), tint,
                                  !mi->mesh()->surface_arrays(k).colors.empty(), fade));
            ++part;
        }
        // Pushed in reverse so that children are popped in their own order, which keeps the part
        // numbers the same for each instance of a model.
        for (int c = n->child_count() - 1; c >= 0; --c)
            stack.push_back(n->child(c));
    }
    inst->set_scale(glm::vec3(static_cast<float>(s)));
    // Half the footprint after fitting but before the prop's own scale; place_layout_props
    // multiplies that in for the blocker.
    _last_half = glm::vec2(bx.size.x, bx.size.z) * static_cast<float>(s) / 2.0f;
    auto holder = std::make_unique<eng::Node3D>("Holder");
    holder->add_child(std::move(inst));
    return holder;
}

void MapBuilder::place_layout_props() {
    for (const MapProp& p : records.props) {
        // A dropped id gets neither a model nor a blocker.
        if (FAB_DROP.count(p.id)) continue;
        const PropCatalogEntry cat = records.catalog(p.id);
        std::string path = model_path(p.id, p.pos);
        eng::Color tint = _tint_for(p.id);
        // A swap replaces both the model and the tint. The row's second value, the share to keep,
        // is not applied here, so each swapped layout prop stands.
        auto swap = FAB_SWAP.find(p.id);
        if (swap != FAB_SWAP.end()) {
            const std::string& kit = swap->second.first;
            path = model_path(kit, p.pos);
            if (LO_POLY.count(kit) && !path.empty() && _exists(lo_variant(path))) path = lo_variant(path);
            tint = _kit_tint(path);
        }
        // Layout angles are degrees that turn opposite to a positive rotation about the y axis, so
        // 90 becomes minus half pi.
        const double yaw = -rad(p.rot);
        std::unique_ptr<eng::Node3D> node =
            path.empty() ? nullptr : _prop_model(path, cat.size, tint, p.scale);
        eng::Node3D* model = node ? static_cast<eng::Node3D*>(node->child(0)) : nullptr;
        // Valid only straight after a successful _prop_model; with no model it may hold the
        // previous prop's value and is replaced below.
        glm::vec2 half = _last_half;
        if (!model) {
            // The stand-in box for a missing model (or one that fails to load).
            half = glm::vec2(cat.size.x, cat.size.y) / 2.0f;
            {
                node = std::make_unique<eng::Node3D>("Holder");
                // The floor keeps a flat prop visible. The box is centred on its position, so it
                // is raised by half its height to stand on the ground.
                const float h = std::max(cat.size.z, 0.15f);
                const eng::Color c = cat.blocks ? PLACEHOLDER : PLACEHOLDER.lightened(0.35f);
                auto* box = node->add<eng::MeshInstance3D>(
                    "Box", eng::make_box(glm::vec3(cat.size.x, h, cat.size.y),
                                         eng::StandardMaterial3D::plain(c.to_vec4())));
                box->set_position(glm::vec3(0, h / 2, 0));
            }
        }
        if (node && _view && _view->props) {
            node->set_name(p.id);
            node->set_transform(placed(p.pos, yaw, p.scale));
            eng::Node3D* holder = _view->props->add_child(std::move(node));
            if (p.id == BEACON_ID && model) add_owner_light(holder, model);
        }
        // Runs with or without a view, so collision does not depend on anything being drawn.
        if (cat.blocks) _add_blocker(kit_model(p.id), p.pos, yaw, half * static_cast<float>(p.scale));
    }
}

// Works in two passes: the first thins the entries, picks models and tints, adds blockers and
// groups transforms by model, tint, cell and fade; the second turns each group into instanced
// meshes.
void MapBuilder::place_dressing(const std::vector<ClearDisc>& discs, const Json& detail) {
    struct Entry {
        DressingEntry e;
        bool detail;
    };
    std::vector<Entry> entries;
    for (const char* suffix : {"_dressing", "_kit"}) {
        const Json f = map_files::read("data/map_" + map_id + suffix + ".json");
        for (DressingEntry& e : map_files::dressing(eng::jget(f, "props"))) {
            bool clear = false;
            // Portal gates stay even inside a clear disc. Entries from the detail file, added
            // further down, are not tested against the discs at all.
            if (e.m != "portal_gate")
                for (const ClearDisc& d : discs)
                    clear = clear || d.holds(e.pos);
            if (!clear) entries.push_back({std::move(e), false});
        }
    }
    for (DressingEntry& e : map_files::dressing(eng::jget(detail, "props")))
        entries.push_back({std::move(e), true});
    // Reset before the early return, so a map without dressing reports zero.
    batch_meshes = 0;
    if (entries.empty()) return;

    double cover = 1.0;
    if (auto* g = Graphics::get()) cover = g->cover_mult();
    using Key = std::tuple<std::string, std::string, int, int, bool>;
    std::map<Key, std::vector<eng::Transform3D>> batches;
    std::vector<Key> order;
    for (const Entry& en : entries) {
        const DressingEntry& e = en.e;
        const std::string& src = e.m;
        if (FAB_DROP.count(src)) continue;
        std::string id = src;
        const double h = _hash01(e.pos);
        auto swap = FAB_SWAP.find(src);
        const bool swapped = swap != FAB_SWAP.end();
        if (swapped) {
            double keep = swap->second.second;
            const std::string& kit = swap->second.first;
            // Cover below 1 thins any walk-through kit; cover above 1 adds only alien_bush, up to
            // all of them. With a keep of 0.6, a cover of 1.5 gives that bush 0.9 and a cover of
            // 0.5 gives 0.3, so a piece hashed at 0.651 appears only in the first case.
            if (WALK_THROUGH.count(kit) && (cover < 1.0 || kit == "alien_bush"))
                keep = std::min(keep * cover, 1.0);
            if (h >= keep) continue;
            // Cover thins walk-through pieces only, and these add no blocker, so the graphics
            // options cannot change where one can walk.
            id = kit;
        } else if (cover < 1.0 && WALK_THROUGH.count(src) && h >= cover) {
            continue;
        }
        std::string path = model_path(id, e.pos);
        if (path.empty()) continue;
        if (LO_POLY.count(id) && _exists(lo_variant(path))) path = lo_variant(path);
        // A listed model that does not load counts as missing: no batch, no blocker.
        if (!_load(path)) continue;
        // An entry's own tint was meant for its original model, so a swap discards it. Otherwise
        // it replaces the category tint, or multiplies the kit tint for ids without a category.
        // The water pool ignores it and keeps its category tint.
        const bool own_tint = e.tint && !swapped;
        eng::Color tint = own_tint ? *e.tint : _tint_for(id);
        if (!FAB_KIT.count(id)) tint = own_tint ? times(_kit_tint(path), *e.tint) : _kit_tint(path);
        if (id == "fab_water_pool") tint = _tint_for("fab_water_pool");
        // Floor rather than truncation, which would merge the cells on both sides of zero into one
        // of double width; x just below 0 belongs to cell -1.
        const int cx = static_cast<int>(std::floor(e.pos.x / BATCH_CELL));
        const int cz = static_cast<int>(std::floor(e.pos.y / BATCH_CELL));
        auto ps = PLANT_SCALE.find(src);
        // The extra plant scale is looked up by the name in the data, not by the kit swapped in.
        const double fit = _fit_scale(path, e.size) * (ps == PLANT_SCALE.end() ? 1.0 : ps->second);
        // _fit_scale on the line above has filled this entry; read any earlier, the lookup could
        // insert an empty box.
        const eng::AABB& box = _box_cache[path];
        auto fc = _fade_cache.find(path);
        // The first piece placed decides for its path, so later pieces of other sizes follow it
        // and a model's batches do not split over fading.
        if (fc == _fade_cache.end()) fc = _fade_cache.emplace(path, box.size.y * fit >= FADE_H).first;
        const double yaw = -rad(e.rot);
        Key key{path, tint.to_hex(), cx, cz, fc->second};
        auto& list = batches[key];
        // An empty list means a new group. The order of first appearance is kept because the map
        // itself sorts by key.
        if (list.empty()) order.push_back(key);
        list.push_back(placed(e.pos, yaw, fit));
        if (!WALK_THROUGH.count(id))
            _add_blocker(id, e.pos, yaw, glm::vec2(box.size.x, box.size.z) * static_cast<float>(fit) / 2.0f);
    }
    // Without a view the blockers are already in place and only the drawing is skipped.
    if (!_view || !_view->props) return;
    for (const Key& key : order) {
        const auto& xforms = batches[key];
        const eng::Color tint = eng::Color::from_hex(std::get<1>(key));
        for (const MeshPart& part : _batch_parts(std::get<0>(key), tint, std::get<4>(key))) {
            // One node per mesh part and group: 40 pieces of a two-part model in one cell, alike
            // in tint, become two nodes with 40 instances each.
            auto mm = std::make_shared<eng::MultiMesh>();
            mm->set_mesh(part.mesh);
            mm->set_instance_count(static_cast<int>(xforms.size()));
            // The part's place inside the model applies first, then the piece's turn, scale and
            // position on the map.
            for (std::size_t i = 0; i < xforms.size(); ++i)
                mm->set_instance_transform(int(i), xforms[i] * part.xform);
            auto* n = _view->props->add<eng::MultiMeshInstance3D>("Dressing", mm);
            n->set_cast_shadow(false);
            ++batch_meshes;
        }
    }
}

} // namespace tol
