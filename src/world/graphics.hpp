// Graphics: the run-wide graphics options node "Graphics" under the tree's
// root. A named preset plus per-option overrides become the 3D render scale,
// anti-aliasing, texture filtering, the world view's outline, shadow, sway
// and hit-flash levels, the view's glow and haze, the ground shader's
// quality, the ambient layer, particle counts and the window on desktops.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene3d/environment3d.hpp"
#include "world/graphics_device.hpp"

namespace eng {
class SceneTree;
}

namespace tol {

class Graphics : public eng::Node {
  public:
    static const std::vector<std::string> PRESET_IDS;
    static const std::map<std::string, std::string> PRESET_NAMES;
    static const std::map<std::string, std::string> LEGACY;
    static const std::vector<std::string> AA_MODES;
    static const std::map<std::string, std::string> AA_NAMES;
    static const std::vector<double> SCALES;
    static const std::vector<double> COVERS;
    static const std::vector<std::string> COVER_NAMES;
    static const std::vector<double> PARTS;
    static const std::vector<std::string> EXTRAS;
    static const std::vector<std::string> WINDOW_MODES;
    static const std::vector<std::string> RESOLUTIONS;
    static constexpr const char* HAZE_DEFAULT = "d0e6ff";
    static const std::map<std::string, std::string> HAZE;
    // Every preset's complete option set, values in their own types.
    static const eng::Json& presets();
    // The haze and sky colour of a map.
    static glm::vec3 haze_of(const std::string& map_id);

    // The process's own arguments; the engine's device when none is given.
    explicit Graphics(std::vector<std::string> args = {}, std::unique_ptr<GraphicsDevice> device = nullptr);
    ~Graphics() override;

    // Made under the tree's root, started, and kept for the run.
    static Graphics* create(eng::SceneTree& tree, const std::vector<std::string>& args,
                            std::unique_ptr<GraphicsDevice> device = nullptr);
    // The node "Graphics" under the root, or null.
    static Graphics* get();

    // Reads the settings file, hooks the particle emitters entering the tree
    // and applies at the end of the frame.
    void start();

    std::string default_preset() const;
    std::string current_preset() const;
    // The effective value of an option (null for an unknown key).
    eng::Json get_opt(const std::string& key) const;
    bool is_pc() const;
    bool is_gl() const;
    std::vector<std::string> aa_modes() const;
    void load_from(const eng::Json& s);
    int ink_level() const;
    double particle_mult() const;
    double cover_mult() const;

    void apply();
    void apply_aa_to(eng::Node* vp);
    void apply_world();
    void set_map(const std::string& id);
    void apply_window(int mode, const std::string& res);

    // Scales a particle emitter by the multiplier once (the hook's work).
    void scale_emitter(eng::Node* n) const;

    std::string preset;
    eng::Json over = eng::Json::object();
    std::string map_id;
    eng::Signal<> changed;

    GraphicsDevice& device() { return *_device; }

  private:
    double real(const std::string& key) const;
    int whole(const std::string& key) const;
    bool on(const std::string& key) const;
    // The anti-aliasing mode in force on this renderer.
    std::string aa_mode() const;
    bool test_run() const;

    std::vector<std::string> _args;
    std::unique_ptr<GraphicsDevice> _device;
    std::string _forced;
    bool _gfx_given = false;
    bool _no_extras = false;
    bool _env_made = false;
    eng::Environment3D _env;
    bool _started = false;
};

} // namespace tol
