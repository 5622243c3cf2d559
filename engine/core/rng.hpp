// Seedable random numbers with the operations game code uses.
#pragma once
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace eng {

class Rng {
  public:
    explicit Rng(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : _gen(seed), _seed(seed) {}
    void seed(std::uint64_t s) {
        _seed = s;
        _gen.seed(s);
    }
    std::uint64_t get_seed() const { return _seed; }
    void randomize();

    std::uint32_t randi() { return static_cast<std::uint32_t>(_gen() & 0xFFFFFFFFu); }
    // Uniform in [0, 1).
    double randf() { return std::uniform_real_distribution<double>(0.0, 1.0)(_gen); }
    double randf_range(double a, double b) { return a + (b - a) * randf(); }
    // Inclusive at both ends, in either order.
    std::int64_t randi_range(std::int64_t a, std::int64_t b);
    // Normal distribution.
    double randfn(double mean = 0.0, double deviation = 1.0) {
        return std::normal_distribution<double>(mean, deviation)(_gen);
    }
    bool chance(double p) { return randf() < p; }
    // Index picked by weight; -1 when nothing has a positive weight.
    int weighted_pick(const std::vector<double>& weights);

    template <class T> void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(randi_range(0, static_cast<std::int64_t>(i) - 1));
            std::swap(v[i - 1], v[j]);
        }
    }
    template <class T> const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(randi_range(0, static_cast<std::int64_t>(v.size()) - 1))];
    }

  private:
    std::mt19937_64 _gen;
    std::uint64_t _seed;
};

// The program-wide generator; tests seed it.
Rng& rng();

} // namespace eng
