// Stand-in map builder.
#include "standin/map_builder.hpp"

#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "world/world3d_view.hpp"

namespace tol {

bool MapBuilder::build(World3DView* view, const std::string& id) {
    const std::string path = "data/map_" + id + ".json";
    std::string text;
    if (!eng::Content::read_text(path, text)) {
        eng::warn("MapBuilder: map file not found: ", path);
        return false;
    }
    // Parsed into a local first: layout and map_id change only once the file has proved to be an
    // object, so a failed build leaves the earlier map in place.
    eng::Json j = eng::json_parse(text);
    if (!j.is_object()) {
        eng::warn("MapBuilder: map file is not an object: ", path);
        return false;
    }
    layout = j;
    map_id = id;
    // Without a view just the layout is loaded, which is all that bounds and start_position need.
    if (view) {
        // The map's own ground picture spans its width; fall back to the
        // shared tile.
        const eng::Json& size = eng::jget(layout, "size");
        float w = size.is_array() && size.size() == 2 ? static_cast<float>(eng::as_num(size[0], 600)) : 600.0f;
        float h = size.is_array() && size.size() == 2 ? static_cast<float>(eng::as_num(size[1], 600)) : 600.0f;
        // The map is centred on the origin: a width of 600 runs from -300 to 300. The two opposite
        // corners are turned into canvas points, and b - a is the size of the rectangle.
        glm::vec2 a = m2c(eng::Json::array({-w / 2, -h / 2})), b = m2c(eng::Json::array({w / 2, h / 2}));
        const std::string own = "art/maps/" + id + "_ground.png";
        if (eng::Content::exists(own)) {
            view->set_ground(eng::Texture3D::from_image(eng::load_image_content(own), own), eng::Rect2(a, b - a), w);
        } else {
            // The last argument is the tile's own width in world units, its pixels divided by PPU,
            // where the map's own picture passes the full width w. An empty image sets no ground,
            // and build still succeeds.
            eng::Image img = eng::load_image_content("art/env/ground.png");
            if (!img.empty())
                view->set_ground(eng::Texture3D::from_image(img, "art/env/ground.png"), eng::Rect2(a, b - a),
                                 static_cast<float>(img.width / World3DView::PPU));
        }
    }
    return true;
}

eng::Rect2 MapBuilder::bounds() const {
    const eng::Json& size = eng::jget(layout, "size");
    // The same fallback size as in build, so the walkable area matches the ground.
    double w = 600, h = 600;
    if (size.is_array() && size.size() == 2) {
        w = eng::as_num(size[0], 600);
        h = eng::as_num(size[1], 600);
    }
    // Pulled in by 10 map units on each side: a width of 600 gives -290 to 290.
    glm::vec2 a = m2c(eng::Json::array({-w / 2 + 10, -h / 2 + 10}));
    glm::vec2 b = m2c(eng::Json::array({w / 2 - 10, h / 2 - 10}));
    return eng::Rect2(a, b - a);
}

glm::vec2 MapBuilder::start_position() const {
    const eng::Json& town = eng::jget(layout, "town");
    const eng::Json& pos = eng::jget(town, "pos");
    // The town comes first, shifted 8 map units along the second axis; then the first safe spot,
    // then the origin.
    if (pos.is_array() && pos.size() == 2)
        return m2c(eng::Json::array({eng::as_num(pos[0]), eng::as_num(pos[1]) + 8.0}));
    const eng::Json& safe = eng::jget(layout, "safe_spots");
    if (safe.is_array() && !safe.empty()) return m2c(eng::jget(safe[0], "pos"));
    return glm::vec2(0.0f);
}

std::vector<MapBuilder::SpawnGroup> MapBuilder::spawns_near(glm::vec2 p, float reach) const {
    std::vector<SpawnGroup> out;
    for (const SpawnGroup& g : spawns)
        if (glm::distance(g.pos, p) < reach + g.radius) out.push_back(g);
    return out;
}

glm::vec2 MapBuilder::m2c(const eng::Json& pair) {
    // A missing or short pair becomes the canvas origin instead of an error.
    if (!pair.is_array() || pair.size() < 2) return glm::vec2(0.0f);
    // The pair lies on the ground plane: its second number becomes z, and the height is 0.
    return World3DView::to_2d(glm::vec3(eng::as_num(pair[0]), 0.0, eng::as_num(pair[1])));
}

} // namespace tol
