// The chat: the window's rebuild of a full history, and one new line with
// the box's redraw, in an offline play scene.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "hud/chat_box.hpp"
#include "hud/hud.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "ui/ui_manager.hpp"
#include "windows/chat_window.hpp"

namespace {

// Starts an offline game and fills the chat history to MAX_LINES. Launch arguments and the history
// are static state, so the constructor resets both before using them, and one benchmark does not
// see what another left behind. The arguments must be set before the Game is created.
struct ChatScene {
    ChatScene() {
        tol::Launch::reset();
        tol::Launch::set_user_args({"--offline", "--nosound"});
        game =
            static_cast<tol::Game*>(driver.tree().set_current_scene(std::make_unique<tol::Game>(), "main"));
        // The HUD and its chat box are read only after these two frames have run.
        driver.step(2);
        chat = game->hud->chat;
        tol::ChatBox::history.clear();
        for (int i = 0; i < tol::ChatBox::MAX_LINES; ++i)
            chat->add_net_line({{"c", i % 2 ? "z" : "w"},
                                {"n", "Pilot" + std::to_string(i)},
                                {"u", "u" + std::to_string(i)},
                                {"r", "terran"},
                                {"t", "anyone for the Relay Warden? [soon]"}});
    }
    // Clears the arguments for whatever runs next in the process. The driver, and the game with
    // it, is destroyed after this body.
    ~ChatScene() {
        tol::Launch::reset();
        tol::Launch::set_user_args({});
    }
    eng::HeadlessDriver driver;
    tol::Game* game = nullptr;
    tol::ChatBox* chat = nullptr;
};

void BM_ChatWindowRefreshFullHistory(benchmark::State& state) {
    ChatScene s;
    // The window has to be opened before its node can be looked up.
    s.game->hud->ui->open("chat");
    auto* w = dynamic_cast<tol::ChatWindow*>(s.game->hud->ui->get_window_node("chat"));
    for (auto _ : state) {
        w->refresh();
        // Reading the height brings layout work that the label may put off until asked into the
        // timing.
        benchmark::DoNotOptimize(w->log()->get_content_height());
    }
}
BENCHMARK(BM_ChatWindowRefreshFullHistory)->Unit(benchmark::kMillisecond);

void BM_ChatAddLineWithBoxRedraw(benchmark::State& state) {
    ChatScene s;
    // Uses the key "ch" where the constructor's lines have "c", because it goes straight to
    // add_line and not through add_net_line. The driver is not stepped in the loop, so the time is
    // what add_line does within its own call, starting from a filled history.
    const eng::Json line{{"ch", "z"}, {"n", "Ace"}, {"u", "u1"}, {"r", "zyra"}, {"t", "pull the next pack"}};
    for (auto _ : state)
        s.chat->add_line(line);
}
BENCHMARK(BM_ChatAddLineWithBoxRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
