// Test helpers: a throw-away content root holding fixture files, and the
// packaged content, each with the rules caches cleared around the test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/io/content.hpp"
#include "rules/rules.hpp"

namespace tol::test {

inline void reset_rules() {
    ClassData::reset();
    GearOptions::reset();
}

// Points the content folders at an empty temporary root for the fixture's life.
class FixtureContent : public ::testing::Test {
  protected:
    void SetUp() override {
        static int serial = 0;
        _dir = std::filesystem::temp_directory_path() /
               ("tol_rules_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(_dir / "data");
        eng::Content::set_root(_dir.string());
        eng::Content::clear_overlays();
        reset_rules();
    }
    void TearDown() override {
        reset_rules();
        eng::Content::reset_to_defaults();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(_dir / rel, std::ios::binary) << text;
        reset_rules();
    }

  private:
    std::filesystem::path _dir;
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
