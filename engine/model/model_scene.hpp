// ModelScene: an imported model kept as a description (nodes, meshes,
// skeletons, skins, clips) that is instanced into a fresh node subtree on
// each use; meshes, skins and clips are shared by every instance.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/mesh.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skin.hpp"

namespace eng {

struct ModelBone {
    std::string name;
    int parent = -1;
    Transform3D rest;
};

struct ModelNode {
    enum class Kind { PLAIN, MESH, SKELETON, ATTACHMENT };
    Kind kind = Kind::PLAIN;
    std::string name;
    int parent = -1; // an earlier node, or -1 under the scene root
    Transform3D transform;
    MeshRef mesh;             // MESH
    SkinRef skin;             // MESH: skinned when set
    int skeleton = -1;        // MESH: the SKELETON node it binds to
    std::vector<ModelBone> bones; // SKELETON, parents first
    std::string bone;         // ATTACHMENT
};

class ModelScene {
public:
    std::string name;
    std::vector<ModelNode> nodes;
    // Clips; tracks name "node/path:bone" from the scene root.
    AnimationLibraryRef animations;

    // A new subtree: a Node3D named after the model holding the nodes, and an
    // "AnimationPlayer" as its last child when the model has clips (its own
    // library object over the shared clips).
    std::unique_ptr<Node3D> instance() const;
    // The path of node i from the scene root ("a/b/c").
    std::string path_of(int i) const;
};

using ModelSceneRef = std::shared_ptr<const ModelScene>;

} // namespace eng
