// A content root of its own for the pet and mount tables, so each test writes
// exactly the table it reads; the cached tables are dropped around it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "creatures/mount_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/json.hpp"
#include "engine/io/content.hpp"
#include "support/temp_dir.hpp"

namespace tol::testing {

class TableFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Content::set_root(dir.str());
        eng::Content::clear_overlays();
        MountView::reset_cache();
        PetView::reset_cache();
    }
    void TearDown() override {
        MountView::reset_cache();
        PetView::reset_cache();
        eng::Content::reset_to_defaults();
    }
    void file(const std::string& rel, const std::string& text) { dir.write(rel, text); }
    void json(const std::string& rel, const eng::Json& j) { file(rel, j.dump()); }

    eng::test::TempDir dir;
};

} // namespace tol::testing
