// The hero bar.
#include "hud/hero_bar.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/io/image.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/quests.hpp"

namespace tol {

namespace {

// Polls the hero each frame, turns health, buff, level and experience into drawable values, and
// paints them on a small plate. _process() writes the public fields and compares a rounded
// signature with the last one; _draw() then paints mostly from those fields, so they must be
// filled before a repaint is queued. Level and experience come from the server's quest record when
// online, else from a launch argument. Portrait textures sit in a cache shared by all bars, where
// a null entry means the class has no picture.
std::map<std::string, std::shared_ptr<eng::Texture>> g_portraits;
int g_portrait_lookups = 0;

NetWorld* online(Game* g) {
    NetWorld* n = g ? g->net_world.get() : nullptr;
    return (n && n->is_online()) ? n : nullptr;
}

} // namespace

HeroBar::HeroBar() : eng::Control("HeroBar") {
    set_mouse_filter(eng::MouseFilter::IGNORE);
    set_size(SIZE);
}

std::shared_ptr<eng::Texture> HeroBar::portrait(const std::string& cls) {
    if (auto it = g_portraits.find(cls); it != g_portraits.end()) return it->second;
    ++g_portrait_lookups;
    std::shared_ptr<eng::Texture> tex;
    const std::string rel = eng::format(PORTRAIT_PATH, cls.c_str());
    // An empty class name skips the file check but is still cached as null, so the next call
    // returns at the top without another lookup.
    if (!cls.empty() && eng::Content::exists(rel)) {
        eng::Image img = eng::load_image_content(rel);
        if (!img.empty()) tex = eng::Texture::from_image(eng::resize_lanczos(img, PORTRAIT_PX, PORTRAIT_PX));
    }
    g_portraits[cls] = tex;
    return tex;
}

int HeroBar::portrait_lookups() {
    return g_portrait_lookups;
}

void HeroBar::reset_portraits() {
    g_portraits.clear();
    g_portrait_lookups = 0;
}

double HeroBar::shield_strength(double dr, double left) {
    return dr > 0.0 ? std::clamp(left, 0.35, 1.0) : 0.0;
}

void HeroBar::_ready() {
    for (const std::string& a : Launch::args()) {
        if (a.rfind("--ui-level=", 0) != 0) continue;
        // The prefix is 11 characters long. "--ui-level=7:0.4" leaves "7:0.4", which sets level 7
        // and an experience fraction of 0.4.
        const std::string v = a.substr(11);
        const auto colon = v.find(':');
        if (colon == std::string::npos) continue;
        try {
            _test_level = std::stod(v.substr(0, colon));
            _test_xp = std::stod(v.substr(colon + 1));
        } catch (...) {
            eng::warn("--ui-level: want L:X, got ", v);
        }
    }
}

std::string HeroBar::work_out_name() const {
    if (NetWorld* n = online(game); n && !n->user_name.empty()) return n->user_name;
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return "";
    const std::string nm = eng::jstr(h->cdef, "name", "");
    return nm.empty() ? eng::title_case(h->cls) : nm;
}

void HeroBar::_process(double delta) {
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return;
    // At least 1, so the division below holds for a hero whose maximum is still zero.
    const double m = std::max(h->max_hp, 1.0);
    const double hp = std::clamp(h->hp, 0.0, m);
    shield = shield_strength(h->buff_value("dr"), h->buff_t);
    bar.set_value(hp / m);
    const bool moved = bar.update(delta);
    NetWorld* n = online(game);
    if (const Quests* q = n ? n->quests.get() : nullptr) {
        level = int(q->level);
        // A need of zero counts as 1 to avoid dividing by zero; 50 of 200 gives 0.25.
        xp_frac = std::clamp(double(q->xp) / double(std::max<std::int64_t>(q->xp_need, 1)), 0.0, 1.0);
    } else {
        level = int(std::max(_test_level, 0.0));
        // Stays at -1 without the launch argument, and _draw() then leaves the experience bar out.
        xp_frac = _test_xp;
    }
    unsigned hash = 0;
    // Folds the class name into 16 bits so that it fits the array of doubles; "ab" gives 97 * 31 +
    // 98 = 3105.
    for (char ch : h->cls)
        hash = (hash * 31u + static_cast<unsigned char>(ch)) & 0xffffu;
    // Rounding keeps changes too small to see from causing repaints: health counts in whole
    // points, experience in steps of 0.002. The stored signature starts at -1, which clamped
    // health can't reach, so the first frame with a hero paints.
    const std::array<double, 6> sig{
        std::round(hp), std::round(m), shield, double(level), std::round(xp_frac / 0.002) * 0.002,
        double(hash)};
    if (moved || sig != _sig) {
        _sig = sig;
        cls = h->cls;
        name = work_out_name();
        queue_redraw();
    }
}

void HeroBar::_draw() {
    Hero* h = game ? game->player.get() : nullptr;
    if (!h) return;
    ++repaints;
    const eng::Color accent =
        h->cdef.contains("color") ? eng::Color::from_hex(h->class_color()) : HpBar::RIM_COOL;
    HpBar::draw_plate(*this, PLATE, HpBar::OWN, 6.0f);
    HpBar::draw_studs(*this, eng::Rect2(18.0f, 16.5f, 160.5f, 2.0f), HpBar::ELITE);
    HpBar::draw_text(*this, {35.0f, 10.5f}, name, 7.0f, eng::Color::from_hex("fff6c8"), -1, 96.0f);
    const int pct = int(std::lround(bar.frac * 100.0));
    HpBar::draw_text(*this, {174.0f, 10.5f}, eng::format("%d%%", pct), 7.0f,
                     eng::Color::from_hex(pct <= 30 ? "ff9a8a" : "bff3ff"), 1);
    bar.draw(*this, BAR, HpBar::OWN, shield, eng::Color(0, 0, 0, 0), 10);
    HpBar::draw_numbers(*this, BAR, h->hp, h->max_hp, 8.0f);
    if (xp_frac >= 0.0)
        HpBar::draw_bar(*this, XP, xp_frac, xp_frac, HpBar::OWN, 0.0, 0.0, eng::Color::from_hex("ffd862"), 0);
    // Drawn after the bars because the medallion reaches x = 33 and covers the health bar's left
    // end at 32.
    const eng::Rect2 inner = HpBar::draw_medallion(*this, MED, MED_R, HpBar::OWN, accent);
    if (auto tex = portrait(cls)) {
        draw_texture_rect(tex, eng::Rect2(inner.position + glm::vec2(0.5f), inner.size - glm::vec2(1.0f)));
    } else if (!cls.empty()) {
        const std::string letter(1, char(std::toupper(static_cast<unsigned char>(cls[0]))));
        HpBar::draw_text(*this, {17.0f, 21.0f}, letter, 12.0f, eng::Color(1, 1, 1), 0);
    }
    HpBar::draw_gloss(*this, MED, MED_R - 3.2f);
    if (shield > 0.0)
        draw_arc(MED, 16.6f, 0.0f, 6.2831853f, 40, HpBar::SHIELD.with_alpha(float(0.9 * shield)), 1.0f, true);
    if (level > 0) HpBar::draw_badge(*this, BADGE, 5.6f, std::to_string(level), 7.0f);
}

} // namespace tol
