// Skeleton bones, poses, modifiers and skin bindings.
#include "engine/scene3d/skeleton3d.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/scene3d/skeleton_modifier3d.hpp"

namespace eng {

namespace {
// Mesh node -> its binding. Entries are checked against the binding's
// handle, so a freed mesh node whose address is reused never matches.
std::unordered_map<const MeshInstance3D*, SkinBinding*>& registry() {
    static std::unordered_map<const MeshInstance3D*, SkinBinding*> r;
    return r;
}
// Two spellings of the same bone prefix; find_bone_any() tries one when given the other.
const std::string MIXAMO_U = "mixamorig_";
const std::string MIXAMO_C = "mixamorig:";
} // namespace

// Scaling the columns means scale acts first, along the bone's own axes, and rotation after it.
Transform3D BonePose::to_transform() const {
    glm::mat3 r = glm::mat3_cast(rotation);
    r[0] *= scale.x;
    r[1] *= scale.y;
    r[2] *= scale.z;
    return {r, position};
}

BonePose BonePose::from_transform(const Transform3D& t) {
    BonePose p;
    p.position = t.origin;
    glm::vec3 s = basis_scale(t.basis);
    glm::mat3 r = t.basis;
    // A mirrored basis keeps its flip in the scale.
    if (glm::determinant(r) < 0.0f) s.x = -s.x;
    // Dividing each column by its scale leaves the rotation. A column of scale 0 has no direction
    // left, so the matching identity axis takes its place and avoids a division by zero.
    for (int i = 0; i < 3; ++i) r[i] = s[i] != 0.0f ? r[i] / s[i] : glm::vec3(i == 0, i == 1, i == 2);
    p.scale = s;
    p.rotation = glm::normalize(glm::quat_cast(r));
    return p;
}

BonePose BonePose::blend(const BonePose& a, const BonePose& b, float w) {
    if (w <= 0.0f) return a;
    if (w >= 1.0f) return b;
    BonePose r;
    r.position = glm::mix(a.position, b.position, w);
    r.scale = glm::mix(a.scale, b.scale, w);
    // q and -q are the same rotation; flipping the sign when the dot product is negative makes the
    // blend take the shorter way round.
    glm::quat qb = glm::dot(a.rotation, b.rotation) < 0.0f ? -b.rotation : b.rotation;
    r.rotation = glm::normalize(glm::slerp(a.rotation, qb, w));
    return r;
}

Skeleton3D::Skeleton3D(std::string name) : Node3D(std::move(name)) {}

Skeleton3D::~Skeleton3D() {
    // The registry holds plain pointers to bindings owned by this skeleton, so its entries must go
    // before the bindings are freed.
    for (auto& b : _bindings) drop(*b);
}

int Skeleton3D::add_bone(const std::string& name, int parent, const Transform3D& rest) {
    // The parent must already exist, so a parent's index is always lower than its child's.
    // compute_globals() depends on that order. An empty or duplicate name, or a parent out of
    // range, gives -1.
    if (name.empty() || _by_name.count(name) || parent < -1 || parent >= int(_bones.size())) return -1;
    Bone b;
    b.name = name;
    b.parent = parent;
    b.rest = rest;
    b.pose = BonePose::from_transform(rest);
    _bones.push_back(std::move(b));
    int idx = int(_bones.size()) - 1;
    _by_name[name] = idx;
    changed();
    return idx;
}

void Skeleton3D::clear_bones() {
    _bones.clear();
    _by_name.clear();
    changed();
}

int Skeleton3D::find_bone(const std::string& name) const {
    auto it = _by_name.find(name);
    return it == _by_name.end() ? -1 : it->second;
}

// The exact name comes first. After that "mixamorig:Hips" tries "mixamorig_Hips" and then "Hips",
// while a bare "Hips" tries both prefixed forms.
int Skeleton3D::find_bone_any(const std::string& name) const {
    int b = find_bone(name);
    if (b >= 0) return b;
    for (const std::string* pre : {&MIXAMO_U, &MIXAMO_C}) {
        if (name.compare(0, pre->size(), *pre) == 0) {
            std::string bare = name.substr(pre->size());
            const std::string& other = pre == &MIXAMO_U ? MIXAMO_C : MIXAMO_U;
            if ((b = find_bone(other + bare)) >= 0) return b;
            return find_bone(bare);
        }
    }
    if ((b = find_bone(MIXAMO_U + name)) >= 0) return b;
    return find_bone(MIXAMO_C + name);
}

std::vector<int> Skeleton3D::bone_children(int bone) const {
    std::vector<int> out;
    for (int i = 0; i < int(_bones.size()); ++i)
        if (_bones[std::size_t(i)].parent == bone) out.push_back(i);
    return out;
}

// Only the rest changes; the current pose keeps its value until reset_bone_poses().
void Skeleton3D::set_bone_rest(int bone, const Transform3D& rest) {
    _bones.at(std::size_t(bone)).rest = rest;
    changed();
}

Transform3D Skeleton3D::bone_global_rest(int bone) const {
    Transform3D t = _bones.at(std::size_t(bone)).rest;
    for (int p = _bones[std::size_t(bone)].parent; p >= 0; p = _bones[std::size_t(p)].parent) t = _bones[std::size_t(p)].rest * t;
    return t;
}

// While modifiers run, pose reads and writes go to the working copy. The stored poses stay as the
// caller set them, so a modifier's effect does not pile up from one update to the next.
BonePose& Skeleton3D::pose_ref(int bone) {
    if (_modifying) return _work.at(std::size_t(bone));
    return _bones.at(std::size_t(bone)).pose;
}

BonePose Skeleton3D::bone_pose(int bone) const {
    if (_modifying) return _work.at(std::size_t(bone));
    return _bones.at(std::size_t(bone)).pose;
}

void Skeleton3D::set_bone_pose(int bone, const BonePose& p) {
    pose_ref(bone) = p;
    changed();
}

void Skeleton3D::set_bone_pose_position(int bone, const glm::vec3& p) {
    pose_ref(bone).position = p;
    changed();
}

void Skeleton3D::set_bone_pose_rotation(int bone, const glm::quat& q) {
    pose_ref(bone).rotation = q;
    changed();
}

void Skeleton3D::set_bone_pose_scale(int bone, const glm::vec3& s) {
    pose_ref(bone).scale = s;
    changed();
}

void Skeleton3D::reset_bone_poses() {
    for (auto& b : _bones) b.pose = BonePose::from_transform(b.rest);
    changed();
}

// A modifier's write only makes the globals stale. Setting _dirty as well would make every update
// ask for another one.
void Skeleton3D::changed() {
    _globals_dirty = true;
    if (!_modifying) _dirty = true;
}

// One pass is enough because a parent's global is always computed before its children need it.
// poses must have an entry for each bone.
void Skeleton3D::compute_globals(const std::vector<BonePose>& poses) const {
    _global.resize(_bones.size());
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        Transform3D l = poses[i].to_transform();
        int p = _bones[i].parent;
        _global[i] = p >= 0 ? _global[std::size_t(p)] * l : l;
    }
    _globals_dirty = false;
}

// A read after a change runs the full update at once, modifiers and signal included. During
// modifiers it recomputes from the working copy instead, and _updating keeps a pose_updated
// handler from starting a nested update.
void Skeleton3D::update_if_dirty() const {
    if (_modifying) {
        if (_globals_dirty) compute_globals(_work);
        return;
    }
    if (_dirty && !_updating) const_cast<Skeleton3D*>(this)->update();
}

Transform3D Skeleton3D::bone_global_pose(int bone) const {
    if (bone < 0 || bone >= int(_bones.size())) return {};
    update_if_dirty();
    if (_modifying && _globals_dirty) compute_globals(_work);
    // Inside a pose_updated handler a pose change waits for the next update;
    // the poses read there are the ones just sent.
    if (std::size_t(bone) >= _global.size()) {
        // Reached, for example, when a handler adds a bone: no update may start, so the globals
        // come from the stored poses without modifiers.
        std::vector<BonePose> set;
        for (const Bone& b : _bones) set.push_back(b.pose);
        compute_globals(set);
    }
    return _global[std::size_t(bone)];
}

void Skeleton3D::run_modifiers(double delta) {
    _work.resize(_bones.size());
    for (std::size_t i = 0; i < _bones.size(); ++i) _work[i] = _bones[i].pose;
    std::vector<BonePose> before;
    _modifying = true;
    // Modifiers run in child order, each starting from the poses left by the one before.
    for (Node* c : get_children()) {
        auto* m = dynamic_cast<SkeletonModifier3D*>(c);
        if (!m || !m->is_active() || m->is_queued_for_deletion()) continue;
        float w = m->influence();
        if (w <= 0.0f) continue;
        // At partial influence the modifier still works at full strength, and its result is then
        // blended with this snapshot. At 0.25, a bone moved from x = 0 to x = 4 ends at x = 1.
        if (w < 1.0f) before = _work;
        // The blend below writes _work directly, without changed(), so the globals must be marked
        // stale before the next modifier reads them.
        _globals_dirty = true;
        m->_process_modification(delta);
        if (w < 1.0f)
            for (std::size_t i = 0; i < _work.size(); ++i) _work[i] = BonePose::blend(before[i], _work[i], w);
    }
    _modifying = false;
    compute_globals(_work);
}

void Skeleton3D::update() {
    _updating = true;
    // Cleared before the signal goes out, so a pose change made by a handler sets it again and is
    // picked up by a later update.
    _dirty = false;
    double delta = tree() ? tree()->process_delta() : 0.0;
    run_modifiers(delta);
    // Raised before the signal, so handlers already see the new version.
    ++_pose_version;
    pose_updated.emit();
    _updating = false;
}

void Skeleton3D::force_update_all_bone_transforms() {
    // A call from a modifier or a handler is ignored, since an update is already under way.
    if (_updating || _modifying) return;
    update();
}

void Skeleton3D::frame_update() {
    if (_dirty) {
        update();
        return;
    }
    // Modifiers may change things every frame (they follow other state).
    for (Node* c : get_children())
        if (auto* m = dynamic_cast<SkeletonModifier3D*>(c); m && m->is_active()) {
            update();
            return;
        }
}

void Skeleton3D::_enter_tree() {
    Node3D::_enter_tree();
    if (tree() && !_connected) {
        _frame_conn = tree()->before_draw.connect(this, [this] { frame_update(); });
        _connected = true;
    }
}

void Skeleton3D::_exit_tree() {
    // The callback captures this, so it is disconnected on leaving the tree.
    if (_connected && tree()) tree()->before_draw.disconnect(_frame_conn);
    _connected = false;
    Node3D::_exit_tree();
}

void Skeleton3D::drop(const SkinBinding& b) {
    auto it = registry().find(b.key);
    // The mesh may have been bound again since, so the entry is erased only if it still points to
    // this binding.
    if (it != registry().end() && it->second == &b) registry().erase(it);
}

int Skeleton3D::bind_skin(MeshInstance3D* mesh, SkinRef skin) {
    if (!mesh || !skin) return -1;
    // A mesh has at most one binding, so an earlier one is removed even when it belongs to another
    // skeleton.
    if (const SkinBinding* old = binding_of(mesh)) old->skeleton->unbind_skin(mesh);
    // Bindings of mesh nodes freed since.
    for (auto it = _bindings.begin(); it != _bindings.end();) {
        if ((*it)->mesh.get()) {
            ++it;
            continue;
        }
        drop(**it);
        it = _bindings.erase(it);
    }
    auto b = std::make_unique<SkinBinding>();
    b->skeleton = this;
    b->mesh = mesh;
    b->skin = std::move(skin);
    b->key = mesh;
    int missing = 0;
    for (const SkinBind& sb : b->skin->binds()) {
        // A name takes precedence over an index, which is used only when the name is empty and the
        // index is in range. Unmatched binds are stored as -1, which keeps this list parallel to
        // the skin's binds, and their count is returned.
        int bone = sb.name.empty() ? (sb.bone >= 0 && sb.bone < bone_count() ? sb.bone : -1) : find_bone_any(sb.name);
        if (bone < 0) ++missing;
        b->bones.push_back(bone);
    }
    // The binding lives on the heap, so this pointer stays good when the unique_ptr moves into
    // _bindings and when that vector grows.
    registry()[mesh] = b.get();
    _bindings.push_back(std::move(b));
    return missing;
}

void Skeleton3D::unbind_skin(MeshInstance3D* mesh) {
    for (auto it = _bindings.begin(); it != _bindings.end(); ++it) {
        if ((*it)->mesh.get() != mesh) continue;
        // drop() reads the binding, so it has to run before erase() frees it.
        drop(**it);
        _bindings.erase(it);
        return;
    }
}

const SkinBinding* Skeleton3D::binding_of(const MeshInstance3D* mesh) {
    if (!mesh) return nullptr;
    auto it = registry().find(mesh);
    if (it == registry().end()) return nullptr;
    if (it->second->mesh.get() != mesh) {
        // The node it named is gone; this is a new node at the same address.
        registry().erase(it);
        return nullptr;
    }
    return it->second;
}

void Skeleton3D::skinning_matrices(const SkinBinding& b, std::vector<glm::mat4>& out) {
    const Skeleton3D& s = *b.skeleton;
    MeshInstance3D* mesh = b.mesh.get();
    // Identity is the result for binds without a bone, and for every bind when the mesh node is
    // gone.
    out.assign(b.bones.size(), glm::mat4(1.0f));
    if (!mesh) return;
    // Mesh local -> skeleton local, so the node's own transform cancels out.
    Transform3D to_skel = mesh->global_transform().affine_inverse() * s.global_transform();
    for (std::size_t j = 0; j < b.bones.size(); ++j) {
        if (b.bones[j] < 0) continue;
        // Read from right to left: the bind pose, then the bone's current pose in skeleton space,
        // then to_skel, which carries skeleton-space points into the mesh's local space. The first
        // bone_global_pose() call may run a pending update.
        out[j] = (to_skel * s.bone_global_pose(b.bones[j]) * b.skin->bind(int(j)).pose).to_mat4();
    }
}

} // namespace eng
