// Figures and particles per frame on the CPU: 60 skinned figures of 40
// bones, each playing clips with crossfades, and 2,000 particles. A frame
// is the tree's process step (animation, particles), the skeleton updates
// before drawing, and the bone matrices the renderer uploads.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/scene3d.hpp"

using namespace eng;

namespace {

// Used for the skeleton's bone count, the skin's joint indexes and the bone that BM_SampleClip
// reads, so those three stay in step when it changes.
constexpr int BONES = 40;

// A humanoid-like tree: a spine of 6, two arms and two legs of 5, a head
// chain, and the rest as fingers off the hands.
std::unique_ptr<Skeleton3D> make_skeleton() {
    // The node name is the first part of the track paths built in make_clip ("Skeleton3D:" plus
    // the bone name), so the two strings have to change together.
    auto s = std::make_unique<Skeleton3D>("Skeleton3D");
    s->add_bone("Hips");
    // Bone indexes follow insertion order. Hips is 0 and the five spine bones are 1 to 5, so the
    // loop leaves parent at 5, the chest that the arms and the head chain hang from.
    int parent = 0;
    for (int i = 0; i < 5; ++i) parent = s->add_bone("Spine" + std::to_string(i), parent, Transform3D::translation({0, 0.12f, 0}));
    int chest = parent;
    for (int side = 0; side < 2; ++side) {
        int p = chest;
        for (int i = 0; i < 5; ++i) p = s->add_bone("Arm" + std::to_string(side) + "_" + std::to_string(i), p, Transform3D::translation({side ? 0.15f : -0.15f, 0, 0}));
        int hand = p;
        for (int f = 0; f < 4; ++f) s->add_bone("Finger" + std::to_string(side) + "_" + std::to_string(f), hand, Transform3D::translation({0, -0.05f, 0}));
        // The leg starts again from bone 0, the hips, not from the hand that p held after the arm.
        p = 0;
        for (int i = 0; i < 5; ++i) p = s->add_bone("Leg" + std::to_string(side) + "_" + std::to_string(i), p, Transform3D::translation({0, -0.18f, 0}));
    }
    // The spine gives 6 bones and each side 14 (5 arm, 4 finger, 5 leg), 34 in total. The loop
    // below tops that up to BONES with one chain, Head34 to Head39.
    int p = chest;
    while (s->bone_count() < BONES) p = s->add_bone("Head" + std::to_string(s->bone_count()), p, Transform3D::translation({0, 0.1f, 0}));
    return s;
}

// Builds one looping clip with a rotation track per bone of s and a position track for bone 0.
// With 40 bones that is 41 tracks of 31 keys. It reads only names and the bone count from s, so
// the clip fits any skeleton that make_skeleton returns.
AnimationRef make_clip(const Skeleton3D& s, const std::string& name, float amp, float len) {
    auto a = std::make_shared<Animation>(name);
    a->set_length(len);
    a->set_loop_mode(LoopMode::LINEAR);
    for (int b = 0; b < s.bone_count(); ++b) {
        int t = a->add_track(TrackType::ROTATION, "Skeleton3D:" + s.bone_name(b));
        for (int k = 0; k <= 30; ++k) {
            float tt = len * float(k) / 30.0f;
            // The sine runs through about one full turn over len, so the last key nearly equals
            // the first and the loop has no visible jump. Adding b shifts the phase, which gives
            // neighbouring bones different poses at the same moment.
            a->add_rotation_key(t, tt, glm::angleAxis(amp * std::sin(tt * 6.28f / len + float(b)), glm::vec3(1, 0, 0)));
        }
        if (b == 0) {
            int tp = a->add_track(TrackType::POSITION, "Skeleton3D:" + s.bone_name(b));
            for (int k = 0; k <= 30; ++k) a->add_position_key(tp, len * float(k) / 30.0f, {0, 0.05f * std::sin(float(k)), 0});
        }
    }
    return a;
}

struct Crowd {
    SceneTree tree;
    std::vector<AnimationPlayer*> players;
    std::vector<Skeleton3D*> skeletons;
    std::vector<glm::mat4> mats;
    // Counts steps since construction, warm-up included, and decides when clips switch.
    int frame = 0;

    Crowd(int figures, int particles) {
        auto lib = std::make_shared<AnimationLibrary>();
        // The prototype supplies bone names and rest poses for the clips and the skin, and goes
        // away with the constructor. Each figure gets a skeleton of its own, since poses differ,
        // while clips, mesh and skin are shared.
        auto proto = make_skeleton();
        lib->add_animation("idle", make_clip(*proto, "idle", 0.2f, 2.0f));
        lib->add_animation("run", make_clip(*proto, "run", 0.6f, 0.8f));
        // A mesh of 400 vertices weighted over all bones, shared by all.
        SurfaceArrays arr;
        auto skin = std::make_shared<Skin>();
        // A bind is the inverse of the bone's global rest, so a skeleton standing in its rest pose
        // leaves the vertices where they were modelled.
        for (int b = 0; b < BONES; ++b) skin->add_bind(proto->bone_name(b), proto->bone_global_rest(b).affine_inverse());
        SkinWeights w;
        for (int v = 0; v < 400; ++v) {
            arr.vertices.push_back({float(v % 7) * 0.1f, float(v % 13) * 0.1f, 0});
            // Four consecutive bones with wrap-around: vertex 38 gets joints 38, 39, 0 and 1. The
            // weights pushed next add up to 1.
            w.joints.push_back(glm::u16vec4(v % BONES, (v + 1) % BONES, (v + 2) % BONES, (v + 3) % BONES));
            w.weights.push_back({0.4f, 0.3f, 0.2f, 0.1f});
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->add_surface(arr);
        skin->set_surface_weights(0, w, arr.vertices.size());
        for (int f = 0; f < figures; ++f) {
            auto* fig = tree.root()->add<Node3D>("Figure" + std::to_string(f));
            fig->set_position({float(f % 10), 0, float(f / 10)});
            auto* s = fig->add_child(make_skeleton());
            auto* mi = s->add<MeshInstance3D>("body", mesh);
            s->bind_skin(mi, skin);
            s->add<BoneAttachment3D>("WeaponHand", "Arm0_4");
            auto* p = fig->add<AnimationPlayer>();
            p->add_animation_library("", lib);
            p->play(f % 2 ? "run" : "idle");
            // Spreads the start times so the figures do not sample the same moment. Figure 59
            // starts at 0.767 s, still inside the 0.8 s run clip.
            p->seek(0.013 * f);
            players.push_back(p);
            skeletons.push_back(s);
        }
        // With zero particles no emitter is created, so the {60, 0} run measures the figures
        // alone.
        if (particles > 0) {
            auto* e = tree.root()->add<CPUParticles3D>("Sparks");
            e->set_amount(particles);
            e->set_lifetime(1.2);
            e->set_emission_shape(CPUParticles3D::Shape::RING);
            e->set_emission_ring(2.0f, 1.0f, 0.2f);
            e->set_direction({0, 1, 0});
            e->set_spread(30);
            e->set_initial_velocity(1, 3);
            e->set_orbit_velocity(0.1f, 0.3f);
            e->set_color_ramp({{0, {1, 1, 0.5f, 1}}, {1, {1, 0.2f, 0, 0}}});
            e->set_scale_curve({{0, 1}, {1, 0.2f}});
            e->set_preprocess(1.0);
        }
    }

    // Runs one frame. On frames 0, 30, 60 and so on, a third of the players switch clip: indexes
    // 0, 3, 6 at frame 0, then 2, 5, 8 at frame 30, then 1, 4, 7 at frame 60. The tree has to
    // advance before the matrices are computed, or they would come from the previous frame's
    // poses.
    void step() {
        // Every figure changes clip twice a second with a short crossfade.
        if (frame % 30 == 0)
            for (std::size_t i = 0; i < players.size(); ++i)
                if ((i + std::size_t(frame / 30)) % 3 == 0) players[i]->play(players[i]->current_animation() == "run" ? "idle" : "run", 0.15);
        tree.frame(1.0 / 60);
        for (Skeleton3D* s : skeletons)
            for (auto& b : s->bindings()) Skeleton3D::skinning_matrices(*b, mats);
        ++frame;
    }
};

void BM_CrowdFrame(benchmark::State& state) {
    Crowd c(int(state.range(0)), int(state.range(1)));
    for (int i = 0; i < 10; ++i) c.step();
    // Bone 5 is the top of the spine, which both clips rotate. If it still has the identity
    // rotation after ten steps, the tracks did not find their bones and the timing would mean
    // nothing. The {0, 2000} run has no skeletons, hence the empty check first.
    if (!c.skeletons.empty() && c.skeletons[0]->bone_pose_rotation(5) == glm::quat(1, 0, 0, 0)) {
        state.SkipWithError("the clips do not reach the bones");
        return;
    }
    for (auto _ : state) c.step();
    state.counters["figures"] = double(state.range(0));
    state.counters["particles"] = double(state.range(1));
}
BENCHMARK(BM_CrowdFrame)->Args({60, 2000})->Args({60, 0})->Args({0, 2000})->Unit(benchmark::kMillisecond);

void BM_SampleClip(benchmark::State& state) {
    // Stride measuring: one clip sampled onto the skeleton and read back.
    Crowd c(1, 0);
    AnimationPlayer* p = c.players[0];
    Skeleton3D* s = c.skeletons[0];
    double t = 0;
    for (auto _ : state) {
        p->sample("run", t);
        // The last bone ends a chain of 12 (hips, five spine, six head), so its global pose
        // depends on the sampled rotations of that whole chain.
        benchmark::DoNotOptimize(s->bone_global_pose(BONES - 1));
        // Steps through the 0.8 s clip in 61 parts and starts over after the end. The keys split
        // it into 30 parts, so between the two ends no sample lands on a key and the sampler has
        // to interpolate.
        t = t > 0.79 ? 0 : t + 0.8 / 61;
    }
}
BENCHMARK(BM_SampleClip)->Unit(benchmark::kMicrosecond);

} // namespace
