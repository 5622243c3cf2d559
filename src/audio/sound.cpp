// The run-wide audio service.
#include "audio/sound.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/content.hpp"
#include "engine/io/user_dir.hpp"
#include "engine/os/os.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Plays interface sounds, positioned effects, music, ambience and loops, looked up by name in a
// JSON map. A one-shot name is resolved to a file, passes a rate check and goes as a cached stream
// to a voice from a fixed pool; music, ambience and loops use players of their own that fade in
// and out. Sound::create registers the node and runs start(), which must load the map and build
// the players before anything can sound. Each frame moves the listener to the view centre and, at
// intervals, looks for a nearby boss to switch the music.
Sound* g_sound = nullptr;

// Names whose UI one-shots get a slight random pitch so repeats do not drone.
bool varied_pitch(const std::string& name) {
    static const char* const names[] = {"click", "hover", "tab", "coin", "pickup", "hurt"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The text of an entry, or one of a non-empty list picked at random; "" otherwise.
std::string pick_file(const eng::Json& entry) {
    if (entry.is_string()) return entry.get<std::string>();
    if (entry.is_array() && !entry.empty()) {
        // The upper bound is inclusive, hence the minus 1: a list of 3 draws an index from 0 to 2.
        const eng::Json& f = entry[static_cast<std::size_t>(eng::rng().randi_range(0, static_cast<std::int64_t>(entry.size()) - 1))];
        return f.is_string() ? f.get<std::string>() : "";
    }
    return "";
}

// For entries read as a single text, without the random choice pick_file makes.
std::string text_of(const eng::Json& section, const std::string& key) {
    return eng::as_str(eng::jget(section, key));
}

} // namespace

// Later calls return the existing node and ignore their user_args.
Sound* Sound::create(eng::SceneTree& tree, const std::vector<std::string>& user_args) {
    if (g_sound) return g_sound;
    // The tree takes ownership; g_sound is a plain pointer that the destructor clears.
    Sound* s = tree.add_singleton(std::make_unique<Sound>());
    g_sound = s;
    s->start(user_args);
    return s;
}

Sound* Sound::get() { return g_sound; }

Sound::Sound() : eng::Node("Sound") { set_process_mode(eng::ProcessMode::ALWAYS); }

Sound::~Sound() {
    // The check keeps the end of some other instance from clearing the pointer to the registered
    // one.
    if (g_sound == this) g_sound = nullptr;
}

// The order matters: buses come before the players that name them and before the saved volumes,
// since set_volume ignores a bus that does not exist.
void Sound::start(const std::vector<std::string>& user_args) {
    if (_started) return;
    _started = true;
    eng::Mixer& mixer = eng::Mixer::get();
    for (const std::string& bus : BUSES)
        if (!mixer.has_bus(bus)) mixer.add_bus(bus, "Master");

    load_map();
    load_skill_info();

    auto make = [this](const std::string& name, const std::string& bus) {
        auto* p = add<eng::AudioPlayer>(name);
        p->set_bus(bus);
        return p;
    };
    // Two players each, so that one can fade out while the other fades in.
    for (int i = 0; i < 2; ++i) {
        _music.players[i] = make("Music" + std::to_string(i), "Music");
        _amb.players[i] = make("Amb" + std::to_string(i), "Amb");
    }
    for (int i = 0; i < UI_VOICES; ++i)
        _ui_voices.push_back(make("UiVoice" + std::to_string(i), "UI"));
    for (int i = 0; i < VOICES; ++i) {
        auto* p = add<eng::AudioPlayer2D>("Voice" + std::to_string(i));
        p->set_bus("SFX");
        p->set_max_distance(MAX_DIST);
        p->set_attenuation(1.0f);
        p->set_panning_strength(0.6f);
        _voices.push_back(Voice{p, "", 0});
    }

    apply_saved_volumes();
    // Must follow apply_saved_volumes, because set_volume also sets the mute flag and would undo a
    // Master mute made earlier.
    _nosound = std::find(user_args.begin(), user_args.end(), "--nosound") != user_args.end();
    if (_nosound) mixer.set_bus_mute("Master", true);
}

void Sound::load_map() {
    // Starting from an empty object means a missing or malformed file leaves every lookup without
    // a result, so requests end in silence.
    _map = eng::Json::object();
    std::string text;
    if (!eng::Content::read_text(MAP_FILE, text)) {
        eng::warn("Sound: ", MAP_FILE, " missing - no sound");
        return;
    }
    eng::Json j = eng::json_parse(text);
    if (j.is_object()) _map = std::move(j);
}

// Records the class and tags of each skill id for the fallbacks in skill(). An id listed twice
// keeps the entry read last.
void Sound::load_skill_info() {
    _skill_info.clear();
    std::string text;
    if (!eng::Content::read_text(CLASS_FILE, text)) return;
    eng::Json table = eng::json_parse(text);
    if (!table.is_object()) return;
    const eng::Json& classes = eng::jget(table, "classes");
    if (!classes.is_object()) return;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        const eng::Json& skills = eng::jget(it.value(), "skills");
        if (!skills.is_array()) continue;
        for (const eng::Json& sk : skills) {
            std::string id = eng::jstr(sk, "id");
            if (id.empty()) continue;
            SkillInfo info{it.key(), {}};
            // This order is a priority: skill() takes the first tag that has a file, so a skill
            // with both shield and buff tries shield first.
            for (const char* tag : {"heal", "shield", "buff"})
                if (eng::jhas(sk, tag)) info.tags.push_back(tag);
            _skill_info[id] = std::move(info);
        }
    }
}

void Sound::apply_saved_volumes() {
    eng::ConfigFile cfg;
    eng::UserDir::load_config("settings.cfg", cfg); // a missing or broken file leaves the defaults
    set_volume("Master", cfg.get_double("ui", "volume", 1.0));
    set_volume("Music", cfg.get_double("ui", "music", 0.8));
    set_volume("SFX", cfg.get_double("ui", "sfx", 1.0));
    // Reads the sfx value on purpose of sharing it: one setting drives both the SFX and UI buses.
    set_volume("UI", cfg.get_double("ui", "sfx", 1.0));
    set_volume("Amb", cfg.get_double("ui", "amb", 0.8));
}

// ---- lookups ----

std::string Sound::resolve(const std::string& name, const std::vector<const char*>& sections) const {
    // The first section that yields a file wins, so the order given by the caller is the priority.
    for (const char* sec : sections) {
        std::string f = pick_file(eng::jget(eng::jget(_map, sec), name));
        if (!f.empty()) return f;
    }
    return "";
}

// Stores the time only when it accepts, so refused calls do not prolong the wait. With a gap of 50
// ms, calls at 0, 30 and 60 give yes, no, yes, as 60 is measured from 0.
bool Sound::rate_ok(const std::string& key) {
    const std::uint64_t now = eng::Clock::ticks_msec();
    auto gap_it = GAP_MS.find(key);
    const std::int64_t gap = gap_it != GAP_MS.end() ? gap_it->second : SAME_GAP_MS;
    auto it = _last.find(key);
    if (it != _last.end() && static_cast<std::int64_t>(now - it->second) < gap) return false;
    _last[key] = now;
    return true;
}

// A failed load is cached as null too, so a bad file is warned about once and not read again on
// each request.
std::shared_ptr<eng::AudioStream> Sound::stream(const std::string& file, bool loop) {
    const std::string path = BASE + file + ".ogg";
    auto it = _streams.find(path);
    if (it != _streams.end()) return it->second;
    std::string err;
    std::shared_ptr<eng::AudioStream> s = eng::AudioStream::load(path, &err);
    if (!s) eng::warn("Sound: cannot load ", path);
    else if (loop) s->set_loop(true);
    _streams[path] = s;
    return s;
}

// Without an entry in the map the level is LOOP_DB for loops and 0 dB for other categories.
float Sound::category_db(const std::string& category) const {
    const eng::Json& v = eng::jget(eng::jget(_map, "volume_db"), category);
    return static_cast<float>(eng::as_num(v, category == "loops" ? LOOP_DB : 0.0));
}

eng::Node* Sound::camera() const { return eng::Camera2D::current(tree()); }

glm::vec2 Sound::view_centre() const {
    auto* cam = eng::Camera2D::current(tree());
    return cam ? cam->get_screen_center_position() : glm::vec2(0.0f);
}

// A 2D position is used as it is and a 3D one is projected to the canvas; a Pos holding neither is
// placed at the view centre.
glm::vec2 Sound::canvas_point(const Pos& pos) const {
    if (const auto* p = std::get_if<glm::vec2>(&pos)) return *p;
    if (const auto* p = std::get_if<glm::vec3>(&pos)) return World3DView::to_2d(*p);
    return view_centre();
}

eng::AudioPlayer* Sound::loop_player(const std::string& key) const {
    auto it = _loops.find(key);
    return it != _loops.end() ? it->second.player : nullptr;
}

// ---- one-shots ----

void Sound::ui(const std::string& name) {
    // Noted before any check, so it names the last sound asked for, even one that stayed silent.
    _last_ui = name;
    if (_ui_voices.empty()) return;
    std::string file = resolve(name, {"ui", "sfx"});
    if (file.empty() || !rate_ok(name)) return;
    auto s = stream(file, false);
    if (!s) return;
    eng::AudioPlayer* p = _ui_voices[static_cast<std::size_t>(_ui_next)];
    // Voices are taken in turn without asking whether they are busy, so a burst longer than
    // UI_VOICES cuts off the oldest sound.
    _ui_next = (_ui_next + 1) % UI_VOICES;
    p->set_stream(s);
    p->set_volume_db(category_db("ui"));
    p->set_pitch_scale(varied_pitch(name) ? static_cast<float>(eng::rng().randf_range(0.97, 1.03)) : 1.0f);
    p->play();
}

void Sound::ui_later(const std::string& name, double delay) {
    if (!tree() || !_started) return;
    // The callback runs after this call has returned, when the reference may no longer be valid,
    // so it captures a copy.
    std::string n = name;
    tree()->after(this, delay, [this, n] { ui(n); }, true);
}

void Sound::hover(bool disabled) {
    if (disabled || eng::OS::is_mobile()) return;
    ui("hover");
}

// An item that is not found leaves slot empty and ends at the armour sound, as do slots not named
// below.
void Sound::equip(const std::string& item_id, const eng::Json& items) {
    std::string slot;
    if (items.is_array())
        for (const eng::Json& it : items)
            if (it.is_object() && eng::jstr(it, "id") == item_id) {
                slot = eng::jstr(it, "slot");
                break;
            }
    if (slot == "weapon") ui("equip_weapon");
    else if (slot == "ring" || slot == "necklace" || slot == "implant") ui("equip_acc");
    else ui("equip_armor");
}

void Sound::at(const std::string& name, Pos pos, float volume_db) {
    _last_at = name;
    play_at(resolve(name, {"sfx", "ui", "skills"}), name, pos, volume_db, "sfx");
}

// Tries the skill's own file, then its tags, then its class. The class from the loaded table wins;
// cls counts only for ids the table does not have.
void Sound::skill(const std::string& skill_id, Pos pos, float volume_db, const std::string& cls) {
    const eng::Json& fallback = eng::jget(_map, "skill_fallback");
    std::string file = text_of(eng::jget(_map, "skills"), skill_id);
    auto info = _skill_info.find(skill_id);
    if (file.empty() && info != _skill_info.end())
        for (const std::string& tag : info->second.tags) {
            file = text_of(fallback, tag);
            if (!file.empty()) break;
        }
    if (file.empty()) {
        const std::string& c = info != _skill_info.end() ? info->second.cls : cls;
        file = text_of(eng::jget(fallback, "class"), c);
    }
    // The prefix keeps rate limits and voice counts apart from a sound of the same name played
    // through at().
    play_at(file, "skill:" + skill_id, pos, volume_db, "skills");
}

void Sound::play_at(const std::string& file, const std::string& key, const Pos& pos, float volume_db,
                    const std::string& category) {
    if (file.empty() || _voices.empty()) return;
    const glm::vec2 point = canvas_point(pos);
    // Comes before rate_ok, so a sound too far away does not use up the gap of a near one. Without
    // a camera there is no distance limit.
    if (camera() && glm::distance(point, view_centre()) > MAX_DIST) return;
    if (!rate_ok(key)) return;
    // Caps how many voices one key may hold, so a repeated effect cannot fill the pool.
    int same = 0;
    for (const Voice& v : _voices)
        if (v.player->is_playing() && v.key == key) ++same;
    if (same >= SAME_MAX) return;
    auto s = stream(file, false);
    if (!s) return;

    Voice* pick = nullptr;
    for (Voice& v : _voices)
        if (!v.player->is_playing()) {
            pick = &v;
            break;
        }
    // With all voices busy, the one that started earliest is taken over.
    if (!pick) {
        pick = &_voices.front();
        for (Voice& v : _voices)
            if (v.started < pick->started) pick = &v;
    }
    pick->key = key;
    pick->started = eng::Clock::ticks_msec();
    eng::AudioPlayer2D* p = pick->player;
    p->set_stream(s);
    p->set_position(point);
    p->set_pitch_scale(static_cast<float>(eng::rng().randf_range(0.95, 1.05)));
    // Decibels add up: a category at -6 and a call at 2 play at -4.
    p->set_volume_db(category_db(category) + volume_db);
    // Heard from where the view is now, not where it was at the last frame.
    eng::Mixer::get().set_listener(view_centre());
    p->play();
}

// ---- music and ambience ----

void Sound::cross_fade(Fader& f, const char* section, const std::string& key) {
    // An empty key means fade to silence. A key without a playable file returns before f changes,
    // so the current track goes on.
    if (key == f.key || !f.players[0] || !tree()) return;
    std::shared_ptr<eng::AudioStream> s;
    if (!key.empty()) {
        std::string file = text_of(eng::jget(_map, section), key);
        if (file.empty()) return;
        s = stream(file, true);
        if (!s) return;
    }
    f.key = key;
    eng::AudioPlayer* old = f.players[f.active];
    // Switches between players 0 and 1; the one now fading out becomes the next to fade in.
    f.active = 1 - f.active;
    eng::AudioPlayer* now = f.players[f.active];
    // An earlier fade still running would keep moving the volumes and then stop a player that is
    // now in use.
    if (f.tween) f.tween->kill();
    f.tween.reset();
    // With nothing to fade in, this player may still hold the tail of the previous fade, which was
    // just killed, so it is stopped outright.
    if (!s) now->stop();
    if (!s && !old->is_playing()) return;

    eng::TweenRef tw = tree()->create_tween(this);
    tw->set_ignore_time_scale(true).set_pause_mode(eng::Tween::PauseMode::PROCESS);
    tw->set_parallel(true);
    if (s) {
        now->set_stream(s);
        now->set_volume_db(SILENT_DB);
        now->play();
        const float to = category_db(std::string(section) == "music" ? "music" : "ambience");
        tw->tween_property<float>([now] { return now->volume_db(); }, [now](float v) { now->set_volume_db(v); }, to,
                                  XFADE);
    }
    tw->tween_property<float>([old] { return old->volume_db(); }, [old](float v) { old->set_volume_db(v); },
                              SILENT_DB, XFADE);
    // Puts the stop after both parallel fades; run beside them, it would cut the old track at
    // once.
    tw->chain();
    tw->tween_callback([old] { old->stop(); });
    f.tween = tw;
}

void Sound::music(const std::string& map_id) {
    if (!eng::jhas(eng::jget(_map, "music"), map_id)) return;
    // Stored even while combat music plays, so music_combat(false) returns to the new map's track.
    _planet_key = map_id;
    if (_combat && !_boss_auto) return; // played when the caller's combat music ends
    _combat = false;
    _boss_auto = false;
    cross_fade(_music, "music", map_id);
}

// Turning combat off goes back to the map's track, or leaves the music alone when no map has been
// set.
void Sound::music_combat(bool on, bool boss) {
    _combat = on;
    if (!on) _boss_auto = false;
    const std::string key = on ? (boss ? "boss" : "combat") : _planet_key;
    if (!key.empty()) cross_fade(_music, "music", key);
}

void Sound::ambience(const std::string& map_id) {
    // A map without a loop of its own fades the previous map's loop out.
    const bool has = eng::jhas(eng::jget(_map, "ambience"), map_id);
    cross_fade(_amb, "ambience", has ? map_id : std::string());
}

// ---- loops ----

void Sound::loop(const std::string& key, bool on) {
    // A loop that is fading out counts as not running, so it can be switched on again before it
    // has ended.
    auto it = _loops.find(key);
    const bool running = it != _loops.end() && it->second.player && it->second.player->is_playing() &&
                         !it->second.stopping;
    if (on == running || !tree()) return;
    if (on) {
        std::string file = text_of(eng::jget(_map, "loops"), key);
        if (file.empty()) return;
        auto s = stream(file, true);
        if (!s) return;
        Loop& l = _loops[key];
        if (!l.player) {
            l.player = add<eng::AudioPlayer>("Loop_" + key);
            l.player->set_bus("SFX");
        }
        // Kills a pending fade-out, whose callback would otherwise stop the player just restarted.
        if (l.tween) l.tween->kill();
        l.stopping = false;
        l.player->set_stream(s);
        l.player->set_volume_db(SILENT_DB);
        l.player->play();
        eng::AudioPlayer* p = l.player;
        l.tween = tree()->create_tween(this);
        l.tween->set_ignore_time_scale(true).set_pause_mode(eng::Tween::PauseMode::PROCESS);
        l.tween->tween_property<float>([p] { return p->volume_db(); }, [p](float v) { p->set_volume_db(v); },
                                       category_db("loops"), LOOP_FADE);
    } else {
        // The iterator is valid here: on is false and differs from running, so running is true,
        // which requires a found entry.
        Loop& l = it->second;
        if (l.tween) l.tween->kill();
        l.stopping = true;
        eng::AudioPlayer* p = l.player;
        l.tween = tree()->create_tween(this);
        l.tween->set_ignore_time_scale(true).set_pause_mode(eng::Tween::PauseMode::PROCESS);
        l.tween->tween_property<float>([p] { return p->volume_db(); }, [p](float v) { p->set_volume_db(v); },
                                       SILENT_DB, LOOP_FADE);
        l.tween->tween_callback([this, key] {
            // Looks the loop up again by key instead of holding a reference. The entry stays after
            // the stop, so its player is reused next time.
            auto found = _loops.find(key);
            if (found == _loops.end()) return;
            found->second.player->stop();
            found->second.stopping = false;
        });
    }
}

// ---- volumes ----

void Sound::set_volume(const std::string& bus, double linear) {
    eng::Mixer& mixer = eng::Mixer::get();
    if (!mixer.has_bus(bus)) return;
    const double v = std::clamp(linear, 0.0, 1.0);
    // Linear to decibels: 0.5 gives about -6. The floor of 0.0001 keeps log10 away from 0 and
    // limits the result to -80.
    mixer.set_bus_volume_db(bus, static_cast<float>(20.0 * std::log10(std::max(v, 0.0001))));
    mixer.set_bus_mute(bus, v <= 0.001);
}

// The inverse of set_volume: about -6 dB reads as 0.5, while a muted or unknown bus reads as 0.
double Sound::get_volume(const std::string& bus) const {
    eng::Mixer& mixer = eng::Mixer::get();
    if (!mixer.has_bus(bus) || mixer.is_bus_mute(bus)) return 0.0;
    return std::pow(10.0, mixer.bus_volume_db(bus) / 20.0);
}

// ---- per frame ----

void Sound::_process(double /*delta*/) {
    if (!tree()) return;
    eng::Mixer::get().set_listener(view_centre());
    // Uses real time, so the interval between checks does not stretch or shrink with the game's
    // time scale.
    boss_check(tree()->real_delta());
}

bool Sound::default_boss_test(const eng::Node* n) const {
    return n->get_meta_as<std::string>("rank") == "boss" && !n->get_meta_as<bool>("dead", false);
}

void Sound::boss_check(double real_delta) {
    _boss_countdown -= real_delta;
    if (_boss_countdown > 0.0 || _planet_key.empty() || _planet_key == "menu") return;
    _boss_countdown = BOSS_CHECK;
    // Combat music started by a caller takes precedence; only a fight begun here is followed
    // further.
    if (_combat && !_boss_auto) return;
    auto* cam = eng::Camera2D::current(tree());
    if (!cam) return;
    const glm::vec2 centre = cam->get_screen_center_position();
    bool found = false;
    for (eng::Node* n : tree()->get_nodes_in_group("enemies")) {
        auto* n2 = dynamic_cast<eng::Node2D*>(n);
        if (!n2 || glm::distance(n2->global_position(), centre) >= BOSS_RANGE) continue;
        if (_boss_test ? _boss_test(n2) : default_boss_test(n2)) {
            found = true;
            break;
        }
    }
    if (found) {
        // Each sighting resets the count, so the music ends only after BOSS_GONE_CHECKS misses in
        // a row, and a boss at the edge of range does not make it flip back and forth.
        _boss_gone = 0;
        if (!_boss_auto) {
            music_combat(true, true);
            // Marks the fight as started here, which lets later checks end it and music() replace
            // it on a map change.
            _boss_auto = true;
            ui("boss_alert");
        }
    } else if (_boss_auto && ++_boss_gone >= BOSS_GONE_CHECKS) {
        _boss_gone = 0;
        music_combat(false);
    }
}

} // namespace tol
