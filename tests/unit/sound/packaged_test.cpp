// The packaged sound map and the generated sounds: every file it names was
// generated into the build's overlay and decodes, loops join without a seam,
// every name the game uses plays, and every literal name in src/ is mapped.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "sound_test_util.hpp"

#include "engine/audio/audio_decode.hpp"

using namespace soundtest;

namespace {

// Holds the packaged audio map against three things: the generated .ogg files in the build's
// overlay, the real sound service on the null device, and the string literals in the source tree.
// collect() gathers the file names, and source_dir() and build_dir() find the trees on disk.
// Content is shared by the whole process, so each test resets it to its defaults before reading.
// The final test finds calls by a regex and has names_in_first_argument() pick out the names to
// look up.
eng::Json packaged_map() {
    std::string text;
    EXPECT_TRUE(eng::Content::read_text("data/audio_map.json", text));
    return eng::json_parse(text);
}

// Walks arrays and objects down to their strings. Keys are not collected, other values are
// ignored, and the set merges repeats: {"x": ["a", "b"], "y": "a"} gives a and b.
void collect(const eng::Json& v, std::set<std::string>& out) {
    if (v.is_string())
        out.insert(v.get<std::string>());
    else if (v.is_array() || v.is_object())
        for (const auto& e : v)
            collect(e, out);
}

// The source tree: TOL_SOURCE_DIR, else the folder above the packaged content root.
std::filesystem::path source_dir() {
    // A variable that is set but empty counts as not set.
    if (const char* src = std::getenv("TOL_SOURCE_DIR"); src && *src) return src;
    // Another test may have pointed Content at its own folder, so the root is read only after a
    // reset. The reset stays in force for the caller.
    eng::Content::reset_to_defaults();
    return std::filesystem::path(eng::Content::root()).parent_path();
}

// The build tree: TOL_BUILD_DIR, else the folder above the build's content overlay.
std::filesystem::path build_dir() {
    if (const char* b = std::getenv("TOL_BUILD_DIR"); b && *b) return b;
    eng::Content::reset_to_defaults();
    const auto overlays = eng::Content::overlays();
    // Without an overlay the path is empty, and anything appended to it is looked up relative to
    // the working directory.
    return overlays.empty() ? std::filesystem::path() : std::filesystem::path(overlays.front()).parent_path();
}

// Follows the "order" list of the table, so the ids come in that order and a class missing from
// the list is not returned.
std::vector<std::string> class_ids() {
    std::string text;
    EXPECT_TRUE(eng::Content::read_text("data/classes.json", text));
    std::vector<std::string> out;
    const eng::Json table = eng::json_parse(text);
    for (const auto& c : eng::jget(table, "order"))
        out.push_back(c.get<std::string>());
    return out;
}

TEST(PackagedSounds, EveryFileOfTheMapIsGeneratedIntoTheOverlayAndDecodes) {
    eng::Content::reset_to_defaults();
    const eng::Json map = packaged_map();
    ASSERT_TRUE(map.is_object());
    std::set<std::string> files, looping;
    for (const char* sec : {"music", "ambience", "ui", "sfx", "skills", "skill_fallback", "loops"})
        collect(eng::jget(map, sec), files);
    // Reads three of the sections a second time to know which files must loop. A file named both
    // there and in a one-shot section is judged as a loop.
    for (const char* sec : {"music", "ambience", "loops"})
        collect(eng::jget(map, sec), looping);
    // An empty map would pass the loop below without a single check, so a minimum number of files
    // is required first.
    ASSERT_GT(files.size(), 100u);

    const std::filesystem::path src = source_dir();
    ASSERT_TRUE(std::filesystem::exists(src / "src"));
    EXPECT_FALSE(std::filesystem::exists(src / "content" / "audio"))
        << "generated sounds belong in the build tree";

    // Holds the full bytes of each file. Two files with the same content fall together into one
    // entry, which makes the set smaller than the list of names.
    std::set<std::vector<std::uint8_t>> distinct;
    std::uintmax_t total = 0;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string rel = "audio/" + f + ".ogg";
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(eng::Content::read_bytes(rel, bytes)) << "not generated";
        total += bytes.size();
        EXPECT_LT(bytes.size(), 200u * 1024) << "keep stand-ins small";
        distinct.insert(bytes);
        eng::DecodedAudio d;
        // The decoder returns an error text, and an empty one means success.
        ASSERT_EQ(eng::decode_vorbis(bytes.data(), bytes.size(), d), "");
        // Samples of all channels lie interleaved, so a stereo sound of 8 samples has 4 frames.
        const std::size_t frames = d.samples.size() / static_cast<std::size_t>(d.channels);
        ASSERT_GT(frames, 0u);
        int peak = 0;
        double diff2 = 0;
        for (std::size_t i = 0; i < d.samples.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(d.samples[i])));
            // The first frame has no frame before it. Later samples are compared with the same
            // channel one frame back, not with the neighbouring channel.
            if (i >= static_cast<std::size_t>(d.channels)) {
                const double dv = d.samples[i] - d.samples[i - static_cast<std::size_t>(d.channels)];
                diff2 += dv * dv;
            }
        }
        EXPECT_GT(peak, 3000) << "audible";
        const double seconds = static_cast<double>(frames) / d.rate;
        if (looping.count(f)) {
            EXPECT_GE(seconds, 2.0);
            EXPECT_LE(seconds, 20.0);
            // From the last frame to the first the wave moves like it does anywhere else.
            const double step = std::sqrt(diff2 / static_cast<double>(d.samples.size()));
            for (int c = 0; c < d.channels; ++c) {
                // Compares the first and last sample of one channel. With 2 channels and 8
                // samples, channel 0 compares samples 0 and 6, and channel 1 compares samples 1
                // and 7.
                const double seam =
                    std::abs(d.samples[static_cast<std::size_t>(c)] -
                             d.samples[d.samples.size() - static_cast<std::size_t>(d.channels - c)]);
                // The fixed 300 keeps the limit from becoming too strict for smooth waves: a usual
                // step of 20 allows a jump of 420, where the factor alone would allow 120.
                EXPECT_LT(seam, 6 * step + 300) << "channel " << c;
            }
        } else {
            EXPECT_LE(seconds, 2.5) << "a one-shot";
        }
    }
    EXPECT_EQ(distinct.size(), files.size()) << "every file sounds different";
    EXPECT_LT(total, 4u * 1024 * 1024);
}

TEST(PackagedSounds, TheGeneratorWritesTheSameBytesOnEveryRun) {
    eng::Content::reset_to_defaults();
    const std::filesystem::path gen = build_dir() / "tools" / "assetgen" / "tol_soundgen";
    if (!std::filesystem::exists(gen)) GTEST_SKIP() << "no generator in this build";
    const eng::test::TempDir tmp("tol-soundgen-test-");
    const std::filesystem::path& out = tmp.path;
    const std::filesystem::path map = source_dir() / "content" / "data" / "audio_map.json";
    // The quotes keep a path with spaces together as one argument when the shell splits the
    // command.
    const std::string cmd = "'" + gen.string() + "' '" + map.string() + "' '" + out.string() + "' '" +
                            (out / "stamp.txt").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(out / "audio")) {
        if (!e.is_regular_file()) continue;
        // Taken relative to the output folder, the path keeps its leading "audio/" and so names
        // the same file within Content.
        const std::string rel = std::filesystem::relative(e.path(), out).string();
        std::vector<std::uint8_t> fresh, built;
        std::ifstream a(e.path(), std::ios::binary);
        fresh.assign(std::istreambuf_iterator<char>(a), {});
        ASSERT_TRUE(eng::Content::read_bytes(rel, built)) << rel;
        EXPECT_TRUE(fresh == built) << rel << " differs from the build's copy";
        ++files;
    }
    // An output folder without files would compare nothing and pass, so the count is checked as
    // well.
    EXPECT_GT(files, 100);
}

// The real map and sounds, on the null device.
class PackagedServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Content::reset_to_defaults();
        // Streams cached by earlier tests may come from other content, so they are dropped before
        // the service loads its sounds.
        eng::AudioStream::clear_cache();
        // A temporary user folder keeps the tests away from the real user's files. It is set
        // before the service is created.
        user.emplace("tol-sound-user-");
        eng::UserDir::set_path(user->str());
        eng::Clock::set_manual(true);
        eng::MixerOptions o;
        o.device = eng::AudioDeviceKind::NULL_DEVICE;
        eng::Mixer::open(o);
        tree = std::make_unique<eng::SceneTree>();
        sound = tol::Sound::create(*tree, {});
    }
    void TearDown() override {
        // The scene tree goes first, while the mixer its sound service plays through is still
        // open. The user path is cleared before the temporary folder is removed. After this, the
        // sound pointer must not be used.
        tree.reset();
        eng::Mixer::close();
        eng::Clock::set_manual(false);
        eng::UserDir::set_path("");
        user.reset();
    }
    bool ui_plays(const std::string& name) {
        // Moves voices that already play away from position 0. A voice found at exactly 0
        // afterwards was therefore started by this call and is not left over from the name before.
        tree->frame(0.05);
        sound->ui(name);
        for (int i = 0; i < tol::Sound::UI_VOICES; ++i)
            if (sound->ui_voice(i)->is_playing() && sound->ui_voice(i)->playback_position() == 0.0)
                return true;
        return false;
    }
    bool world_plays(const std::function<void()>& play) {
        // With every voice stopped first, one that plays after the call can only come from it.
        for (int i = 0; i < tol::Sound::VOICES; ++i)
            sound->voice(i)->stop();
        play();
        for (int i = 0; i < tol::Sound::VOICES; ++i)
            if (sound->voice(i)->is_playing()) return true;
        return false;
    }
    std::optional<eng::test::TempDir> user;
    std::unique_ptr<eng::SceneTree> tree;
    // Belongs to the scene tree; this pointer only borrows it.
    tol::Sound* sound = nullptr;
};

TEST_F(PackagedServiceTest, EveryNameTheGameUsesPlays) {
    eng::LogCapture log;
    const char* ui_names[] = {
        "click",        "hover",      "tab",          "open",       "close",      "error",       "notify",
        "whisper",      "talk",       "levelup",      "quest_step", "quest_done", "quest_chain", "pvp_on",
        "pvp_off",      "portal",     "coin",         "pickup",     "hurt",       "death",       "respawn",
        "equip_weapon", "equip_acc",  "equip_armor",  "unequip",    "reroll",     "salvage",     "claim",
        "buy",          "cbag",       "market_list",  "shard",      "vip",        "pass_tier",   "milestone",
        "forge_ok",     "forge_glow", "forge_max",    "forge_fail", "pet_summon", "pet_dismiss", "mount_cast",
        "mount_up",     "mount_down", "trade_done",   "event_open", "victory",    "defeat",      "war_start",
        "war_phase",    "capture_ok", "capture_lost", "boss_alert"};
    for (const char* n : ui_names)
        EXPECT_TRUE(ui_plays(n)) << n;
    // ui_plays() cannot tell which section a name was found in, so the place of "click" is checked
    // on the map itself.
    EXPECT_FALSE(eng::jhas(eng::jget(sound->audio_map(), "sfx"), "click")) << "interface names are in ui";

    std::vector<std::string> world = {"hit",      "crit",     "mob_death", "boss_death",
                                      "mob_bite", "mob_shot", "stun"};
    // Each class needs an attack sound of its own, named "atk_" plus its id.
    for (const std::string& c : class_ids())
        world.push_back("atk_" + c);
    for (const std::string& n : world)
        EXPECT_TRUE(world_plays([&] { sound->at(n, glm::vec2(0)); })) << n;

    // Every skill of every class, and a pet skill of every sound set.
    std::string text;
    ASSERT_TRUE(eng::Content::read_text("data/classes.json", text));
    const eng::Json classes = eng::jget(eng::json_parse(text), "classes");
    int skills = 0;
    for (auto it = classes.begin(); it != classes.end(); ++it)
        for (const auto& sk : eng::jget(it.value(), "skills")) {
            const std::string id = eng::jstr(sk, "id");
            EXPECT_TRUE(world_plays([&] { sound->skill(id, glm::vec2(0)); })) << id;
            ++skills;
        }
    // Guards against a class table without skills, for which the loops above would check nothing.
    EXPECT_GT(skills, 30);
    for (const std::string& c : class_ids())
        EXPECT_TRUE(world_plays([&] { sound->skill("pet_strike_" + c, glm::vec2(0), -8.0f, c); })) << c;

    sound->loop("mount", true);
    ASSERT_NE(sound->loop_player("mount"), nullptr);
    EXPECT_TRUE(sound->loop_player("mount")->is_playing());

    const char* maps[] = {"asterra",  "virelia", "aurelia",  "ferrune",   "nivora",
                          "thalassa", "umbrael", "crucible", "arena_ring"};
    for (const char* m : maps) {
        sound->music(m);
        // The key only changes when the track's file loads, so this checks the file as well as the
        // entry.
        EXPECT_EQ(sound->music_key(), m);
        sound->ambience(m);
        EXPECT_EQ(sound->ambience_key(), m);
    }
    for (const char* k : {"combat", "boss"}) {
        // The second argument chooses boss music. The second round switches from combat to boss
        // directly, without ending combat between them.
        sound->music_combat(true, std::string(k) == "boss");
        EXPECT_EQ(sound->music_key(), k);
    }
    // Has to come before the menu request, which would otherwise only be remembered while combat
    // music is on.
    sound->music_combat(false);
    sound->music("menu");
    EXPECT_EQ(sound->music_key(), "menu");
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
}

TEST_F(PackagedServiceTest, EveryPackagedMapHasMusicAndAmbience) {
    int maps = 0;
    for (const std::string& name : eng::Content::list_dir("data")) {
        std::smatch m;
        // The whole name must match, and the group captures the map id: map_arena_ring.json gives
        // arena_ring.
        static const std::regex layout(R"(^map_([a-z0-9_]+)\.json$)");
        // Sorts out files that go with a map but are not maps themselves: map_arena_ring_walk.json
        // gives arena_ring_walk, which ends in _walk and is skipped.
        static const std::regex optional(R"(_(dressing|kit|detail|walk)$)");
        if (!std::regex_match(name, m, layout) || std::regex_search(m[1].str(), optional)) continue;
        const std::string id = m[1];
        if (!eng::Content::exists("data/map_" + id + ".json")) continue;
        ++maps;
        EXPECT_TRUE(eng::jhas(eng::jget(sound->audio_map(), "music"), id)) << id;
        EXPECT_TRUE(eng::jhas(eng::jget(sound->audio_map(), "ambience"), id)) << id;
    }
    SUCCEED() << maps << " packaged maps";
}

// The sound names among the string literals of a call's first argument: the
// whole argument, or the arms of a choice (`crit ? "crit" : "hit"`), not the
// texts it compares against nor the pieces of a name made at run time.
std::vector<std::string> names_in_first_argument(const std::string& text, std::size_t open) {
    // open is the index of the call's opening bracket. In `kind == "a" ? "b" : "c"` the literal a
    // follows '=' and is left out, while b follows '?' and c follows ':', so both are taken.
    std::vector<std::string> out;
    // Counts brackets opened inside the argument. Literals within them belong to an inner call or
    // index and are not taken.
    int depth = 0;
    // The last character that is not a space. It starts as the call's own bracket, so a literal
    // that opens the argument counts.
    char before = '(';
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Looks for the closing quote, stepping over a backslash together with the character
            // after it, so that an escaped quote does not end the literal.
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            std::size_t k = j + 1;
            while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
                ++k;
            // In `"atk_" + id` the literal is only the start of a name and would not be found in
            // the map.
            const bool joined = k < text.size() && text[k] == '+'; // a name made at run time
            if (depth == 0 && !joined && (before == '(' || before == '?' || before == ':'))
                out.push_back(text.substr(i + 1, j - i - 1));
            // Continues from the closing quote, so brackets and commas inside the literal do not
            // affect the depth or end the argument.
            i = j;
            before = '"';
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}') {
            // At depth 0 this bracket closes the call itself and ends the scan; deeper down it
            // only closes an inner pair.
            if (depth-- == 0) break;
        } else if (c == ',' && depth == 0)
            break;
        if (!std::isspace(static_cast<unsigned char>(c))) before = c;
    }
    return out;
}

// Literal sound names handed to the service anywhere in the game's code,
// directly or through a monster's sound_at.
TEST(PackagedSounds, EveryNameTheCodePassesIsInTheMap) {
    eng::Content::reset_to_defaults();
    const eng::Json map = packaged_map();
    const std::filesystem::path src = source_dir();
    ASSERT_TRUE(std::filesystem::exists(src / "src"));
    // The first group demands "->", a dot or a character that cannot belong to a longer name, so
    // build_ui( is not taken for ui(.
    static const std::regex call(
        R"re((->|\.|[^A-Za-z0-9_.>])(ui|ui_later|at|loop|music|ambience|skill|sound_at)\s*\()re");
    struct Use {
        std::string file, fn, name;
    };
    std::vector<Use> uses;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src / "src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        const bool own = e.path().filename() == "sound.cpp" && e.path().parent_path().filename() == "audio";
        // Names such as at and loop are common, so apart from sound_at they count only in files
        // that include the sound header. The service's own source is let in by its path.
        const bool uses_sound = own || text.find("/sound.hpp\"") != std::string::npos;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
             ++it) {
            const std::smatch& m = *it;
            std::string fn = m[2];
            // sound_at is accepted in any file and looked up by the rules for at.
            if (fn == "sound_at")
                fn = "at";
            else if (!uses_sound || (m[1] == "." && fn == "at"))
                continue; // `.at(` reads maps and JSON
            // The match ends with the opening bracket, so its last character is where the argument
            // scan begins.
            const std::size_t open = static_cast<std::size_t>(m.position(0) + m.length(0) - 1);
            for (const std::string& name : names_in_first_argument(text, open))
                if (!name.empty()) uses.push_back({e.path().filename().string(), fn, name}); // "": no track
        }
    }
    const auto in = [&](const char* sec, const std::string& key) {
        return eng::jhas(eng::jget(map, sec), key);
    };
    // Each function has its own sections to search. For example, ui accepts a name from ui or sfx,
    // while at also accepts one from skills. A skill without an entry still passes if the fallback
    // has a "class" entry.
    for (const Use& u : uses) {
        bool found = false;
        if (u.fn == "ui" || u.fn == "ui_later")
            found = in("ui", u.name) || in("sfx", u.name);
        else if (u.fn == "at")
            found = in("sfx", u.name) || in("ui", u.name) || in("skills", u.name);
        else if (u.fn == "loop")
            found = in("loops", u.name);
        else if (u.fn == "music")
            found = in("music", u.name);
        else if (u.fn == "ambience")
            found = in("ambience", u.name);
        else if (u.fn == "skill")
            found = in("skills", u.name) || eng::jhas(eng::jget(map, "skill_fallback"), "class");
        EXPECT_TRUE(found) << u.file << ": " << u.fn << "(\"" << u.name << "\")";
    }
    const auto saw = [&](const std::string& name) {
        return std::any_of(uses.begin(), uses.end(), [&](const Use& u) { return u.name == name; });
    };
    // If the regex or the file filter stopped matching, uses would be empty and the loop above
    // would pass. These two known names show that the scan really found calls.
    EXPECT_TRUE(saw("boss_alert")) << "the scan reads the service's own calls";
    EXPECT_TRUE(saw("equip_weapon"));
}

} // namespace
