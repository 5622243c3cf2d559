// Instancing an imported model description into nodes.
#include "engine/model/model_scene.hpp"

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/bone_attachment3d.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace eng {

// Walks the parent links upwards and puts each name in front of what is already there: a node c
// under b under a grows as "c", "b/c", "a/b/c". The model's own name is not part of the path, and
// a negative i gives an empty string.
std::string ModelScene::path_of(int i) const {
    std::string p;
    for (int n = i; n >= 0; n = nodes[std::size_t(n)].parent) p = p.empty() ? nodes[std::size_t(n)].name : nodes[std::size_t(n)].name + "/" + p;
    return p;
}

std::unique_ptr<Node3D> ModelScene::instance() const {
    auto root = std::make_unique<Node3D>(name);
    std::vector<Node3D*> made(nodes.size(), nullptr);
    std::vector<std::pair<MeshInstance3D*, int>> skinned;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ModelNode& d = nodes[i];
        // made is filled in index order, so a parent index at or above i has no node yet; such a
        // node hangs under the root instead.
        Node* parent = d.parent >= 0 && std::size_t(d.parent) < i ? static_cast<Node*>(made[std::size_t(d.parent)]) : root.get();
        Node3D* n = nullptr;
        switch (d.kind) {
        case ModelNode::Kind::PLAIN:
            n = parent->add<Node3D>(d.name);
            break;
        case ModelNode::Kind::MESH: {
            auto* mi = parent->add<MeshInstance3D>(d.name, d.mesh);
            // Bound after the loop, since the skeleton may come later in nodes than its mesh.
            if (d.skin && d.skeleton >= 0) skinned.push_back({mi, int(i)});
            n = mi;
            break;
        }
        case ModelNode::Kind::SKELETON: {
            auto* s = parent->add<Skeleton3D>(d.name);
            for (const ModelBone& b : d.bones) s->add_bone(b.name, b.parent, b.rest);
            n = s;
            break;
        }
        case ModelNode::Kind::ATTACHMENT:
            n = parent->add<BoneAttachment3D>(d.name, d.bone);
            break;
        }
        n->set_transform(d.transform);
        made[i] = n;
    }
    for (auto& [mi, i] : skinned) {
        const ModelNode& d = nodes[std::size_t(i)];
        // The index must lie inside nodes. If it names a node that is not a skeleton, the cast
        // gives null and the mesh stays unbound.
        if (auto* s = dynamic_cast<Skeleton3D*>(made[std::size_t(d.skeleton)])) s->bind_skin(mi, d.skin);
    }
    if (animations && animations->size()) {
        auto lib = std::make_shared<AnimationLibrary>();
        for (auto& [k, a] : animations->clips()) lib->add_animation(k, a);
        auto* ap = root->add<AnimationPlayer>("AnimationPlayer");
        ap->add_animation_library("", lib);
    }
    return root;
}

} // namespace eng
