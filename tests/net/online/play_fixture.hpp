// A whole play scene against the test server: map files of its own, a
// headless driver with the sound service, the launch settings and chat
// history fresh for each test, and the scene's frames run by the waits.
#pragma once
#include <gtest/gtest.h>

#include "audio/sound.hpp"
#include "engine/core/log.hpp"
#include "engine/input/headless_driver.hpp"
#include "fixture.hpp"
#include "hud/chat_box.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "unit/offline/offline_fixture.hpp"

namespace onlinenet {

class OnlinePlayTest : public OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0; // rounds by tick() while the frames run
        OnlineNetTest::SetUp();
        tol::Launch::reset();
        tol::Launch::debug_build = false;
        tol::ChatBox::history.clear();
        tol::Sound::create(driver.tree(), {});
    }
    void TearDown() override {
        tol::Launch::reset();
        OnlineNetTest::TearDown();
    }
    void frame(double dt) override { driver.step(1, dt); }

    tol::testing::MapFiles maps;
    eng::LogCapture log;
    eng::HeadlessDriver driver;
};

} // namespace onlinenet
