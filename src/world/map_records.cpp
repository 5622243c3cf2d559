// Parsing the map files into their records.
#include "world/map_records.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/text.hpp"
#include "engine/io/io.hpp"

namespace tol {

using eng::Json;

namespace map_files {

// Allows 1 to 64 lowercase letters, digits and underscores. With no slash or dot allowed, an id
// cannot change the folder or extension of the path that layout_path builds.
bool valid_id(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::string layout_path(const std::string& id) {
    return valid_id(id) ? "data/map_" + id + ".json" : "";
}

// An empty path, an unreadable file and text that does not parse all end as a null value, so a
// caller cannot tell them apart. This lets the empty result of layout_path be passed straight in.
Json read(const std::string& path) {
    std::string text;
    if (path.empty() || !eng::Content::read_text(path, text)) return Json();
    Json j = eng::json_parse(text);
    return j.is_discarded() ? Json() : j;
}

// Anything but an array of two or more gives (0, 0), which looks like a real position. Callers
// that need to know the difference check the value first, as MapLayout::parse does for size.
glm::vec2 pair(const Json& v) {
    if (!v.is_array() || v.size() < 2) return glm::vec2(0.0f);
    return glm::vec2(static_cast<float>(eng::as_num(v[0])), static_cast<float>(eng::as_num(v[1])));
}

// Cuts towards zero, so 2.9 becomes 2 and -2.9 becomes -2. A number written as a string gives def.
// The value must fit an int, since the cast is undefined beyond that.
int whole(const Json& v, int def) {
    if (!v.is_number()) return def;
    return static_cast<int>(std::trunc(v.get<double>()));
}

// Turns ash_field_2 into "Ash Field 2". The cast to unsigned char is needed because toupper is
// undefined for negative char values.
std::string words(const std::string& id) {
    std::string out;
    bool start = true;
    for (char c : id) {
        if (c == '_') {
            out += ' ';
            start = true;
            continue;
        }
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return out;
}

namespace {

// Lets callers loop without checking: a missing or mistyped list reads as empty. The empty array
// is static so that the returned reference stays valid after the call.
const Json& list(const Json& j, const char* key) {
    static const Json EMPTY = Json::array();
    const Json& v = eng::jget(j, key);
    return v.is_array() ? v : EMPTY;
}

// A malformed point is kept as (0, 0) rather than skipped, so the result has as many points as the
// array.
std::vector<glm::vec2> points(const Json& v) {
    std::vector<glm::vec2> out;
    if (v.is_array())
        for (const Json& p : v)
            out.push_back(pair(p));
    return out;
}

glm::vec3 triple(const Json& v, glm::vec3 def) {
    if (!v.is_array() || v.size() < 3) return def;
    return glm::vec3(eng::as_num(v[0]), eng::as_num(v[1]), eng::as_num(v[2]));
}

// Monster ids are compared as text, so a numeric id still matches.
std::string id_text(const Json& v) {
    // An integer 7 becomes "7" and matches the string "7", but 7.0 is written out as "7.0" and
    // does not.
    return v.is_number() ? v.dump() : eng::as_str(v, "");
}

// Leaves the fallback to the caller: dressing keeps the tint unset, while the decals use a default
// colour.
std::optional<eng::Color> colour(const Json& v) {
    eng::Color c;
    if (v.is_string() && eng::Color::parse(v.get<std::string>(), c)) return c;
    return std::nullopt;
}

} // namespace

std::vector<DressingEntry> dressing(const Json& l) {
    std::vector<DressingEntry> out;
    if (!l.is_array()) return out;
    for (const Json& e : l) {
        DressingEntry d;
        d.m = eng::jstr(e, "m");
        d.pos = pair(eng::jget(e, "pos"));
        d.rot = eng::jnum(e, "rot", 0.0);
        d.size = triple(eng::jget(e, "size"), glm::vec3(1.0f));
        d.tint = colour(eng::jget(e, "tint"));
        out.push_back(std::move(d));
    }
    return out;
}

// Rewrites the catalogue in place, so it must run once per loaded layout, and before
// MapLayout::parse if the records are to hold the lowered levels. A level of 35 becomes 15, while
// 12 would be -8 and is raised to 1.
void shift_levels(Json& layout, const std::string& map_id) {
    if (map_id != "crucible" && map_id != "umbrael") return;
    const int shift = -20;
    // The key is checked first because indexing a mutable object with a missing key would insert
    // it.
    Json* cat =
        layout.is_object() && layout.contains("monster_catalog") ? &layout["monster_catalog"] : nullptr;
    if (!cat || !cat->is_array()) return;
    for (Json& e : *cat)
        if (e.is_object()) e["level"] = std::max(1, whole(eng::jget(e, "level"), 1) + shift);
}

FabIndex parse_fab_index(const Json& j) {
    FabIndex out;
    if (!j.is_object()) return out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::vector<std::string> paths;
        if (it.value().is_array())
            for (const Json& p : it.value())
                if (p.is_string()) paths.push_back(p.get<std::string>());
        // A key whose value is not an array still gets an entry, with an empty list, so finding a
        // key does not mean there is a path to use.
        out[it.key()] = std::move(paths);
    }
    return out;
}

} // namespace map_files

using namespace map_files;

MapLayout MapLayout::parse(const Json& j, const std::string& map_id) {
    MapLayout m;
    const Json& size = eng::jget(j, "size");
    // Checked here because pair would replace the record's default size with (0, 0).
    if (size.is_array() && size.size() >= 2) m.size = pair(size);
    m.name = eng::jstr(j, "name");
    if (m.name.empty()) m.name = words(map_id);
    const Json& town = eng::jget(j, "town");
    // An empty object counts as no town. fill_spawns then leaves the town radius unset, and
    // start_position turns to the respawn points.
    if (town.is_object() && !town.empty())
        m.town = MapTown{pair(eng::jget(town, "center")), eng::jnum(town, "radius")};
    m.respawn = points(eng::jget(j, "respawn"));
    for (const Json& e : list(j, "monster_catalog")) {
        MonsterCatalogEntry c;
        c.id = id_text(eng::jget(e, "id"));
        c.name = eng::jstr(e, "name");
        if (eng::jget(e, "level").is_number()) c.level = whole(eng::jget(e, "level"), 1);
        c.attack = eng::jstr(e, "attack", "melee");
        c.rank = eng::jstr(e, "rank", "regular");
        m.monster_catalog.push_back(std::move(c));
    }
    // Monster ids pass through id_text here and in the catalogue, so both sides compare as the
    // same kind of text. A group without a count gets 6.
    for (const Json& e : list(j, "spawns"))
        m.spawns.push_back({eng::jstr(e, "id"), id_text(eng::jget(e, "monster")), eng::jstr(e, "zone"),
                            pair(eng::jget(e, "pos")), eng::jnum(e, "radius"),
                            whole(eng::jget(e, "count"), 6)});
    for (const Json& e : list(j, "zones")) {
        MapZone z;
        z.id = eng::jstr(e, "id");
        z.name = eng::jstr(e, "name", z.id);
        z.poly = points(eng::jget(e, "poly"));
        for (const Json& l : list(e, "levels"))
            z.levels.push_back(whole(l, 1));
        m.zones.push_back(std::move(z));
    }
    for (const Json& e : list(j, "props"))
        m.props.push_back({eng::jstr(e, "id"), pair(eng::jget(e, "pos")), eng::jnum(e, "rot", 0.0),
                           eng::jnum(e, "scale", 1.0)});
    for (const Json& e : list(j, "prop_catalog")) {
        PropCatalogEntry c;
        c.id = eng::jstr(e, "id");
        c.size = triple(eng::jget(e, "size"), c.size);
        c.blocks = eng::jbool(e, "blocks", true);
        // Assigning by key means that the last entry wins when an id is listed twice.
        m.prop_catalog[c.id] = c;
    }
    for (const Json& e : list(j, "npcs")) {
        NpcSpot n;
        n.id = eng::jstr(e, "id");
        n.role = eng::jstr(e, "role");
        n.name = eng::jstr(e, "name", n.id);
        n.faction = eng::jstr(e, "faction");
        n.pos = pair(eng::jget(e, "pos"));
        m.npcs.push_back(std::move(n));
    }
    for (const Json& e : list(j, "portals"))
        m.portals.push_back(
            {eng::jstr(e, "id"), eng::jstr(e, "to"), eng::jstr(e, "faction"), pair(eng::jget(e, "pos"))});
    for (const Json& e : list(j, "roads"))
        m.roads.push_back({"", points(eng::jget(e, "points"))});
    for (const Json& e : list(j, "safe_spots"))
        m.safe_spots.push_back({eng::jstr(e, "id"), pair(eng::jget(e, "pos"))});
    for (const Json& e : list(j, "quests")) {
        QuestDesign q;
        q.id = eng::jstr(e, "id");
        q.name = eng::jstr(e, "name");
        q.type = eng::jstr(e, "type");
        q.target = eng::jstr(e, "target");
        q.objective = eng::jstr(e, "objective");
        q.tip = eng::jstr(e, "tip");
        q.reward = eng::jstr(e, "reward");
        q.level = whole(eng::jget(e, "level"), 1);
        // A quest without a position keeps the field's default instead of the (0, 0) that pair
        // would return.
        if (eng::jget(e, "pos").is_array()) q.pos = pair(eng::jget(e, "pos"));
        m.quests.push_back(std::move(q));
    }
    for (const Json& e : list(j, "escorts"))
        m.escorts.push_back({eng::jstr(e, "id"), points(eng::jget(e, "points"))});
    return m;
}

// An id that is not listed gets a default entry carrying that id, so callers need no check, and
// nothing is added to the catalogue.
PropCatalogEntry MapLayout::catalog(const std::string& id) const {
    auto it = prop_catalog.find(id);
    if (it != prop_catalog.end()) return it->second;
    PropCatalogEntry c;
    c.id = id;
    return c;
}

DetailFile DetailFile::parse(const Json& j) {
    DetailFile d;
    for (const Json& c : list(j, "clear"))
        if (c.is_array() && c.size() >= 3)
            d.clear.push_back({glm::vec2(eng::as_num(c[0]), eng::as_num(c[1])), eng::as_num(c[2])});
    d.props = dressing(eng::jget(j, "props"));
    for (const Json& e : list(j, "decals")) {
        // Entries are positional and the first seven values are required, so shorter ones are
        // skipped; reading past the end of a constant array is undefined. The eighth, the aspect,
        // is optional and keeps its default when absent.
        if (!e.is_array() || e.size() < 7) continue;
        DecalEntry de;
        de.cell = whole(e[0], 0);
        de.pos = glm::vec2(eng::as_num(e[1]), eng::as_num(e[2]));
        de.rot = eng::as_num(e[3]);
        de.width = eng::as_num(e[4]);
        de.color = colour(e[5]).value_or(eng::Color());
        de.value = eng::as_num(e[6]);
        if (e.size() >= 8) de.aspect = eng::as_num(e[7], 1.0);
        d.decals.push_back(de);
    }
    for (const Json& e : list(j, "life"))
        d.life.push_back({eng::jstr(e, "k"), pair(eng::jget(e, "pos")), eng::jnum(e, "rot", 0.0),
                          eng::jnum(e, "s", 1.0), eng::jnum(e, "h", 1.0), whole(eng::jget(e, "d"), 0)});
    return d;
}

} // namespace tol
