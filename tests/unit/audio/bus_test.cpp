// Buses: creation, routing, and volume and mute as heard in the mix.
#include "audio_test_util.hpp"

using namespace audiotest;

namespace {

// Checks the rules of the bus tree and the gain a sound picks up on its way to Master. SetUp opens
// the mixer first, then adds Music and SFX and gives one player a constant 0.5 signal. The level
// helper plays that signal on a named bus and returns its peak, so a reading is 0.5 times the
// gains along the route.
class BusTest : public NullMixerTest {
  protected:
    void SetUp() override {
        NullMixerTest::SetUp();
        ASSERT_TRUE(mixer->add_bus("Music"));
        ASSERT_TRUE(mixer->add_bus("SFX"));
        player = std::make_unique<eng::AudioPlayer>();
        player->set_stream(dc(1.0, 0.5));
    }
    // Peak of 0.1 s of the player's output on the given bus.
    double level(const std::string& bus) {
        // The bus is set before mixing because peaks covers the whole span, and frames from a
        // louder bus would show in the result.
        player->set_bus(bus);
        player->play();
        auto l = peaks(run(0.1));
        EXPECT_NEAR(l.left, l.right, 1e-6);
        return l.left;
    }
    // Freed with the fixture, after TearDown has closed the mixer, so the player outlives the
    // mixer it played on.
    std::unique_ptr<eng::AudioPlayer> player;
};

TEST_F(BusTest, CreationRoutingAndExistence) {
    EXPECT_TRUE(mixer->has_bus("Master"));
    EXPECT_TRUE(mixer->has_bus("Music"));
    EXPECT_FALSE(mixer->has_bus("Amb"));
    EXPECT_FALSE(mixer->add_bus("Music")) << "names are unique";
    EXPECT_FALSE(mixer->add_bus(""));
    EXPECT_FALSE(mixer->add_bus("Amb", "NoSuchBus"));
    EXPECT_FALSE(mixer->has_bus("Amb"));
    // Master and the two buses from SetUp; the refused calls above added nothing.
    EXPECT_EQ(mixer->bus_count(), 3);
    EXPECT_EQ(mixer->bus_name(1), "Music");
    EXPECT_EQ(mixer->bus_send("Music"), "Master");
    EXPECT_EQ(mixer->bus_send("Master"), "");

    ASSERT_TRUE(mixer->add_bus("Sub", "Music"));
    EXPECT_EQ(mixer->bus_send("Sub"), "Music");
    EXPECT_FALSE(mixer->set_bus_send("Music", "Sub")) << "would make a loop";
    EXPECT_FALSE(mixer->set_bus_send("Music", "Music"));
    EXPECT_FALSE(mixer->set_bus_send("Master", "Music"));
    EXPECT_TRUE(mixer->set_bus_send("Sub", "SFX"));
    EXPECT_EQ(mixer->bus_send("Sub"), "SFX");

    // Missing buses are ignored and read as neutral.
    mixer->set_bus_volume_db("Nope", -10);
    mixer->set_bus_mute("Nope", true);
    EXPECT_EQ(mixer->bus_volume_db("Nope"), 0.0f);
    EXPECT_FALSE(mixer->is_bus_mute("Nope"));
}

TEST_F(BusTest, VolumeAndMuteApplyToTheMixAlongTheRoute) {
    EXPECT_NEAR(level("SFX"), 0.5, 1e-4);

    // The factor is 10^(dB/20), so -6.0206 dB gives 0.5 and the 0.5 signal reads 0.25.
    mixer->set_bus_volume_db("SFX", -6.0206f); // half
    EXPECT_NEAR(mixer->bus_volume_db("SFX"), -6.0206f, 1e-6);
    EXPECT_NEAR(level("SFX"), 0.25, 1e-4);
    EXPECT_NEAR(level("Music"), 0.5, 1e-4) << "a sibling bus is untouched";

    mixer->set_bus_volume_db("Master", -12.0412f); // a quarter, for every bus
    // SFX at a half and Master at a quarter multiply: 0.5 * 0.5 * 0.25 = 0.0625.
    EXPECT_NEAR(level("SFX"), 0.0625, 1e-4);
    EXPECT_NEAR(level("Music"), 0.125, 1e-4);

    mixer->set_bus_volume_db("Master", 0);
    mixer->set_bus_mute("SFX", true);
    EXPECT_TRUE(mixer->is_bus_mute("SFX"));
    EXPECT_EQ(level("SFX"), 0.0);
    EXPECT_NEAR(level("Music"), 0.5, 1e-4);

    mixer->set_bus_mute("SFX", false);
    mixer->set_bus_mute("Master", true);
    EXPECT_EQ(level("SFX"), 0.0);
    EXPECT_EQ(level("Music"), 0.0);
    mixer->set_bus_mute("Master", false);
    // Muting did not disturb the volume: SFX is still at half from above.
    EXPECT_NEAR(level("SFX"), 0.25, 1e-4);
}

TEST_F(BusTest, ChangesReachAPlayingVoiceAndUnknownBusesPlayOnMaster) {
    mixer->add_bus("Sub", "Music");
    mixer->set_bus_volume_db("Music", -6.0206f);
    EXPECT_NEAR(level("Sub"), 0.25, 1e-4) << "a nested bus takes its parent's gain";

    // Rerouting Sub under SFX while it plays.
    EXPECT_TRUE(mixer->set_bus_send("Sub", "SFX"));
    // Uses run instead of level, which would call play again; the voice already playing must take
    // up the new route. SFX is at 0 dB, so the full 0.5 returns.
    EXPECT_NEAR(peaks(run(0.1)).left, 0.5, 1e-4);

    mixer->set_bus_volume_db("Master", -6.0206f);
    // Master's half is the only gain here, and the player keeps the unknown name it was given.
    EXPECT_NEAR(level("NoSuchBus"), 0.25, 1e-4);
    EXPECT_EQ(player->bus(), "NoSuchBus");
}

TEST_F(BusTest, LoudMixesAreClipped) {
    eng::AudioPlayer other;
    other.set_stream(dc(1.0, 0.9));
    player->set_stream(dc(1.0, 0.9));
    player->play();
    other.play();
    // The two signals add up to 1.8, which the mix must hold at 1.0.
    auto l = peaks(run(0.05));
    EXPECT_FLOAT_EQ(l.left, 1.0f);
}

} // namespace
