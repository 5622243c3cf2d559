// The interpolation buffer: the blend table, then arrival jitter from a
// seeded generator, where the shown point must keep to the straight path,
// never step back, never pass the newest sample and never be NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "net/interp.hpp"

using tol::Interp;

TEST(Interp, Table) {
    Interp empty;
    EXPECT_FALSE(empty.has_data());
    EXPECT_EQ(empty.sample_at(5.0), glm::vec2(0.0f));
    EXPECT_EQ(empty.latest(), glm::vec2(0.0f));

    Interp two;
    two.push_at(0.0, {0, 0});
    two.push_at(0.1, {10, 20});
    struct Row {
        double render_t;
        glm::vec2 want;
    } rows[] = {
        {-1.0, {0, 0}},  // before the oldest: the oldest
        {0.0, {0, 0}},   // at the oldest
        {0.05, {5, 10}}, // the midpoint
        {0.1, {10, 20}}, // at the newest
        {0.3, {10, 20}}, // past the newest: no extrapolation
    };
    for (const Row& r : rows) {
        const glm::vec2 got = two.sample_at(r.render_t);
        EXPECT_NEAR(got.x, r.want.x, 1e-4) << r.render_t;
        EXPECT_NEAR(got.y, r.want.y, 1e-4) << r.render_t;
    }
    EXPECT_EQ(two.latest(), glm::vec2(10, 20));

    // Two samples at one instant blend over the 1 ms floor, not by zero.
    Interp same;
    same.push_at(0.0, {0, 0});
    same.push_at(1.0, {5, 0});
    same.push_at(1.0, {10, 0});
    EXPECT_EQ(same.sample_at(1.0), glm::vec2(10, 0));
    EXPECT_NEAR(same.sample_at(0.5).x, 2.5f, 1e-4);

    // Only the six newest samples are kept.
    Interp many;
    for (int i = 0; i < 9; ++i)
        many.push_at(i, {static_cast<float>(i), 0});
    EXPECT_EQ(many.size(), Interp::KEEP);
    EXPECT_EQ(many.sample_at(0.0), glm::vec2(3, 0));
}

TEST(Interp, JitterKeepsToThePathAndNeverGoesBack) {
    // 10 Hz sends along a straight line, arrivals ±40 ms, bursts 1 ms apart,
    // and gaps longer than the delay.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> jitter(-0.04, 0.04);
    std::uniform_int_distribution<int> event(0, 19);
    const glm::vec2 dir = glm::normalize(glm::vec2(3, -1));
    Interp in;
    double arrive = 0.0;
    double sent = 0.0;
    float along = 0.0f;
    double clock = 0.0;
    float shown_prev = -1.0f;
    for (int step = 0; step < 400; ++step) {
        const int e = event(rng);
        sent += 0.1;
        along += 4.0f;
        if (e == 0) {
            arrive += 0.001; // burst
        } else if (e == 1) {
            arrive = std::max(arrive, sent + 0.35); // a gap longer than the delay
        } else {
            arrive = std::max(arrive, sent + jitter(rng));
        }
        // The frames between the previous arrival and this one.
        for (; clock < arrive; clock += 1.0 / 60.0) {
            if (!in.has_data()) continue;
            const glm::vec2 p = in.sample_at(clock - Interp::DELAY);
            ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y));
            const float t = glm::dot(p, dir);
            const glm::vec2 off = p - dir * t;
            ASSERT_LT(glm::length(off), 1e-3f) << "off the path at " << clock;
            ASSERT_GE(t, shown_prev - 1e-4f) << "stepped back at " << clock;
            ASSERT_LE(t, glm::dot(in.latest(), dir) + 1e-4f) << "passed the newest at " << clock;
            shown_prev = t;
        }
        in.push_at(arrive, dir * along);
    }
    EXPECT_GT(shown_prev, 0.0f);
}
