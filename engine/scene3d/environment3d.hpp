// Environment3D: what a 3D world draws behind and over its objects: the
// background, linear tone mapping, depth fog and HDR glow (bloom).
#pragma once
#include <array>

#include <glm/glm.hpp>

namespace eng {

struct Environment3D {
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
    float exposure = 1.0f; // linear tone mapping

    bool fog_enabled = false;
    glm::vec3 fog_color{0.5f, 0.6f, 0.7f};
    float fog_energy = 1.0f;
    float fog_density = 0.24f; // the largest share of fog colour at and past fog_end
    float fog_begin = 80.0f;
    float fog_end = 93.0f;
    float fog_curve = 1.0f;

    bool glow_enabled = false;
    float glow_hdr_threshold = 1.0f;
    float glow_hdr_scale = 2.0f;
    float glow_intensity = 0.55f;
    float glow_strength = 1.0f;
    float glow_bloom = 0.0f;
    // Weight of each level (level i is 1/2^(i+1) of the 3D target size).
    std::array<float, 7> glow_levels{0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace eng
