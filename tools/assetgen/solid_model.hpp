// A vertex-coloured model built from boxes, prisms and cones, written as a
// binary glTF file: one mesh node per part, placed by translation only, so
// a reader may take a model's extent from node positions alone.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    float r, g, b;
};

class SolidModel {
  public:
    // A box standing on y0, centred on (x, z) in the part's frame.
    void box(float x, float y0, float z, float w, float h, float d, Rgb c);
    // An upright prism of `sides` sides (a cylinder when many), radius r0 at
    // the foot and r1 at the top (0 makes a cone).
    void prism(float x, float y0, float z, float r0, float r1, float h, int sides, Rgb c);
    // Starts a new mesh node at this position; later shapes are relative to it.
    void part(float x, float y, float z);
    bool empty() const { return parts_.empty(); }
    int triangles() const;
    // Writes the .glb through the shared glTF writer: the same shapes give
    // the same bytes.
    bool write(const std::string& path) const;

  private:
    struct Part {
        std::array<float, 3> at{0.0f, 0.0f, 0.0f};
        std::vector<float> pos, nrm, col;
        std::vector<std::uint32_t> idx;
    };
    Part& current();
    void quad(Part& p, const std::array<float, 3>& a, const std::array<float, 3>& b,
              const std::array<float, 3>& c, const std::array<float, 3>& d, Rgb col);
    std::vector<Part> parts_;
};

} // namespace assetgen
