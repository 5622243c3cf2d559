// Shared fixture of the online unit tests: a fresh per-user folder, a
// packaged-content overlay for server.json, clean Launch and Account state.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/io.hpp"
#include "support/online_state.hpp"
#include "support/temp_dir.hpp"

namespace onlinetest {

class OnlineTest : public ::testing::Test {
  protected:
    void write_user(const std::string& name, const std::string& text) {
        std::ofstream(user.file(name)) << text;
    }
    // A packaged data/server.json that wins over the real one.
    void write_packaged_server(const std::string& text) {
        std::filesystem::create_directories(overlay.path / "data");
        std::ofstream(overlay.file("data/server.json")) << text;
        eng::Content::add_overlay(overlay.str());
    }

    eng::test::TempDir user{"tol-online-user-"};
    eng::test::TempDir overlay{"tol-online-pack-"};
    eng::test::OnlineState state{user.str()};
};

} // namespace onlinetest
