// HpBar: one animated health bar (loss trail, gain flash) and the shared
// painters that give every bar, plate, medallion and badge the game's look.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/color.hpp"

namespace tol {

class HpBar {
public:
    enum Kind : int { OWN = 0, ALLY = 1, MONSTER = 2, ELITE = 3, BOSS = 4, HOSTILE = 5 };

    static const eng::Color FILL[6];
    static const eng::Color RIM[2], RIM_GOLD[2], RIM_HOSTILE[2];
    static const eng::Color RIM_WARM, RIM_COOL, LINE;
    static const eng::Color BACK[2], TRAIL_RAMP[2], WING_GOLD[2], PLATE[2];
    static const eng::Color HEAL, GOLD, SHIELD, HOSTILE_TRIM;
    static constexpr double HOLD = 0.45;
    static constexpr double DRAIN = 0.9;
    static constexpr double RISE = 4.0;

    // The fill shown, the right end of the damage trail, the gain flash.
    double frac = 1.0;
    double trail = 1.0;
    double flash = 0.0;

    void set_value(double f);
    // True while anything moved.
    bool update(double delta);
    bool animating() const;
    void draw(eng::CanvasItem& ci, const eng::Rect2& r, int kind, double shield = 0.0,
              eng::Color fill_override = eng::Color(0, 0, 0, 0), int ticks = -1) const;

    double target() const { return _target; }
    double hold_left() const { return _hold; }

    static void draw_bar(eng::CanvasItem& ci, const eng::Rect2& r, double frac, double trail, int kind,
                         double flash = 0.0, double shield = 0.0, eng::Color fill_override = eng::Color(0, 0, 0, 0),
                         int ticks = -1);
    static void draw_slim(eng::CanvasItem& ci, const eng::Rect2& r, double frac, int kind);
    static void draw_numbers(eng::CanvasItem& ci, const eng::Rect2& r, double hp, double max_hp, float font_size);
    // pos.y is the baseline; align -1 left, 0 centre, 1 right; max_w > 0 cuts the rest.
    static void draw_text(eng::CanvasItem& ci, glm::vec2 pos, const std::string& txt, float font_size,
                          eng::Color col, int align = -1, float max_w = -1.0f);
    static std::string short_num(double v);
    static void draw_plate(eng::CanvasItem& ci, const eng::Rect2& r, int kind, float c = 5.0f);
    // Returns the inner square, for a caller that draws its own picture.
    static eng::Rect2 draw_medallion(eng::CanvasItem& ci, glm::vec2 ctr, float rad, int kind, eng::Color glow_col,
                                     const std::shared_ptr<eng::Texture>& tex = nullptr);
    static void draw_gloss(eng::CanvasItem& ci, glm::vec2 ctr, float ir);
    static void draw_badge(eng::CanvasItem& ci, glm::vec2 ctr, float rad, const std::string& txt, float font_size);
    static void draw_wings(eng::CanvasItem& ci, glm::vec2 anchor, float dir, float size, int kind);
    static void draw_studs(eng::CanvasItem& ci, const eng::Rect2& r, int kind);
    // "hostiles" members are HOSTILE; "enemies" members or nodes with a "rank"
    // meta go by rank; no node is MONSTER; anything else ALLY.
    static int kind_of(const eng::Node* n);
    static const std::shared_ptr<eng::Texture>& glow();

    // Shape helpers, public for tests.
    static void octagon(const eng::Rect2& r, float c, std::vector<glm::vec2>& out);
    // Keeps the part of a convex polygon whose x (axis 0) or y (axis 1) is at most v.
    static void clip_max(const std::vector<glm::vec2>& in, int axis, float v, std::vector<glm::vec2>& out);
    static float area(const std::vector<glm::vec2>& pts);

private:
    static void gradient(eng::CanvasItem& ci, const std::vector<glm::vec2>& pts, float y0, float h, eng::Color top,
                         eng::Color bot, float tint = 0.0f, float x0 = 0.0f, float w = 0.0f);
    static void flat(eng::CanvasItem& ci, const std::vector<glm::vec2>& pts, eng::Color c);
    static void disc(eng::CanvasItem& ci, glm::vec2 ctr, float rad, eng::Color a, eng::Color b, bool warm);
    static const eng::Color* rim_of(int kind);

    double _target = 1.0;
    double _hold = 0.0;
    bool _primed = false;
};

} // namespace tol
