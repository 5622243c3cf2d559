/*
 * Stores uniform values and state overrides on top of a shader, answering from the material first
 * and the shader second. Changes to the shader, a uniform or the next pass made here raise
 * _version, and each material takes its own id.
 */
#include "engine/scene3d/material.hpp"

#include <set>

#include "engine/core/log.hpp"
#include "engine/scene3d/resource_id.hpp"

namespace eng {

namespace {
// Shader and uniform name pairs already warned of, shared by all materials, so a value set every
// frame logs once.
std::set<std::string>& warned_undeclared() {
    static std::set<std::string> s;
    return s;
}
} // namespace

Material::Material(ShaderRef shader) : _shader(std::move(shader)), _id(next_resource_id()) {}

void Material::set_shader(ShaderRef s) {
    _shader = std::move(s);
    ++_version;
}

void Material::set_uniform(const std::string& name, const UniformValue& v) {
    ++_version;
    const UniformInfo* info = _shader ? _shader->find_uniform(name) : nullptr;
    if (!info) {
        // Kept, so it reads back; a shader that lacks it is most likely a
        // misspelt name or a stale file, which would otherwise go unseen.
        if (_shader && _shader->is_valid() &&
            warned_undeclared().insert(_shader->name() + "\n" + name).second)
            warn("[3d] uniform '", name, "' is not declared by shader '", _shader->name(),
                 "'; it has no effect");
        _values[name] = v;
        return;
    }
    UniformValue c = convert_uniform(v, info->type);
    // monostate marks a failed conversion; the value set earlier, if there is one, stays.
    if (std::holds_alternative<std::monostate>(c)) {
        warn("[3d] uniform '", name, "' of shader '", _shader->name(), "' is a ",
             uniform_type_name(info->type), "; value ignored");
        return;
    }
    _values[name] = std::move(c);
}

UniformValue Material::uniform(const std::string& name) const {
    auto it = _values.find(name);
    if (it != _values.end()) return it->second;
    if (_shader)
        if (const UniformInfo* info = _shader->find_uniform(name)) return info->def;
    return {};
}

void Material::clear_uniform(const std::string& name) {
    _values.erase(name);
    ++_version;
}

// Walks the new chain from m looking for this material: if A is followed by B, giving B the next
// pass A meets B again and is refused. Null ends the chain.
void Material::set_next_pass(std::shared_ptr<Material> m) {
    // A chain that loops back would draw forever.
    for (Material* p = m.get(); p; p = p->_next.get())
        if (p == this) {
            warn("[3d] next pass would loop; ignored");
            return;
        }
    _next = std::move(m);
    ++_version;
}

RenderState Material::render_state() const {
    RenderState s = _shader ? _shader->render_state() : RenderState{};
    // Each test asks whether an override was set, not what it holds, so set_fog(false) still beats
    // a shader with fog on.
    if (_o_blend) s.blend = *_o_blend;
    if (_o_cull) s.cull = *_o_cull;
    if (_o_depth_test) s.depth_test = *_o_depth_test;
    if (_o_depth_write) s.depth_write = *_o_depth_write;
    if (_o_unshaded) s.unshaded = *_o_unshaded;
    if (_o_fog) s.fog = *_o_fog;
    if (_o_transparent) s.transparent = *_o_transparent;
    return s;
}

bool Material::is_transparent() const {
    RenderState s = render_state();
    // A blend mode other than NONE counts as transparent even after set_transparent(false).
    return s.transparent || s.blend != BlendMode::NONE;
}

std::any Material::get_meta(const std::string& key) const {
    auto it = _meta.find(key);
    return it == _meta.end() ? std::any() : it->second;
}

std::shared_ptr<Material> Material::duplicate() const {
    auto m = std::make_shared<Material>(*this);
    // The copy constructor copied the id too; a fresh one keeps the two apart. The next pass is
    // still shared.
    m->_id = next_resource_id();
    return m;
}

} // namespace eng
