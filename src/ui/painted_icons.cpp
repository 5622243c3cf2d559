// PaintedIcons: picture lookups with a run-wide cache and race recolouring.
#include "ui/painted_icons.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tol {

// item() takes the first name and weapon_shield() the second: with view_weapon "sword_shield" they
// look up "sword_plasma" and "shield_bulwark", while "staff_medic" has an empty second name, so
// weapon_shield() gives null.
const std::map<std::string, std::pair<std::string, std::string>> PaintedIcons::WEAPON_ICON{
    {"sword_shield", {"sword_plasma", "shield_bulwark"}}, {"staff_medic", {"staff_arc", ""}}};

std::string PaintedIcons::view_race = "terran";
std::string PaintedIcons::view_weapon;

namespace {
// Keys are "path|race", built the same way by find() and load(), so both share one entry per
// picture and recolour. A null value is a remembered miss. Entries stay until reset().
std::unordered_map<std::string, PaintedIcons::TextureRef> g_cache;
// The key of the lookup being made, kept so that a cached lookup allocates nothing.
std::string g_key;
// Raised by load() just before the existence test, so a cached result, null or not, leaves it
// unchanged.
int g_lookups = 0;
const char* const ACCESSORIES[3] = {"ring", "necklace", "implant"};
} // namespace

// Builds the key in the shared buffer and answers from the cache; only a miss builds a path string
// and goes on to load(). The buffer is one per program, so calls must not overlap on several
// threads.
PaintedIcons::TextureRef PaintedIcons::find(const char* dir, std::string_view name, const std::string& race) {
    g_key.assign(dir);
    g_key.append(name);
    g_key.append(".png|");
    g_key.append(race);
    if (auto it = g_cache.find(g_key); it != g_cache.end()) return it->second;
    // Cuts the race and the bar off the key again: "art/icons/misc/a.png|" with an empty race
    // loses one character, and with "zyra" after the bar it would lose five.
    const std::string rel = g_key.substr(0, g_key.size() - race.size() - 1);
    return load(rel, race);
}

// Here `race` picks a recolour, not a file: the path is read as given, and a race without an entry
// in RACE_RECOLOUR leaves the pixels as read. A missing file or an empty image gives null.
PaintedIcons::TextureRef PaintedIcons::load(const std::string& rel, const std::string& race) {
    const std::string key = rel + "|" + race;
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
    TextureRef tex;
    ++g_lookups;
    if (eng::Content::exists(rel)) {
        eng::Image img = eng::load_image_content(rel);
        auto rc = Appearance::RACE_RECOLOUR.find(race);
        if (!img.empty() && rc != Appearance::RACE_RECOLOUR.end()) img = recolour(img, rc->second);
        if (!img.empty()) {
            tex = eng::Texture::from_image(std::move(img));
            tex->set_path(rel);
        }
    }
    // Stored even when null, so that a missing picture is not looked for again on every redraw.
    g_cache[key] = tex;
    return tex;
}

// Narrows view_race to the three names used in item file names; any other value, an empty one
// included, counts as terran.
std::string PaintedIcons::faction() {
    return view_race == "zyra" || view_race == "solari" ? view_race : "terran";
}

// Tries the race's own file, then the terran one recoloured. For "zyra", tier 3 and "sword_plasma"
// that is icon_zyra_t3_sword_plasma.png, then icon_terran_t3_sword_plasma.png.
PaintedIcons::TextureRef PaintedIcons::weapon_picture(const std::string& pic, int tier,
                                                      const std::string& race) {
    if (pic.empty()) return nullptr;
    const std::string own = eng::format("%sicon_%s_t%d_%s.png", ITEM_DIR, race.c_str(), tier, pic.c_str());
    // Terran is itself the fallback, so its result is final, even when null.
    if (race == "terran") return load(own);
    if (TextureRef t = load(own)) return t;
    // Passing the race puts it in the cache key, which keeps this recoloured copy apart from the
    // plain terran picture of the same path.
    return load(eng::format("%sicon_terran_t%d_%s.png", ITEM_DIR, tier, pic.c_str()), race);
}

PaintedIcons::TextureRef PaintedIcons::skill(const std::string& id) {
    if (id.empty()) return nullptr;
    return find(SKILL_DIR, id);
}

PaintedIcons::TextureRef PaintedIcons::misc(const std::string& id) {
    if (id.empty()) return nullptr;
    return find(MISC_DIR, id);
}

PaintedIcons::TextureRef PaintedIcons::ui(const std::string& id) {
    if (id.empty()) return nullptr;
    return find(UI_DIR, id);
}

// The slot decides the folder and the name. Weapons depend on view_weapon and not on the record,
// so the same record can show another picture once the view changes. The tier is held to 1..5: a
// record with tier 9 uses the t5 picture.
PaintedIcons::TextureRef PaintedIcons::item(const ItemRecord& it) {
    const std::string slot = eng::jstr(it, "slot");
    const int tier = std::clamp(int(eng::jint(it, "tier", 1)), 1, 5);
    const std::string race = faction();
    if (slot == "weapon") {
        auto w = WEAPON_ICON.find(view_weapon);
        // A family outside the table serves as its own picture name; an empty view_weapon ends as
        // null in weapon_picture().
        return weapon_picture(w != WEAPON_ICON.end() ? w->second.first : view_weapon, tier, race);
    }
    for (const char* acc : ACCESSORIES)
        if (slot == acc) return misc(eng::format("icon_t%d_%s", tier, acc));
    if (slot == "stone") return misc("icon_forge_material");
    if (slot == "potion") return misc("icon_medical_pack");
    if (slot == "cbag") return misc("icon_gear_bag");
    // For a book the "set" field is used as a skill id, so it shows that skill's picture.
    if (slot == "book") return skill(eng::jstr(it, "set"));
    if (slot.empty()) return nullptr;
    // Unlike weapons, these slots have no terran fallback: if the race's own file is missing, the
    // result is null.
    return load(eng::format("%sicon_%s_t%d_%s.png", ITEM_DIR, race.c_str(), tier, slot.c_str()));
}

PaintedIcons::TextureRef PaintedIcons::weapon_shield(const ItemRecord& it) {
    auto w = WEAPON_ICON.find(view_weapon);
    if (w == WEAPON_ICON.end() || w->second.second.empty()) return nullptr;
    const int tier = std::clamp(int(eng::jint(it, "tier", 1)), 1, 5);
    return weapon_picture(w->second.second, tier, faction());
}

std::unique_ptr<eng::Control> PaintedIcons::icon_row(const std::string& id,
                                                     std::unique_ptr<eng::Control> label, float size) {
    TextureRef tex = misc(id);
    // The label goes back to the caller unwrapped, and may be null if null came in.
    if (!tex) return label;
    auto row = std::make_unique<eng::BoxContainer>(false);
    row->set_separation(4);
    auto* pic = row->add<eng::TextureRect>(tex);
    pic->set_expand_mode(eng::TextureRect::ExpandMode::IGNORE_SIZE);
    pic->set_stretch_mode(eng::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // The texture's own size is ignored, so this minimum is what gives the picture its room in the
    // row.
    pic->set_custom_minimum_size({size, size});
    pic->set_mouse_filter(eng::MouseFilter::IGNORE);
    if (label) row->add_child(std::move(label));
    return row;
}

void PaintedIcons::draw_round(eng::CanvasItem& ci, const eng::Rect2& r, const TextureRef& tex) {
    if (!tex) return;
    constexpr int N = 40;
    std::vector<glm::vec2> pts, uvs;
    pts.reserve(N);
    uvs.reserve(N);
    const glm::vec2 c = r.position + r.size * 0.5f, half = r.size * 0.5f;
    // The circle inscribed in the picture, in texture coordinates.
    const float side = float(std::min(tex->width(), tex->height()));
    const glm::vec2 tsize(float(tex->width()), float(tex->height()));
    // Radii as a share of each texture side. A 200 x 100 picture has side 100, so ur is (0.25,
    // 0.5): the middle square is sampled and the picture is not squeezed.
    const glm::vec2 uc(0.5f), ur = glm::vec2(side * 0.5f) / tsize;
    for (int i = 0; i < N; ++i) {
        // Steps of 9 degrees; the last point lies at 351, so the first one is not repeated.
        const float a = 6.2831853f * float(i) / float(N);
        const glm::vec2 d(std::cos(a), std::sin(a));
        pts.push_back(c + d * half);
        uvs.push_back(uc + d * ur);
    }
    ci.draw_colored_polygon(pts, eng::Color(1, 1, 1, 1), uvs, tex);
}

// Works on a copy of the same size, so alpha and skipped pixels keep their source values. Each
// pixel is split into brightness Y and chroma I, Q; only the chroma is turned, then the lift is
// mixed in.
eng::Image PaintedIcons::recolour(const eng::Image& src, const Recolour& rc) {
    if (src.empty()) return src;
    eng::Image out = src;
    // The hue is a fraction of a full turn: 0.5 turns the chroma by 180 degrees.
    const double a = double(rc.hue) * 2.0 * 3.14159265358979323846;
    const double ca = std::cos(a), sa = std::sin(a);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const std::uint8_t* p = src.pixel(x, y);
            const double op = p[3] / 255.0;
            // Skips alpha values 0 to 2 of 255, where a colour change would hardly show.
            if (op <= 0.01) continue;
            const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
            const double Y = 0.299 * r + 0.587 * g + 0.114 * b;
            const double I = 0.596 * r - 0.274 * g - 0.322 * b;
            const double Q = 0.211 * r - 0.523 * g + 0.312 * b;
            const double I2 = I * ca - Q * sa, Q2 = I * sa + Q * ca;
            double nr = std::clamp(Y + 0.956 * I2 + 0.621 * Q2, 0.0, 1.0);
            double ng = std::clamp(Y - 0.272 * I2 - 0.647 * Q2, 0.0, 1.0);
            double nb = std::clamp(Y - 1.106 * I2 + 1.703 * Q2, 0.0, 1.0);
            if (rc.lift > 0.0f) {
                const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
                // The floor keeps black from dividing by zero; black then counts as unsaturated.
                const double sp = (mx - mn) / std::max(mx, 0.0001);
                const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                // Scales the lift colour by the source brightness: 0.75 for black, rising to the
                // cap of 1.15 from l of about 0.067.
                const double k = std::clamp(0.75 + 6.0 * l, 0.75, 1.15);
                // Full lift up to a saturation of 0.3, none from 0.6, and half at 0.45. It is
                // measured on the source colour, not the turned one.
                const double w = double(rc.lift) * std::clamp((0.6 - sp) / 0.3, 0.0, 1.0);
                nr += (rc.lift_col.r * k - nr) * w;
                ng += (rc.lift_col.g * k - ng) * w;
                nb += (rc.lift_col.b * k - nb) * w;
            }
            std::uint8_t* o = out.pixel(x, y);
            // Clamped once more because the lift colour times k can pass 1, and such a value would
            // not fit a byte.
            o[0] = std::uint8_t(std::lround(std::clamp(nr, 0.0, 1.0) * 255.0));
            o[1] = std::uint8_t(std::lround(std::clamp(ng, 0.0, 1.0) * 255.0));
            o[2] = std::uint8_t(std::lround(std::clamp(nb, 0.0, 1.0) * 255.0));
        }
    return out;
}

int PaintedIcons::lookups() {
    return g_lookups;
}

// Textures still held elsewhere live on through their shared pointers; the next lookup makes a new
// one.
void PaintedIcons::reset() {
    g_cache.clear();
    g_lookups = 0;
    view_race = "terran";
    view_weapon.clear();
}

} // namespace tol
