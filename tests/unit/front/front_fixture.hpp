// Shared helpers of the front-end tests: an account whose answers the test
// gives, and a headless tree with the front scene and a stand-in main scene.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "front/front_art.hpp"
#include "front/front_end.hpp"
#include "scene/launch.hpp"
#include "support/online_state.hpp"
#include "support/temp_dir.hpp"

namespace fronttest {

// Every call is logged; each answer waits for the test to give it.
class FakeAccount : public tol::FrontAccount {
  public:
    // One entry per request, made of the method name and its arguments with blanks between. Tests
    // compare the whole list, so an extra or repeated call fails them.
    std::vector<std::string> calls;
    // Each request method replaces its promise. An answer must therefore be set after the call it
    // belongs to, as one set earlier is thrown away with the old promise.
    eng::Promise<std::string> resume_p, log_in_p, sign_up_p;
    eng::Promise<bool> log_out_p;
    eng::Promise<tol::HeroCard> hero_p, create_p;
    std::string mail;
    tol::ServerConfig config;
    int resets = 0;

    eng::Future<std::string> resume() override {
        calls.push_back("resume");
        // A new promise lets the same request be made and answered again, since the old one may
        // already hold an answer.
        resume_p = {};
        return resume_p.future();
    }
    eng::Future<std::string> log_in(const std::string& m, const std::string& pw) override {
        calls.push_back("log_in " + m + " " + pw);
        log_in_p = {};
        return log_in_p.future();
    }
    eng::Future<std::string> sign_up(const std::string& m, const std::string& pw,
                                     const std::string& r) override {
        calls.push_back("sign_up " + m + " " + pw + " " + r);
        sign_up_p = {};
        return sign_up_p.future();
    }
    eng::Future<bool> log_out() override {
        calls.push_back("log_out");
        log_out_p = {};
        return log_out_p.future();
    }
    eng::Future<tol::HeroCard> get_hero() override {
        calls.push_back("get_hero");
        hero_p = {};
        return hero_p.future();
    }
    eng::Future<tol::HeroCard> create_hero(const std::string& n, const std::string& race,
                                           const std::string& cls) override {
        calls.push_back("create_hero " + n + " " + race + " " + cls);
        create_p = {};
        return create_p.future();
    }
    std::string email() const override { return mail; }
    std::string address() const override { return "127.0.0.1:7350"; }
    tol::ServerConfig server() const override { return config; }
    void reset_server() override { ++resets; }
    std::string invite_link() const override { return "https://invite.example/tol"; }
};

// Without a hero the name is empty and the level is 1, but race and class stay filled, so code
// under test has to look at the hero flag.
inline tol::HeroCard card(bool has_hero, const std::string& race = "terran",
                          const std::string& cls = "blade") {
    tol::HeroCard c;
    c.hero = has_hero;
    c.name = has_hero ? "Ava" : "";
    c.race = race;
    c.cls = cls;
    c.lvl = has_hero ? 7 : 1;
    return c;
}

inline tol::HeroCard failed(const std::string& text) {
    return tol::HeroCard::failure(text);
}

class FrontEndTest : public ::testing::Test {
  protected:
    // Registers the two scenes without loading one. A test first sets what it needs, such as mail,
    // and then calls load().
    void SetUp() override {
        tol::FrontArt::reset();
        d.tree().register_scene("main", [] { return std::make_unique<eng::Node>("MainStandIn"); });
        // Runs on every load, so each front scene gets a new account with an empty log. The scene
        // owns it and acc only borrows it, so acc is good no longer than that scene.
        d.tree().register_scene("front", [this] {
            auto a = std::make_unique<FakeAccount>();
            a->mail = mail;
            acc = a.get();
            return std::make_unique<tol::FrontEnd>(std::move(a));
        });
    }
    void TearDown() override { tol::FrontArt::reset(); }

    // Loads the front scene with these user arguments; null when it did not stay.
    tol::FrontEnd* load(std::vector<std::string> args, bool debug = false) {
        tol::Launch::debug_build = debug;
        tol::Launch::set_user_args(std::move(args));
        // Cleared so that a pointer to the account of an earlier scene cannot be used by mistake.
        acc = nullptr;
        d.tree().change_scene("front");
        // Two frames give the front scene time to enter and, if it decides so, to pass on to main.
        d.step(2);
        return fe();
    }
    tol::FrontEnd* fe() { return dynamic_cast<tol::FrontEnd*>(d.tree().current_scene()); }
    std::string scene() { return d.tree().current_scene_name(); }
    // Emits the signal directly, then runs a frame for what the press set off. A missing button
    // ends this helper but not the calling test. The front scene must be showing.
    void press(const std::string& text) {
        ASSERT_TRUE(fe()->parts.buttons.count(text)) << "no button " << text << " on " << fe()->page;
        fe()->parts.buttons.at(text)->pressed.emit();
        d.step();
    }
    std::string error_line() { return fe()->parts.error ? fe()->parts.error->text() : "<none>"; }

    // The order matters: state is built from this folder's path, and on the way out the driver
    // goes first, then state, then the folder.
    eng::test::TempDir user{"tol-front-"};
    eng::test::OnlineState state{user.str()};
    eng::HeadlessDriver d;
    FakeAccount* acc = nullptr;
    std::string mail;
};

} // namespace fronttest
