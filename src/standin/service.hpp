// Stand-in helper: finds or makes a run-wide service node under the tree's root.
#pragma once
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"

namespace tol {

// The root child of that name and type, made on first use; null without a tree.
template <class T> T* run_service(const std::string& name) {
    eng::SceneTree* tree = eng::SceneTree::instance();
    if (!tree || !tree->root()) return nullptr;
    if (auto* found = dynamic_cast<T*>(tree->root()->find_child(name, false))) return found;
    auto node = std::make_unique<T>();
    node->set_name(name);
    return tree->add_singleton(std::move(node));
}

} // namespace tol
