// Front-end pages drawn on llvmpipe: with the generated art the stage shows
// through the preview area and the card wears its skin; with a stage picture
// of a known colour it fills the screen; with no art at all the solid
// background and the inset preview box stand in.
#include <gtest/gtest.h>

#include <functional>

#include "../../unit/front/front_fixture.hpp"
#include "../../unit/window_kit/kit_fixture.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/gui.hpp"
#include "support/render_fixture.hpp"

using fronttest::FakeAccount;
using tol::FrontEnd;
using tol::testing::FakeFiles;

namespace {

constexpr int W = 640, H = 360;

class FrontEndPage : public eng::test::OffscreenRenderTest<W, H, 10> {
  protected:
    void SetUp() override {
        OffscreenRenderTest::SetUp();
        tol::FrontArt::reset();
        eng::CanvasView::set_size({float(W), float(H)});
    }
    void TearDown() override { tol::FrontArt::reset(); }
    // The create page for `args`, drawn once laid out.
    FrontEnd* show(std::vector<std::string> args) {
        tol::Launch::set_user_args(std::move(args));
        f = scene->add_child(std::make_unique<FrontEnd>(std::make_unique<FakeAccount>()));
        for (int i = 0; i < 3; ++i)
            tree.frame(1.0 / 60.0);
        if (eng::Gui* g = eng::Gui::find(&tree)) g->update_layout();
        render();
        return f;
    }
    void save(const std::string& name) {
        const std::string dir = eng::test::out_path("test-artifacts");
        std::filesystem::create_directories(dir);
        eng::save_png(dir + "/" + name, shot);
    }
    glm::ivec2 centre(eng::Control* c) {
        const eng::Rect2 r = c->screen_rect();
        return glm::ivec2(r.position + r.size * 0.5f);
    }
    eng::test::TempDir user{"tol-front-render-"};
    eng::test::OnlineState state{user.str()};
    FrontEnd* f = nullptr;
};

TEST_F(FrontEndPage, GeneratedArt) {
    tol::Launch::reset();
    show({"--front-create", "--front-race=zyra"});
    save("front_create_generated.png");
    ASSERT_EQ(f->page, "create");
    EXPECT_EQ(f->stage_race, "zyra");
    // See-through preview: the stage, not the solid background.
    const glm::ivec2 p = centre(f->parts.preview);
    EXPECT_FALSE(near(at(p.x, p.y), {5, 6, 15}, 3));
    // Every toggle of the chosen faction and class wears its card.
    EXPECT_TRUE(f->parts.buttons.at("Zyra")->icon());
    EXPECT_TRUE(f->parts.buttons.at("Blade\nBrawler")->icon());
}

TEST_F(FrontEndPage, KnownStageFillsTheScreenAndNoArtFallsBack) {
    FakeFiles files({"--front-create", "--front-race=solari"});
    files.picture("art/ui/frontend/fe_stage_solari.png", 64, 36, 20, 180, 60);
    show({"--front-create", "--front-race=solari"});
    save("front_create_stage.png");
    EXPECT_EQ(f->stage_race, "solari");
    // The stage covers the whole screen, under the margin and the preview.
    EXPECT_PX(2, 2, 20, 180, 60);
    EXPECT_PX(W - 3, H - 3, 20, 180, 60);
    const glm::ivec2 p = centre(f->parts.preview);
    EXPECT_PX(p.x, p.y, 20, 180, 60);
    // Without its art the card is the flat translucent dark box.
    const eng::Rect2 card = f->parts.card->parent_control()->screen_rect();
    const eng::test::Px in = at(int(card.position.x) + 6, int(card.position.y + card.size.y * 0.5f));
    EXPECT_LT(in.g, 80);

    f->queue_free();
    tree.frame(0.0);
    tol::FrontArt::reset();
    files.remove("art/ui/frontend/fe_stage_solari.png");
    show({"--front-create", "--front-race=solari"});
    save("front_create_no_art.png");
    EXPECT_EQ(f->stage_race, "");
    // The solid background in the margin, an inset box for the preview.
    EXPECT_PX(2, 2, 5, 6, 15);
    const glm::ivec2 q = centre(f->parts.preview);
    EXPECT_FALSE(near(at(q.x, q.y), {5, 6, 15}, 2));
    // The logo is the text, and the toggles carry no card icons.
    EXPECT_FALSE(f->parts.buttons.at("Solari")->icon());
}

TEST_F(FrontEndPage, EveryPageFitsTheWindow) {
    tol::Launch::reset();
    tol::Launch::debug_build = true;
    show({"--front-create"});
    f->hero = fronttest::card(true, "solari", "arccaster");
    f->hero.name = "Quillon_the_2nd";
    struct Case {
        const char* name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"busy", [&] { f->show_busy("Connecting to 127.0.0.1:7350 ..."); }},
        {"login",
         [&] { f->show_login("This account is banned. If you think this is a mistake, contact us."); }},
        {"signup", [&] { f->show_signup(); }},
        {"server", [&] { f->show_server(); }},
        {"select", [&] { f->show_select(); }},
        {"create", [&] { f->show_create(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.build();
        for (int i = 0; i < 2; ++i)
            tree.frame(1.0 / 60.0);
        if (eng::Gui* g = eng::Gui::find(&tree)) g->update_layout();
        render();
        save(std::string("front_") + c.name + ".png");
        EXPECT_EQ(f->page, c.name);
        // The card and every control on it stay inside the window.
        const eng::Rect2 card = f->parts.card->parent_control()->screen_rect();
        EXPECT_GE(card.position.x, 0.0f);
        EXPECT_GE(card.position.y, 0.0f);
        EXPECT_LE(card.position.x + card.size.x, float(W) + 0.5f);
        EXPECT_LE(card.position.y + card.size.y, float(H) + 0.5f);
        for (const auto& [text, b] : f->parts.buttons) {
            const eng::Rect2 r = b->screen_rect();
            EXPECT_LE(r.position.y + r.size.y, card.position.y + card.size.y) << text;
        }
    }
    tol::Launch::debug_build = false;
}

} // namespace
