/*
 * Keeps the newest few timed positions and answers where the node was at a given moment by mixing
 * the two samples around it.
 */
#include "net/interp.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"

namespace tol {

double Interp::now() {
    return eng::Clock::ticks_sec();
}

void Interp::push_at(double t, glm::vec2 pos) {
    _samples.push_back({t, pos});
    while (_samples.size() > KEEP)
        _samples.pop_front();
}

glm::vec2 Interp::latest() const {
    return _samples.empty() ? glm::vec2(0.0f) : _samples.back().pos;
}

glm::vec2 Interp::sample_at(double rt) const {
    if (_samples.empty()) return glm::vec2(0.0f);
    if (rt <= _samples.front().t) return _samples.front().pos;
    for (std::size_t i = _samples.size() - 1; i > 0; --i) {
        const Sample& a = _samples[i - 1];
        const Sample& b = _samples[i];
        if (a.t > rt) continue;
        if (rt >= b.t) return b.pos;
        const double span = std::max(MIN_SPAN, b.t - a.t);
        // With samples at 1.00 s and 1.20 s, a time of 1.05 s gives k = 0.05 / 0.20 = 0.25, a
        // quarter of the way from a to b.
        const float k = static_cast<float>(std::clamp((rt - a.t) / span, 0.0, 1.0));
        return glm::mix(a.pos, b.pos, k);
    }
    return _samples.front().pos;
}

} // namespace tol
