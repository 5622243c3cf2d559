// GridPath: a path search (A*) over a grid of free and solid square cells,
// with straight and diagonal steps; a diagonal step needs both cells beside
// it free. Octile distance is both the step cost and the estimate.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace tol {

class GridPath {
  public:
    GridPath(int width, int height);

    int width() const { return _w; }
    int height() const { return _h; }
    bool inside(glm::ivec2 c) const { return c.x >= 0 && c.y >= 0 && c.x < _w && c.y < _h; }
    // Cells outside the grid count as solid.
    bool solid(glm::ivec2 c) const { return !inside(c) || _solid[index(c)]; }
    void set_solid(glm::ivec2 c, bool on);

    // The cells from `from` to `to`, both included; empty when either is
    // solid or no path joins them.
    std::vector<glm::ivec2> find(glm::ivec2 from, glm::ivec2 to);

  private:
    int index(glm::ivec2 c) const { return c.y * _w + c.x; }
    int _w, _h;
    std::vector<std::uint8_t> _solid;
    // Search state, reused between searches; a cell's entries are valid only
    // when its stamp is the current search's.
    std::vector<std::uint32_t> _stamp;
    std::vector<float> _cost;
    std::vector<int> _from;
    std::vector<std::uint8_t> _closed;
    std::uint32_t _search = 0;
};

} // namespace tol
