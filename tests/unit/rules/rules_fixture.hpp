// Test helpers: a throw-away content root holding fixture files, and the
// packaged content, each with the rules caches cleared around the test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/io/content.hpp"
#include "rules/rules.hpp"
#include "support/temp_dir.hpp"

namespace tol::test {

inline void reset_rules() {
    ClassData::reset();
    GearOptions::reset();
}

// Points the content folders at an empty temporary root for the fixture's life.
class FixtureContent : public ::testing::Test {
  protected:
    void SetUp() override {
        _dir.emplace("tol_rules_");
        std::filesystem::create_directories(_dir->path / "data");
        eng::Content::set_root(_dir->str());
        eng::Content::clear_overlays();
        reset_rules();
    }
    void TearDown() override {
        reset_rules();
        eng::Content::reset_to_defaults();
        _dir.reset();
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(_dir->path / rel, std::ios::binary) << text;
        reset_rules();
    }

  private:
    std::optional<eng::test::TempDir> _dir;
};

// The packaged content as the game sees it.
class PackagedContent : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Content::reset_to_defaults();
        reset_rules();
    }
    void TearDown() override { reset_rules(); }
};

} // namespace tol::test
