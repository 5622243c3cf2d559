// Stand-in for the graphics service: the node "Graphics" the world view asks
// to apply its settings, and the settings store hands its keys to; it has no
// presets yet, so it records the calls.
#pragma once
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tol {

class Graphics : public eng::Node {
  public:
    Graphics() : eng::Node("Graphics") {}
    void apply_world() { ++applied; }
    int applied = 0;
    // The map whose world look applies; the ground cover multiplier (no
    // presets yet: the middle one unless a test sets another).
    void set_map(const std::string& id) { map_id = id; }
    std::string map_id;
    double cover = 1.0;
    double cover_mult() const { return cover; }

    // What the settings store asked for, in order ("load_from", "apply",
    // "apply_aa_to", "apply_window <mode> <res>").
    std::vector<std::string> calls;
    eng::Json loaded = eng::Json::object();
    void load_from(const eng::Json& s) {
        loaded = s;
        calls.push_back("load_from");
    }
    void apply() { calls.push_back("apply"); }
    void apply_aa_to(eng::Node* /*vp*/) { calls.push_back("apply_aa_to"); }
    void apply_window(int mode, const std::string& res) {
        calls.push_back("apply_window " + std::to_string(mode) + " " + res);
    }
};

} // namespace tol
