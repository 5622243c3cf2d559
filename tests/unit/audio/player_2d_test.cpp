// 2D players: fall-off with distance from the listener and panning by side.
#include "audio_test_util.hpp"

using namespace audiotest;

namespace {

// Measures the left and right gain of a positioned player against the listener. SetUp gives it a
// looping constant 0.5 signal with a range of 800, linear fall-off and panning strength 0.6. The
// at helper moves the player and returns fresh peaks, so a test must call play before it.
class Player2DTest : public NullMixerTest {
  protected:
    void SetUp() override {
        NullMixerTest::SetUp();
        auto s = dc(1.0, 0.5);
        s->set_loop(true);
        player.set_stream(s);
        player.set_max_distance(800);
        player.set_attenuation(1.0f);
        player.set_panning_strength(0.6f);
    }
    Levels at(glm::vec2 pos) {
        player.set_position(pos);
        // Without this, louder frames from the old position could set the peak.
        run(0.01); // drop what was mixed before the move
        return peaks(run(0.02));
    }
    eng::AudioPlayer2D player;
};

TEST_F(Player2DTest, FallOffAndPanningAtChosenDistances) {
    struct Case {
        glm::vec2 pos;
        double left, right; // gains on a 0.5 signal
    };
    // Linear fall-off to 800 px; full pan (x0.6) at 400 px to the side.
    const Case cases[] = {
        {{0, 0}, 1.0, 1.0},
        {{400, 0}, 0.5 * 0.4, 0.5},
        {{-400, 0}, 0.5, 0.5 * 0.4},
        {{0, 400}, 0.5, 0.5},
        {{0, -600}, 0.25, 0.25},
        {{200, 0}, 0.75 * 0.7, 0.75},
        {{799, 0}, 0.00125 * 0.4, 0.00125},
        {{800, 0}, 0, 0},
        {{801, 0}, 0, 0},
        {{0, 5000}, 0, 0},
    };
    player.play();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        Levels l = at(c.pos);
        EXPECT_NEAR(l.left, 0.5 * c.left, 1e-4);
        EXPECT_NEAR(l.right, 0.5 * c.right, 1e-4);
    }
    EXPECT_TRUE(player.is_playing()) << "an inaudible voice keeps playing";
}

TEST_F(Player2DTest, ListenerExponentAndStrengthChangeTheResult) {
    player.play();
    // Only the offset counts: 1400 against 1000 is again 400 to the right.
    mixer->set_listener({1000, 500});
    Levels l = at({1400, 500});
    EXPECT_NEAR(l.left, 0.5 * 0.5 * 0.4, 1e-4);
    EXPECT_NEAR(l.right, 0.5 * 0.5, 1e-4);
    EXPECT_EQ(mixer->listener(), glm::vec2(1000, 500));

    // The exponent squares the linear 0.5 at distance 400, giving 0.25.
    player.set_attenuation(2.0f);
    l = at({1000, 900});
    EXPECT_NEAR(l.left, 0.5 * 0.25, 1e-4);

    player.set_panning_strength(0.0f);
    l = at({1400, 500});
    EXPECT_NEAR(l.left, l.right, 1e-6);
    // Full strength silences the far side completely, while the near side keeps its fall-off.
    player.set_panning_strength(1.0f);
    l = at({1400, 500});
    EXPECT_NEAR(l.left, 0.0, 1e-6);
    EXPECT_NEAR(l.right, 0.5 * 0.25, 1e-4);
}

TEST_F(Player2DTest, ItsVolumeAndBusStillApply) {
    mixer->add_bus("SFX");
    mixer->set_bus_volume_db("SFX", -6.0206f);
    player.set_bus("SFX");
    player.set_volume_db(-6.0206f);
    player.play();
    Levels l = at({0, 400});
    // Distance 400 halves the 0.5 signal, and the bus and player volumes halve it twice more, to
    // 0.0625.
    EXPECT_NEAR(l.left, 0.5 * 0.5 * 0.25, 1e-4);
}

} // namespace
