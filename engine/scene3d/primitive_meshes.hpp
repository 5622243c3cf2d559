// Primitive meshes, centred on the origin, one surface each, outward faces
// counter-clockwise: plane (flat, facing up), quad (upright facing +z, or
// flat), box, sphere, cylinder (or cone), capsule, torus and annulus.
#pragma once
#include "engine/scene3d/mesh.hpp"

namespace eng {

MeshRef make_plane(const glm::vec2& size, MaterialRef m = nullptr);
MeshRef make_quad(const glm::vec2& size, bool flat_up = false, MaterialRef m = nullptr);
MeshRef make_box(const glm::vec3& size, MaterialRef m = nullptr);
MeshRef make_sphere(float radius, float height, int radial_segments = 32, int rings = 16, MaterialRef m = nullptr);
MeshRef make_cylinder(float top_radius, float bottom_radius, float height, int radial_segments = 32, int rings = 1,
                      bool caps = true, MaterialRef m = nullptr);
MeshRef make_capsule(float radius, float height, int radial_segments = 24, int rings = 8, MaterialRef m = nullptr);
// Around the y axis: the ring's inner and outer radius; `rings` steps around
// the axis and `ring_segments` around the tube.
MeshRef make_torus(float inner_radius, float outer_radius, int rings = 64, int ring_segments = 32, MaterialRef m = nullptr);
// A flat ring facing up.
MeshRef make_annulus(float inner_radius, float outer_radius, int segments = 48, MaterialRef m = nullptr);

} // namespace eng
