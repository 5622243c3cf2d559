// A temporary content folder for map tests: map files, tiny box models and
// pictures written at test time, a scene tree with a world view.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/gltf_writer.hpp"
#include "support/temp_dir.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace tol::testing {

class MapFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the fixture's own models: the build's generated ones would shadow them.
        eng::Content::clear_overlays();
        eng::Content::add_overlay(dir.str());
        eng::ModelImport::clear_cache();
        eng::Texture3D::clear_cache();
        MapBuilder::reset_fab_index();
        view = tree.root()->add<World3DView>();
    }
    void TearDown() override {
        MapBuilder::reset_fab_index();
        eng::ModelImport::clear_cache();
        eng::Texture3D::clear_cache();
        eng::Content::reset_to_defaults();
    }

    // A content file with the given text.
    void file(const std::string& rel, const std::string& text) { dir.write(rel, text); }
    void json(const std::string& rel, const eng::Json& j) { file(rel, j.dump()); }
    void model(const std::string& rel, const eng::test::BoxModel& m = {}) {
        std::filesystem::path p = dir.path / rel;
        std::filesystem::create_directories(p.parent_path());
        ASSERT_TRUE(eng::test::write_box_glb(p.string(), m));
    }
    static eng::test::BoxModel box(float w, float h, float d) {
        eng::test::BoxModel m;
        m.boxes[0].size = {w, h, d};
        return m;
    }
    // A w x h picture of one grey.
    void picture(const std::string& rel, int w = 8, int h = 8, std::uint8_t grey = 150) {
        std::filesystem::path p = dir.path / rel;
        std::filesystem::create_directories(p.parent_path());
        eng::Image img(w, h);
        for (std::size_t i = 0; i < img.rgba.size(); ++i)
            img.rgba[i] = i % 4 == 3 ? 255 : grey;
        ASSERT_EQ(eng::save_png(p.string(), img), "");
    }
    // Builds map `id` into the view; the deferred work (prop shadows) runs.
    bool build(const std::string& id) {
        const bool ok = map.build(view, id);
        tree.frame(1.0 / 60.0);
        return ok;
    }
    // The nodes of a type directly under the view's props whose name starts
    // with `name` (siblings of one name are numbered).
    template <class T> std::vector<T*> under_props(const std::string& name) const {
        std::vector<T*> out;
        for (eng::Node* n : view->props->get_children())
            if (auto* t = dynamic_cast<T*>(n); t && n->name().rfind(name, 0) == 0) out.push_back(t);
        return out;
    }

    eng::test::TempDir dir{"tol-map-"};
    eng::SceneTree tree;
    World3DView* view = nullptr;
    MapBuilder map;
};

} // namespace tol::testing
