// The records of a map's data files: the layout, the dressing and kit files,
// the detail file and the shared fab index, each key with its default.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace tol {

struct MapTown {
    glm::vec2 center{0.0f};
    double radius = 0.0;
};

struct MonsterCatalogEntry {
    std::string id, name;
    std::optional<int> level;
    std::string attack = "melee", rank = "regular";
};

struct MapSpawn {
    std::string id, monster, zone;
    glm::vec2 pos{0.0f};
    double radius = 0.0;
    int count = 6;
};

struct MapZone {
    std::string id, name;
    std::vector<glm::vec2> poly;
    std::vector<int> levels;
};

struct MapProp {
    std::string id;
    glm::vec2 pos{0.0f};
    double rot = 0.0, scale = 1.0;
};

struct PropCatalogEntry {
    std::string id;
    glm::vec3 size{4.0f, 4.0f, 3.0f};
    bool blocks = true;
};

struct NpcSpot {
    std::string id, role, name, faction;
    glm::vec2 pos{0.0f};
};

struct MapPortal {
    std::string id, to, faction;
    glm::vec2 pos{0.0f};
};

struct SafeSpot {
    std::string id;
    glm::vec2 pos{0.0f};
};

struct QuestDesign {
    std::string id, name, type, target, objective, tip, reward;
    int level = 1;
    std::optional<glm::vec2> pos;
};

struct PointPath {
    std::string id;
    std::vector<glm::vec2> points;
};

struct MapLayout {
    glm::vec2 size{600.0f, 600.0f};
    std::string name;
    std::optional<MapTown> town;
    std::vector<glm::vec2> respawn;
    std::vector<MonsterCatalogEntry> monster_catalog;
    std::vector<MapSpawn> spawns;
    std::vector<MapZone> zones;
    std::vector<MapProp> props;
    // By id; a later entry replaces an earlier one.
    std::map<std::string, PropCatalogEntry> prop_catalog;
    std::vector<NpcSpot> npcs;
    std::vector<MapPortal> portals;
    std::vector<PointPath> roads;
    std::vector<SafeSpot> safe_spots;
    std::vector<QuestDesign> quests;
    std::vector<PointPath> escorts;

    static MapLayout parse(const eng::Json& j, const std::string& map_id);
    // The catalogue entry of a prop id, or [4, 4, 3] blocking.
    PropCatalogEntry catalog(const std::string& id) const;
};

struct DressingEntry {
    std::string m;
    glm::vec2 pos{0.0f};
    double rot = 0.0;
    glm::vec3 size{1.0f};
    std::optional<eng::Color> tint;
};

// [x, z, radius] in metres.
struct ClearDisc {
    glm::vec2 c{0.0f};
    double r = 0.0;
    // Strictly inside.
    bool holds(glm::vec2 p) const { return glm::distance(p, c) < r; }
};

struct DecalEntry {
    int cell = 0;
    glm::vec2 pos{0.0f};
    double rot = 0.0, width = 1.0, value = 0.0, aspect = 1.0;
    eng::Color color;
};

struct LifeEntry {
    std::string k;
    glm::vec2 pos{0.0f};
    double rot = 0.0, s = 1.0, h = 1.0;
    int d = 0;
};

struct DetailFile {
    std::vector<ClearDisc> clear;
    std::vector<DressingEntry> props;
    std::vector<DecalEntry> decals;
    std::vector<LifeEntry> life;
    static DetailFile parse(const eng::Json& j);
};

namespace map_files {

// Map ids that may name content files: lower-case letters, digits and
// underscores, 1 to 64 of them; anything else could reach other folders.
bool valid_id(const std::string& id);
// "data/map_<id>.json", or empty for an id that may not name files.
std::string layout_path(const std::string& id);
// The file's JSON, or null when it is missing or does not parse.
eng::Json read(const std::string& path);
// A real [x, z] pair, or (0, 0).
glm::vec2 pair(const eng::Json& v);
// A whole number, cut toward zero.
int whole(const eng::Json& v, int def);
// Underscores to spaces and every word capitalised.
std::string words(const std::string& id);
std::vector<DressingEntry> dressing(const eng::Json& list);
// Lowers the monster levels of the maps that shift them, in place.
void shift_levels(eng::Json& layout, const std::string& map_id);
// Fab category to model paths below the fab folder.
using FabIndex = std::map<std::string, std::vector<std::string>>;
FabIndex parse_fab_index(const eng::Json& j);

} // namespace map_files

} // namespace tol
