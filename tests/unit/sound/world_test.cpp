// World sounds: sections, distance from the camera's view centre, the level
// and panning heard there, the same-key cap, voice stealing, and the skill
// sound's fallbacks.
#include "sound_test_util.hpp"

#include "world/world3d_view.hpp"

using namespace soundtest;

namespace {

class WorldTest : public SoundTest {
protected:
    // The peaks of the mix over the next frames.
    std::pair<double, double> heard(double secs) {
        mixer->take_output();
        seconds(secs);
        auto out = mixer->take_output();
        double l = 0, r = 0;
        for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
            l = std::max(l, static_cast<double>(std::fabs(out[i])));
            r = std::max(r, static_cast<double>(std::fabs(out[i + 1])));
        }
        return {l, r};
    }
};

TEST_F(WorldTest, WorldSoundsLookInSfxThenUiThenSkills) {
    tol::Sound* s = start_with_test_map();
    s->at("click", glm::vec2(0));
    EXPECT_TRUE(holds(s->voice(0), "s/not_this")) << "sfx before ui";
    s->at("tab", glm::vec2(0));
    EXPECT_TRUE(holds(s->voice(1), "u/tab"));
    s->at("blade_jab", glm::vec2(0));
    EXPECT_TRUE(holds(s->voice(2), "k/jab"));
    s->at("nothing", glm::vec2(0));
    EXPECT_EQ(voices_playing(), 3);
    EXPECT_FLOAT_EQ(s->voice(0)->volume_db(), -1.0f);
    const float p = s->voice(0)->pitch_scale();
    EXPECT_TRUE(p >= 0.95f && p <= 1.05f) << p;
}

TEST_F(WorldTest, SoundsBeyondTheRangeOfTheViewAreDroppedBeforeTheRateLimit) {
    tol::Sound* s = start_with_test_map();
    camera_at({2000, 500});
    s->at("hit", glm::vec2(2000 + 801, 500));
    EXPECT_EQ(voices_playing(), 0);
    seconds(0.01);
    s->at("hit", glm::vec2(2000 + 790, 500), -4.0f);
    EXPECT_EQ(voices_playing(), 1) << "the far play did not use up the gap";
    EXPECT_FLOAT_EQ(s->voice(0)->volume_db(), -5.0f);
    EXPECT_EQ(s->voice(0)->position(), glm::vec2(2790, 500));

    // Without a position the sound plays at the view centre.
    s->at("stun");
    EXPECT_EQ(s->voice(1)->position(), glm::vec2(2000, 500));
    // A 3D point is turned into canvas pixels.
    s->at("mob_bite", glm::vec3(80.0f, 2.0f, 30.0f));
    EXPECT_EQ(s->voice(2)->position(), tol::World3DView::to_2d({80.0f, 2.0f, 30.0f}));
}

TEST_F(WorldTest, WithoutACameraNothingIsTooFarAndTheCentreIsTheOrigin) {
    tol::Sound* s = start_with_test_map();
    s->at("hit", glm::vec2(5000, 0));
    EXPECT_EQ(voices_playing(), 1);
    s->at("stun");
    EXPECT_EQ(s->voice(1)->position(), glm::vec2(0, 0));
}

TEST_F(WorldTest, TheLevelFallsWithDistanceFromTheViewCentreAndPansToItsSide) {
    tol::Sound* s = start_with_test_map();
    s->set_volume("SFX", 1.0);
    camera_at({1000, 1000});
    s->at("hit", glm::vec2(1000, 1000));
    auto centre = heard(0.3);
    ASSERT_GT(centre.first, 0.2);
    EXPECT_NEAR(centre.first, centre.second, 0.01);
    seconds(1.0);

    s->at("hit", glm::vec2(1000, 1000 + 400)); // half the range, straight below: half the level
    auto below = heard(0.3);
    EXPECT_NEAR(below.first / centre.first, 0.5, 0.03);
    EXPECT_NEAR(below.second / centre.second, 0.5, 0.03);
    seconds(1.0);

    s->at("hit", glm::vec2(1000 + 400, 1000)); // to the right: the left side falls by the panning strength
    auto right = heard(0.3);
    EXPECT_NEAR(right.second / centre.second, 0.5, 0.03);
    EXPECT_NEAR(right.first / centre.first, 0.5 * (1 - 0.6), 0.03);
    seconds(1.0);

    // The camera moves: the listener follows its view centre.
    s->at("hit", glm::vec2(1000, 1000));
    tree->root()->get_node_as<eng::Camera2D>("Cam")->set_position({1000, 1400});
    frames(1);
    auto moved = heard(0.3);
    EXPECT_NEAR(moved.first / centre.first, 0.5, 0.05);
}

TEST_F(WorldTest, AFourthSoundOfOneKeyIsDroppedWhileThreeStillPlay) {
    tol::Sound* s = start_with_test_map();
    for (int i = 0; i < 3; ++i) { // at 0, 0.3 and 0.6 s, each about a second long
        s->at("mob_bite", glm::vec2(0));
        seconds(0.3);
    }
    s->at("mob_bite", glm::vec2(0));
    EXPECT_EQ(voices_playing(), 3) << "past the gap, with free voices, but three already play";
    s->at("hit", glm::vec2(0));
    EXPECT_EQ(voices_playing(), 4) << "other keys still play";
    seconds(0.2); // the first bite has ended, the second not yet
    EXPECT_EQ(voices_playing(), 3);
    s->at("mob_bite", glm::vec2(0));
    EXPECT_EQ(voices_playing(), 4);
    EXPECT_TRUE(holds(s->voice(0), "s/bite"));
}

TEST_F(WorldTest, WithEveryVoiceBusyANewSoundTakesTheOneStartedLongestAgo) {
    write_content(test_map());
    eng::Json map = test_map();
    for (int i = 0; i < 17; ++i)
        map["sfx"]["k" + std::to_string(i)] = "s/hit";
    write("data/audio_map.json", map.dump());
    tol::Sound* s = start();
    for (int i = 0; i < 16; ++i) {
        s->at("k" + std::to_string(i), glm::vec2(0));
        // Voices 3 and 4 start on the same tick; all others a frame apart.
        if (i != 3) frames(1);
    }
    ASSERT_EQ(voices_playing(), 16);
    s->voice(0)->stop(); // an idle voice is taken first, wherever it is
    s->at("k16", glm::vec2(0));
    EXPECT_EQ(voices_playing(), 16);
    frames(1);
    s->at("mob_bite", glm::vec2(0));
    s->at("stun", glm::vec2(0));
    s->at("hit", glm::vec2(0));
    s->at("tab", glm::vec2(0));
    // Voice 0 now holds the newest start; the oldest are 1, 2, then 3 and 4 on one tick (pool order).
    for (int v : {1, 2, 3, 4})
        EXPECT_NEAR(s->voice(v)->playback_position(), 0.0, 1e-6) << v;
    EXPECT_GT(s->voice(5)->playback_position(), 0.0);
    EXPECT_GT(s->voice(0)->playback_position(), 0.0);
}

TEST_F(WorldTest, SkillSoundsFallBackFromTheSkillToItsTagsToItsClass) {
    tol::Sound* s = start_with_test_map();
    struct Row {
        const char* skill;
        const char* cls;
        const char* file; // "" = silent
    } rows[] = {
        {"blade_jab", "", "k/jab"},          // its own entry
        {"med_pulse", "", "k/heal"},         // tag
        {"blade_stance", "", "k/shield"},    // the first tag that has a file (buff has none)
        {"med_dart", "blade", "k/medic"},    // the class data wins over the caller's class
        {"pet_claw", "gunner", "k/gunner"},  // not in the class data: the caller's class
        {"pet_claw2", "", ""},               // nothing to fall back on
        {"pet_claw3", "psiblade", ""},       // a class without a sound
    };
    for (const Row& r : rows) {
        seconds(1.2);
        s->skill(r.skill, glm::vec2(0), -2.0f, r.cls);
        if (!*r.file) {
            EXPECT_EQ(voices_playing(), 0) << r.skill;
            continue;
        }
        ASSERT_EQ(voices_playing(), 1) << r.skill;
        EXPECT_TRUE(holds(s->voice(0), r.file)) << r.skill;
        EXPECT_FLOAT_EQ(s->voice(0)->volume_db(), -5.0f) << "skills -3 dB, call -2 dB";
    }
}

TEST_F(WorldTest, SkillsAreRateLimitedPerSkillAndFallBackOnTheCallersClassWithoutClassData) {
    write_content(test_map(), false);
    tol::Sound* s = start();
    s->skill("med_pulse", glm::vec2(0), 0.0f, "blade");
    EXPECT_TRUE(holds(s->voice(0), "k/blade")) << "no class data: no tags";
    s->skill("med_pulse", glm::vec2(0), 0.0f, "blade");
    s->skill("blade_jab", glm::vec2(0));
    EXPECT_EQ(voices_playing(), 2) << "the repeat within 45 ms is dropped, another skill is not";
    s->at("skill:med_pulse", glm::vec2(0));
    EXPECT_EQ(voices_playing(), 2) << "no such sound name";
}

} // namespace
