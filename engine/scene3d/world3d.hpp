// World3D: one 3D scene (the main one of a tree, or a sub-viewport's): its
// current camera, the visual instances that draw in it, the environment,
// a before-render signal, and ray casts against its collidable meshes.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene3d/environment3d.hpp"
#include "engine/scene3d/triangle_mesh.hpp"

namespace eng {

class Camera3D;
class GeometryInstance3D;
class Node;
class SceneTree;

class World3D : public Lifetime {
public:
    World3D() = default;
    World3D(const World3D&) = delete;
    World3D& operator=(const World3D&) = delete;

    // The world a node belongs to: its nearest sub-viewport's, else its tree's
    // main world; null for a node outside a tree.
    static World3D* of(const Node* node);
    // The main world of a tree, made on first use; it lives as long as the tree
    // and emits before_render on the tree's before_draw (after all processing).
    static World3D* main_of(SceneTree* tree);

    Camera3D* camera() const { return _camera.get(); }
    void set_camera(Camera3D* cam);

    Environment3D environment;
    glm::vec4 background() const { return environment.background; }

    // Sent once per drawn frame after all processing, before drawing. Cameras
    // that follow the 2D view are placed here.
    Signal<> before_render;
    void emit_before_render() { before_render.emit(); }

    const std::vector<GeometryInstance3D*>& instances() const { return _instances; }
    // Incremented when the instance list changes.
    std::uint64_t instances_version() const { return _instances_version; }

    // Ray cast against the meshes of instances marked collidable. dir need not be unit.
    std::optional<RayHit> intersect_ray(const glm::vec3& from, const glm::vec3& dir, float max_dist = 1e9f) const;

private:
    friend class GeometryInstance3D;
    friend class Camera3D;
    void add_instance(GeometryInstance3D* g);
    void remove_instance(GeometryInstance3D* g);
    void camera_left(Camera3D* cam);
    void camera_entered(Camera3D* cam);

    Handle<Camera3D> _camera;
    std::vector<Handle<Camera3D>> _cameras;
    std::vector<GeometryInstance3D*> _instances;
    std::uint64_t _instances_version = 0;
};

} // namespace eng
