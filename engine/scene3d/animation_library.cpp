// Named clip sets.
#include "engine/scene3d/animation_library.hpp"

namespace eng {

bool AnimationLibrary::add_animation(const std::string& name, AnimationRef a) {
    // A '/' is refused because players split "library/clip" names on it. Refusing null lets
    // duplicate() use each clip unchecked.
    if (name.empty() || !a || name.find('/') != std::string::npos) return false;
    _clips[name] = std::move(a);
    return true;
}

bool AnimationLibrary::rename_animation(const std::string& from, const std::string& to) {
    auto it = _clips.find(from);
    // Renaming a clip to its own name also fails, since that name is taken.
    if (it == _clips.end() || to.empty() || to.find('/') != std::string::npos || _clips.count(to)) return false;
    // Holds the clip alive while its old entry is erased.
    AnimationRef a = it->second;
    _clips.erase(it);
    _clips[to] = std::move(a);
    return true;
}

AnimationRef AnimationLibrary::get_animation(const std::string& name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationLibrary::animation_names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : _clips) out.push_back(k);
    return out;
}

std::shared_ptr<AnimationLibrary> AnimationLibrary::duplicate() const {
    auto lib = std::make_shared<AnimationLibrary>();
    // Each copy has its own id, so players resolve its tracks separately.
    for (auto& [k, v] : _clips) lib->_clips[k] = v->copy();
    return lib;
}

} // namespace eng
