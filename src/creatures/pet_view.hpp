// PetView: the pet table from data/pets.json with the rules the windows and the
// online world share (species lookup, the pet token, evolution stage, spec
// text), and the companion node that follows its hero and shows the species.
// The array order of "species" is the index a pet token carries.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "creatures/pet_spec_info.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/json.hpp"

namespace tol {

class PetView : public eng::Node2D {
  public:
    static constexpr const char* FILE_PATH = "data/pets.json";
    // Canvas pixels per metre across and down the screen (24 x sin 40 deg).
    static constexpr double MX = 24.0;
    static constexpr double MY = 15.4269;

    // The whole table, read once; a missing or malformed file gives an empty
    // object and is read again at the next call.
    static const eng::Json& data();
    // The first species with that id, else an empty object.
    static const eng::Json& species_def(std::string_view id);
    // {id, skin, star} from "species.skin.star", or an empty object when the
    // token is not three parts or the species index is outside the table.
    static eng::Json parse_pt(std::string_view pt);
    // The species exists, a 3D view exists and its model file is packaged.
    static bool can_show(std::string_view id);
    // 1 below three stars, 2 at three or four, 3 from five.
    static int stage(int stars);
    static std::string stage_name(const std::string& base, int stars);
    // Nothing when the species' spec is not listed.
    static std::optional<PetSpecInfo> spec_info(std::string_view species, int stars);
    static void reset_cache();

    PetView();

    // Builds the companion; false, building nothing, when the species cannot be shown.
    bool setup(eng::Node2D* owner, const std::string& species, int stars = 1);

    std::string key; // the pet token it was built from
    bool shown = true;
};

} // namespace tol
