// Pose sampling, crossfades, queue and finish, modifiers, bone attachments,
// skin re-binding and skinning matrices, on the generated two-bone model.
#include <filesystem>

#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/model/model.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "unit/anim3d/two_bone_model.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Absolute tolerance for positions and axis components. Angles in degrees get wider ones, because
// turning radians into degrees multiplies a rounding error by about 57.
constexpr float EPS = 1e-4f;

// Holds only for a turn about z, where z is sin(a/2) and w is cos(a/2). For 90 degrees both are
// 0.7071, atan2 gives 45 degrees and doubling restores 90.
float z_angle_deg(const glm::quat& q) { return glm::degrees(2.0f * std::atan2(q.z, q.w)); }

// Gives each test its own scene tree with a new instance of the model, so poses and added nodes do
// not carry over. The tests pose the skeleton through the player, or directly, and then read it
// back.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the model is written and imported once per process. The process id in the
        // file name keeps test programs running side by side from overwriting each other's file.
        // If the import fails, the null result stays and each later SetUp stops at the assertion
        // below.
        static ModelSceneRef scene = [] {
            fs::path p = fs::temp_directory_path() / ("anim3d_anim_" + std::to_string(::getpid()) + ".glb");
            anim3d_test::write_two_bone_glb(p.string());
            std::string err;
            ModelSceneRef s = ModelImport::load_file(p.string(), err);
            fs::remove(p);
            return s;
        }();
        ASSERT_TRUE(scene);
        model = tree.root()->add_child(scene->instance());
        skel = dynamic_cast<Skeleton3D*>(model->find_child("Skeleton3D"));
        player = dynamic_cast<AnimationPlayer*>(model->find_child("AnimationPlayer"));
        body = dynamic_cast<MeshInstance3D*>(model->find_child("Body"));
        // A fatal failure in SetUp skips the test body, so the tests use these pointers without
        // checking them.
        ASSERT_TRUE(skel && player && body);
    }
    SceneTree tree;
    Node3D* model = nullptr;
    Skeleton3D* skel = nullptr;
    AnimationPlayer* player = nullptr;
    MeshInstance3D* body = nullptr;
};

TEST_F(AnimTest, SampledPosesMatchHandComputedTransforms) {
    struct Row {
        const char* clip;
        double t;
        float bend_deg;  // Bone1 about z
        float lift;      // Bone0 y
    };
    // Bend turns evenly, so 0.25 s gives 90 * 0.25 = 22.5 degrees, and 3.0 s lies past the end and
    // holds the last key. Lift steps instead of sliding: still 0 at 0.49 s, already 1 at 0.5 s.
    const Row rows[] = {
        {"Bend", 0.0, 0, 0}, {"Bend", 0.25, 22.5f, 0}, {"Bend", 0.5, 45, 0}, {"Bend", 1.0, 90, 0}, {"Bend", 3.0, 90, 0},
        {"Lift", 0.0, 0, 0}, {"Lift", 0.49, 0, 0},      {"Lift", 0.5, 0, 1},   {"Lift", 0.9, 0, 1},
    };
    for (const Row& r : rows) {
        // Needed between rows because Lift has no track for Bone1, which would otherwise keep the
        // 90 degrees left by the last Bend row.
        skel->reset_bone_poses();
        ASSERT_TRUE(player->sample(r.clip, r.t));
        EXPECT_NEAR(z_angle_deg(skel->bone_pose_rotation(1)), r.bend_deg, 1e-3) << r.clip << " " << r.t;
        Transform3D g1 = skel->bone_global_pose(1);
        // Bone1 sits 1 m above Bone0, turned by the bend.
        EXPECT_NEAR(g1.origin.y, 1.0f + r.lift, EPS) << r.clip << " " << r.t;
        // The first basis column is where the bone's x axis points, which after a turn by a about
        // z is (cos a, sin a).
        glm::vec3 x_axis = g1.basis[0];
        float a = glm::radians(r.bend_deg);
        EXPECT_NEAR(x_axis.x, std::cos(a), EPS);
        EXPECT_NEAR(x_axis.y, std::sin(a), EPS);
    }
    // The same through play + seek, headless, without a frame.
    player->play("Bend");
    // Passing true applies the pose within the call, so the rotation can be read on the next line.
    player->seek(0.5, true);
    EXPECT_NEAR(z_angle_deg(skel->bone_pose_rotation(1)), 45.0f, 1e-3);
    EXPECT_DOUBLE_EQ(player->current_animation_position(), 0.5);
}

TEST_F(AnimTest, SkinningMatricesMoveTheBentVertices) {
    player->sample("Bend", 1.0);
    const SkinBinding* b = Skeleton3D::binding_of(body);
    ASSERT_TRUE(b);
    std::vector<glm::mat4> m;
    Skeleton3D::skinning_matrices(*b, m);
    ASSERT_EQ(m.size(), 2u);
    // The top right vertex (0.25, 2) turns 90 degrees about (0, 1).
    glm::vec4 top = m[1] * glm::vec4(0.25f, 2.0f, 0.0f, 1.0f);
    // Relative to the pivot the vertex is (0.25, 1); a quarter turn makes that (-1, 0.25), and
    // adding (0, 1) back gives (-1, 1.25).
    EXPECT_NEAR(top.x, -1.0f, EPS);
    EXPECT_NEAR(top.y, 1.25f, EPS);
    // Bone0 did not move.
    glm::vec4 low = m[0] * glm::vec4(0.25f, 0.5f, 0.0f, 1.0f);
    EXPECT_NEAR(low.x, 0.25f, EPS);
    EXPECT_NEAR(low.y, 0.5f, EPS);
}

TEST_F(AnimTest, CrossfadeWeightsRunOverTheBlendTime) {
    player->play("Bend");
    // The fade starts from the pose shown when the next clip is played, so Bone1 has to be fully
    // bent first.
    player->seek(1.0, true);
    ASSERT_NEAR(z_angle_deg(skel->bone_pose_rotation(1)), 90.0f, 1e-3);
    // Lift has no Bone1 track, so Bone1 fades from 90 degrees to its rest.
    player->play("Lift", 0.4);
    struct Step {
        double dt, progress, angle;
    };
    // Each 0.1 s is a quarter of the 0.4 s blend, so the first step leaves 90 * 0.75 = 67.5
    // degrees. The last step brings the sum to 0.5 s, and progress stops at 1.
    for (const Step& s : {Step{0.1, 0.25, 67.5}, Step{0.1, 0.5, 45.0}, Step{0.1, 0.75, 22.5}, Step{0.2, 1.0, 0.0}}) {
        player->advance(s.dt);
        EXPECT_NEAR(player->blend_progress(), s.progress, 1e-9);
        EXPECT_NEAR(z_angle_deg(skel->bone_pose_rotation(1)), s.angle, 1e-2);
    }
    EXPECT_EQ(player->current_animation(), "Lift");
}

TEST_F(AnimTest, OneShotFinishesThenQueueAndLoopsAndSpeed) {
    std::vector<std::string> finished;
    player->animation_finished.connect([&](const std::string& n) { finished.push_back(n); });
    player->play("Lift");
    player->queue("Bend");
    player->advance(0.6);
    EXPECT_TRUE(finished.empty());
    // At 1.1 s in total Lift has ended, and the same advance reports it and starts the queued
    // clip.
    player->advance(0.5);
    EXPECT_EQ(finished, (std::vector<std::string>{"Lift"}));
    EXPECT_EQ(player->current_animation(), "Bend");
    // Runs past the end of Bend with nothing left in the queue, so the player stops.
    player->advance(1.5);
    EXPECT_EQ(finished.size(), 2u);
    EXPECT_FALSE(player->is_playing());

    player->get_animation("Bend")->set_loop_mode(LoopMode::LINEAR);
    player->set_speed_scale(2.0);
    player->play("Bend");
    player->advance(0.6); // 1.2 s of clip time wraps to 0.2
    EXPECT_NEAR(player->current_animation_position(), 0.2, 1e-9);
    EXPECT_TRUE(player->is_playing());
    player->get_animation("Bend")->set_loop_mode(LoopMode::PINGPONG);
    // The position is still 0.2 from the looping part; without going back to 0 the bounce would
    // end at 0.6 instead of 0.8.
    player->seek(0.0);
    player->advance(0.6); // 1.2 s bounces back to 0.8
    EXPECT_NEAR(player->current_animation_position(), 0.8, 1e-9);
    player->get_animation("Bend")->set_loop_mode(LoopMode::NONE);
    EXPECT_FALSE(player->play("Nope"));
}

TEST_F(AnimTest, ClipsCopiedToAnotherSkeletonPlayByBoneName) {
    // A different rig with the same bone under the other mixamo spelling.
    auto* other = tree.root()->add<Node3D>("Other");
    auto* s2 = other->add<Skeleton3D>("Rig");
    s2->add_bone("mixamorig:Bone0");
    s2->add_bone("mixamorig:Bone1", 0, Transform3D::translation({0, 2, 0}));
    auto* p2 = other->add<AnimationPlayer>();
    // A copy, because the loop below rewrites the track paths in place.
    auto lib = player->get_animation_library("")->duplicate();
    for (const std::string& n : lib->animation_names()) {
        auto a = lib->get_animation(n);
        // Keeps only the bone name, so "Armature/Skeleton3D:Bone1" becomes
        // "Skeleton3D:mixamorig_Bone1". The rig spells it with a colon, so the track can only
        // match through the prefix fallback.
        for (int t = 0; t < a->track_count(); ++t) a->set_track_path(t, "Skeleton3D:mixamorig_" + Animation::bone_of_path(a->track(t).path));
    }
    p2->add_animation_library("borrowed", lib);
    // A clip from a named library is addressed as library/clip; those in the library with the
    // empty name need no prefix.
    ASSERT_TRUE(p2->sample("borrowed/Bend", 0.5));
    EXPECT_NEAR(z_angle_deg(s2->bone_pose_rotation(1)), 45.0f, 1e-3);
    // The original clips are untouched.
    EXPECT_EQ(player->get_animation("Bend")->track(0).path, "Armature/Skeleton3D:Bone1");
}

TEST(SkeletonNames, MixamoPrefixFallbacks) {
    Skeleton3D s;
    s.add_bone("mixamorig_Hips");
    s.add_bone("mixamorig:Spine", 0);
    s.add_bone("Head", 1);
    struct Case {
        const char* name;
        int bone;
    };
    // The fallback works in both directions: a bare name finds a prefixed bone, and a prefixed
    // name finds the bare Head. A name that matches in no spelling gives -1.
    for (const Case& c : {Case{"mixamorig_Hips", 0}, Case{"mixamorig:Hips", 0}, Case{"Hips", 0}, Case{"mixamorig_Spine", 1}, Case{"Spine", 1},
                          Case{"mixamorig_Head", 2}, Case{"Neck", -1}})
        EXPECT_EQ(s.find_bone_any(c.name), c.bone) << c.name;
    // Unlike find_bone_any, the plain lookup takes the exact name only.
    EXPECT_EQ(s.find_bone("Hips"), -1);
    EXPECT_EQ(s.add_bone("Head"), -1);     // duplicate
    EXPECT_EQ(s.add_bone("Tail", 7), -1);  // parent not yet there
}

// Writes a fixed rotation onto a bone and records what it saw first.
class SetBend : public SkeletonModifier3D {
public:
    SetBend(std::string n, float deg, std::vector<float>* seen) : SkeletonModifier3D(std::move(n)), _deg(deg), _seen(seen) {}
    void _process_modification(double) override {
        Skeleton3D* s = skeleton();
        // Read before the write below, so the entry is the pose handed to this modifier and not
        // its own result.
        _seen->push_back(z_angle_deg(s->bone_pose_rotation(1)));
        s->set_bone_pose_rotation(1, glm::angleAxis(glm::radians(_deg), glm::vec3(0, 0, 1)));
    }
    float _deg;
    // Both modifiers of the test append to the same vector, so its order is the order they ran in.
    std::vector<float>* _seen;
};

TEST_F(AnimTest, ModifiersRunInChildOrderAfterTheAnimationWithInfluence) {
    std::vector<float> seen;
    auto* a = skel->add<SetBend>("A", 60.0f, &seen);
    auto* b = skel->add<SetBend>("B", 30.0f, &seen);
    player->sample("Bend", 0.5);  // the animation sets 45
    tree.frame(1.0 / 60);         // the frame applies A then B
    // A saw the animated pose, B saw A's output.
    ASSERT_GE(seen.size(), 2u);
    // Counted from the end, as the check above allows for more than two recorded runs.
    EXPECT_NEAR(seen[seen.size() - 2], 45.0f, 0.2f);
    EXPECT_NEAR(seen.back(), 60.0f, 0.2f);
    // Bone0 is not turned here, so the direction of Bone1's global x axis is the bend after all
    // modifiers.
    EXPECT_NEAR(glm::degrees(std::atan2(skel->bone_global_pose(1).basis[0].y, skel->bone_global_pose(1).basis[0].x)), 30.0f, 1e-2);
    // The set pose is the animation's; modifiers never pile up on it.
    b->set_influence(0.5f);  // halfway between A's 60 and B's 30
    skel->force_update_all_bone_transforms();
    skel->force_update_all_bone_transforms();
    EXPECT_NEAR(glm::degrees(std::atan2(skel->bone_global_pose(1).basis[0].y, skel->bone_global_pose(1).basis[0].x)), 45.0f, 1e-2);
    // B at half influence takes the animated 45 to 37.5, then A at full influence replaces that
    // with 60.
    skel->move_child(b, 0);  // now B first, A last and whole
    skel->force_update_all_bone_transforms();
    EXPECT_NEAR(glm::degrees(std::atan2(skel->bone_global_pose(1).basis[0].y, skel->bone_global_pose(1).basis[0].x)), 60.0f, 1e-2);
    a->set_active(false);
    b->set_influence(0.0f);
    skel->force_update_all_bone_transforms();
    // With A off and B at zero influence, what remains is the 45 that the animation set.
    EXPECT_NEAR(z_angle_deg(skel->bone_pose_rotation(1)), 45.0f, 1e-2);
}

TEST_F(AnimTest, BoneAttachmentFollowsAndSwitchesAtOnce) {
    auto* hand = skel->add<BoneAttachment3D>("WeaponHand", "Bone1");
    int updates = 0;
    skel->pose_updated.connect([&] { ++updates; });
    EXPECT_EQ(hand->bone_idx(), 1);
    tree.frame(1.0 / 60);
    EXPECT_NEAR(hand->global_position().y, 1.0f, EPS);
    player->play("Lift");
    player->seek(0.5, false);
    // Advancing by zero applies the pose at 0.5 s, which the seek with false left to a later step,
    // without moving the time.
    player->advance(0.0);
    tree.frame(1.0 / 60);
    EXPECT_GE(updates, 1);
    // Lift raises Bone0 to 1 and Bone1 sits 1 above it.
    EXPECT_NEAR(hand->global_position().y, 2.0f, EPS);
    hand->set_bone_name("Bone0");  // no frame needed
    EXPECT_NEAR(hand->global_position().y, 1.0f, EPS);
    hand->set_bone_name("Nope");
    EXPECT_EQ(hand->bone_idx(), -1);
    // Moved while the attachment has no bone, so binding it again has to pick up the model's new
    // place without a frame.
    model->set_position({5, 0, 0});
    hand->set_bone_name("Bone1");
    EXPECT_NEAR(hand->global_position().x, 5.0f, EPS);
}

TEST_F(AnimTest, PoseUpdatedHandlersSeeTheSentPoseAndMayChangeIt) {
    int calls = 0;
    float seen = -1;
    skel->pose_updated.connect([&] {
        ++calls;
        // Reads the global pose, so a turn of Bone0 shows up in Bone1's angle as well.
        seen = z_angle_deg(glm::quat_cast(skel->bone_global_pose(1).basis));
        // A change here waits for the next update instead of looping.
        skel->set_bone_pose_rotation(0, glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 0, 1)));
    });
    player->sample("Bend", 0.5);
    tree.frame(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(seen, 45.0f, 1e-2);
    tree.frame(1.0 / 60);
    EXPECT_EQ(calls, 2);
    // The 10 degrees that the first call put on Bone0 now add to Bone1's 45.
    EXPECT_NEAR(seen, 55.0f, 1e-2);
}

TEST_F(AnimTest, SkinsRebindByNameOrDropToRigid) {
    const SkinBinding* b = Skeleton3D::binding_of(body);
    ASSERT_TRUE(b);
    SkinRef skin = b->skin;
    auto* other = tree.root()->add<Skeleton3D>("Body2");
    other->add_bone("mixamorig_Bone1");  // only one bone matches, by the prefix fallback
    body->reparent(other);
    // The result is the number of skin joints that found a bone, here one of two.
    EXPECT_EQ(other->bind_skin(body, skin), 1);
    // Looked up again, since the earlier pointer described the binding to the first skeleton.
    b = Skeleton3D::binding_of(body);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->skeleton, other);
    // One entry per skin joint: Bone0 has no match and gets -1, while Bone1 maps to index 0, the
    // only bone of the new skeleton.
    EXPECT_EQ(b->bones, (std::vector<int>{-1, 0}));
    // Binding to another skeleton moves the mesh, so the old one no longer lists it.
    EXPECT_TRUE(skel->bindings().empty());
    other->unbind_skin(body);
    EXPECT_FALSE(Skeleton3D::binding_of(body));
    // A freed mesh node is no longer skinned, even at a reused address.
    other->bind_skin(body, skin);
    body->queue_free();
    // The queued free takes effect during the frame, so the new mesh is added only after it.
    tree.frame(1.0 / 60);
    auto* fresh = tree.root()->add<MeshInstance3D>("Fresh");
    EXPECT_FALSE(Skeleton3D::binding_of(fresh));
}

} // namespace
