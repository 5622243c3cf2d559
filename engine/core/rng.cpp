/*
 * Draws seeds, whole numbers and weighted picks from a 64-bit Mersenne Twister, with one instance
 * shared by the program.
 */
#include "engine/core/rng.hpp"

namespace eng {

void Rng::randomize() {
    // Two 32-bit draws fill the 64-bit seed; seed() records it, so get_seed() can be used to
    // replay the run.
    seed(std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32));
}

std::int64_t Rng::randi_range(std::int64_t a, std::int64_t b) {
    if (a > b) std::swap(a, b);
    // Unsigned span so ranges wider than half the type do not overflow.
    std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
    std::uint64_t r =
        span == UINT64_MAX ? _gen() : std::uniform_int_distribution<std::uint64_t>(0, span)(_gen);
    // Unsigned wraparound brings the result back in range: for -3 to 2 the span is 5, and r = 4
    // gives 1.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + r);
}

int Rng::weighted_pick(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights)
        if (w > 0) total += w;
    if (total <= 0) return -1;
    double r = randf() * total;
    int last = -1;
    // With weights 1, 0, 3 and r = 2.5, the first leaves 1.5, the zero is skipped and index 2 is
    // picked.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        last = static_cast<int>(i);
        if (r < weights[i]) return last;
        r -= weights[i];
    }
    // Reached if rounding leaves r just past the end; the last positive weight takes it.
    return last;
}

// Starts from the fixed default seed, so runs repeat until seed() or randomize() is called.
Rng& rng() {
    static Rng g;
    return g;
}

} // namespace eng
