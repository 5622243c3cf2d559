// Interp: the small position buffer that shows a replicated node a little in
// the past, so that snapshots arriving at uneven times still move it along a
// smooth path. Samples carry their arrival time; nothing is extrapolated.
#pragma once
#include <deque>

#include <glm/glm.hpp>

namespace tol {

class Interp {
  public:
    static constexpr double DELAY = 0.1;
    static constexpr std::size_t KEEP = 6;
    // Two samples closer than this count as this far apart.
    static constexpr double MIN_SPAN = 0.001;

    // Seconds of the millisecond tick: the clock of every time the online world keeps.
    static double now();

    void push(glm::vec2 pos) { push_at(now(), pos); }
    void push_at(double t, glm::vec2 pos);
    bool has_data() const { return !_samples.empty(); }
    glm::vec2 latest() const;
    glm::vec2 sample() const { return sample_at(now() - DELAY); }
    // The position at a render time (already delayed).
    glm::vec2 sample_at(double render_t) const;
    std::size_t size() const { return _samples.size(); }

  private:
    struct Sample {
        double t;
        glm::vec2 pos;
    };
    std::deque<Sample> _samples;
};

} // namespace tol
