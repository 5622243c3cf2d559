// The demo trade panel and the demo player menu of an offline game at HUD
// scales 1 and 2, drawn on llvmpipe and written to the build folder
// (social_trade_<scale>.png, social_player_<scale>.png) to look at.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/io/io.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "hud/hud.hpp"
#include "net/player_menu.hpp"
#include "net/trade_panel.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "support/render_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/ui_demo.hpp"
#include "ui/ui_manager.hpp"

namespace {

constexpr int W = 1280, H = 720;

using eng::test::Px;

class SocialShot {
  public:
    explicit SocialShot(int scale) : scale(scale) {
        window = eng::Window::offscreen(W, H);
        if (!window) return;
        renderer = std::make_unique<eng::GlRenderer>(window.get());
        renderer->set_offscreen_target(W, H);
        eng::CanvasView::set_size({W, H});
        eng::UserDir::set_path(user.str());
        tol::Launch::reset();
        tol::Launch::set_user_args({"--offline", "--hud-scale=" + std::to_string(scale), "--nosound"});
        game = static_cast<tol::Game*>(d.tree().set_current_scene(std::make_unique<tol::Game>(), "main"));
        d.step(2);
        for (eng::Node* n : d.tree().get_nodes_in_group("enemies"))
            n->queue_free();
    }
    ~SocialShot() {
        eng::UserDir::set_path("");
        tol::Launch::reset();
        tol::Launch::set_user_args({});
        eng::CanvasView::set_size({1280, 720});
    }
    bool ok() const { return renderer && renderer->ok(); }
    tol::UIManager* ui() const { return game->hud->ui; }
    void render(const std::string& name) {
        d.step(2);
        renderer->draw_root(d.root(), 0.0);
        ASSERT_EQ(renderer->capture(shot), "");
        ASSERT_EQ(eng::save_png(eng::test::out_path(name), shot), "");
    }
    // The pixel at a point of a control, `f` of the way across and down it.
    Px at(const eng::Control* c, glm::vec2 f) const {
        const eng::Rect2 r = c->global_rect();
        const glm::vec2 p = (r.position + r.size * f) * ui()->ui_scale();
        return eng::test::px(shot, int(p.x), int(p.y));
    }

    int scale;
    eng::test::TempDir user{"tol-social-render-"};
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::GlRenderer> renderer;
    eng::HeadlessDriver d;
    tol::Game* game = nullptr;
    eng::Image shot;
};

bool gold(Px p) {
    return p.r > 190 && p.g > 150 && p.b + 40 < p.g;
}

TEST(UIDemo, TradePanelDrawnAtBothScales) {
    for (int scale : {1, 2}) {
        SocialShot s(scale);
        ASSERT_TRUE(s.ok()) << "no GL context from the offscreen driver";
        ASSERT_FLOAT_EQ(s.ui()->ui_scale(), float(scale));
        tol::UIDemo::show_social(s.ui(), "trade");
        s.render("social_trade_" + std::to_string(scale) + ".png");
        tol::TradePanel* t = s.game->hud->trade_panel;
        ASSERT_TRUE(t && t->is_visible());
        // Centred on the window layer.
        const eng::Rect2 r = t->global_rect();
        const glm::vec2 centre = (r.position + r.size * 0.5f) * float(scale);
        EXPECT_NEAR(centre.x, W / 2.0f, 2.0f * scale);
        EXPECT_NEAR(centre.y, H / 2.0f, 2.0f * scale);
        // The gold tick of the title bar.
        const eng::Control* tick = t->tick();
        ASSERT_NE(tick, nullptr);
        const Px p = s.at(tick, {0.5f, 0.5f});
        EXPECT_TRUE(gold(p)) << scale << ": " << p.r << "," << p.g << "," << p.b;
        // The offered chest's button is highlighted, the next one plain: the
        // highlighted fill is the brighter one.
        auto* own = t->own_list();
        ASSERT_GE(own->get_children().size(), 2u);
        const Px on = s.at(static_cast<eng::Control*>(own->get_children()[0]), {0.97f, 0.5f});
        const Px off = s.at(static_cast<eng::Control*>(own->get_children()[1]), {0.97f, 0.5f});
        EXPECT_GT(on.b, off.b + 20) << scale << ": " << on.b << " vs " << off.b;
    }
}

TEST(UIDemo, PlayerMenuDrawnAtBothScales) {
    for (int scale : {1, 2}) {
        SocialShot s(scale);
        ASSERT_TRUE(s.ok()) << "no GL context from the offscreen driver";
        tol::UIDemo::show_social(s.ui(), "player");
        s.render("social_player_" + std::to_string(scale) + ".png");
        tol::PlayerMenu* m = s.game->hud->player_menu;
        ASSERT_TRUE(m && m->is_visible());
        // Trade is a green button, Report a red one; sampled beside their texts.
        const Px trade = s.at(m->button("Trade"), {0.1f, 0.5f});
        const Px report = s.at(m->button("Report"), {0.1f, 0.5f});
        EXPECT_GT(trade.g, trade.r + 15) << scale << ": " << trade.r << "," << trade.g << "," << trade.b;
        EXPECT_GT(report.r, report.g + 15) << scale << ": " << report.r << "," << report.g << "," << report.b;
        // The name in gold.
        EXPECT_EQ(m->name_label()->text(), "StarPilot42");
    }
}

} // namespace
