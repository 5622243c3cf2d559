// Sound: the run-wide audio service: music and ambience by map, one-shots,
// skill sounds and loops by name (from data/audio_map.json), and bus volumes.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"
#include "engine/core/tween.hpp"

namespace eng {
class AudioPlayer;
class AudioPlayer2D;
class AudioStream;
class SceneTree;
} // namespace eng

namespace tol {

class Sound : public eng::Node {
public:
    static inline const std::vector<std::string> BUSES{"Music", "SFX", "UI", "Amb"};
    static constexpr int UI_VOICES = 4;
    static constexpr int VOICES = 16;
    static constexpr int SAME_MAX = 3;
    static constexpr std::int64_t SAME_GAP_MS = 45;
    static constexpr double XFADE = 1.5;
    static constexpr double LOOP_FADE = 0.4;
    static constexpr float SILENT_DB = -60.0f;
    static constexpr float LOOP_DB = -12.0f;
    static constexpr float MAX_DIST = 800.0f;
    static constexpr float BOSS_RANGE = 450.0f;
    static constexpr double BOSS_CHECK = 1.0;
    static constexpr int BOSS_GONE_CHECKS = 4;
    static inline const std::string BASE = "audio/";
    static inline const std::string MAP_FILE = "data/audio_map.json";
    static inline const std::string CLASS_FILE = "data/classes.json";
    // Minimum milliseconds between two plays of these keys (others: SAME_GAP_MS).
    static inline const std::map<std::string, std::int64_t> GAP_MS{
        {"hover", 90},       {"tab", 80},           {"mob_bite", 110},     {"stun", 150},
        {"notify", 400},     {"whisper", 300},      {"capture_ok", 1500},  {"capture_lost", 1500},
        {"boss_alert", 20000}, {"hurt", 90}};

    // Where a world sound plays: a canvas point, a 3D world point, or (empty)
    // the centre of the view.
    using Pos = std::variant<std::monostate, glm::vec2, glm::vec3>;

    // Makes the service under the tree's root and starts it: buses, the sound
    // map, players, the saved volumes, and `--nosound` from the program's own
    // user arguments. A second call gives the existing service.
    static Sound* create(eng::SceneTree& tree, const std::vector<std::string>& user_args);
    // The service, or null before create().
    static Sound* get();

    Sound();
    ~Sound() override;

    void music(const std::string& map_id);
    void music_combat(bool on, bool boss = false);
    void ambience(const std::string& map_id);
    void ui(const std::string& name);
    // Plays after `delay` real seconds, also while the game is paused.
    void ui_later(const std::string& name, double delay);
    // The hover sound, except on mobile platforms and for a disabled button.
    void hover(bool disabled = false);
    // The equip sound for the item of the bag list `items` with that id.
    void equip(const std::string& item_id, const eng::Json& items);
    void at(const std::string& name, Pos pos = {}, float volume_db = 0.0f);
    // `cls` is the class to fall back on for a skill the class data lacks.
    void skill(const std::string& skill_id, Pos pos = {}, float volume_db = 0.0f, const std::string& cls = "");
    void loop(const std::string& key, bool on);
    // Bus volume from 0..1 (muted at 0.001 or less); unknown buses are ignored.
    void set_volume(const std::string& bus, double linear);
    // 0 for a missing or muted bus.
    double get_volume(const std::string& bus) const;
    // The program's own command line holds --nosound: the master bus stays
    // muted for the whole run, whatever the settings say.
    bool nosound() const { return _nosound; }

    // Whether a living boss is near the view: replaceable by the monster code.
    // The default reads the node's meta "rank" (text) and "dead" (bool).
    using BossTest = std::function<bool(const eng::Node*)>;
    void set_boss_test(BossTest test) { _boss_test = std::move(test); }

    const eng::Json& audio_map() const { return _map; }
    const std::string& music_key() const { return _music.key; }
    // The last positional sound asked for, played or not (diagnostics).
    const std::string& last_at() const { return _last_at; }
    // The last interface sound asked for, played or not (diagnostics).
    const std::string& last_ui() const { return _last_ui; }
    const std::string& ambience_key() const { return _amb.key; }
    const std::string& planet_key() const { return _planet_key; }
    bool combat() const { return _combat; }
    bool boss_auto() const { return _boss_auto; }
    // Players, for tests and the audio settings page.
    eng::AudioPlayer* music_player(int i) const { return _music.players[i]; }
    eng::AudioPlayer* ambience_player(int i) const { return _amb.players[i]; }
    eng::AudioPlayer* ui_voice(int i) const { return _ui_voices[static_cast<std::size_t>(i)]; }
    eng::AudioPlayer2D* voice(int i) const { return _voices[static_cast<std::size_t>(i)].player; }
    eng::AudioPlayer* loop_player(const std::string& key) const;

    void _process(double delta) override;

private:
    struct Fader {
        eng::AudioPlayer* players[2] = {nullptr, nullptr};
        int active = 0;
        std::string key;
        eng::TweenRef tween;
    };
    struct Voice {
        eng::AudioPlayer2D* player = nullptr;
        std::string key;
        std::uint64_t started = 0;
    };
    struct Loop {
        eng::AudioPlayer* player = nullptr;
        bool stopping = false;
        eng::TweenRef tween;
    };

    void start(const std::vector<std::string>& user_args);
    void load_map();
    void load_skill_info();
    void apply_saved_volumes();

    std::string resolve(const std::string& name, const std::vector<const char*>& sections) const;
    bool rate_ok(const std::string& key);
    std::shared_ptr<eng::AudioStream> stream(const std::string& file, bool loop);
    float category_db(const std::string& category) const;
    eng::Node* camera() const;
    glm::vec2 view_centre() const;
    glm::vec2 canvas_point(const Pos& pos) const;
    void play_at(const std::string& file, const std::string& key, const Pos& pos, float volume_db,
                 const std::string& category);
    void cross_fade(Fader& f, const char* section, const std::string& key);
    void boss_check(double real_delta);
    bool default_boss_test(const eng::Node* n) const;

    eng::Json _map = eng::Json::object();
    struct SkillInfo {
        std::string cls;
        std::vector<std::string> tags;
    };
    std::map<std::string, SkillInfo> _skill_info;
    std::map<std::string, std::shared_ptr<eng::AudioStream>> _streams; // null: failed
    std::map<std::string, std::uint64_t> _last;

    Fader _music, _amb;
    std::vector<eng::AudioPlayer*> _ui_voices;
    int _ui_next = 0;
    std::vector<Voice> _voices;
    std::map<std::string, Loop> _loops;

    std::string _planet_key;
    std::string _last_at;
    std::string _last_ui;
    bool _combat = false;
    bool _boss_auto = false;
    double _boss_countdown = 0.0;
    int _boss_gone = 0;
    BossTest _boss_test;
    bool _started = false;
    bool _nosound = false;
};

} // namespace tol
