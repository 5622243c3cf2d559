// Graphics: presets, overrides, the device default, applying to the view,
// the world look, the particle hook and the window.
#include "world/graphics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas.hpp"
#include "engine/core/color.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/io.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "world/engine_graphics_device.hpp"
#include "world/world3d_view.hpp"

namespace tol {

using eng::Json;

const std::vector<std::string> Graphics::PRESET_IDS = {"performance", "balanced", "quality", "ultra"};
const std::map<std::string, std::string> Graphics::PRESET_NAMES = {
    {"performance", "Performance"}, {"balanced", "Balanced"}, {"quality", "Quality"}, {"ultra", "Ultra"}};
const std::map<std::string, std::string> Graphics::LEGACY = {
    {"low", "performance"}, {"medium", "balanced"}, {"high", "quality"}};
// The order matters: aa_modes inserts "smaa" at index 2, right after "fxaa".
const std::vector<std::string> Graphics::AA_MODES = {"off", "fxaa", "msaa2", "msaa4", "msaa8"};
const std::map<std::string, std::string> Graphics::AA_NAMES = {
    {"off", "Off"},       {"fxaa", "FXAA"}, {"msaa2", "MSAA 2x"}, {"msaa4", "MSAA 4x"},
    {"msaa8", "MSAA 8x"}, {"smaa", "SMAA"}, {"taa", "TAA"}};
const std::vector<double> Graphics::SCALES = {0.5, 0.67, 0.77, 0.85, 1.0, 1.25, 1.5};
const std::vector<double> Graphics::COVERS = {0.5, 1.0, 1.5, 2.0};
const std::vector<std::string> Graphics::COVER_NAMES = {"Sparse", "Normal", "Dense", "Lush"};
const std::vector<double> Graphics::PARTS = {0.5, 1.0, 1.25, 1.5};
// The options that --gfx-extras=0 forces to 0 in get_opt, whatever the preset or the overrides
// say.
const std::vector<std::string> Graphics::EXTRAS = {"shadows", "ambient", "water", "wind", "hits"};
const std::vector<std::string> Graphics::WINDOW_MODES = {"Windowed", "Borderless", "Fullscreen"};
const std::vector<std::string> Graphics::RESOLUTIONS = {"1280x720", "1600x900", "1920x1080", "2560x1440",
                                                        "3840x2160"};
const std::map<std::string, std::string> Graphics::HAZE = {
    {"asterra", "bfe3ff"},  {"virelia", "cfb8ff"},  {"aurelia", "ffe2b0"},
    {"thalassa", "aeefff"}, {"nivora", "e8f4ff"},   {"ferrune", "ffc59a"},
    {"umbrael", "8f7fb8"},  {"crucible", "ffd0a0"}, {"arena_ring", "d8d8ff"}};

namespace {

bool contains(const std::vector<std::string>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Ids that are not old names pass through unchanged, known or not; current_preset checks them
// against PRESET_IDS.
std::string legacy(const std::string& id) {
    auto it = Graphics::LEGACY.find(id);
    return it == Graphics::LEGACY.end() ? id : it->second;
}

// A side of a window size: digits only, positive, of a sane length.
int positive_whole(const std::string& text) {
    // Spaces around the number are trimmed, and 0 stands for anything unusable: " 1280 " gives
    // 1280, while "", "12a" and "-5" give 0.
    const std::size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a == std::string::npos) return 0;
    const std::string t = text.substr(a, b - a + 1);
    // The limit of six digits also keeps std::stoi from overflowing and throwing.
    if (t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(t);
}

Graphics*& g_graphics() {
    static Graphics* g = nullptr;
    return g;
}

} // namespace

const Json& Graphics::presets() {
    // Built once, on the first call. The values are passed by position, so a new option needs its
    // place in the lambda's parameters, in the object and in all four rows.
    static const Json P = [] {
        auto row = [](double scale, const char* aa, int aniso, double mip, double lod, double cover, int ink,
                      double parts, bool glow, bool haze, int ground, int shadows, int ambient, int water,
                      int wind, int hits) {
            return Json{{"scale", scale},     {"aa", aa},       {"aniso", aniso},   {"mip", mip},
                        {"lod", lod},         {"cover", cover}, {"ink", ink},       {"parts", parts},
                        {"glow", glow},       {"haze", haze},   {"ground", ground}, {"shadows", shadows},
                        {"ambient", ambient}, {"water", water}, {"wind", wind},     {"hits", hits}};
        };
        Json p = Json::object();
        p["performance"] = row(0.77, "off", 1, 0.5, 2.0, 0.5, 1, 0.5, false, false, 0, 0, 0, 0, 0, 0);
        p["balanced"] = row(1.0, "msaa4", 2, 0.0, 1.0, 1.0, 2, 1.0, false, false, 1, 1, 1, 1, 1, 1);
        p["quality"] = row(1.0, "msaa4", 3, -0.2, 0.5, 1.5, 2, 1.25, true, true, 2, 2, 2, 2, 1, 2);
        p["ultra"] = row(1.0, "msaa8", 4, -0.35, 0.0, 2.0, 2, 1.5, true, true, 3, 2, 3, 2, 1, 2);
        return p;
    }();
    return P;
}

glm::vec3 Graphics::haze_of(const std::string& id) {
    auto it = HAZE.find(id);
    const eng::Color c = eng::Color::from_hex(it == HAZE.end() ? HAZE_DEFAULT : it->second);
    return {c.r, c.g, c.b};
}

Graphics::Graphics(std::vector<std::string> args, std::unique_ptr<GraphicsDevice> device)
    : eng::Node("Graphics"), _args(std::move(args)), _device(std::move(device)) {
    // Passing no device selects the engine's; a caller can hand in another one to answer the same
    // questions.
    if (!_device) _device = std::make_unique<EngineGraphicsDevice>();
    for (const std::string& a : _args) {
        if (a.rfind("--gfx=", 0) == 0) {
            _gfx_given = true;
            // Old names work here as well: --gfx=low forces "performance".
            _forced = legacy(a.substr(6));
        } else if (a == "--gfx-extras=0") {
            _no_extras = true;
        }
    }
}

Graphics::~Graphics() {
    if (g_graphics() == this) g_graphics() = nullptr;
}

Graphics* Graphics::create(eng::SceneTree& tree, const std::vector<std::string>& args,
                           std::unique_ptr<GraphicsDevice> device) {
    // When one exists already it is returned, and the arguments and device of this call are
    // dropped.
    if (Graphics* g = get()) return g;
    Graphics* g = tree.add_singleton(std::make_unique<Graphics>(args, std::move(device)));
    g->start();
    return g;
}

Graphics* Graphics::get() {
    return dynamic_cast<Graphics*>(World3DView::gfx());
}

void Graphics::start() {
    // The guard keeps the node_added hook from being connected twice, which would run
    // scale_emitter twice for each node.
    if (_started) return;
    _started = true;
    eng::ConfigFile cfg;
    // An empty result means the file loaded. Otherwise the preset stays as it was, and an empty
    // one leads current_preset to the device's default.
    if (cfg.load(eng::UserDir::file("settings.cfg")).empty()) {
        Json s = Json::object();
        s["gfx"] = cfg.get_string("ui", "gfx", "");
        s["gfx_over"] = cfg.get_json("ui", "gfx_over", Json::object());
        s["msaa"] = cfg.get_bool("ui", "msaa", true);
        s["ink"] = cfg.get_bool("ui", "ink", true);
        load_from(s);
    }
    eng::SceneTree* t = tree();
    if (!t) return;
    // From here on each node entering the tree passes through scale_emitter; emitters that entered
    // earlier are not visited.
    t->node_added.connect(this, [this](eng::Node* n) { scale_emitter(n); });
    eng::Handle<Graphics> h(this);
    // Applying waits for the deferred call, and the handle covers the case that this node is gone
    // by then.
    t->call_deferred(this, [h] {
        if (Graphics* g = h.get()) g->apply();
    });
}

bool Graphics::is_pc() const {
    return !_device->is_mobile();
}

bool Graphics::is_gl() const {
    return _device->renderer() == GraphicsDevice::Renderer::COMPATIBILITY;
}

std::string Graphics::default_preset() const {
    if (_device->is_mobile()) {
        // Bytes to GiB. A result of 0 counts as unknown and does not by itself lead to
        // "performance".
        const double mem = _device->memory_bytes() / 1073741824.0;
        const std::string name = lower(_device->adapter_name());
        auto any = [&](std::initializer_list<const char*> words) {
            for (const char* w : words)
                if (name.find(w) != std::string::npos) return true;
            return false;
        };
        const bool old = any({"mali-g5", "adreno (tm) 5", "mali-t"});
        const bool young = any({"adreno (tm) 7", "adreno (tm) 8", "mali-g7", "immortalis", "xclipse"});
        // The order of the tests decides. An old GPU gets "performance" even with 8 GiB, and so
        // does any phone under 4.5 GiB. A "mali-g78" with 6 GiB matches "mali-g7" and gets
        // "quality"; with 5 GiB it falls through to "balanced".
        if ((mem > 0.0 && mem < 4.5) || old) return "performance";
        if (mem >= 5.5 && young) return "quality";
        return "balanced";
    }
    return _device->discrete_gpu() ? "ultra" : "quality";
}

std::string Graphics::current_preset() const {
    // The command line wins over the saved preset, and that over the device's default. An id that
    // is not a preset is passed over, so the result is always one of PRESET_IDS.
    if (contains(PRESET_IDS, _forced)) return _forced;
    const std::string saved = legacy(preset);
    if (contains(PRESET_IDS, saved)) return saved;
    return default_preset();
}

Json Graphics::get_opt(const std::string& key) const {
    if (_no_extras && contains(EXTRAS, key)) return 0;
    // A --gfx= argument switches the overrides off, so the run shows the preset's plain values.
    // Without it, an override replaces the preset's value for its own key only.
    if (!_gfx_given && over.is_object() && over.contains(key)) return over[key];
    const Json& row = presets()[current_preset()];
    // A key the preset lacks gives a null value, which real, whole and on turn into 0 or false.
    return row.contains(key) ? row[key] : Json();
}

double Graphics::real(const std::string& key) const {
    return eng::as_num(get_opt(key), 0.0);
}

int Graphics::whole(const std::string& key) const {
    return static_cast<int>(eng::as_int(get_opt(key), 0));
}

bool Graphics::on(const std::string& key) const {
    return eng::as_bool(get_opt(key), false);
}

std::vector<std::string> Graphics::aa_modes() const {
    std::vector<std::string> out;
    for (const std::string& m : AA_MODES)
        if (m != "fxaa" || !is_gl()) out.push_back(m);
    // Index 2 exists and follows "fxaa" because this branch runs only when "fxaa" was kept. The
    // list then starts off, fxaa, smaa, msaa2.
    if (!is_gl() && _device->has_smaa()) out.insert(out.begin() + 2, "smaa");
    if (_device->renderer() == GraphicsDevice::Renderer::FORWARD) out.push_back("taa");
    return out;
}

// Replaces the preset and all overrides, then layers the rest on top: the msaa and ink switches
// first, the arguments last, so that the arguments win. It only stores values; apply puts them to
// use.
void Graphics::load_from(const Json& s) {
    preset = eng::jstr(s, "gfx");
    const Json& o = eng::jget(s, "gfx_over");
    over = o.is_object() ? o : Json::object();
    // Only a switch that is off leaves a mark, and it replaces an "aa" from gfx_over; one that is
    // on or absent changes nothing.
    if (!eng::as_bool(eng::jget(s, "msaa"), true)) over["aa"] = "off";
    if (!eng::as_bool(eng::jget(s, "ink"), true)) over["ink"] = 0;
    for (const std::string& a : _args) {
        if (a.rfind("--msaa=", 0) == 0)
            over["aa"] = a.substr(7) != "0" ? "msaa4" : "off";
        else if (a.rfind("--ink=", 0) == 0)
            over["ink"] = a.substr(6) != "0" ? 2 : 0;
    }
}

int Graphics::ink_level() const {
    return whole("ink");
}

double Graphics::particle_mult() const {
    return real("parts");
}

double Graphics::cover_mult() const {
    return real("cover");
}

std::string Graphics::aa_mode() const {
    const Json v = get_opt("aa");
    // A value that is not a string is dumped to text, matches no mode and so ends as "msaa4". The
    // same happens to a saved mode this renderer lacks, such as "fxaa" under GL.
    const std::string mode = v.is_string() ? v.get<std::string>() : eng::json_dump(v);
    return contains(aa_modes(), mode) ? mode : "msaa4";
}

// Pushes every option out again from the current state, so it can be called after any change.
// Global view settings come before apply_world, and the signal comes last so that listeners find
// everything in place.
void Graphics::apply() {
    double scale = real("scale");
    // Mobile devices never render above their native size: a saved 1.25 becomes 1.0 there.
    if (!is_pc()) scale = std::min(scale, 1.0);
    // The upscaler is asked for only when the picture is really smaller than the screen and the
    // renderer is not GL; 0.99 leaves room for rounding.
    _device->set_render_scale(scale, scale < 0.99 && !is_gl());
    const std::string aa = aa_mode();
    // Modes that are not multisampling, such as "fxaa" and "taa", set 0 samples here, and the two
    // calls below clear whatever mode is not chosen. A switch therefore never leaves two kinds of
    // smoothing on.
    _device->set_msaa(aa == "msaa2" ? 2 : aa == "msaa4" ? 4 : aa == "msaa8" ? 8 : 0);
    _device->set_screen_aa(aa == "fxaa" || aa == "smaa" ? aa : "");
    _device->set_taa(aa == "taa");
    _device->set_anisotropy(std::clamp(whole("aniso"), 0, 4));
    _device->set_mip_bias(real("mip"));
    _device->set_lod_threshold(real("lod"));
    World3DView::set_ink_level(ink_level());
    World3DView::set_shadow_level(whole("shadows"));
    World3DView::set_wind(real("wind") > 0.0 ? 1.0 : 0.0);
    static const double HIT_WHITE[] = {0.0, 0.55, 0.75};
    World3DView::hit_white = HIT_WHITE[std::clamp(whole("hits"), 0, 2)];
    apply_world();
    changed.emit();
}

void Graphics::apply_aa_to(eng::Node* vp) {
    const std::string aa = aa_mode();
    // Other kinds of node, and null, are ignored. Only multisampling is carried over to the
    // sub-viewport.
    if (auto* sv = dynamic_cast<eng::SubViewport*>(vp))
        sv->set_msaa(aa == "msaa2" ? 2 : aa == "msaa4" ? 4 : aa == "msaa8" ? 8 : 0);
}

void Graphics::apply_world() {
    World3DView* v = World3DView::inst();
    // Before the view and its camera exist there is nothing to change; map_id is kept, so a later
    // call picks it up.
    if (!v || !v->cam) return;
    eng::World3D* w = eng::World3D::of(v);
    if (!w) return;
    const bool glow = on("glow"), haze = on("haze");
    const bool ultra = current_preset() == "ultra";
    if (!glow && !haze) {
        // Only the background survives. Assigning a fresh environment clears the glow and fog that
        // an earlier setting may have left.
        eng::Environment3D plain;
        plain.background = w->environment.background;
        w->environment = plain;
    } else {
        // The background is copied only the first time. After that _env is reused and only its
        // glow and fog fields change.
        if (!_env_made) {
            _env = eng::Environment3D();
            _env.background = w->environment.background;
            _env.exposure = 1.0f;
            _env_made = true;
        }
        _env.glow_enabled = glow;
        if (glow) {
            _env.glow_hdr_threshold = 1.0f;
            _env.glow_hdr_scale = 2.0f;
            // Strong hit effects add 0.12: "quality" with hits at 2 gives 0.67 and "ultra" gives
            // 0.82.
            _env.glow_intensity = (ultra ? 0.7f : 0.55f) + (whole("hits") >= 2 ? 0.12f : 0.0f);
            _env.glow_strength = 1.0f;
            _env.glow_bloom = 0.0f;
            _env.glow_levels = {0.0f, 1.0f, 1.0f, 1.0f, ultra ? 1.0f : 0.0f, 0.0f, 0.0f};
        }
        _env.fog_enabled = haze;
        if (haze) {
            _env.fog_color = haze_of(map_id);
            _env.fog_energy = 1.0f;
            _env.fog_density = 0.24f;
            _env.fog_begin = 80.0f;
            _env.fog_end = 93.0f;
            _env.fog_curve = 1.0f;
        }
        w->environment = _env;
    }
    // The ground may carry another material, so the uniforms are set only for the two shaders
    // named here.
    if (v->ground)
        if (eng::MaterialRef m = v->ground->material_override();
            m && m->shader() &&
            (m->shader()->name() == World3DView::GROUND_SHADER ||
             m->shader()->name() == World3DView::DETAIL_SHADER)) {
            static const double BIAS[] = {0.0, -0.5, -0.6, -0.7};
            m->set_uniform("hq", eng::UniformValue(whole("ground")));
            // The index is clamped to the table, so an override outside 0 to 3 cannot read past
            // it; level 2 gives -0.6.
            m->set_uniform("detail_bias", BIAS[std::clamp(whole("ground"), 0, 3)]);
            m->set_uniform("water_q", eng::UniformValue(whole("water")));
            m->set_uniform("sky_col", eng::UniformValue(glm::vec4(haze_of(map_id), 1.0f)));
        }
    // Runs with or without glow and haze. AmbientLife::setup takes the same three values and skips
    // the rebuild when its key has not changed.
    v->set_ambient(map_id, whole("ambient"), particle_mult());
}

void Graphics::set_map(const std::string& id) {
    // Stored before applying, because the haze, the sky colour and the ambient layer are all
    // looked up by it.
    map_id = id;
    apply_world();
}

void Graphics::scale_emitter(eng::Node* n) const {
    // The type test first: most nodes entering are no emitters.
    auto* p3 = dynamic_cast<eng::CPUParticles3D*>(n);
    auto* p2 = p3 ? nullptr : dynamic_cast<eng::CPUParticles2D*>(n);
    // The mark holds the amount before scaling and doubles as a sign that the emitter is done, so
    // one that leaves the tree and comes back is not scaled again.
    if ((!p3 && !p2) || n->has_meta("gfx_base")) return;
    const double m = particle_mult();
    // At a multiplier of 1 the emitter stays unmarked, so it can still be scaled if it enters
    // again under another setting.
    if (std::abs(m - 1.0) < 1e-9) return;
    // At 1.25 an emitter of 10 becomes 13, as 12.5 rounds away from zero. At least one particle
    // remains.
    auto scaled = [m](int base) { return std::max(1, static_cast<int>(std::lround(m * base))); };
    if (p3) {
        n->set_meta("gfx_base", p3->amount());
        p3->set_amount(scaled(p3->amount()));
    } else {
        n->set_meta("gfx_base", p2->amount);
        p2->amount = scaled(p2->amount);
    }
}

bool Graphics::test_run() const {
    // "--shot" matches as a prefix, with or without more text after it, while the flags without
    // "=" must match whole. In such runs apply_window leaves the window alone.
    for (const std::string& a : _args)
        if (a.rfind("--shot", 0) == 0 || a.rfind("--open=", 0) == 0 || a == "--demo" || a == "--autopilot" ||
            a == "--walktest" || a == "--fps")
            return true;
    return false;
}

void Graphics::apply_window(int mode, const std::string& res) {
    if (_device->is_mobile() || !_device->has_display() || !_device->has_window() || test_run()) return;
    const int wanted = std::clamp(mode, 0, 2);
    if (_device->window_mode() != wanted) _device->set_window_mode(wanted);
    const std::size_t x = res.find('x');
    // A size counts only in windowed mode; the other modes stop here, as does a text without an
    // "x".
    if (wanted != 0 || x == std::string::npos) return;
    // A hand-edited size with a side missing or not a positive whole number
    // leaves the window as it is.
    const int w = positive_whole(res.substr(0, x)), h = positive_whole(res.substr(x + 1));
    if (w <= 0 || h <= 0) return;
    const glm::ivec4 area = _device->usable_area();
    // Cut to the usable area: 1920x1080 in an area of 1920x1040 becomes 1920x1040.
    const glm::ivec2 size(std::min(w, area.z), std::min(h, area.w));
    // A window that already has this size is not moved, so it stays where the player put it.
    if (size == _device->window_size()) return;
    // Centred in the area, whose own corner is added: 1280x720 in 1920x1040 at (0, 0) goes to
    // (320, 160).
    _device->set_window_rect(glm::ivec2(area.x, area.y) + (glm::ivec2(area.z, area.w) - size) / 2, size);
}

} // namespace tol
