// Pet pictures and glyphs.
#include "ui/pet_draw.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/flat_box.hpp"
#include "engine/io/content.hpp"

namespace tol {

namespace {

// The map is built on the first call and keyed by the id as received. A null value records an id
// that has no picture.
std::map<std::string, std::shared_ptr<eng::Texture>>& cache() {
    static std::map<std::string, std::shared_ptr<eng::Texture>> c;
    return c;
}

// Species ids come from the server; only plain ids may name a file.
bool plain_id(const std::string& id) {
    // The allowed set has no dots, slashes or capitals: "fox_2" passes, "../fox" and "Fox" do not.
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
}

// The strongest channel; alpha plays no part.
float brightness(eng::Color c) {
    return std::max({c.r, c.g, c.b});
}

constexpr float PI = 3.14159265f;

} // namespace

const std::map<std::string, eng::Color> PetDraw::RARITY_COLOR{{"common", eng::Color::from_hex("#e8ecff")},
                                                              {"rare", eng::Color::from_hex("#6fb6ff")},
                                                              {"epic", eng::Color::from_hex("#c48bff")},
                                                              {"legendary", eng::Color::from_hex("#ffd25e")}};
const eng::Color PetDraw::GREY{0.5f, 0.5f, 0.55f, 1.0f};
const eng::Color PetDraw::SILHOUETTE{0.0f, 0.0f, 0.0f, 0.75f};
const eng::Color PetDraw::DARK_BODY{0.13f, 0.15f, 0.24f, 1.0f};
const eng::Color PetDraw::STAR_FILL = eng::Color::from_hex("#ffd25e");
// Counts the icon() calls that the cache could not answer, refused ids included. clear_cache()
// does not set it back.
int PetDraw::lookups = 0;

// A species without a rarity counts as "common"; a rarity outside the table gives white.
eng::Color PetDraw::rarity_color(const eng::Json& sp) {
    auto it = RARITY_COLOR.find(eng::jstr(sp, "rarity", "common"));
    return it != RARITY_COLOR.end() ? it->second : eng::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

std::shared_ptr<eng::Texture> PetDraw::icon(const std::string& id) {
    auto& c = cache();
    if (auto it = c.find(id); it != c.end()) return it->second;
    ++lookups;
    std::shared_ptr<eng::Texture> tex;
    const std::string path = ICON_DIR + id + ".png";
    if (plain_id(id) && eng::Content::exists(path)) tex = eng::Texture::load(path);
    // Refused ids are stored as null too, so each is checked once until clear_cache().
    c[id] = tex;
    return tex;
}

void PetDraw::clear_cache() {
    cache().clear();
}

// `dark` wins over the dimming test. Each rarity colour, like the white fallback, has one full
// channel, so the limit comes to 0.8: a colour whose strongest channel is 0.7 turns the picture
// grey.
eng::Color PetDraw::picture_tint(const eng::Json& sp, eng::Color col, bool dark) {
    if (dark) return SILHOUETTE;
    if (brightness(col) < 0.8f * brightness(rarity_color(sp))) return GREY;
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

void PetDraw::draw_pet(eng::CanvasItem& ci, const eng::Rect2& r, const eng::Json& sp, eng::Color col,
                       bool dark) {
    const float s = std::min(r.size.x, r.size.y);
    if (auto tex = icon(eng::jstr(sp, "id", ""))) {
        // The largest centred square: in a 100 x 60 rectangle the picture is 60 x 60, with 20 free
        // on either side.
        const eng::Rect2 sq(r.center() - glm::vec2(s / 2.0f), glm::vec2(s));
        ci.draw_texture_rect(tex, sq, false, picture_tint(sp, col, dark));
        return;
    }
    // The drawn figures reach further above p than below it: a creature's ears go up 0.4 s and its
    // feet down 0.34 s. Moving p down evens this out.
    const glm::vec2 p = r.center() + glm::vec2(0.0f, 0.04f * s);
    const eng::Color body = dark ? DARK_BODY : col;
    // Any family other than "drone" is drawn as a creature.
    if (eng::jstr(sp, "family", "creature") == "drone")
        draw_drone(ci, p, s, body, dark);
    else
        draw_creature(ci, p, s, body, dark);
}

// Paints from back to front: the antenna and legs go first, so that the body box covers their
// inner ends. Offsets are shares of s from p, with y pointing down.
void PetDraw::draw_drone(eng::CanvasItem& ci, glm::vec2 p, float s, eng::Color body, bool dark) {
    const eng::Color shade = body.darkened(0.35f);
    const auto at = [&](float x, float y) { return p + glm::vec2(x, y) * s; };
    ci.draw_line(at(0.0f, -0.22f), at(0.0f, -0.38f), shade, std::max(1.0f, 0.04f * s));
    ci.draw_circle(at(0.0f, -0.4f), 0.05f * s, dark ? body : eng::Color::from_hex("#5ee7ff"));
    // These are left edges of legs 0.1 wide, so they span -0.2 to -0.1 and 0.1 to 0.2, evenly
    // about the middle.
    for (float fx : {-0.2f, 0.1f})
        ci.draw_rect(eng::Rect2(at(fx, 0.18f), glm::vec2(0.1f, 0.12f) * s), shade);
    eng::FlatBox box;
    box.bg_color = body;
    const float rad = std::round(std::max(2.0f, 0.1f * s));
    box.radius_top_left = box.radius_top_right = box.radius_bottom_right = box.radius_bottom_left = rad;
    ci.draw_flat_box(eng::Rect2(at(-0.3f, -0.24f), glm::vec2(0.6f, 0.46f) * s), box);
    // A silhouette ends here: the visor and its light would give away the face.
    if (dark) return;
    ci.draw_rect(eng::Rect2(at(-0.22f, -0.13f), glm::vec2(0.44f, 0.15f) * s), {0.04f, 0.05f, 0.1f, 1.0f});
    ci.draw_circle(at(0.06f, -0.055f), 0.045f * s, eng::Color::from_hex("#7ef9ff"));
}

// Ears and feet go under the body circle, which hides their inner parts; k mirrors each part to
// the left and right.
void PetDraw::draw_creature(eng::CanvasItem& ci, glm::vec2 p, float s, eng::Color body, bool dark) {
    const eng::Color shade = body.darkened(0.35f);
    const auto at = [&](float x, float y) { return p + glm::vec2(x, y) * s; };
    for (float k : {-1.0f, 1.0f}) {
        ci.draw_colored_polygon({at(0.12f * k, -0.2f), at(0.3f * k, -0.4f), at(0.3f * k, -0.12f)}, shade);
        ci.draw_circle(at(0.15f * k, 0.27f), 0.07f * s, shade);
    }
    ci.draw_circle(p, 0.3f * s, body);
    if (dark) return;
    const eng::Color pupil{0.05f, 0.05f, 0.12f, 1.0f};
    for (float k : {-1.0f, 1.0f}) {
        ci.draw_circle(at(0.11f * k, -0.04f), 0.075f * s, {1.0f, 1.0f, 1.0f, 1.0f});
        ci.draw_circle(at(0.1f * k, -0.03f), 0.04f * s, pupil);
    }
    // With y pointing down, angles between 0 and PI lie below the centre, so the arc curves like a
    // smile.
    ci.draw_arc(at(0.0f, 0.06f), 0.07f * s, 0.3f, PI - 0.3f, 8, pupil, 1.0f);
}

std::vector<glm::vec2> PetDraw::star_points(glm::vec2 c, float sz) {
    std::vector<glm::vec2> pts;
    for (int j = 0; j < 10; ++j) {
        // Starts straight up and moves on 36 degrees per point; even points take the outer radius,
        // odd ones the inner.
        const float a = -PI / 2.0f + float(j) * PI / 5.0f;
        const float rad = (j % 2 == 0 ? 0.5f : 0.22f) * sz;
        pts.push_back(c + rad * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

void PetDraw::draw_stars(eng::CanvasItem& ci, glm::vec2 at, int n, float sz, int total) {
    for (int i = 0; i < total; ++i) {
        // `at` is the middle of the row's left edge. With sz 20 the star centres lie 10, 31 and 52
        // to the right of it, leaving a gap of 1 between star boxes.
        std::vector<glm::vec2> pts = star_points(at + glm::vec2(0.5f * sz + 1.05f * sz * float(i), 0.0f), sz);
        // An n above `total` fills the whole row, and zero or less fills none.
        if (i < n) {
            ci.draw_colored_polygon(pts, STAR_FILL);
        } else {
            // A polyline stays open, so the first point is repeated to close the outline.
            pts.push_back(pts.front());
            ci.draw_polyline(pts, {1.0f, 1.0f, 1.0f, 0.22f}, 1.0f, true);
        }
    }
}

} // namespace tol
