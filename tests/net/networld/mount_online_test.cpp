// The mount controller against the test server: the mounts state arrives at
// the join, a summon is confirmed by the server, a dismount is sent, and a
// summon the server never answers ends by itself.
#include <memory>

#include "../online/fixture.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/mount_controller.hpp"
#include "unit/offline/offline_fixture.hpp"

using tol::Game;
using tol::Launch;

namespace {

class MountOnline : public onlinenet::OnlineNetTest {
  protected:
    void SetUp() override {
        OnlineNetTest::SetUp();
        maps.add("alpha", R"({"size": [2400, 2400]})");
        Launch::debug_build = false;
        Launch::set_user_args({"--user=rider", "--map=alpha"});
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
    }
    void frame(double dt) override { driver.step(1, dt); }
    tol::MountController* ctl() const { return game->player->mount_ctl.get(); }

    tol::testing::MapFiles maps;
    eng::LogCapture log;
    eng::HeadlessDriver driver;
    Game* game = nullptr;
};

TEST_F(MountOnline, ASummonConfirmedAndOneTimedOut) {
    ASSERT_TRUE(run_until([&] { return game->net_world && game->net_world->is_online(); }, 8.0));
    ASSERT_TRUE(run_until([&] { return !ctl()->owned.empty(); }));
    EXPECT_EQ(ctl()->owned, std::vector<std::string>{"terran_hoverbike"});
    EXPECT_EQ(ctl()->free_level, 10);

    ctl()->toggle();
    EXPECT_TRUE(ctl()->casting);
    ASSERT_TRUE(run_until([&] { return ctl()->on; }, 2.0));
    EXPECT_EQ(ctl()->active, "terran_hoverbike");

    ctl()->toggle(); // dismounts at once and tells the server
    EXPECT_FALSE(ctl()->on);
    pump(0.5);
    EXPECT_FALSE(ctl()->on); // the server's answer agrees

    server.hold_op(30);
    ctl()->toggle();
    ASSERT_TRUE(ctl()->casting);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_until([&] { return !ctl()->casting; }, 5.0));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(ctl()->on);
    EXPECT_GT(took, 2.8);
    EXPECT_LT(took, 3.6);

    std::vector<eng::Json> sent;
    for (const tsrv::MatchData& m : server.match_data())
        if (m.op == 30) sent.push_back(eng::json_parse(m.data));
    EXPECT_EQ(sent, (std::vector<eng::Json>{{{"on", true}}, {{"on", false}}, {{"on", true}}}));
}

} // namespace
