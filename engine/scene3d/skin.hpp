// Skin: how a mesh hangs on a skeleton: its binds (bone name, optional bone
// index, inverse bind pose) and the per-vertex joints and weights of each of
// the mesh's surfaces, joints indexing the binds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene3d/transform3d.hpp"

namespace eng {

// Up to four joints per vertex; weights of a vertex sum to 1 (or all 0).
struct SkinWeights {
    std::vector<glm::u16vec4> joints;
    std::vector<glm::vec4> weights;
};

struct SkinBind {
    std::string name; // bone name, matched against the skeleton
    int bone = -1;    // bone index, used when the name is empty
    Transform3D pose; // inverse bind pose: mesh space to bone space
};

class Skin {
public:
    Skin();

    int bind_count() const { return int(_binds.size()); }
    const SkinBind& bind(int i) const { return _binds.at(i); }
    const std::vector<SkinBind>& binds() const { return _binds; }
    void add_bind(std::string name, const Transform3D& pose, int bone = -1);
    void set_bind_name(int i, std::string name) { _binds.at(i).name = std::move(name); }

    // Weights of surface i of the mesh; false when the lengths do not match
    // the vertex count or a weighted joint is outside the binds.
    bool set_surface_weights(int surface, SkinWeights w, std::size_t vertex_count);
    int surface_count() const { return int(_surfaces.size()); }
    const SkinWeights* surface_weights(int surface) const;
    // Scales each vertex's weights to sum 1 (four zero weights stay zero).
    static void normalize(SkinWeights& w);

    std::shared_ptr<Skin> copy() const { return std::make_shared<Skin>(*this); }
    std::uint64_t id() const { return _id; }
    Skin(const Skin& o);
    Skin& operator=(const Skin&) = delete;

private:
    std::vector<SkinBind> _binds;
    std::vector<SkinWeights> _surfaces;
    std::uint64_t _id;
};

using SkinRef = std::shared_ptr<Skin>;

} // namespace eng
