// A headless offline game with its HUD, and a recording online world to put
// in place of the offline one.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../offline/offline_fixture.hpp"
#include "engine/canvas/canvas_batcher.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/draw_list.hpp"
#include "hud/hud.hpp"
#include "net/net_world.hpp"
#include "scene/hero.hpp"
#include "scene/quests.hpp"

namespace tol::testing {

class FakeWorld : public NetWorld {
  public:
    bool online = true, arena = false;
    std::string zone = "Alpha  Ch 1";
    std::map<std::string, int> bag;
    double cd_left = 0.0;
    std::vector<std::pair<eng::Json, bool>> potion_requests;
    std::vector<eng::Json> rival_requests;

    bool is_online() const override { return online; }
    bool in_arena() const override { return arena; }
    std::string zone_text() const override { return zone; }
    int potion_count(const std::string& id = "") const override {
        if (!id.empty()) return bag.count(id) ? bag.at(id) : 0;
        int n = 0;
        for (const auto& [k, v] : bag)
            n += v;
        return n;
    }
    double potion_cd_left() const override { return cd_left; }
    void potion_send(const eng::Json& request, bool manual) override {
        potion_requests.push_back({request, manual});
    }
    void rival_send(const eng::Json& request) override { rival_requests.push_back(request); }
    // Every social send as one line: "chat z hi ->Mira", "invite Mira", "leave", ...
    std::vector<std::string> sends;
    void send_chat(const std::string& ch, const std::string& text, const std::string& to) override {
        sends.push_back("chat " + ch + " " + text + (to.empty() ? "" : " ->" + to));
    }
    void party_invite_name(const std::string& name) override { sends.push_back("invite " + name); }
    void party_leave() override { sends.push_back("leave"); }
    void party_respond(bool ok) override { sends.push_back(ok ? "join" : "decline"); }
    void block_player(const std::string& uid, const std::string& name) override {
        sends.push_back("block " + uid + "|" + name);
    }
    void unblock_player(const std::string& uid) override { sends.push_back("unblock " + uid); }
    // Arena requests, each answered at once with `arena_answer`.
    std::vector<eng::Json> arena_requests;
    eng::Json arena_answer = eng::Json::object();
    eng::Future<eng::Json> arena_rpc(const eng::Json& request) override {
        arena_requests.push_back(request);
        return eng::Future<eng::Json>::ready(arena_answer);
    }
};

class HudRun : public OfflineRun {
  public:
    explicit HudRun(std::vector<std::string> args = {"--offline"}, glm::vec2 view = {1280.0f, 720.0f})
        : OfflineRun((eng::CanvasView::set_size(view), std::move(args))) {
        driver.step(1);
    }
    ~HudRun() { eng::CanvasView::set_size({1280.0f, 720.0f}); }

    Hud* hud() { return game->hud.get(); }
    Hero* hero() { return game->player.get(); }
    // Puts a recording online world in place of the offline one.
    FakeWorld* go_online() {
        FakeWorld* w = game->add<FakeWorld>();
        w->game = game;
        game->net_world = w;
        return w;
    }
    // Records what every canvas item under the HUD draws now.
    void draw() {
        eng::CanvasBatcher b;
        b.record(driver.root());
    }
    // The text runs an item drew that read exactly `text`.
    static std::vector<const eng::TextRun*> texts(const eng::CanvasItem& ci, const std::string& text) {
        std::vector<const eng::TextRun*> out;
        for (const eng::TextRun& t : ci.draw_list().texts)
            if (t.text == text) out.push_back(&t);
        return out;
    }
};

} // namespace tol::testing
