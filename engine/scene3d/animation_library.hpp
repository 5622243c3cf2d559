// AnimationLibrary: named clips, shared by players; a library built from
// copies of another's clips can be changed without touching the original.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene3d/animation.hpp"

namespace eng {

class AnimationLibrary {
public:
    // false for an empty name or a null clip; a clip of the same name is replaced.
    bool add_animation(const std::string& name, AnimationRef a);
    void remove_animation(const std::string& name) { _clips.erase(name); }
    // false when from is missing or to is taken.
    bool rename_animation(const std::string& from, const std::string& to);
    bool has_animation(const std::string& name) const { return _clips.count(name) != 0; }
    AnimationRef get_animation(const std::string& name) const;
    std::vector<std::string> animation_names() const;
    int size() const { return int(_clips.size()); }
    const std::map<std::string, AnimationRef>& clips() const { return _clips; }

    // Every clip copied.
    std::shared_ptr<AnimationLibrary> duplicate() const;

private:
    std::map<std::string, AnimationRef> _clips;
};

using AnimationLibraryRef = std::shared_ptr<AnimationLibrary>;

} // namespace eng
