// The 3D hero figure's build, body, pieces, materials and refresh.
#include "figures/paper_doll_vp.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas/canvas_view.hpp"
#include "engine/core/json.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/model/model.hpp"
#include "rules/class_data.hpp"
#include "scene/arg_list.hpp"
#include "scene/launch.hpp"
#include "world/world3d_view.hpp"

namespace tol {

// The "medium" row must stay: _weight_look() falls back to it with at(), which throws when the key
// is gone, and also uses it as the neutral look for art already drawn for its weight.
const std::map<std::string, std::array<double, 2>> PaperDollVP::WEIGHT_LOOK = {
    {"heavy", {1.07, 1.45}}, {"medium", {1.0, 1.3}}, {"light", {1.0, 1.12}}};

namespace {

constexpr const char* BACK_PIVOT = "BackPivot";
constexpr const char* OUTLINE_MASK = "hero_outline_mask";
constexpr const char* OUTLINE_RIM = "hero_outline_rim";

bool option(const char* flag) {
    return has_arg(Launch::args(), flag);
}

// Every mesh node at or below n, depth first.
void meshes_under(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    // Callers pass on whatever a handle yields, so a shield or fist that is not there arrives as
    // null and simply adds no meshes.
    if (!n) return;
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (eng::Node* c : n->get_children())
        meshes_under(c, out);
}

// Depth-first search that tests n itself before its children, so the result is the first T in tree
// order, or null.
template <class T> T* first_under(eng::Node* n) {
    if (!n) return nullptr;
    if (auto* t = dynamic_cast<T*>(n)) return t;
    for (eng::Node* c : n->get_children())
        if (T* t = first_under<T>(c)) return t;
    return nullptr;
}

// The folder part of a model path ("models/terran/t3/helmet.gltf" -> "models/terran/t3").
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Rounds fg down to a step: 7, 8 and 9 give 7, 10 and 11 give 10, 12 and up give 12, anything
// lower gives 0. _full_suit_path() compares these steps, so pieces at 7 and 9 match while 9 and 10
// do not.
int forge_band(int fg) {
    return fg >= 12 ? 12 : fg >= 10 ? 10 : fg >= 7 ? 7 : 0;
}

// Visits override materials only and skips surfaces without one, so it has to run after
// _make_unlit(), which sets them. Materials held by the mesh itself are left alone.
void each_override(eng::MeshInstance3D* m, const std::function<void(eng::Material&)>& fn) {
    if (!m || !m->mesh()) return;
    for (int s = 0; s < m->mesh()->surface_count(); ++s)
        if (eng::MaterialRef mat = m->surface_override_material(s)) fn(*mat);
}

} // namespace

PaperDollVP::PaperDollVP() = default;

// The anchor hangs under the world's actors and not under this node, so it does not go away with
// the figure's own children and must be freed here.
PaperDollVP::~PaperDollVP() {
    if (eng::Node3D* a = _anchor.get()) a->queue_free();
}

// The node the body is added to. The anchor wins over the private viewport; null means nothing is
// built.
eng::Node* PaperDollVP::holder() const {
    if (eng::Node3D* a = _anchor.get()) return a;
    return vp.get();
}

// Tells whether a holder exists, not whether a body model was loaded into it.
bool PaperDollVP::built() const {
    return holder() != nullptr;
}

// Returns a pointer into gear, so it must not be kept across a change of the loadout. A missing
// slot or a value that is not an object gives null.
const eng::Json* PaperDollVP::piece(const std::string& slot) const {
    if (!gear.is_object() || !gear.contains(slot) || !gear[slot].is_object()) return nullptr;
    return &gear[slot];
}

std::string PaperDollVP::weight(const eng::Json& p) const {
    return ClassData::weight_of(p, cls);
}

std::string PaperDollVP::worn_path(const std::string& slot) const {
    auto it = _worn.find(slot);
    return it == _worn.end() ? "" : it->second;
}

// Looks the slot up with find() so that asking never adds an empty entry, and leaves out handles
// whose mesh is gone.
std::vector<eng::MeshInstance3D*> PaperDollVP::attached(const std::string& slot) const {
    std::vector<eng::MeshInstance3D*> out;
    auto it = _meshes.find(slot);
    if (it == _meshes.end()) return out;
    for (const auto& h : it->second)
        if (eng::MeshInstance3D* m = h.get()) out.push_back(m);
    return out;
}

// The list holds weak references, so materials of removed pieces drop out here and are not kept
// alive by the figure.
std::vector<eng::MaterialRef> PaperDollVP::figure_materials() const {
    std::vector<eng::MaterialRef> out;
    for (const auto& w : _materials)
        if (eng::MaterialRef m = w.lock()) out.push_back(m);
    return out;
}

// ---- building ----

void PaperDollVP::_ready() {
    set_process(true);
    if (!built()) build();
}

// The is_ready() test leaves the first build to _ready(); this path serves later entries, after
// _exit_tree() has dropped the anchor.
void PaperDollVP::_enter_tree() {
    PaperDoll::_enter_tree();
    // A figure that left the world and comes back builds again.
    if (is_ready() && !built()) build();
}

// Only the shared-world build is torn down. A private viewport is a child of this node, stays with
// it, and keeps built() true, so no second one is made on return.
void PaperDollVP::_exit_tree() {
    if (eng::Node3D* a = _anchor.get()) {
        a->queue_free();
        _anchor.reset();
        // The body went with the anchor: the next build must load it again.
        _faction.clear();
    }
    PaperDoll::_exit_tree();
}

// Uses the shared world when it is wanted and has an actors node, and otherwise falls through to a
// private viewport shown as a sprite.
void PaperDollVP::build() {
    World3DView* world = World3DView::inst();
    if (shared_world && world && world->actors) {
        auto* a = world->actors->add<eng::Node3D>("Figure");
        // Must be set before _load_model(): holder() finds the parent for the body through it, and
        // chain() picks the world view's ink passes by it.
        _anchor = a;
        World3DView::add_blob(a, 0.78);
        _load_model();
        _play("idle");
        refresh();
        return;
    }
    // Whole-number oversampling, at least 1. A canvas 1080 high gives 3, so the viewport is 312 by
    // 312 and the sprite is scaled by 1/3 back to 104 units. It is worked out at build time and
    // not updated later.
    const int p = std::max(1, static_cast<int>(std::floor(eng::CanvasView::size().y / 360.0f)));
    auto own = std::make_unique<eng::SubViewport>("FigureViewport", BOX * p);
    own->set_transparent_background(true);
    own->set_update_mode(eng::SubViewport::UpdateMode::ALWAYS);
    own->set_msaa(4);
    eng::SubViewport* v = add_child(std::move(own));
    vp = v;
    auto* c = v->add<eng::Camera3D>("Camera");
    // 104 / 24 gives a view about 4.33 world units across, which keeps PPU canvas units to one
    // world unit.
    c->set_orthogonal(static_cast<float>(BOX.y / PPU), 0.1f, 60.0f);
    const double e = glm::radians(ELEV);
    const glm::vec3 target(0.0f, static_cast<float>(LOOK_H), 0.0f);
    // The camera sits 20 units from the target, raised by ELEV degrees. With an orthogonal view
    // the distance does not change the size; it only has to keep the figure between the near and
    // far planes.
    c->look_at_from_position(
        target + glm::vec3(0.0f, static_cast<float>(std::sin(e)), static_cast<float>(std::cos(e))) * 20.0f,
        target);
    c->make_current();
    cam = c;
    _load_model();
    auto sprite = std::make_unique<eng::Sprite>("FigureView");
    sprite->set_texture(v->canvas_texture());
    if (v->canvas_texture()) v->canvas_texture()->set_filter(true);
    sprite->set_scale(glm::vec2(1.0f / static_cast<float>(p)));
    // The view is centred on height LOOK_H, and a height seen from this elevation shrinks by
    // cos(e). 0.85 * cos(40°) * 24 is about 15.6 units, and shifting the sprite by that puts the
    // model's ground point on the figure's origin.
    sprite->set_position({0.0f, static_cast<float>(-LOOK_H * std::cos(e) * PPU)});
    view = add_child(std::move(sprite));
    _play("idle");
    refresh();
}

void PaperDollVP::_load_model() {
    const std::string f = Appearance::faction_of(race);
    // refresh() calls this each time, so an unchanged faction must return before anything is torn
    // down.
    if (f == _faction) return;
    _faction = f;
    // Attached pieces are children of the old skeleton and go with it. Their records are cleared
    // below because _set_piece() skips a path it believes is already worn, which would leave the
    // new body bare.
    if (eng::Node3D* old = model.get()) old->queue_free();
    model.reset();
    skel.reset();
    anim_player.reset();
    clips.clear();
    _base.clear();
    _worn.clear();
    _meshes.clear();
    _shield.reset();
    _fists.clear();
    _shield_path.clear();
    _fist_path.clear();
    _state.clear();
    _loaded_set.clear();
    _materials.clear();
    _back_pivot.reset();
    _attack_t = -1.0;
    _action_t = -1.0;
    eng::Node* h = holder();
    if (!h) return;
    std::unique_ptr<eng::Node3D> body = eng::ModelImport::instance(Appearance::body_path(race));
    if (!body) return;
    eng::Node3D* m = h->add_child(std::move(body));
    model = m;
    // A newly loaded body takes over the current yaw, so a change of faction does not turn the
    // figure.
    m->set_rotation({0.0f, static_cast<float>(_yaw), 0.0f});
    _make_unlit(m);
    if (eng::Skeleton3D* s = first_under<eng::Skeleton3D>(m)) {
        skel = s;
        // The back pivot is not skinned, so it has to be placed again after each pose update.
        s->pose_updated.connect(this, [this] { _update_back_pivot(); });
    }
    anim_player = first_under<eng::AnimationPlayer>(m);
    _read_body_clips();
    _sheathed = false;
    _play("idle");
}

// ---- the suit and the pieces ----

std::string PaperDollVP::_full_suit_path() const {
    // The suit replaces five pieces with one mesh, so all five must be worn and agree in folder,
    // weight and forge band. Five medium pieces from "models/terran/t3" with fg 7, 8, 9, 7, 9 give
    // "models/terran/t3/full.gltf" if that file exists; boots at fg 10 give "". A hidden helmet
    // also rules the suit out.
    if (option("--no-full-suit") || !show_helmet) return "";
    std::string folder, w0;
    int band0 = 0;
    for (std::size_t i = 0; i < std::size(SUIT_SLOTS); ++i) {
        const eng::Json* p = piece(SUIT_SLOTS[i]);
        if (!p) return "";
        const std::string w = weight(*p);
        const std::string path = Appearance::piece_path(race, eng::jstr(*p, "set", ""), SUIT_SLOTS[i],
                                                        static_cast<int>(eng::jint(*p, "tier", 1)), w);
        const int band = forge_band(static_cast<int>(eng::jint(*p, "fg", 0)));
        if (path.empty()) return "";
        // The first slot sets the folder, weight and band that the other four are compared with.
        if (i == 0) {
            folder = folder_of(path);
            w0 = w;
            band0 = band;
        } else if (folder_of(path) != folder || w != w0 || band != band0) {
            return "";
        }
    }
    // _weight_look() sets no widen on a suit, so heavy gear without a folder of its own stays in
    // separate pieces, where the 1.07 widening is applied.
    if (w0 == "heavy" && !folder.ends_with("_heavy")) return "";
    const std::string full = folder + "/full.gltf";
    return eng::Content::exists(full) ? full : "";
}

void PaperDollVP::_set_piece(const std::string& slot, const std::string& path) {
    // An unchanged path keeps its meshes and materials, which makes repeated refreshes cheap. An
    // empty path takes the slot off.
    if (worn_path(slot) == path) return;
    for (const auto& h : _meshes[slot])
        if (eng::MeshInstance3D* m = h.get()) m->queue_free();
    _meshes[slot].clear();
    _worn[slot] = path;
    eng::Skeleton3D* s = skel.get();
    if (path.empty() || !s) return;
    std::unique_ptr<eng::Node3D> file = eng::ModelImport::instance(path);
    if (!file) return;
    std::vector<eng::MeshInstance3D*> found;
    // The meshes are gathered before the loop because the loop takes them out of the tree that is
    // being walked.
    meshes_under(file.get(), found);
    for (eng::MeshInstance3D* mesh : found) {
        // Read while the mesh still hangs in its file. The skin is bound to the body's skeleton
        // further down, so that the piece moves with the body's bones.
        const eng::SkinBinding* b = eng::Skeleton3D::binding_of(mesh);
        eng::SkinRef skin = b ? b->skin : nullptr;
        eng::Skeleton3D* from = b ? b->skeleton : nullptr;
        std::unique_ptr<eng::Node> own = mesh->parent()->remove_child(mesh);
        // Ownership passes from the generic node pointer to a typed one. The cast holds because
        // this is the very node that was found as a mesh.
        auto* m = static_cast<eng::MeshInstance3D*>(own.release());
        std::unique_ptr<eng::MeshInstance3D> node(m);
        m->set_transform(eng::Transform3D());
        // When the hook returns true it has taken ownership, hence the release(). When it returns
        // false the weapon goes on below like any other slot, skin binding and armour look
        // included.
        if (slot == "weapon") {
            if (_attach_weapon(m)) {
                node.release();
                _make_unlit(m);
                _recolour(m, Appearance::recolour_of(race, path));
                _meshes[slot].emplace_back(m);
                continue;
            }
        }
        // A back piece wider than 0.75 hangs rigidly from the pivot and follows the spine in part;
        // one 0.6 wide stays skinned like the other armour.
        const bool rigid_back =
            slot == "back" && _back_follow < 1.0 && m->mesh() && m->mesh()->aabb().size.x > BACK_PACK_W;
        if (rigid_back) {
            if (from) from->unbind_skin(m);
            // One pivot serves all rigid back meshes. It is made on first need and stays on the
            // skeleton when the piece is taken off.
            eng::Node3D* pivot = _back_pivot.get();
            if (!pivot) {
                pivot = s->add<eng::Node3D>(BACK_PIVOT);
                _back_pivot = pivot;
            }
            pivot->add_child(std::move(node));
        } else {
            s->add_child(std::move(node));
            if (skin) s->bind_skin(m, skin);
        }
        // The order matters: _armour_look() changes the override materials that _make_unlit()
        // creates.
        _make_unlit(m);
        _armour_look(m);
        _meshes[slot].emplace_back(m);
    }
    // The file may go only now, since the skeleton that from points to lives inside it.
    file.reset();
    // Places a new piece at once and does not leave it waiting for the next pose update.
    if (_back_pivot) _update_back_pivot();
}

void PaperDollVP::_update_back_pivot() {
    eng::Node3D* pivot = _back_pivot.get();
    eng::Skeleton3D* s = skel.get();
    if (!pivot || !s) return;
    const int bone = s->find_bone_any("mixamorig_Spine2");
    if (bone < 0) return;
    const eng::Transform3D pose = s->bone_global_pose(bone);
    const eng::Transform3D rest = s->bone_global_rest(bone);
    // The bone's turn away from its rest pose. Slerping from identity keeps the _back_follow share
    // of it: at 0.3, a spine turned by 40 degrees turns the pivot by 12.
    const glm::quat r = glm::quat_cast(pose.basis * glm::inverse(rest.basis));
    const glm::quat q = glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), r, static_cast<float>(_back_follow));
    eng::Transform3D t;
    t.basis = glm::mat3_cast(q);
    // Chosen so that the bone's rest position lands exactly on its posed position: the pack stays
    // on the spine while turning less than it. In the rest pose the whole transform is identity.
    t.origin = pose.origin - q * rest.origin;
    pivot->set_transform(t);
}

// ---- materials ----

eng::TextureRef PaperDollVP::hq(const eng::TextureRef& tex) const {
    if (!tex || !option("--hq-tex")) return tex;
    const std::string& src = tex->resource_path();
    // A picture of its own is read again; one inside the model file is taken
    // as it was loaded. Either way it gets mipmaps.
    if (!src.empty() && src.find('#') == std::string::npos && eng::Content::exists(src))
        if (eng::TextureRef fresh = eng::Texture3D::load(src)) return World3DView::_mipmapped(fresh);
    return World3DView::_mipmapped(tex);
}

// Links the extra draw passes: material, then ink, then outline for armour; material, then outline
// for "actor". A null _outline ends the chain. Returns the ink, or null when the private viewport
// path makes none.
eng::MaterialRef PaperDollVP::chain(const eng::MaterialRef& m, const std::string& kind) {
    if (_anchor) return World3DView::chain_ink(m, kind, true, _outline);
    if (kind == "actor") {
        m->set_next_pass(_outline);
        return nullptr;
    }
    auto ink = std::make_shared<eng::Material>(eng::Shader::load(World3DView::INK_SHADER));
    ink->set_uniform("width_px", ARMOUR_INK_PX);
    ink->set_next_pass(_outline);
    // _weight_look() finds the ink through this entry and widens it along with the armour.
    m->set_meta("ink", ink);
    m->set_meta("ink_kind", kind);
    m->set_next_pass(ink);
    return ink;
}

void PaperDollVP::_make_unlit(eng::Node* node) {
    std::vector<eng::MeshInstance3D*> found;
    meshes_under(node, found);
    for (eng::MeshInstance3D* mi : found) {
        if (!mi->mesh()) continue;
        for (int s = 0; s < mi->mesh()->surface_count(); ++s) {
            // Surfaces already converted carry a plain Material, fail this cast and are skipped,
            // so a second call does not replace them.
            auto lit = std::dynamic_pointer_cast<eng::StandardMaterial3D>(mi->active_material(s));
            if (!lit) continue;
            auto m = std::make_shared<eng::Material>(eng::Shader::load("unlit_tex"));
            if (eng::TextureRef t = hq(lit->albedo_texture())) m->set_uniform("tex", t);
            // Set on the instance and not on the mesh, so other users of the same mesh keep their
            // material.
            mi->set_surface_override_material(s, m);
            chain(m, "actor");
            // Dropping dead entries at each addition keeps the list from growing with every change
            // of gear.
            std::erase_if(_materials, [](const std::weak_ptr<eng::Material>& w) { return w.expired(); });
            _materials.push_back(m);
        }
    }
}

void PaperDollVP::_armour_look(eng::MeshInstance3D* mesh) {
    if (option("--no-armour-ink")) return;
    each_override(mesh, [&](eng::Material& mat) {
        if (!mat.shader() || mat.shader()->name() != "unlit_tex") return;
        mat.set_shader(eng::Shader::load("unlit_tex_2s"));
    });
    if (!mesh->mesh()) return;
    // A second pass is needed because chain() wants the shared reference, while each_override()
    // hands out a plain one. It replaces the "actor" chain that _make_unlit() set.
    for (int s = 0; s < mesh->mesh()->surface_count(); ++s) {
        eng::MaterialRef m = mesh->surface_override_material(s);
        if (m && m->shader() && m->shader()->name() == "unlit_tex_2s") chain(m, "armour");
    }
}

void PaperDollVP::_recolour(eng::Node* node, const Recolour& params) {
    // An unset Recolour leaves the present uniforms as they are; it does not reset them.
    if (!params.set) return;
    std::vector<eng::MeshInstance3D*> found;
    meshes_under(node, found);
    for (eng::MeshInstance3D* m : found)
        each_override(m, [&](eng::Material& mat) {
            mat.set_uniform("hue", params.hue);
            mat.set_uniform("lift", params.lift);
            mat.set_uniform("lift_col", glm::vec3(params.lift_col.r, params.lift_col.g, params.lift_col.b));
        });
}

// ---- refresh ----

void PaperDollVP::refresh() {
    // Refreshing before the build does nothing; build() ends with a refresh of its own and picks
    // up the fields written so far.
    if (!built()) return;
    set_sheathed(false);
    // Has to come before the pieces: a new faction clears the worn records, and everything below
    // attaches to the new skeleton.
    _load_model();
    _load_anim_set();
    const std::string full = _full_suit_path();
    for (const auto& sf : Appearance::SLOT_FILE) {
        const std::string slot = sf[0];
        const eng::Json* p = piece(slot);
        // With a suit on, the back is the one slot still worn as a separate piece; the others get
        // "" and are taken off.
        const bool on = p && (slot != "helmet" || show_helmet) && (full.empty() || slot == "back");
        _set_piece(slot, on ? Appearance::piece_path(race, eng::jstr(*p, "set", ""), slot,
                                                     static_cast<int>(eng::jint(*p, "tier", 1)), weight(*p))
                            : "");
    }
    _set_piece("full", full);
    const std::string wpath = unarmed ? "" : Appearance::weapon_path(race, weapon_model, weapon_tier);
    // Knuckles go through the fist hook, so the weapon slot is emptied for them. When unarmed,
    // wpath is already "" and both come out empty.
    const bool fists = weapon_model.starts_with("knuckles");
    _set_piece("weapon", fists ? "" : wpath);
    _set_fists(fists ? wpath : "");
    _set_shield(unarmed ? "" : Appearance::shield_path(race, weapon_model, weapon_tier));
    // The looks run on every refresh, since tier or weight can change while the model path, and so
    // the attached mesh, stays the same.
    _tier_look();
    _weight_look();
    _body_fit();
    _covers();
    _apply_forge();
}

void PaperDollVP::_tier_look() {
    const std::string wpath = worn_path("weapon");
    for (eng::MeshInstance3D* m : attached("weapon"))
        _recolour(m, Appearance::weapon_look(race, wpath, weapon_tier));
    for (const auto& f : _fists)
        _recolour(f.get(), Appearance::weapon_look(race, _fist_path, weapon_tier));
    _recolour(_shield.get(), Appearance::weapon_look(race, _shield_path, weapon_tier));
}

void PaperDollVP::_weight_look() {
    auto look_of = [](const std::string& w) {
        auto it = WEIGHT_LOOK.find(w);
        return it == WEIGHT_LOOK.end() ? WEIGHT_LOOK.at("medium") : it->second;
    };
    for (const auto& [slot, list] : _meshes) {
        if (list.empty() || slot == "weapon") continue;
        const std::string path = worn_path(slot);
        if (slot == "full") {
            // The chest can speak for the whole suit because _full_suit_path() accepts only pieces
            // of equal weight.
            const eng::Json* chest = piece("chest");
            const std::string fw = chest ? weight(*chest) : "medium";
            const auto look =
                path.find("_" + fw + "/") != std::string::npos ? look_of("medium") : look_of(fw);
            for (eng::MeshInstance3D* m : attached(slot))
                each_override(m, [&](eng::Material& mat) { mat.set_uniform("contrast", look[1]); });
            continue;
        }
        const eng::Json* p = piece(slot);
        if (!p || path.empty()) continue;
        const std::string w = weight(*p);
        // A folder ending in the weight's name holds art drawn for that weight, so it gets the
        // neutral look. A heavy chest from "t3_heavy/" takes widen 1.0 and contrast 1.3; one from
        // "t3/" takes 1.07 and 1.45.
        const bool own_art = path.find("_" + w + "/") != std::string::npos;
        const auto look = own_art ? look_of("medium") : look_of(w);
        for (eng::MeshInstance3D* m : attached(slot)) {
            // A light back piece without art of its own is hidden. The call sets both states, so a
            // mesh that stays attached shows again when its weight changes.
            m->set_visible(!(slot == "back" && w == "light" && !own_art));
            const double widen = slot == "gloves" ? 1.0 : look[0];
            each_override(m, [&](eng::Material& mat) {
                mat.set_uniform("widen", widen);
                mat.set_uniform("contrast", look[1]);
                // The ink is a material of its own and must get the same widen, or its line would
                // no longer match the armour's edge.
                if (auto ink = mat.get_meta_as<eng::MaterialRef>("ink")) ink->set_uniform("widen", widen);
            });
        }
    }
}

void PaperDollVP::_covers() {
    eng::Skeleton3D* s = skel.get();
    if (!s) return;
    // Reads the worn paths, so it must follow the _set_piece() calls. A suit counts as covering
    // all listed slots, and parts are shown again once their slot is empty.
    const bool suit = !worn_path("full").empty();
    for (const auto& [slot, parts] : Appearance::COVERS) {
        const bool covered = suit || !worn_path(slot).empty();
        for (const std::string& part : parts)
            if (auto* n = dynamic_cast<eng::Node3D*>(s->find_child(part, false))) n->set_visible(!covered);
    }
}

// ---- hooks of the parts built later ----

bool PaperDollVP::_attach_weapon(eng::MeshInstance3D* /*mesh*/) {
    return false; // the weapon stays skinned to the hand bone it was made for
}

void PaperDollVP::_set_shield(const std::string& path) {
    // _tier_look() picks the shield's colours by this path, so refresh() sets it first.
    _shield_path = path;
}

void PaperDollVP::_set_fists(const std::string& path) {
    _fist_path = path;
}

void PaperDollVP::_body_fit() {}
void PaperDollVP::_apply_forge() {}
void PaperDollVP::_auto_sheathe_check() {}
void PaperDollVP::_register_fight() {}
void PaperDollVP::_trail_sample() {}

void PaperDollVP::set_sheathed(bool on) {
    if (_sheathed == on) return;
    _sheathed = on;
    // The remembered state is dropped so that idle is requested afresh even when it was already
    // the current one.
    _state.clear();
    _play("idle");
}

// ---- drawing ----

void PaperDollVP::_draw() {
    // The base drawing belongs to a figure on the ground, so it is left out once lift passes 0.5.
    if (lift <= 0.5f) PaperDoll::_draw();
}

} // namespace tol
