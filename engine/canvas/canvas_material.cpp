/*
 * Looks up a material's set uniform without inserting an entry for a missing name.
 */
#include "engine/canvas/canvas_material.hpp"

namespace eng {

const CanvasMaterial::Value* CanvasMaterial::uniform(const std::string& name) const {
    auto it = _values.find(name);
    return it == _values.end() ? nullptr : &it->second;
}

} // namespace eng
