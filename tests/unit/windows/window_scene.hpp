// A headless offline play scene for the game windows, which can switch to
// online play: an online world whose joined connection hands its match
// messages to `messages` instead of a server.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../offline/offline_fixture.hpp"
#include "audio/sound.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "figures/paper_doll.hpp"
#include "hud/hud.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "rules/inventory.hpp"
#include "scene/hero.hpp"
#include "ui/ui_manager.hpp"
#include "windows/windows.hpp"

namespace tol::testing {

// Sets up a running game for the window tests and gives them short ways to act on it and read it
// back. The constructor starts an offline run and keeps plain pointers into it; go_online then
// adds a NetWorld whose outbox appends to messages, which sent filters by op. Windows are opened
// by id through the UIManager, and the free functions search the node tree under a window for
// buttons and texts.
class WindowScene {
  public:
    struct Message {
        std::int64_t op = 0;
        eng::Json data;
    };

    WindowScene() {
        tol::Sound::create(run.driver.tree(), {});
        run.driver.step(1);
        m = run.game->hud->ui;
        bag = run.game->inventory.get();
        hero = run.game->player.get();
        doll = hero->doll.get();
        bag->clear();
    }

    NetWorld* go_online() {
        net = run.game->add_child(std::make_unique<NetWorld>());
        run.game->net_world = net;
        run.game->online = true;
        net->net->is_online = true;
        // The lambda keeps this, so the scene must stay at one address while the connection can
        // send.
        net->net->outbox = [this](std::int64_t op, const eng::Json& d) { messages.push_back({op, d}); };
        m->attach_net(net);
        return net;
    }
    // The online bag as the server would send it.
    void set_online_bag(const eng::Json& items) {
        // Needs go_online first, as net is null until then; the signal below announces the new
        // bag.
        net->bag = items;
        m->inventory_changed.emit();
    }
    template <class W> W* open(const std::string& id) {
        m->open(id);
        run.driver.step(2);
        // Null when the node is not a W.
        return dynamic_cast<W*>(m->get_window_node(id));
    }
    std::vector<Message> sent(std::int64_t op) const {
        std::vector<Message> out;
        for (const Message& x : messages)
            if (x.op == op) out.push_back(x);
        return out;
    }
    std::string last_sound() const { return tol::Sound::get() ? tol::Sound::get()->last_ui() : ""; }
    std::string message() const { return run.game->hud->msg->text(); }

    OfflineRun run{{"--offline"}};
    UIManager* m = nullptr;
    Inventory* bag = nullptr;
    Hero* hero = nullptr;
    PaperDoll* doll = nullptr;
    NetWorld* net = nullptr;
    std::vector<Message> messages;
};

inline eng::Button* find_button(eng::Node* n, const std::string& text) {
    for (eng::Node* c : n->get_children()) {
        // A child is tested before its own subtree, and n itself is not tested; the text must
        // match in full.
        if (auto* b = dynamic_cast<eng::Button*>(c); b && b->text() == text) return b;
        if (eng::Button* b = find_button(c, text)) return b;
    }
    return nullptr;
}

// Every label text under a node, in tree order.
inline void texts(eng::Node* n, std::vector<std::string>& out) {
    for (eng::Node* c : n->get_children()) {
        if (auto* l = dynamic_cast<eng::Label*>(c)) out.push_back(l->text());
        if (auto* b = dynamic_cast<eng::Button*>(c)) out.push_back(b->text());
        texts(c, out);
    }
}
inline bool shows(eng::Node* n, const std::string& part) {
    std::vector<std::string> all;
    texts(n, all);
    // The part must lie within one text: words split over two labels are not found.
    for (const std::string& t : all)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

} // namespace tol::testing
