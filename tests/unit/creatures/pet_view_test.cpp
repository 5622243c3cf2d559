// The pet companion over the packaged pet table and its generated models.
#include <gtest/gtest.h>

#include "creature_fixture.hpp"
#include "creatures/pet_view.hpp"
#include "engine/scene3d/scene3d.hpp"

namespace tol {
namespace {

// Steps PetView by hand in sixtieths of a second and checks what it refuses, what it builds per
// star count, how it follows and attacks, and when it goes away. The fixture adds an owner node
// and puts a counting function in the static puff hook, so a test can see how many puffs were
// asked for and in which colour. Tests make a pet with pet(), move the owner, and read positions
// after tree.frame(), because following happens only as frames run.
constexpr double DT = 1.0 / 60.0;

class PetViewTest : public testing::CreatureFixture {
  protected:
    void SetUp() override {
        CreatureFixture::SetUp();
        owner = tree.root()->add<eng::Node2D>("Owner");
        // The count of ten is checked inside the hook, so every test that causes a puff checks it
        // as well.
        PetView::puff_burst = [this](glm::vec2, eng::Color c, int n, float) {
            ++puffs;
            puff_colour = c;
            EXPECT_EQ(n, 10);
        };
    }
    void TearDown() override {
        // The hook is static and its lambda holds `this`; left in place, a later puff would write
        // into a destroyed fixture.
        PetView::puff_burst = nullptr;
        CreatureFixture::TearDown();
    }
    PetView* pet(const std::string& species, int stars) {
        auto* p = tree.root()->add<PetView>();
        EXPECT_TRUE(p->setup(owner, species, stars));
        return p;
    }
    // Walks the owner by `step` px a frame for `frames` frames.
    void walk(glm::vec2 step, int n) {
        for (int i = 0; i < n; ++i) {
            owner->set_position(owner->position() + step);
            tree.frame(DT);
        }
    }
    static int meshes(eng::Node* n, const std::string& name) {
        int k = 0;
        // Searching backwards from index 0 can match only at the start of the name, so this is a
        // prefix test. Direct children alone are looked at.
        for (eng::Node* c : n->get_children())
            k += c->name().rfind(name, 0) == 0;
        return k;
    }

    eng::Node2D* owner = nullptr;
    int puffs = 0;
    eng::Color puff_colour;
};

// Two separate refusals: an unknown species while the 3D view exists, then a packaged species once
// the view has been freed.
TEST_F(PetViewTest, SetupRefusesWhatCannotBeShown) {
    auto* p = tree.root()->add<PetView>();
    EXPECT_FALSE(p->setup(owner, "no_such_pet", 1));
    EXPECT_EQ(p->view(), nullptr);
    view->queue_free();
    tree.frame(DT);
    EXPECT_FALSE(PetView::can_show("moss_pup"));
    // A pet left without an owner frees itself: ask with a new one.
    EXPECT_FALSE(tree.root()->add<PetView>()->setup(owner, "moss_pup", 1));
}

TEST_F(PetViewTest, BuildsTheStageModelAndPuffsInItsRarityColour) {
    PetView* p = pet("moss_pup", 5);
    ASSERT_NE(p->view(), nullptr);
    EXPECT_NEAR(p->height(), 0.7 * 1.4, 1e-9);
    EXPECT_EQ(p->view()->state(), "Happy");
    // No frame has run yet, so this puff comes from setup() itself.
    EXPECT_EQ(puffs, 1);
    EXPECT_EQ(puff_colour, eng::Color::from_hex("bfe9ff")); // common
    // Stage 3 brightens every surface.
    auto* body = dynamic_cast<eng::MeshInstance3D*>(p->view()->model()->find_child("Body_mesh"));
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->surface_override_material(0)->uniform_as<float>("pulse"), 0.35, 1e-6);
    EXPECT_NEAR(body->surface_override_material(0)->uniform_as<float>("saturation"), 1.35, 1e-6);
    // It appears at its place behind the owner.
    EXPECT_EQ(p->global_position(), p->follow_point());
}

TEST_F(PetViewTest, RingsAndMotesByStars) {
    struct Case {
        int stars;
        int rings; // ring meshes (a dark one under each coloured one)
        bool gold; // the five-star set with sparkles
        int motes;
    };
    // From two stars on, each star adds one pair of meshes: 2, 4, then 6. Five stars leaves that
    // pattern for a set of three.
    const Case cases[] = {
        {1, 0, false, 0}, {2, 2, false, 0}, {3, 4, false, 2}, {4, 6, false, 2}, {5, 3, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        PetView* p = pet("ember_hound", c.stars);
        eng::Node3D* rings = p->rings();
        EXPECT_EQ(rings != nullptr, c.rings > 0);
        if (rings) {
            EXPECT_EQ(meshes(rings, "Ring"), c.rings);
            // The coloured ring is read at index 1, so the order in which the ring meshes are
            // added matters here.
            auto* top = dynamic_cast<eng::MeshInstance3D*>(rings->child(1));
            const glm::vec4 col = top->mesh()->surface_material(0)->uniform_as<glm::vec4>("albedo");
            const eng::Color want = eng::Color::from_hex(c.gold ? "ffd25e" : "c48bff");
            EXPECT_NEAR(col.r, want.r, 1e-3);
            EXPECT_NEAR(col.b, want.b, 1e-3);
            EXPECT_EQ(p->sparkle() != nullptr, c.gold);
            if (c.gold) {
                EXPECT_EQ(meshes(p->sparkle(), "Star"), 4);
            }
        }
        // A missing motes node counts as zero.
        EXPECT_EQ(p->motes() ? meshes(p->motes(), "Mote") : 0, c.motes);
        p->queue_free();
        tree.frame(DT);
    }
}

TEST_F(PetViewTest, FollowsBehindAndToTheSouthEastOrWest) {
    PetView* p = pet("moss_pup", 1);
    // Twenty steps of 3 px take the owner 60 px east, so "behind" is the west side and the x
    // offset below is negative.
    walk({3.0f, 0.0f}, 20);
    tree.frame(DT);
    for (int i = 0; i < 80; ++i) // 1.3 s standing: not yet wandering
        tree.frame(DT);
    const glm::vec2 east = p->global_position() - owner->position();
    EXPECT_NEAR(east.x, -1.2 * PetView::MX, 0.3);
    EXPECT_NEAR(east.y, 0.8 * PetView::MY, 0.3);

    // After 120 px to the west the x offset changes sign, while the y offset stays to the south.
    walk({-3.0f, 0.0f}, 40);
    for (int i = 0; i < 80; ++i)
        tree.frame(DT);
    const glm::vec2 west = p->global_position() - owner->position();
    EXPECT_NEAR(west.x, 1.2 * PetView::MX, 0.3);
    EXPECT_NEAR(west.y, 0.8 * PetView::MY, 0.3);
    // The model stands where the pet is.
    const glm::vec3 at = p->view()->anchor()->position();
    EXPECT_NEAR(at.x, World3DView::to_3d(p->global_position()).x, 1e-4);
}

TEST_F(PetViewTest, JumpsWhenTheOwnerIsFarAway) {
    PetView* p = pet("moss_pup", 2);
    tree.frame(DT);
    // Setup has already puffed once, so the jump is counted from here.
    const int before = puffs;
    owner->set_position(owner->position() + glm::vec2(13.0f * float(PetView::MX), 0.0f));
    tree.frame(DT);
    EXPECT_EQ(p->global_position(), p->follow_point());
    EXPECT_EQ(p->velocity(), glm::vec2(0.0f));
    EXPECT_EQ(puffs, before + 1);
}

TEST_F(PetViewTest, DashesBesideTheEnemyHoldsThenFollows) {
    PetView* p = pet("moss_pup", 1);
    tree.frame(DT);
    const glm::vec2 enemy = p->global_position() + glm::vec2(100.0f, 0.0f);
    p->attack_at(enemy);
    // Checked before any frame: attack_at() starts the dash and the animation at once.
    EXPECT_TRUE(p->dashing());
    EXPECT_EQ(p->view()->state(), "Punch_Attack");
    for (int i = 0; i < 10; ++i)
        tree.frame(DT);
    // 1 m short of the enemy, on the side it came from.
    EXPECT_NEAR(p->global_position().x, enemy.x - PetView::MX, 0.01);
    EXPECT_NEAR(p->global_position().y, enemy.y, 0.01);
    EXPECT_TRUE(p->holding());
    // These bring the time since the attack to 30 frames, 0.5 s, with the pet still in place. Ten
    // more, about 0.67 s in all, must have ended the hold.
    for (int i = 0; i < 20; ++i)
        tree.frame(DT);
    EXPECT_NEAR(p->global_position().x, enemy.x - PetView::MX, 0.01);
    for (int i = 0; i < 10; ++i)
        tree.frame(DT);
    EXPECT_FALSE(p->holding());
    EXPECT_LT(p->global_position().x, enemy.x - PetView::MX - 1.0f); // on its way back
}

TEST_F(PetViewTest, GoesWithItsOwnerAndTakesTheModelAlong) {
    PetView* p = pet("glint_moth", 3);
    // Handles turn false when their node is freed, whereas the raw pointer `p` must not be touched
    // after that.
    eng::Handle<PetView> h(p);
    eng::Handle<eng::Node3D> anchor(p->view()->anchor());
    owner->queue_free();
    tree.frame(DT);
    tree.frame(DT);
    EXPECT_FALSE(h);
    EXPECT_FALSE(anchor);
}

} // namespace
} // namespace tol
