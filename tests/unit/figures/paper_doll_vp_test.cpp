// The 3D hero figure on the generated rigs, headless: dressing by refresh
// (suits, covers, back packs, weight looks, race changes), the anchor in the
// shared world, and the animation rules (combos, actions, gaits, facing).
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "figures/paper_doll_vp.hpp"
#include "scene/launch.hpp"
#include "world/walk_pieces.hpp"
#include "world/world3d_view.hpp"

namespace {

using tol::PaperDollVP;
using tol::World3DView;

// One step length for both the figure's animation and the tree's frame, so the two clocks advance
// together.
constexpr double DT = 1.0 / 60.0;

// Leaving out w also leaves out the key, and the figure then goes by the weight of its class. fg
// is the forge level, which decides whether the pieces can join into one suit.
eng::Json piece(const char* set, int tier, const char* w = nullptr, int fg = 0) {
    eng::Json p{{"set", set}, {"tier", tier}, {"fg", fg}};
    if (w) p["w"] = w;
    return p;
}

// Holds one scene, at most one shared world and a pointer to the figure made last. The tree owns
// them all.
struct Figure : ::testing::Test {
    eng::SceneTree tree;
    eng::Node* scene = nullptr;
    World3DView* world = nullptr;
    PaperDollVP* d = nullptr;

    // The launch options are global, so they are cleared before and after each test; otherwise a
    // switch such as --no-full-suit would carry over into the next one.
    void SetUp() override {
        tol::Launch::reset();
        scene = tree.set_current_scene(std::make_unique<eng::Node>("Scene"));
    }
    void TearDown() override { tol::Launch::reset(); }

    // A figure of the race and class in the shared world (or its own
    // viewport), with a class set.
    PaperDollVP* make(const std::string& race = "terran", const std::string& cls = "blade",
                      const std::string& set = "", bool shared = true) {
        // The world is made on first need and then reused, and it goes in before the figure
        // because a shared figure hangs its anchor under the world's actors as it enters.
        if (shared && !world) world = scene->add<World3DView>();
        // Race, class and set are filled in before add_child, since entering the tree builds the
        // body and its clip map at once. A second call leaves the earlier figure in the scene and
        // moves d to the new one.
        auto fig = std::make_unique<PaperDollVP>();
        fig->shared_world = shared;
        fig->race = race;
        fig->cls = cls;
        fig->anim_set = set;
        d = scene->add_child(std::move(fig));
        return d;
    }
    // Animates first and then runs the tree frame. ground is the measured speed in metres per
    // second, and -1 means that none was measured. Time is rounded up to whole frames: 0.04 s
    // takes three frames, or 0.05 s.
    void run(double seconds, bool moving = false, double ground = -1.0) {
        for (double t = 0.0; t < seconds - 1e-9; t += DT) {
            d->animate(moving, DT, ground);
            tree.frame(DT);
        }
    }
    // A part that is not found under the skeleton counts as not shown, the same as a hidden one.
    bool part_shown(const char* name) const {
        auto* n = dynamic_cast<eng::Node3D*>(d->skel->find_child(name, false));
        return n && n->is_visible();
    }
    // Fills every armour slot plus the back with the same entry, which is what a full suit needs.
    void wear_all(const eng::Json& p) {
        for (const char* slot : {"helmet", "chest", "gloves", "legs", "boots", "back"})
            d->gear[slot] = p;
    }
};

// ---- building ----

TEST_F(Figure, BuildsInBothHomes) {
    make();
    ASSERT_TRUE(d->built());
    EXPECT_TRUE(d->_anchor);
    EXPECT_FALSE(d->vp);
    EXPECT_EQ(d->_anchor->parent(), world->actors);
    EXPECT_TRUE(d->_anchor->find_child("BlobShadow", false));
    ASSERT_TRUE(d->model && d->skel && d->anim_player);
    EXPECT_EQ(d->_state, "idle");

    // shared_world keeps its default here, which gives the figure its own viewport, camera and
    // canvas view instead of an anchor.
    auto own = std::make_unique<PaperDollVP>();
    PaperDollVP* o = scene->add_child(std::move(own));
    ASSERT_TRUE(o->built());
    ASSERT_TRUE(o->vp && o->cam && o->view);
    EXPECT_FALSE(o->_anchor);
    EXPECT_EQ(o->vp->size(), PaperDollVP::BOX * 2); // 720 px high: pixel scale 2
    EXPECT_TRUE(o->vp->transparent_background());
    EXPECT_EQ(o->vp->msaa(), 4);
    // The scale is 24 pixels to the metre, so a picture 104 pixels high spans about 4.33 m.
    EXPECT_NEAR(o->cam->size(), 104.0 / 24.0, 1e-5);
    // A point 0.85 m up, seen from 40 degrees, lies 0.85 * 0.766 * 24 = 15.6 pixels higher on the
    // canvas; up is negative there.
    EXPECT_NEAR(o->view->position().y, -0.85 * std::cos(glm::radians(40.0)) * 24.0, 1e-4);
    // The viewport is drawn at twice the size, so the view halves it to keep the figure's size on
    // the canvas.
    EXPECT_FLOAT_EQ(o->view->scale().x, 0.5f);
    EXPECT_TRUE(o->model && o->model->parent() == o->vp.get());
}

TEST_F(Figure, RefreshBeforeEnteringDoesNothing) {
    PaperDollVP bare;
    bare.gear["chest"] = piece("recruit", 3);
    bare.refresh();
    EXPECT_FALSE(bare.built());
    EXPECT_EQ(bare.worn_path("chest"), "");
    EXPECT_FALSE(bare.model);
}

// A figure whose anchor went with the world it left gets a new body when it
// comes back, though its faction did not change.
TEST_F(Figure, ReenteringTheWorldLoadsTheBodyAgain) {
    // Leaving the tree must also clear the loaded faction. If it still said zyra, the refresh on
    // return would see no change and leave the figure without a body.
    make("zyra");
    d->gear["chest"] = piece("recruit", 2);
    d->refresh();
    ASSERT_EQ(d->loaded_faction(), "zyra");
    // The returned pointer keeps the figure alive outside the tree, with its gear map intact.
    std::unique_ptr<eng::Node> out = scene->remove_child(d);
    tree.frame(DT);
    EXPECT_FALSE(d->built());
    EXPECT_EQ(d->loaded_faction(), "");
    d->refresh(); // not built: nothing
    // No refresh follows: entering alone has to rebuild the body, put the chest piece back on and
    // hide the skin beneath it.
    scene->add_child(std::move(out));
    ASSERT_TRUE(d->built());
    ASSERT_TRUE(d->model && d->skel);
    EXPECT_EQ(d->model->parent(), d->_anchor.get());
    EXPECT_EQ(d->worn_path("chest"), "models/zyra/t2/chest.gltf");
    EXPECT_EQ(d->attached("chest").size(), 1u);
    EXPECT_FALSE(part_shown("body_chest"));
}

TEST_F(Figure, AnchorFollowsTheCanvasNode) {
    make();
    // Canvas to ground: x is 240 / 24 = 10 m. The depth is 154.26902 / 24 = 6.42788, and dividing
    // by the sine of 40 degrees (0.642788) undoes the camera's tilt and gives 10 m.
    d->set_position({240.0f, 154.26902f});
    run(DT);
    const glm::vec3 p = d->_anchor->position();
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(d->lift, 0.0f);
    // The anchor hangs in the world and not below the canvas node, so visibility has to be carried
    // over by a step.
    d->set_visible(false);
    run(DT);
    EXPECT_FALSE(d->_anchor->is_visible());
}

TEST_F(Figure, AnchorClimbsWalkablePiecesAndLiftsItsLabel) {
    // A deck 1 m up over x 8..12, z 8..12.
    static const tol::WalkGrid deck = tol::WalkPieces::sample_grid(
        {{8, 1, 8}, {12, 1, 8}, {12, 1, 12}, {8, 1, 8}, {12, 1, 12}, {8, 1, 12}});
    // The pieces are kept globally and the grid is handed over by address, so the grid is static
    // and the pieces are reset at the end of the test.
    tol::WalkPieces::add_part(eng::Transform3D(), 1.0, &deck);
    make();
    d->set_position({240.0f, 154.26902f}); // (10, 10) m
    run(DT);
    // The climb is eased: one step covers 1 - e^(-14/60), about 0.21 of the way up.
    EXPECT_NEAR(d->_anchor->position().y, 1.0 - std::exp(-14.0 * DT), 1e-4);
    for (int i = 0; i < 60; ++i)
        run(DT);
    EXPECT_FLOAT_EQ(d->_anchor->position().y, 1.0f);
    EXPECT_GT(d->lift, 0.5f);
    // Without this the deck would still stand at (10, 10), where the flat-ground test expects a
    // height of 0.
    tol::WalkPieces::reset();
}

// ---- dressing ----

TEST_F(Figure, HeavySuitWithItsBackPiece) {
    make("terran", "guardian");
    // The same set, tier, weight and forge in all six slots lets one full mesh replace the suit
    // slots, whose own paths then stay empty. The back piece is still loaded separately.
    wear_all(piece("recruit", 3, "heavy"));
    d->refresh();
    EXPECT_EQ(d->worn_path("full"), "models/terran/t3_heavy/full.gltf");
    for (const char* slot : PaperDollVP::SUIT_SLOTS)
        EXPECT_EQ(d->worn_path(slot), "") << slot;
    EXPECT_EQ(d->worn_path("back"), "models/terran/t3_heavy/back.gltf");
    // The single suit mesh has to cover what the separate pieces would, so the whole body below it
    // is hidden, hair included.
    for (const char* part : {"body_helmet", "body_hair", "body_chest", "body_shoulders", "body_gloves",
                             "body_legs", "body_boots"})
        EXPECT_FALSE(part_shown(part)) << part;
    // The suit is the heavy weight's own art: the medium contrast.
    for (eng::MeshInstance3D* m : d->attached("full"))
        EXPECT_FLOAT_EQ(m->surface_override_material(0)->uniform_as<float>("contrast"), 1.3f);
}

// Shows three ways to lose the suit, each time with the separate pieces coming from the same heavy
// folder instead.
TEST_F(Figure, SuitNeedsOneForgeBandAndTheHelmetShown) {
    make("terran", "guardian");
    wear_all(piece("recruit", 3, "heavy", 6));
    d->gear["boots"] = piece("recruit", 3, "heavy", 7); // +6 and +7 lie in different bands
    d->refresh();
    EXPECT_EQ(d->worn_path("full"), "");
    EXPECT_EQ(d->worn_path("helmet"), "models/terran/t3_heavy/helmet.gltf");
    EXPECT_EQ(d->worn_path("boots"), "models/terran/t3_heavy/boots.gltf");

    // The boots return to the common band, so the hidden helmet is now the only thing that
    // prevents the suit.
    d->gear["boots"] = piece("recruit", 3, "heavy", 6);
    d->show_helmet = false;
    d->refresh();
    EXPECT_EQ(d->worn_path("full"), "");
    EXPECT_EQ(d->worn_path("helmet"), "");
    EXPECT_EQ(d->worn_path("chest"), "models/terran/t3_heavy/chest.gltf");
    // With no helmet drawn, head and hair have to come back, while the chest piece goes on
    // covering its own part.
    EXPECT_TRUE(part_shown("body_helmet"));
    EXPECT_TRUE(part_shown("body_hair"));
    EXPECT_FALSE(part_shown("body_chest"));

    d->show_helmet = true;
    // The switch is read at refresh, so it works on a figure that is already built. Gear and
    // helmet would allow the suit again here.
    tol::Launch::extra = {"--no-full-suit"};
    d->refresh();
    EXPECT_EQ(d->worn_path("full"), "");
    EXPECT_EQ(d->worn_path("helmet"), "models/terran/t3_heavy/helmet.gltf");
}

TEST_F(Figure, CoversFollowWhatIsWorn) {
    make();
    // A chest piece covers two body parts, chest and shoulders. The ring adds nothing to the
    // figure and hides nothing.
    d->gear["chest"] = piece("recruit", 1);
    d->gear["ring"] = piece("acc", 3);
    d->refresh();
    // At tier 1 the terran recruit chest comes from the vanguard folder; the higher tiers have
    // folders named after the tier.
    EXPECT_EQ(d->worn_path("chest"), "models/terran/vanguard/chest.gltf");
    EXPECT_FALSE(part_shown("body_chest"));
    EXPECT_FALSE(part_shown("body_shoulders"));
    for (const char* part : {"body_helmet", "body_hair", "body_gloves", "body_legs", "body_boots"})
        EXPECT_TRUE(part_shown(part)) << part;
    // Taking the piece off must both drop its mesh and show the body part again, or the figure
    // would have a hole in it.
    d->gear.erase("chest");
    d->refresh();
    EXPECT_TRUE(part_shown("body_chest"));
    EXPECT_TRUE(d->attached("chest").empty());
}

TEST_F(Figure, PiecesReloadOnlyWhenTheirPathChanges) {
    make();
    d->gear["legs"] = piece("recruit", 2);
    d->refresh();
    ASSERT_EQ(d->attached("legs").size(), 1u);
    // The mesh's address tells whether it was kept: the weapon's forge level is not part of the
    // legs' path, so a refresh must leave the very same node in place.
    eng::MeshInstance3D* first = d->attached("legs")[0];
    d->forge = 3;
    d->refresh();
    EXPECT_EQ(d->attached("legs")[0], first);
    d->gear["legs"] = piece("recruit", 4);
    d->refresh();
    EXPECT_EQ(d->worn_path("legs"), "models/terran/t4/legs.gltf");
}

// A wide pack hangs stiffly from a pivot, without a skin binding, whereas a narrow one is skinned
// to the skeleton like other armour.
TEST_F(Figure, WideBackPacksHangOnTheBackPivot) {
    make();
    d->gear["back"] = piece("recruit", 4); // the tier-4 pack is wide
    d->refresh();
    ASSERT_EQ(d->attached("back").size(), 1u);
    eng::MeshInstance3D* pack = d->attached("back")[0];
    ASSERT_TRUE(d->back_pivot());
    EXPECT_EQ(pack->parent(), d->back_pivot());
    EXPECT_EQ(d->back_pivot()->name(), "BackPivot");
    EXPECT_FALSE(eng::Skeleton3D::binding_of(pack));

    // It turns with 30% of the upper spine's turn.
    eng::Skeleton3D* s = d->skel.get();
    const int spine = s->find_bone("mixamorig_Spine2");
    // Multiplying from the left adds 60 degrees about y on top of whatever pose the bone already
    // has.
    s->set_bone_pose_rotation(spine, glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)) *
                                         s->bone_pose_rotation(spine));
    // Brings the global poses and the pivot up to date at once, without running a frame that could
    // animate the bone again.
    s->force_update_all_bone_transforms();
    // The turn is measured from the rest pose, because the bone need not have been at rest before
    // the 60 degrees were added. A total of exactly 60 would turn the pivot by 18.
    const glm::mat3 r = s->bone_global_pose(spine).basis * glm::inverse(s->bone_global_rest(spine).basis);
    const float full = glm::angle(glm::quat_cast(r));
    EXPECT_NEAR(glm::angle(glm::quat_cast(d->back_pivot()->transform().basis)), 0.3f * full, 1e-3f);

    // Swapping wide for narrow has to move the slot from the pivot back to the skeleton.
    d->gear["back"] = piece("recruit", 1); // the set's own pack is narrow: skinned
    d->refresh();
    ASSERT_EQ(d->attached("back").size(), 1u);
    EXPECT_EQ(d->attached("back")[0]->parent(), s);
    EXPECT_TRUE(eng::Skeleton3D::binding_of(d->attached("back")[0]));
}

// Weight comes from the piece if it names one, otherwise from the class: here the back is light
// and the gloves and chest are heavy. A back piece that may not show is still loaded, only
// invisible.
TEST_F(Figure, WeightLook) {
    make("terran", "medic"); // light by class
    d->gear["back"] = piece("recruit", 4);
    d->gear["gloves"] = piece("recruit", 4, "heavy");
    d->gear["chest"] = piece("recruit", 4, "heavy");
    d->refresh();
    // Light pieces show a back piece only from a light folder.
    ASSERT_EQ(d->attached("back").size(), 1u);
    EXPECT_FALSE(d->attached("back")[0]->is_visible());
    auto uniform = [](eng::MeshInstance3D* m, const char* u) {
        return m->surface_override_material(0)->uniform_as<float>(u);
    };
    eng::MeshInstance3D* gloves = d->attached("gloves")[0];
    eng::MeshInstance3D* chest = d->attached("chest")[0];
    EXPECT_FLOAT_EQ(uniform(gloves, "widen"), 1.0f); // gloves never widen
    // The heavy look is made in the material here, with a contrast of 1.45; art from a weight's
    // own folder gets 1.3.
    EXPECT_FLOAT_EQ(uniform(gloves, "contrast"), 1.45f);
    EXPECT_FLOAT_EQ(uniform(chest, "widen"), 1.07f);
    // The ink is a separate material with its own widen value. It must match the armour's, or the
    // line would no longer follow the widened shape.
    auto ink = chest->surface_override_material(0)->get_meta_as<eng::MaterialRef>("ink");
    ASSERT_TRUE(ink);
    EXPECT_FLOAT_EQ(ink->uniform_as<float>("widen"), 1.07f);

    d->gear["back"] = piece("recruit", 3); // from the light tier folder
    d->refresh();
    EXPECT_EQ(d->worn_path("back"), "models/terran/t3_light/back.gltf");
    EXPECT_TRUE(d->attached("back")[0]->is_visible());
    EXPECT_FLOAT_EQ(uniform(d->attached("back")[0], "contrast"), 1.3f);
}

TEST_F(Figure, ArmourInkAndItsOption) {
    make();
    d->gear["chest"] = piece("recruit", 2);
    d->refresh();
    eng::MaterialRef m = d->attached("chest")[0]->surface_override_material(0);
    EXPECT_EQ(m->shader()->name(), "unlit_tex_2s");
    EXPECT_EQ(m->get_meta_as<std::string>("ink_kind"), "armour");

    tol::Launch::extra = {"--no-armour-ink"};
    // The tier changes along with the switch because a piece is reloaded only when its path
    // changes; the same chest would keep the material it already has.
    d->gear["chest"] = piece("recruit", 3);
    d->refresh();
    m = d->attached("chest")[0]->surface_override_material(0);
    EXPECT_EQ(m->shader()->name(), "unlit_tex");
    EXPECT_EQ(m->get_meta_as<std::string>("ink_kind"), "actor");
}

TEST_F(Figure, HighQualityTexturesGetMipmaps) {
    // Reads through d, so after the second make it looks at the new figure's body.
    auto body_tex = [&] {
        auto* mesh = dynamic_cast<eng::MeshInstance3D*>(d->skel->find_child("body_chest", false));
        return mesh->surface_override_material(0)->uniform_as<eng::TextureRef>("tex");
    };
    make();
    ASSERT_TRUE(body_tex());
    EXPECT_FALSE(body_tex()->has_mipmaps());
    // The switch has to be set before the body is loaded, hence a second figure instead of a
    // refresh of the first.
    tol::Launch::extra = {"--hq-tex"};
    make("zyra");
    ASSERT_TRUE(body_tex());
    EXPECT_TRUE(body_tex()->has_mipmaps());
}

TEST_F(Figure, RaceChangeRebuildsOnTheNewBody) {
    make("terran");
    d->gear["helmet"] = piece("recruit", 2);
    d->weapon_model = "katana_psi";
    d->refresh();
    // Kept for comparing addresses only; the model behind it is replaced by the refresh below and
    // must not be used afterwards.
    eng::Node3D* old = d->model.get();
    EXPECT_EQ(d->worn_path("weapon"), "models/terran/weapons/katana_psi.glb");
    d->race = "zyra";
    d->refresh();
    EXPECT_EQ(d->loaded_faction(), "zyra");
    EXPECT_NE(d->model.get(), old);
    // Everything worn is loaded again from the new race's folder, weapon included, even though
    // gear and weapon did not change.
    EXPECT_EQ(d->worn_path("helmet"), "models/zyra/t2/helmet.gltf");
    EXPECT_EQ(d->worn_path("weapon"), "models/zyra/weapons/katana_psi.glb");
    ASSERT_EQ(d->attached("helmet").size(), 1u);
    // The helmet has to hang on the new skeleton, since the old one went with the old body.
    EXPECT_EQ(d->attached("helmet")[0]->parent(), d->skel.get());
    EXPECT_FALSE(part_shown("body_hair"));
}

TEST_F(Figure, WeaponRecolourAndEmptyHands) {
    make("zyra");
    d->weapon_tier = 4;
    d->weapon_model = "sword_plasma"; // borrowed from the terran folder
    d->refresh();
    ASSERT_FALSE(d->attached("weapon").empty());
    eng::MaterialRef m = d->attached("weapon")[0]->surface_override_material(0);
    // Weapon tier 4 uses the t3 file, and the path shows that a zyra figure can hold a model from
    // the terran folder.
    EXPECT_EQ(d->worn_path("weapon"), "models/terran/weapons/sword_plasma_t3.glb");
    // Tier art keeps its own colours.
    EXPECT_FLOAT_EQ(m->uniform_as<float>("lift"), 0.0f);

    d->weapon_model = "rifle_plasma";
    d->refresh();
    m = d->attached("weapon")[0]->surface_override_material(0);
    // This model is recoloured by the material instead: its hue is shifted and its lift raised,
    // where the tier art above has a lift of 0.
    EXPECT_NEAR(m->uniform_as<float>("hue"), -0.35f, 1e-5f);
    EXPECT_FLOAT_EQ(m->uniform_as<float>("lift"), 0.7f);

    // unarmed empties the hand without touching weapon_model, so clearing it is enough to arm the
    // figure again.
    d->unarmed = true;
    d->refresh();
    EXPECT_EQ(d->worn_path("weapon"), "");
    EXPECT_TRUE(d->attached("weapon").empty());
    d->unarmed = false;
    d->weapon_model = "knuckles_plasma"; // fists, not a hand weapon
    d->refresh();
    EXPECT_EQ(d->worn_path("weapon"), "");
    // Fist weapons have a path of their own, and the weapon slot stays empty.
    EXPECT_EQ(d->_fist_path, "models/terran/weapons/knuckles_plasma.glb");
}

// ---- animation ----

TEST_F(Figure, ClipMapFromBodyAndSet) {
    // With an empty set, the clips are the body's own and their names have no library prefix.
    make("terran", "blade", "");
    EXPECT_EQ(d->clips.at("idle"), "idle");
    EXPECT_EQ(d->clips.at("run"), "run");
    EXPECT_EQ(d->_base.at("idle"), "idle");
    d->anim_set = "brawler";
    d->refresh();
    EXPECT_EQ(d->clips.at("jab"), "brawler/jab");
    EXPECT_EQ(d->clips.at("idle"), "greatsword/idle"); // borrowed
    // Only the one borrowed clip is put into the greatsword library, not that whole set.
    EXPECT_EQ(d->anim_player->get_animation_library("greatsword")->size(), 1);
    // The refresh also moves the playing idle to the new clip; changing the map alone would leave
    // the old one running.
    EXPECT_EQ(d->anim_player->current_animation(), "greatsword/idle");
    d->anim_set = "magic";
    d->refresh();
    EXPECT_EQ(d->clips.at("cast"), "magic/cast");
    EXPECT_EQ(d->clips.at("jab"), "magic/jab"); // the new set wins on shared names
    EXPECT_EQ(d->clips.at("idle"), "magic/idle");
}

// Each swing plays a cut of its clip: at is where it starts in seconds, and speed is the clip time
// divided by the swing time. Greatsword step 1 fits 0.45 s of clip into 0.3 s, so it runs at 1.5.
// The third steps in the table last 0.42 s.
TEST_F(Figure, SwingSegments) {
    struct Case {
        const char* set;
        int step;
        const char* clip;
        double at, speed;
    };
    const Case cases[] = {
        {"greatsword", 1, "greatsword/attack", 0.1, 0.45 / 0.3},
        {"greatsword", 3, "greatsword/slam", 0.9, 0.85 / 0.42},
        {"shield", 2, "shield/bash", 0.1, 0.5 / 0.3},
        {"magic", 2, "magic/cast", 0.5, 0.9 / 0.3},
        {"brawler", 3, "brawler/kick", 0.4, 0.9 / 0.42},
        {"rifle", 1, "rifle/attack", 0.0, 0.5 / 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.step));
        make("terran", "blade", c.set);
        d->swing(c.step);
        EXPECT_EQ(d->_state, "attack");
        EXPECT_EQ(d->anim_player->current_animation(), c.clip);
        EXPECT_NEAR(d->anim_player->current_animation_position(), c.at, 1e-6);
        EXPECT_NEAR(d->anim_player->speed_scale(), c.speed, 1e-6);
        // The figure is only marked here and goes during the frame, so d must not be used again
        // until the next make.
        d->queue_free();
        tree.frame(DT);
    }
}

// Without a step number the figure counts for itself: a swing 0.5 s after the last one continues
// the combo, one after 1.3 s starts over, and step 3 is followed by step 1.
TEST_F(Figure, OwnComboCounterRestarts) {
    make("terran", "blade", "greatsword");
    // Tells the step from what is playing: step 3 has a clip of its own, while 1 and 2 share one
    // and differ in where they start. It must be read right after the swing, before the position
    // moves on.
    auto step_of_clip = [&] {
        const double at = d->anim_player->current_animation_position();
        return d->anim_player->current_animation() == "greatsword/slam" ? 3 : at < 0.3 ? 1 : 2;
    };
    d->swing();
    EXPECT_EQ(step_of_clip(), 1);
    run(1.3);
    d->swing();
    EXPECT_EQ(step_of_clip(), 1);
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        run(0.5);
        d->swing();
        steps.push_back(step_of_clip());
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 3, 1}));
    // The swing ends after its length and the state machine takes over.
    run(0.32);
    // The last swing was step 1, which lasts 0.3 s, so 0.32 s is just enough to finish it.
    EXPECT_FALSE(d->swinging());
    EXPECT_EQ(d->_state, "idle");
}

TEST_F(Figure, RifleKicksBack) {
    make("terran", "gunner", "rifle");
    d->swing(3);
    run(0.04);
    // The kick pushes the model back along z by about 9 cm, apart from the clip that plays.
    EXPECT_NEAR(d->model->position().z, -0.09f, 0.02f);
    run(0.1);
    run(0.04);
    EXPECT_LT(d->model->position().z, -0.04f); // the second kick
    // Both kicks must die away completely, or the model would stay shifted from its anchor.
    run(0.2);
    EXPECT_NEAR(d->model->position().z, 0.0f, 1e-6f);
}

TEST_F(Figure, ActionsFitTheirTime) {
    make("terran", "blade", "brawler");
    // Erasing the entry gives a set that lacks the clip, which makes the action fall back to jab.
    // The state takes the name of the clip that was found, not the one asked for.
    d->clips.erase("spin");
    d->action("spin", 1.0);
    EXPECT_EQ(d->_state, "jab");
    EXPECT_EQ(d->anim_player->current_animation(), "brawler/jab");
    EXPECT_NEAR(d->anim_player->current_animation_position(), 0.2, 1e-6);
    EXPECT_NEAR(d->anim_player->speed_scale(), 1.0, 1e-6); // never slowed down

    d->action("barrage", 0.5);
    EXPECT_NEAR(d->anim_player->current_animation_position(), 0.4, 1e-6);
    // A speed of 2.8 over 0.5 s means that 1.4 s of the clip are squeezed into the action's time.
    EXPECT_NEAR(d->anim_player->speed_scale(), 2.8, 1e-6);
    run(0.25, true, 3.0); // moving does not cut the action
    EXPECT_EQ(d->_state, "barrage");
    // Together with the run before, this passes the 0.5 s of the action, and the figure standing
    // still goes to idle.
    run(0.27);
    EXPECT_EQ(d->_state, "idle");

    make("terran", "blade", "magic");
    // With spin and jab both missing, attack is the next choice, and it starts at 0 instead of at
    // a cut.
    d->clips.erase("spin");
    d->clips.erase("jab");
    d->action("spin", 2.0);
    EXPECT_EQ(d->_state, "attack"); // the last fallback, played whole
    EXPECT_NEAR(d->anim_player->current_animation_position(), 0.0, 1e-6);
}

// Between the two thresholds the current gait decides: 1.3 m/s is a run when coming from idle but
// stays a walk when already walking, so a speed near the limit does not make the figure flicker
// between the two.
TEST_F(Figure, WalkRunHysteresisAndCadence) {
    make("terran", "blade", "greatsword");
    run(0.1, true, 1.3);
    EXPECT_EQ(d->_state, "run"); // from idle at 1.3 m/s
    run(0.1, true, 1.0);
    EXPECT_EQ(d->_state, "walk");
    run(0.8, true, 1.3);
    EXPECT_EQ(d->_state, "walk"); // stays until 1.5
    // The walk covers 0.54 m/s at normal speed. 1.3 / 0.54 is about 2.41, so the cap of 2.2
    // applies.
    EXPECT_NEAR(d->anim_player->speed_scale(), std::min(1.3 / 0.54, 2.2), 1e-3);
    run(0.1, true, 1.6);
    EXPECT_EQ(d->_state, "run");
    run(0.1, false, 0.0);
    EXPECT_EQ(d->_state, "idle");

    // Without a walk clip the run has to serve slow speeds too.
    d->clips.erase("walk");
    struct Case {
        double ground, speed;
    };
    // The run is made for 2.53 m/s: 5.06 gives 2.0. 8.0 would give 3.16 and is capped at 2.2, and
    // 1.0 would give 0.40 and is held at 0.6.
    for (const Case& c : {Case{5.06, 2.0}, Case{8.0, 2.2}, Case{1.0, 0.6}}) {
        run(0.8, true, c.ground); // eased toward the pace
        EXPECT_EQ(d->_state, "run");
        EXPECT_NEAR(d->anim_player->speed_scale(), c.speed, 1e-3) << c.ground;
    }
    // No speed measured (a dash): the run keeps its pace.
    const double pace = d->anim_player->speed_scale();
    run(0.2, true, -1.0);
    EXPECT_NEAR(d->anim_player->speed_scale(), pace, 1e-9);
}

TEST_F(Figure, BodyRunCadence) {
    make("terran", "blade", "");
    // The pace belongs to the clip and not to the gait: with the greatsword run's 2.53 m/s, this
    // speed would give about 1.53.
    run(0.8, true, 3.86);
    EXPECT_EQ(d->_state, "run");
    EXPECT_NEAR(d->anim_player->speed_scale(), 2.0, 1e-3); // the body's run: 1.93 m/s
}

TEST_F(Figure, FacingTurnsTheBody) {
    // Yaw 0 faces down the canvas and a quarter turn faces right. face() only sets the target; the
    // body turns when it is animated.
    make();
    d->face({0.0f, 1.0f});
    EXPECT_NEAR(d->_yaw_target, 0.0, 1e-9);
    d->face({1.0f, 0.0f});
    EXPECT_NEAR(d->_yaw_target, M_PI / 2, 1e-9);
    // This direction has a length of 0.05. Ignoring such short ones keeps the figure from spinning
    // when it has almost stopped.
    d->face({0.03f, -0.04f}); // too short: kept
    EXPECT_NEAR(d->_yaw_target, M_PI / 2, 1e-9);
    d->face({0.0f, -1.0f});
    EXPECT_NEAR(d->_yaw_target, M_PI, 1e-9);
    // Canvas y is shortened by the camera's tilt, so it is divided by SIN_ELEV before the angle is
    // taken. Here that gives (1, 1), or 45 degrees; without it the figure would face the wrong way
    // on diagonals.
    d->face({1.0f, static_cast<float>(World3DView::SIN_ELEV)}); // 45 degrees on the ground
    EXPECT_NEAR(d->_yaw_target, M_PI / 4, 1e-6);
    // Fits a step of 14 * dt of the remaining angle: 14 / 28 = 0.5, from 0 to half of 45 degrees.
    d->animate(false, 1.0 / 28.0); // half the way
    EXPECT_NEAR(d->_yaw, M_PI / 8, 1e-6);
    EXPECT_NEAR(d->model->rotation().y, M_PI / 8, 1e-5);
    run(1.0);
    EXPECT_NEAR(d->_yaw, M_PI / 4, 1e-4);
    // The shorter way round.
    d->_yaw = 3.0;
    d->_yaw_target = -3.0;
    d->animate(false, 1.0 / 28.0);
    // From 3.0 to -3.0 is 6.0 going down but only 0.28 going up past pi, so the yaw has to grow.
    EXPECT_GT(d->_yaw, 3.0);
}

// ---- outline and flash ----

TEST_F(Figure, OutlinePairOnEveryMaterial) {
    // The ink level is shared by all figures. At 0, materials other than armour have no ink pass
    // of their own, which lets the chain below be checked exactly.
    World3DView::set_ink_level(0);
    make();
    d->gear["chest"] = piece("recruit", 2);
    d->refresh();
    d->set_outline(true, eng::Color(1, 0, 0));
    ASSERT_TRUE(d->outline_pass());
    EXPECT_EQ(d->outline_pass()->render_priority(), 120);
    ASSERT_TRUE(d->outline_pass()->next_pass());
    // The outline is two passes chained together, and the higher priority makes the coloured one
    // draw second.
    EXPECT_EQ(d->outline_pass()->next_pass()->render_priority(), 121);
    EXPECT_EQ(d->outline_pass()->next_pass()->uniform_as<glm::vec4>("color"), glm::vec4(1, 0, 0, 1));
    for (const eng::MaterialRef& m : d->figure_materials()) {
        const bool armour = m->get_meta_as<std::string>("ink_kind") == "armour";
        eng::MaterialRef next = m->next_pass();
        if (armour) {
            ASSERT_TRUE(next);
            // Armour keeps its ink as the first extra pass and the outline comes after it; putting
            // the outline directly on the material would lose the ink.
            EXPECT_EQ(next, m->get_meta_as<eng::MaterialRef>("ink"));
            next = next->next_pass();
        }
        EXPECT_EQ(next, d->outline_pass());
    }
    d->set_outline(false);
    // Armour is left out of this check because its next pass may be its own ink.
    for (const eng::MaterialRef& m : d->figure_materials())
        if (m->get_meta_as<std::string>("ink_kind") != "armour") {
            EXPECT_FALSE(m->next_pass());
        }
    // Puts back a level with ink, since the value outlives this test's figures.
    World3DView::set_ink_level(2);
}

TEST_F(Figure, FlashInBothHomes) {
    make();
    d->flash();
    // These are references to the figure's live materials, so the same list shows the fade further
    // down.
    const auto mats = d->figure_materials();
    ASSERT_FALSE(mats.empty());
    EXPECT_EQ(mats[0]->uniform_as<glm::vec4>("tint"), glm::vec4(3, 3, 3, 1));
    EXPECT_NEAR(mats[0]->uniform_as<float>("flash"), World3DView::hit_white, 1e-6);
    run(0.06);
    EXPECT_GT(mats[0]->uniform_as<glm::vec4>("tint").x, 1.0f);
    EXPECT_LT(mats[0]->uniform_as<glm::vec4>("tint").x, 3.0f);
    run(0.1);
    // Tint and flash are separate values, and both must return to rest or the figure would stay
    // bright.
    EXPECT_EQ(mats[0]->uniform_as<glm::vec4>("tint"), glm::vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(mats[0]->uniform_as<float>("flash"), 0.0f);

    // In its own viewport the whole picture is brightened through the view's modulate, instead of
    // through each material.
    make("terran", "blade", "", false);
    d->flash();
    EXPECT_FLOAT_EQ(d->view->modulate().r, 3.0f);
    run(0.2);
    EXPECT_FLOAT_EQ(d->view->modulate().r, 1.0f);
}

} // namespace
