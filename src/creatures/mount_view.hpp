// MountView: the mount table from data/mounts.json and the lookups the mount
// controller, the HUD, the windows and the online world share. The array order
// of "mounts" is the index a mount token carries, the same on the server.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace eng {
class Texture;
}

namespace tol {

class MountView {
  public:
    enum State { NONE = 0, CASTING = 1, RIDING = 2 };

    static constexpr const char* FILE_PATH = "data/mounts.json";
    static constexpr const char* DEFAULT_PUFF = "#7ef9ff";

    // Replaces every mount's seated clip when not empty (--mount-pose=).
    static std::string pose_override;

    // The whole table, read once; a missing or malformed file gives an empty
    // object and is read again at the next call.
    static const eng::Json& data();
    static const eng::Json& rules(); // empty object when absent
    static const eng::Json& list();  // empty array when absent
    // The first entry with that id in file order, else an empty object.
    static const eng::Json& def(std::string_view id);
    // [mount id, state] of a token: "N" riding, "Nc" summoning; anything else,
    // or an index outside the list, is no mount.
    static std::pair<std::string, State> parse_mt(std::string_view mt);
    // The icon picture, or null when the entry names none or the file is missing.
    static std::shared_ptr<eng::Texture> icon(std::string_view id);
    static eng::Color color(std::string_view id);

    // Drops the cached table so the next call reads the file again.
    static void reset_cache();
};

} // namespace tol
