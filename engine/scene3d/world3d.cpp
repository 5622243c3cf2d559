/*
 * Finds the world a node belongs to, tracks that world's cameras and drawable instances, and casts
 * rays against its meshes. The main world hangs on the root of its tree and passes on the tree's
 * before_draw. Cameras and instances report themselves as they come and go, and the first camera
 * to enter becomes current.
 */
#include "engine/scene3d/world3d.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/geometry_instance3d.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/scene3d/sub_viewport.hpp"

namespace eng {

namespace {
const char* WORLD_META = "__world3d";
}

World3D* World3D::of(const Node* node) {
    if (!node) return nullptr;
    // Starts at the parent, so a sub-viewport itself belongs to the world around it and not to its
    // own.
    for (const Node* p = node->parent(); p; p = p->parent())
        if (auto* vp = dynamic_cast<const SubViewport*>(p)) return const_cast<SubViewport*>(vp)->world();
    return node->tree() ? main_of(node->tree()) : nullptr;
}

World3D* World3D::main_of(SceneTree* tree) {
    if (!tree || !tree->root()) return nullptr;
    Node* root = tree->root();
    // Kept on the root so the world goes with its tree.
    auto w = root->get_meta_as<std::shared_ptr<World3D>>(WORLD_META);
    if (!w) {
        w = std::make_shared<World3D>();
        root->set_meta(WORLD_META, w);
        World3D* raw = w.get();
        // Captures the raw pointer, since a shared one would let the signal keep the world alive.
        tree->before_draw.connect(raw, [raw] { raw->before_render.emit(); });
    }
    return w.get();
}

void World3D::set_camera(Camera3D* cam) {
    _camera = cam;
}

void World3D::camera_entered(Camera3D* cam) {
    _cameras.emplace_back(cam);
    if (!_camera) _camera = cam;
}

void World3D::camera_left(Camera3D* cam) {
    // Remove the leaving camera before looking for a successor, or it could be chosen again. Dead
    // handles go too. The rest stay in order of entry: if B of A, B, C was current, A takes over.
    std::erase_if(_cameras, [&](const Handle<Camera3D>& h) { return !h || h.get() == cam; });
    if (_camera.get() == cam) {
        // The next camera in the world, if any, takes over.
        _camera.reset();
        for (auto& h : _cameras)
            if (h) {
                _camera = h.get();
                break;
            }
    }
}

void World3D::add_instance(GeometryInstance3D* g) {
    // The list doesn't own its instances; each must be removed before it is destroyed.
    _instances.push_back(g);
    ++_instances_version;
}

void World3D::remove_instance(GeometryInstance3D* g) {
    // The last entry fills the gap, so the order changes: removing b from a, b, c, d leaves a, d,
    // c.
    auto it = std::find(_instances.begin(), _instances.end(), g);
    if (it != _instances.end()) {
        *it = _instances.back();
        _instances.pop_back();
        ++_instances_version;
    }
}

std::optional<RayHit> World3D::intersect_ray(const glm::vec3& from, const glm::vec3& dir, float max_dist) const {
    std::optional<RayHit> best;
    // A zero direction can't be normalized and hits nothing.
    if (glm::dot(dir, dir) < 1e-20f) return best;
    const glm::vec3 d = glm::normalize(dir);
    for (GeometryInstance3D* g : _instances) {
        auto* mi = dynamic_cast<MeshInstance3D*>(g);
        if (!mi || !mi->is_collidable()) continue;
        const TriangleMesh* tm = mi->collision_triangles();
        if (!tm) continue;
        const Transform3D& xf = mi->global_transform();
        Transform3D inv = xf.affine_inverse();
        // ld is deliberately not normalized. Under a scale of 2 its length is 0.5, so a wall 10
        // away is 5 away locally and still has t = 10. That lets max_dist and the distances of
        // different meshes be used as they are.
        glm::vec3 lf = inv.xform(from), ld = inv.xform_dir(d);
        // Distances along the local ray equal those along the world ray (same parameter t).
        auto hit = tm->intersect_ray(lf, ld, max_dist);
        if (hit && (!best || hit->distance < best->distance)) {
            RayHit h = *hit;
            h.position = xf.xform(h.position);
            // The inverse transpose keeps the normal perpendicular to the surface under uneven
            // scale.
            h.normal = glm::normalize(glm::transpose(glm::inverse(xf.basis)) * h.normal);
            h.node = mi;
            best = h;
        }
    }
    return best;
}

} // namespace eng
