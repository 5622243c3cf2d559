// The front end headless: the start decision, the name rule, the server
// address save, the page transitions with a fake account, and the hand-over.
#include <filesystem>
#include <fstream>

#include "engine/core/file_util.hpp"
#include "engine/io/io.hpp"
#include "engine/ui/url_opener.hpp"
#include "front_fixture.hpp"
#include "scene/scenes.hpp"

using namespace fronttest;
using tol::FrontEnd;
using tol::Launch;

namespace {

// Each row is checked twice, first through first_scene_name(), which is asked directly, and then
// through load(), where the front scene is really entered and may pass on to main. The two answers
// must agree.
TEST_F(FrontEndTest, StartDecision) {
    struct Case {
        std::vector<std::string> args;
        const char* want; // a page, or "main"
    };
    // An argument of --map alone skips the front end, --front brings it back, and --front-create
    // wins even over --offline. Adding --server changes neither outcome: alone it still gives the
    // busy page, and next to --map it still gives main.
    const Case cases[] = {
        {{}, "busy"},
        {{"--server=127.0.0.1:7350"}, "busy"},
        {{"--map=asterra"}, "main"},
        {{"--server=127.0.0.1:7350", "--map=asterra"}, "main"},
        {{"--map=asterra", "--front"}, "busy"},
        {{"--front-create"}, "create"},
        {{"--offline"}, "main"},
        {{"--offline", "--front-create"}, "create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // load() sets the arguments and the build flag as well, but first_scene_name() is asked
        // before that and needs them now.
        Launch::set_user_args(c.args);
        Launch::debug_build = false;
        EXPECT_EQ(tol::first_scene_name(), std::string(c.want) == "main" ? "main" : "front");
        FrontEnd* f = load(c.args);
        // The front scene has replaced itself within the two frames that load() runs, so the
        // current scene is no FrontEnd and load() returns null.
        if (std::string(c.want) == "main") {
            EXPECT_EQ(scene(), "main");
            EXPECT_FALSE(f);
            continue;
        }
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->shown);
        EXPECT_EQ(f->page, c.want);
        // The create page is opened without resuming a login.
        EXPECT_EQ(acc->calls, std::vector<std::string>(std::string(c.want) == "busy" ? 1 : 0, "resume"));
    }
}

// Covers the way back from the world: main runs first, then the front scene is loaded a second
// time in the same tree.
TEST_F(FrontEndTest, StartDecisionRunsAgainAfterBackToFront) {
    // Entering the world set the hand-over; back_to_front empties it and
    // loads the front scene, which decides again.
    for (bool with_args : {false, true}) {
        SCOPED_TRACE(with_args);
        const std::vector<std::string> user =
            with_args ? std::vector<std::string>{"--map=asterra"} : std::vector<std::string>{};
        Launch::set_user_args(user);
        // These are the arguments a hero without a home map leaves behind. There is no --map among
        // them, so a switch to main in the second round can come only from the user's own
        // argument.
        Launch::extra = {"--race=zyra", "--class=medic"};
        d.tree().change_scene("main");
        d.step(2);
        // back_to_front is not called here, so the test does its clearing by hand before loading
        // the front scene.
        Launch::extra.clear();
        load(user);
        EXPECT_EQ(scene(), with_args ? "main" : "front");
        if (!with_args) {
            EXPECT_EQ(fe()->page, "busy");
        }
    }
}

// The rule these rows pin down: after trimming, 3 to 14 characters, an ASCII letter first, then
// letters, digits or underscores. Blanks around the name are forgiven, blanks inside it are not.
TEST(FrontEndRules, NameRule) {
    struct Case {
        const char* name;
        bool ok;
    };
    // The length limits are tested on both sides: "Ava" has 3 characters and passes, "Av" has 2
    // and fails, "a_b_c_d_e_f_g1" has 14 and passes, and one more digit makes 15 and fails.
    const Case cases[] = {
        {"Ava", true},
        {"  Ava_7  ", true},
        {"a_b_c_d_e_f_g1", true},
        {"Av", false},
        {"a_b_c_d_e_f_g12", false},
        {"7ava", false},
        {"_ava", false},
        {"Av-a", false},
        {"Ava b", false},
        {"", false},
        {"   ", false},
        {"Äva", false},
    };
    // The name is printed in quotes so that the empty and the blank rows can be told apart when
    // they fail.
    for (const Case& c : cases)
        EXPECT_EQ(FrontEnd::name_ok(c.name), c.ok) << '"' << c.name << '"';
}

// save_server() has two ways to return false, and they differ in one effect: an empty host leaves
// the account alone, while a failed write still resets its server.
TEST_F(FrontEndTest, ServerSaveStoresHostAndAUsablePort) {
    // The create page opens without a resume call, so no request is pending while the addresses
    // are saved.
    FrontEnd* f = load({"--front-create"});
    ASSERT_TRUE(f);
    const std::string path = eng::UserDir::file("server.json");
    struct Case {
        const char* typed;
        bool written;
        const char* host;
        int port;
    };
    // A bad port never refuses the save, it falls back to 7350: 65535 is kept, while 65536, 0, -5,
    // "abc" and "80x" all become 7350. An empty host does refuse it, even with a good port behind
    // the colon.
    const Case cases[] = {
        {"example.test", true, "example.test", 7350},
        {"  10.0.0.5:8000  ", true, "10.0.0.5", 8000},
        {"h:abc", true, "h", 7350},
        {":7350", false, "", 0},
        {"", false, "", 0},
        {"h:0", true, "h", 7350},
        {"h:1", true, "h", 1},
        {"h:65535", true, "h", 65535},
        {"h:65536", true, "h", 7350},
        {"h:99999", true, "h", 7350},
        {"h:-5", true, "h", 7350},
        {"h:80x", true, "h", 7350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this, the file of the row before would still be there and the check that nothing
        // was written would fail.
        std::filesystem::remove(path);
        // One account serves all rows and its counter keeps rising, so each row compares with the
        // value at its start.
        const int resets = acc->resets;
        EXPECT_EQ(f->save_server(c.typed), c.written);
        if (!c.written) {
            EXPECT_FALSE(eng::file_exists(path));
            EXPECT_EQ(acc->resets, resets);
            continue;
        }
        std::string text;
        ASSERT_TRUE(eng::read_file(path, text));
        // The whole object is compared, so a third key or a port stored as text fails the row too.
        const eng::Json j = eng::json_parse(text);
        // Exactly the two keys.
        EXPECT_EQ(j, (eng::Json{{"host", c.host}, {"port", c.port}}));
        EXPECT_EQ(acc->resets, resets + 1);
    }
    // A file that cannot be written: nothing is stored, the next read starts over.
    std::filesystem::remove(path);
    // A directory in the file's place makes the write fail without any change to permissions.
    std::filesystem::create_directory(path);
    const int resets = acc->resets;
    EXPECT_FALSE(f->save_server("example.test:8000"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The reset happens although the save failed, unlike in the rows with an empty host.
    EXPECT_EQ(acc->resets, resets + 1);
}

TEST_F(FrontEndTest, ServerPageSavesAndGoesToLogIn) {
    // The second argument asks for a debug build, since the Server button is missing otherwise.
    FrontEnd* f = load({"--front"}, true);
    ASSERT_TRUE(f);
    // The answer "-" leads to the login page without an error line.
    acc->resume_p.set("-");
    ASSERT_EQ(f->page, "login");
    // The signal is emitted directly, without the frame that press() adds, which shows that the
    // page changes within the call.
    f->parts.buttons.at("Server")->pressed.emit();
    ASSERT_EQ(f->page, "server");
    // The field starts out filled with the address in use, the one the fake account reports.
    EXPECT_EQ(f->parts.address->text(), "127.0.0.1:7350");
    // Port 99999 lies above 65535, so 7350 is stored. The page treats this as a success: it
    // returns to login and the error line stays empty.
    f->parts.address->set_text("example.test:99999");
    press("Save");
    EXPECT_EQ(f->page, "login");
    EXPECT_EQ(error_line(), "");
    std::string text;
    ASSERT_TRUE(eng::read_file(eng::UserDir::file("server.json"), text));
    EXPECT_EQ(eng::json_parse(text), (eng::Json{{"host", "example.test"}, {"port", 7350}}));
    EXPECT_EQ(acc->resets, 1);
}

TEST_F(FrontEndTest, ServerButtonOnlyInDebugBuilds) {
    for (bool debug : {false, true}) {
        FrontEnd* f = load({}, debug);
        ASSERT_TRUE(f);
        // The front end starts on the busy page, and the resume answer is what brings up the login
        // page whose buttons are counted.
        acc->resume_p.set("-");
        EXPECT_EQ(f->parts.buttons.count("Server"), debug ? 1u : 0u);
    }
}

// Walks through the answers a start can get. The continuation runs inside set(), so the page is
// checked right after it without stepping a frame.
TEST_F(FrontEndTest, ResumeAndHeroAnswers) {
    struct Case {
        const char* resume;
        bool fetch; // get_hero is asked
        int hero;   // -1 error, 0 no hero, 1 hero
        const char* page;
        const char* error;
    };
    // An empty resume text means logged in and goes on to fetch the hero. A "-" leads to login
    // silently, and other text leads to login and is shown there. A failed hero fetch also ends on
    // login, with its own text.
    const Case cases[] = {
        {"-", false, 0, "login", ""},
        {"Your login expired. Please log in again.", false, 0, "login",
         "Your login expired. Please log in again."},
        {"", true, 1, "select", ""},
        {"", true, 0, "create", ""},
        {"", true, -1, "login", "Bad answer from the server."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resume);
        // This must come before load(), because the scene factory copies the address into the fake
        // account when it builds it.
        mail = "ava@example.com";
        FrontEnd* f = load({});
        ASSERT_TRUE(f);
        EXPECT_EQ(f->page, "busy");
        EXPECT_EQ(f->page_title, "Connecting to 127.0.0.1:7350 ...");
        EXPECT_TRUE(f->_busy);
        acc->resume_p.set(c.resume);
        if (c.fetch) {
            // The second request keeps the busy page and changes its title, and _busy stays set
            // across both.
            EXPECT_EQ(f->page, "busy");
            EXPECT_EQ(f->page_title, "Loading your hero ...");
            EXPECT_TRUE(f->_busy);
            acc->hero_p.set(c.hero < 0 ? failed(c.error) : card(c.hero == 1, "zyra", "medic"));
        }
        EXPECT_FALSE(f->_busy);
        EXPECT_EQ(f->page, c.page);
        EXPECT_EQ(error_line(), c.error);
        // The remembered address survives failures too, so the login page can offer it again.
        EXPECT_EQ(f->remembered_email, "ava@example.com");
        if (std::string(c.page) == "select") {
            // The ids are turned into display names here: "zyra" becomes "Zyra Swarm" and "medic"
            // becomes "Medic". The name and level 7 come from card().
            EXPECT_EQ(f->hero_line(), "Ava   -   Zyra Swarm Medic   -   Level 7");
        }
    }
}

TEST_F(FrontEndTest, LogInFocusesAnEmptyEmailField) {
    for (const char* m : {"", "ava@example.com"}) {
        mail = m;
        FrontEnd* f = load({});
        ASSERT_TRUE(f);
        acc->resume_p.set("-");
        EXPECT_EQ(f->parts.email->text(), m);
        // With an address already filled in, the email field must not take the focus.
        EXPECT_EQ(f->parts.email->has_focus(), std::string(m).empty()) << m;
    }
}

// The button and the Enter key lead to the same request, and one guard covers both while it runs.
TEST_F(FrontEndTest, LogInIgnoresASecondPressAndKeepsThePageOnFailure) {
    FrontEnd* f = load({});
    acc->resume_p.set("-");
    f->parts.email->set_text("ava@example.com");
    f->parts.password->set_text("hunter22!");
    press("Log in");
    EXPECT_EQ(error_line(), "Logging in ...");
    press("Log in");
    f->parts.password->text_submitted.emit("hunter22!");
    // Two presses and one Enter were made, yet the log holds a single log_in after the resume.
    EXPECT_EQ(acc->calls, (std::vector<std::string>{"resume", "log_in ava@example.com hunter22!"}));
    // A failure also lifts the guard, otherwise the next submit would be ignored.
    acc->log_in_p.set("Wrong email or password.");
    EXPECT_EQ(f->page, "login");
    EXPECT_EQ(error_line(), "Wrong email or password.");
    // Enter in the password field logs in too; success loads the hero.
    f->parts.password->text_submitted.emit("x");
    // The fake made a new promise for the second log_in, so this answers that call and not the
    // failed one.
    acc->log_in_p.set("");
    EXPECT_EQ(f->page_title, "Loading your hero ...");
    acc->hero_p.set(card(true));
    EXPECT_EQ(f->page, "select");
}

// A request is not tied to the page that began it: a failure shows its text on whatever page is
// up, and a success leads away from it.
TEST_F(FrontEndTest, ALateResultLandsOnThePageShownThen) {
    FrontEnd* f = load({});
    acc->resume_p.set("-");
    // Typed, so the address is remembered for the next page.
    f->parts.email->insert_text_at_caret("ava@example.com");
    press("Log in");
    // Page changes are not blocked while the request runs.
    press("Create account");
    ASSERT_EQ(f->page, "signup");
    EXPECT_EQ(f->parts.email->text(), "ava@example.com");
    acc->log_in_p.set("No account with this email. Create one first.");
    // The failed login changes the error line of the sign-up page but not the page itself.
    EXPECT_EQ(f->page, "signup");
    EXPECT_EQ(error_line(), "No account with this email. Create one first.");

    // A success moves on from whatever page shows.
    f->parts.password->set_text("longenough");
    f->parts.repeat->set_text("longenough");
    press("Create account");
    EXPECT_EQ(error_line(), "Creating the account ...");
    // This leaves the sign-up page while its request is still open, so the success below arrives
    // on the login page.
    press("Back");
    ASSERT_EQ(f->page, "login");
    acc->sign_up_p.set("");
    EXPECT_EQ(f->page_title, "Loading your hero ...");
    acc->hero_p.set(card(false));
    // An account without a hero goes on to the create page.
    EXPECT_EQ(f->page, "create");
    // Index 2 follows resume and log_in. The last two words are the password and its repeat.
    EXPECT_EQ(acc->calls.at(2), "sign_up ava@example.com longenough longenough");
}

TEST_F(FrontEndTest, CreateRefusesABadNameAndSendsTheTrimmedOne) {
    // The race and class arguments preselect the two choices, so the test need not press the
    // toggles.
    FrontEnd* f = load({"--front-create", "--front-race=solari", "--front-class=gunner"});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->_new.race, "solari");
    EXPECT_EQ(f->_new.cls, "gunner");
    EXPECT_EQ(f->parts.footer, nullptr);
    // The digit in front breaks the name rule, so the press ends at the error line and no call
    // reaches the account.
    f->parts.name->insert_text_at_caret("7up");
    press("Create");
    EXPECT_EQ(error_line(), FrontEnd::NAME_RULE);
    EXPECT_TRUE(acc->calls.empty());

    // Inserting at the caret adds to the text that is there, so the refused name has to go first.
    f->parts.name->clear();
    f->parts.name->insert_text_at_caret("  Nova_1 ");
    press("Create");
    EXPECT_EQ(error_line(), "Creating ...");
    press("Create");
    // One entry after two presses shows that the second was ignored, and the name in it has lost
    // its blanks.
    EXPECT_EQ(acc->calls, (std::vector<std::string>{"create_hero Nova_1 solari gunner"}));
    acc->create_p.set(failed("Not logged in."));
    EXPECT_EQ(f->page, "create");
    EXPECT_EQ(error_line(), "Not logged in.");
    // The draft keeps the text as typed, blanks included, so a failed attempt can be repeated
    // without typing it again.
    EXPECT_EQ(f->_new.name, "  Nova_1 ");

    press("Create");
    acc->create_p.set(card(true, "solari", "gunner"));
    EXPECT_EQ(f->page, "select");
    // Success empties the draft, so a later create page does not start with the old name.
    EXPECT_EQ(f->_new.name, "");
    EXPECT_EQ(f->hero.race, "solari");
}

TEST_F(FrontEndTest, ToggleRebuildsWithTheNewChoiceAndKeepsTheName) {
    FrontEnd* f = load({"--front-create"});
    ASSERT_TRUE(f);
    f->parts.name->insert_text_at_caret("Ava");
    // The press rebuilds the page and makes new widgets, so the test reads them again through
    // f->parts and holds no pointer across a press.
    press("Zyra");
    EXPECT_EQ(f->_new.race, "zyra");
    EXPECT_EQ(f->parts.name->text(), "Ava");
    EXPECT_TRUE(f->parts.buttons.at("Zyra")->is_pressed());
    EXPECT_FALSE(f->parts.buttons.at("Terran")->is_pressed());
    // The one already pressed rebuilds with the same choice.
    press("Zyra");
    EXPECT_EQ(f->_new.race, "zyra");
    EXPECT_TRUE(f->parts.buttons.at("Zyra")->is_pressed());
    // Buttons are looked up by their full text, here with the line break between the class and its
    // description.
    press("Medic\nField healer");
    EXPECT_EQ(f->_new.cls, "medic");
    EXPECT_TRUE(f->parts.buttons.at("Medic\nField healer")->is_pressed());
    EXPECT_FALSE(f->parts.buttons.at("Blade\nBrawler")->is_pressed());
    // A fifteenth character cannot be typed.
    f->parts.name->insert_text_at_caret("abcdefghijklmn");
    // "Ava" plus 14 letters would be 17 characters. The field keeps 14, the longest name the rule
    // allows.
    EXPECT_EQ(f->parts.name->text().size(), 14u);
}

TEST_F(FrontEndTest, LogOutForgetsTheHero) {
    FrontEnd* f = load({});
    acc->resume_p.set("");
    acc->hero_p.set(card(true));
    ASSERT_EQ(f->page, "select");
    press("Log out");
    // The log-out is still unanswered, and until it is, entering the world must do nothing.
    press("Enter world");
    EXPECT_EQ(scene(), "front");
    acc->log_out_p.set(true);
    EXPECT_EQ(f->page, "login");
    EXPECT_EQ(error_line(), "");
    // The card is reset as well, or the next login could show the hero of the account before.
    EXPECT_FALSE(f->hero.hero);
    EXPECT_EQ(f->hero.name, "");
}

TEST_F(FrontEndTest, EnterHandsOverRaceClassAndHomeMap) {
    // A content root like the packaged one, but without the solari home map.
    eng::test::TempDir maps{"tol-front-maps-"};
    // The iterator reports a directory before its contents, so each target folder exists by the
    // time its files are copied.
    for (const auto& e : std::filesystem::recursive_directory_iterator(eng::Content::root())) {
        const std::filesystem::path rel = std::filesystem::relative(e.path(), eng::Content::root());
        if (e.is_directory())
            std::filesystem::create_directories(maps.path / rel);
        else if (rel.filename().string().rfind("map_aurelia", 0) != 0)
            std::filesystem::copy_file(e.path(), maps.path / rel);
    }
    eng::Content::set_root(maps.str());
    struct Case {
        const char* race;
        std::vector<std::string> extra;
    };
    // The zyra home map is in the copied root and is handed over as --map. The solari one was left
    // out, so that row ends after the class.
    const Case cases[] = {
        {"zyra", {"--race=zyra", "--class=medic", "--map=virelia"}},
        {"solari", {"--race=solari", "--class=medic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        Launch::extra.clear();
        FrontEnd* f = load({});
        ASSERT_TRUE(f);
        acc->resume_p.set("");
        acc->hero_p.set(card(true, c.race, "medic"));
        // A stale value from an earlier trip must be emptied, or the world would think the hero
        // came from that map.
        Launch::from_map = "ferrune";
        // The hero's line is a button too, and pressing it enters the world.
        press(f->hero_line());
        EXPECT_EQ(Launch::extra, c.extra);
        EXPECT_EQ(Launch::from_map, "");
        d.step();
        EXPECT_EQ(scene(), "main");
    }
    // The root still points at the temporary folder, which is deleted when the test ends, so it is
    // put back first.
    eng::Content::reset_to_defaults();
}

TEST_F(FrontEndTest, FooterOnEveryPageButCreate) {
    FrontEnd* f = load({}, true);
    EXPECT_NE(f->parts.footer, nullptr);
    EXPECT_EQ(f->parts.footer->text(), "Server 127.0.0.1:7350   -   version 0.5.0 (protocol 4)");
    acc->resume_p.set("-");
    // The route runs from login to sign-up, back to login and on to the server page, which needs
    // the debug build asked for above.
    for (const char* to : {"Create account", "Back", "Server"}) {
        press(to);
        EXPECT_NE(f->parts.footer, nullptr) << f->page;
    }
    press("Back");
    // The patcher's label and message, when that service exists.
    auto* patcher = d.tree().add_singleton(std::make_unique<eng::Node>("Patcher"));
    patcher->set_meta("label", std::string("build 12 patch 3"));
    patcher->set_meta("message", std::string("A new version is out."));
    press("Create account");
    EXPECT_EQ(f->parts.footer->text(),
              "Server 127.0.0.1:7350   -   version 0.5.0 (protocol 4)   -   build 12 patch 3");
    ASSERT_NE(f->parts.notice, nullptr);
    EXPECT_EQ(f->parts.notice->text(), "A new version is out.");
    patcher->queue_free();
    // The queued removal is carried out by a frame.
    d.step();
}

TEST_F(FrontEndTest, FooterLinkOpensTheInviteLink) {
    std::vector<std::string> opened;
    // The handler catches the address, so no browser is started. The empty string it returns
    // stands for no error.
    eng::UrlOpener::set_handler([&](const std::string& url) {
        opened.push_back(url);
        return std::string();
    });
    FrontEnd* f = load({});
    ASSERT_NE(f->parts.link, nullptr);
    d.step();
    const eng::Rect2 r = f->parts.link->screen_rect();
    // A real click at the middle of the link, so its rectangle and the mouse handling are tested
    // along with the signal.
    d.click(r.position + r.size * 0.5f);
    // The handler refers to the local list, so it must be gone before the test returns.
    eng::UrlOpener::set_handler(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://invite.example/tol"});
}

} // namespace
