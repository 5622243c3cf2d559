// The front end against the test server over loopback: signing up, a name
// refused before it is sent, creating and entering with the hero, resuming
// on the next start, and the server's refusal of a wrong password.
#include <algorithm>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "front/front_end.hpp"
#include "net/online/fixture.hpp"

using namespace onlinenet;
using tol::FrontEnd;
using tol::Launch;

namespace {

const char* MAIL = "ava@example.com";
const char* PW = "correct horse";

class FrontEndNet : public OnlineNetTest {
  protected:
    void SetUp() override {
        OnlineNetTest::SetUp();
        tree.register_scene("main", [] { return std::make_unique<eng::Node>("MainStandIn"); });
        tree.register_scene("front", [] { return std::make_unique<FrontEnd>(); });
    }
    FrontEnd* fe() { return dynamic_cast<FrontEnd*>(tree.current_scene()); }
    // Loads the front scene and waits until it shows `page`.
    FrontEnd* start(const std::string& page) {
        tree.change_scene("front");
        tree.frame(0.0);
        EXPECT_TRUE(wait_page(page)) << "stuck on " << (fe() ? fe()->page : "no front end");
        return fe();
    }
    bool wait_page(const std::string& page) {
        return run_until([&] { return fe() && fe()->page == page && !fe()->_busy; });
    }
    void press(const std::string& text) {
        ASSERT_TRUE(fe()->parts.buttons.count(text)) << "no button " << text << " on " << fe()->page;
        fe()->parts.buttons.at(text)->pressed.emit();
    }
    std::string error_line() { return fe()->parts.error ? fe()->parts.error->text() : "<none>"; }
    int hero_calls() {
        const std::vector<std::string> p = paths();
        return int(std::count(p.begin(), p.end(), "/api/rpc/create_hero"));
    }
};

TEST_F(FrontEndNet, SignUpCreateEnterAndResumeNextStart) {
    FrontEnd* f = start("login");
    ASSERT_TRUE(f);
    press("Create account");
    ASSERT_EQ(f->page, "signup");
    f->parts.email->set_text(MAIL);
    f->parts.password->set_text(PW);
    f->parts.repeat->set_text(PW);
    press("Create account");
    ASSERT_TRUE(wait_page("create")) << error_line();

    // A name that breaks the rule never reaches the server.
    f->parts.name->insert_text_at_caret("7up");
    press("Create");
    EXPECT_EQ(error_line(), FrontEnd::NAME_RULE);
    EXPECT_EQ(hero_calls(), 0);

    press("Zyra");
    press("Medic\nField healer");
    f->parts.name->clear();
    f->parts.name->insert_text_at_caret(" Nova_1 ");
    press("Create");
    ASSERT_TRUE(wait_page("select")) << error_line();
    EXPECT_EQ(hero_calls(), 1);
    EXPECT_EQ(f->hero.name, "Nova_1");
    EXPECT_EQ(f->hero_line(), "Nova_1   -   Zyra Swarm Medic   -   Level 1");

    press("Enter world");
    const std::string home = Launch::home_map("zyra");
    std::vector<std::string> want{"--race=zyra", "--class=medic"};
    if (!home.empty()) want.push_back("--map=" + home);
    EXPECT_EQ(Launch::extra, want);
    tree.frame(0.0);
    EXPECT_EQ(tree.current_scene_name(), "main");

    // The next front end resumes the stored login straight to the hero: the
    // log-in page, once shown, would wait for the player.
    Launch::extra.clear();
    tol::Account::reset();
    ASSERT_TRUE(start("select"));
    EXPECT_EQ(fe()->hero.name, "Nova_1");
    EXPECT_EQ(fe()->remembered_email, MAIL);
}

TEST_F(FrontEndNet, AWrongPasswordShowsItsText) {
    ASSERT_EQ(await(tol::Account::sign_up(MAIL, PW, PW)), "");
    await(tol::Account::log_out());
    tol::Account::reset();
    FrontEnd* f = start("login");
    ASSERT_TRUE(f);
    f->parts.email->set_text(MAIL);
    f->parts.password->set_text("not the password");
    press("Log in");
    EXPECT_EQ(error_line(), "Logging in ...");
    ASSERT_TRUE(wait_page("login"));
    EXPECT_EQ(error_line(), "Wrong email or password.");
}

} // namespace
