// The sound service on the null audio device and the manual clock, over a
// scratch content root that holds a sound map and small Ogg files.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "audio/sound.hpp"
#include "engine/audio/audio.hpp"
#include "engine/canvas/camera_2d.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/content.hpp"
#include "engine/io/user_dir.hpp"
#include "support/temp_dir.hpp"

namespace soundtest {

// Gives the sound tests a closed world: a scratch content root, a null audio device and a clock
// that the test moves itself. The fixture sets the engine's global state before each test and puts
// it back afterwards. A test writes content, starts the service, steps frames and then asks which
// voices play and which file a player holds. The voice counters reach the service through its
// global getter, so they need a start first.
constexpr double FRAME = 1.0 / 100; // 10 ms frames make millisecond gaps easy to hit

// A sine tone as Ogg Vorbis bytes.
inline std::vector<std::uint8_t> ogg_tone(double seconds, double hz = 440.0, int rate = 22050) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    // The peak of 16000 is about half of the 16-bit range, so the rounded sample cannot overflow
    // the cast.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
    std::vector<std::uint8_t> out;
    // The encoder returns an error text, empty on success. EXPECT records a failure but still
    // returns the bytes.
    EXPECT_EQ(eng::encode_vorbis(s, 1, rate, out), "");
    return out;
}

// The map most tests use: every section, one-second one-shots, 3 s tracks.
inline eng::Json test_map() {
    // Some entries are there for edge cases: "broken" and "gone" name files that are not written,
    // "click" stands in two sections with different files, "empty" has no choices, and the
    // fallbacks have no sound for "buff".
    return eng::json_parse(R"({
      "music": {"asterra": "m/asterra", "virelia": "m/virelia", "menu": "m/menu",
                "combat": "m/combat", "boss": "m/boss", "broken": "m/gone"},
      "ambience": {"asterra": "a/asterra", "virelia": "a/virelia"},
      "ui": {"click": "u/click", "hover": "u/hover", "tab": "u/tab", "boss_alert": "u/alert",
             "equip_weapon": "u/weapon", "equip_acc": "u/acc", "equip_armor": "u/armor",
             "gone": "u/gone", "either": ["u/click", "u/tab"], "empty": []},
      "sfx": {"hit": "s/hit", "mob_bite": "s/bite", "stun": "s/stun", "click": "s/not_this"},
      "skills": {"blade_jab": "k/jab"},
      "skill_fallback": {"heal": "k/heal", "shield": "k/shield",
                         "class": {"blade": "k/blade", "medic": "k/medic", "gunner": "k/gunner"}},
      "loops": {"mount": "l/mount"},
      "volume_db": {"music": -6, "ambience": -10, "ui": -2, "sfx": -1, "skills": -3}
    })");
}

// Skills of two classes: a plain one, a heal, and a shield that is also a buff.
inline const char* test_classes() {
    // blade_jab has its own sound in the map, so med_dart, without tags or an entry, is the skill
    // that can reach only its class sound.
    return R"({"classes": {
      "blade": {"skills": [{"id": "blade_jab"}, {"id": "blade_stance", "buff": 0.2, "shield": 0.3}]},
      "medic": {"skills": [{"id": "med_pulse", "heal": 40}, {"id": "med_dart"}]}
    }})";
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, because the content root and the user folder below point into it.
        _tmp.emplace("tol-sound-test-");
        dir = _tmp->path;
        std::filesystem::create_directories(dir / "user");
        eng::Content::set_root(dir.string());
        eng::Content::clear_overlays();
        // Tests reuse the same relative paths with other bytes behind them, so a stream cached
        // earlier must not be served again.
        eng::AudioStream::clear_cache();
        eng::UserDir::set_path((dir / "user").string());
        eng::Clock::set_manual(true);
        eng::rng().seed(7);
        eng::MixerOptions o;
        o.device = eng::AudioDeviceKind::NULL_DEVICE;
        mixer = &eng::Mixer::open(o);
    }
    void TearDown() override {
        // The tree goes before the mixer, because the service's players live in the tree and play
        // through the mixer.
        tree.reset();
        eng::Mixer::close();
        eng::Clock::set_manual(false);
        eng::UserDir::set_path("");
        eng::Content::reset_to_defaults();
        eng::AudioStream::clear_cache();
        // Last, when no global path points into the directory any more.
        _tmp.reset();
    }

    // Makes missing parent folders and replaces an existing file, which lets a test spoil one that
    // write_content made.
    void write(const std::string& rel, const std::string& text) {
        auto p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void write_bytes(const std::string& rel, const std::vector<std::uint8_t>& b) {
        auto p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                 static_cast<std::streamsize>(b.size()));
    }
    // The map, and a file for every entry except those named "gone".
    void write_content(const eng::Json& map, bool classes = true) {
        write("data/audio_map.json", map.dump());
        if (classes) write("data/classes.json", test_classes());
        // Static, so the tones are encoded once per process and then only written out again for
        // each test.
        static const std::vector<std::uint8_t> shot = ogg_tone(1.0), track = ogg_tone(3.0, 220.0);
        // A std::function, because the lambda calls itself to go down lists and nested objects
        // such as skill_fallback's "class". The loop flag is passed down unchanged.
        std::function<void(const eng::Json&, bool)> each = [&](const eng::Json& v, bool loop) {
            if (v.is_string()) {
                std::string f = v.get<std::string>();
                // "u/click" becomes audio/u/click.ogg. The test is for "gone" anywhere in the
                // path, not for a whole name.
                if (f.find("gone") == std::string::npos) write_bytes("audio/" + f + ".ogg", loop ? track : shot);
            } else if (v.is_array() || v.is_object()) {
                for (const auto& e : v)
                    each(e, loop);
            }
        };
        // volume_db holds levels, not files. Music, ambience and loops get the three-second track,
        // the other sections the one-second shot.
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it.key() != "volume_db")
                each(it.value(), it.key() == "music" || it.key() == "ambience" || it.key() == "loops");
    }
    // The returned pointer is not owned and dies with the tree, so it must not be used after
    // tree.reset().
    tol::Sound* start(const std::vector<std::string>& args = {}) {
        tree = std::make_unique<eng::SceneTree>();
        return tol::Sound::create(*tree, args);
    }
    tol::Sound* start_with_test_map(const std::vector<std::string>& args = {}) {
        write_content(test_map());
        return start(args);
    }
    void frames(int n, double dt = FRAME) {
        for (int i = 0; i < n; ++i)
            tree->frame(dt);
    }
    // Rounds to whole frames, so 0.45 s is 45 frames. A plain cast could lose a frame when the
    // quotient falls just below a whole number.
    void seconds(double s) { frames(static_cast<int>(std::lround(s / FRAME))); }

    // A current camera looking at `centre`.
    eng::Camera2D* camera_at(glm::vec2 centre) {
        // The tree owns the camera, and a test can find it again by the name "Cam".
        auto* cam = tree->root()->add<eng::Camera2D>("Cam");
        cam->set_position(centre);
        cam->make_current();
        return cam;
    }
    // The decoded samples of a packaged file, to tell which file a player holds.
    std::shared_ptr<const eng::AudioStream::Samples> samples_of(const std::string& file) {
        auto s = eng::AudioStream::load("audio/" + file + ".ogg");
        return s ? s->samples() : nullptr;
    }
    bool holds(const eng::AudioPlayer* p, const std::string& file) {
        // Compares the sample pointers, not the sound: all one-shots hold the same tone, so equal
        // contents would prove nothing. This relies on load giving the same shared samples for the
        // same path.
        return p && p->stream() && p->stream()->samples() == samples_of(file);
    }
    int voices_playing() const {
        int n = 0;
        for (int i = 0; i < tol::Sound::VOICES; ++i)
            n += tol::Sound::get()->voice(i)->is_playing() ? 1 : 0;
        return n;
    }
    int ui_playing() const {
        int n = 0;
        for (int i = 0; i < tol::Sound::UI_VOICES; ++i)
            n += tol::Sound::get()->ui_voice(i)->is_playing() ? 1 : 0;
        return n;
    }

    std::filesystem::path dir;
    std::unique_ptr<eng::SceneTree> tree;
    // Borrowed from Mixer::open, and invalid once TearDown has closed the mixer.
    eng::Mixer* mixer = nullptr;

private:
    // Optional, so that the directory is made in SetUp and removed at a chosen point of TearDown.
    std::optional<eng::test::TempDir> _tmp;
};

} // namespace soundtest
