// The Pets window's card and glyph drawn on llvmpipe: an unknown species'
// card is a silhouette with no bright pixel where a known one shows its
// colours, and a glyph fills as many of its five stars as the pet has.
#include <gtest/gtest.h>

#include <algorithm>

#include "creatures/pet_view.hpp"
#include "engine/ui/control.hpp"
#include "support/render_fixture.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_theme.hpp"
#include "windows/pet_card.hpp"
#include "windows/pet_glyph.hpp"

using eng::test::Px;

namespace {

constexpr int W = 128, H = 132;

class PetPictures : public eng::test::OffscreenRenderTest<W, H, 10> {
  protected:
    template <class C> C* place(glm::vec2 size) {
        if (_root) _root->queue_free();
        tree.frame(0.0);
        _root = scene->add<eng::Control>("Root");
        _root->set_theme(tol::UITheme::get_theme());
        C* c = _root->add<C>();
        c->set_position({0.0f, 0.0f});
        c->set_size(size);
        return c;
    }
    // The brightest channel sum inside a rectangle.
    int brightest(const eng::Rect2& r) const {
        int best = 0;
        for (int y = int(r.position.y); y < int(r.position.y + r.size.y); ++y)
            for (int x = int(r.position.x); x < int(r.position.x + r.size.x); ++x) {
                const Px p = eng::test::px(shot, x, y);
                best = std::max(best, int(p.r) + int(p.g) + int(p.b));
            }
        return best;
    }
    eng::Control* _root = nullptr;
};

TEST_F(PetPictures, ADarkCardIsASilhouette) {
    const glm::vec2 size{86.0f, 64.0f};
    const eng::Rect2 pic = tol::PetCard::picture_rect(size);
    for (bool dark : {false, true}) {
        auto* card = place<tol::PetCard>(size);
        card->sp = tol::PetView::species_def("crown_lynx");
        card->dark = dark;
        render();
        if (dark)
            EXPECT_LT(brightest(pic), 150) << "nothing but a dark shape";
        else
            EXPECT_GT(brightest(pic), 300) << "the species in its colours";
    }
}

TEST_F(PetPictures, AGlyphFillsAsManyStarsAsThePetHas) {
    const glm::vec2 size{112.0f, 124.0f};
    const float sz = tol::PetGlyph::star_size(size);
    const float left = (size.x - 1.05f * sz * 5.0f) * 0.5f;
    const float y = size.y - 0.08f * size.x - 6.0f;
    const Px gold{0xff, 0xd2, 0x5e};
    for (int stars : {1, 3, 5}) {
        auto* g = place<tol::PetGlyph>(size);
        g->sp = tol::PetView::species_def("moss_pup");
        g->stars = stars;
        render();
        int filled = 0;
        for (int i = 0; i < 5; ++i) {
            const int x = int(left + 0.5f * sz + 1.05f * sz * float(i));
            filled += eng::test::px_near(eng::test::px(shot, x, int(y)), gold, 40) ? 1 : 0;
        }
        EXPECT_EQ(filled, stars);
    }
}

} // namespace
