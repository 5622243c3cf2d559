// A window layer without the game: a canvas layer with a themed root of a
// given size, a per-test user folder, the sound service, and a window class
// that records its hooks.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/input/input.hpp"
#include "engine/io/user_dir.hpp"
#include "engine/ui/control.hpp"
#include "scene/launch.hpp"
#include "support/temp_dir.hpp"
#include "ui/ui_theme.hpp"
#include "ui/ui_window.hpp"
#include "ui/window_positions.hpp"

namespace tol::testing {

// Writes each window hook as a word into a log that it does not own, and counts ticks apart from
// it, so that tests can compare the order of calls as a list of strings. WindowRig supplies that
// log, sets up the user folder, launch arguments, view and sound service a window relies on, and
// hands out recorders placed under its root. Much of this is static state shared by the whole test
// program, so the rig sets it on construction and puts it back on destruction. Only one rig should
// be alive at a time.
class Recorder : public UiWindow {
  public:
    explicit Recorder(std::vector<std::string>* log, std::vector<std::string> tabs = {}) : _log(log) {
        tab_names = std::move(tabs);
    }
    int ticks = 0;

  protected:
    void _build(eng::BoxContainer*) override { _log->push_back("build"); }
    void _refresh() override { _log->push_back("refresh"); }
    // Logged before the base handler runs, so the tab entry stands ahead of whatever that handler
    // sets off.
    void _on_tab(int idx) override {
        _log->push_back("tab " + std::to_string(idx));
        UiWindow::_on_tab(idx);
    }
    void _tick(double) override { ++ticks; }
    void _on_opened() override { _log->push_back("opened"); }
    void _on_closed() override { _log->push_back("closed hook"); }

  private:
    std::vector<std::string>* _log;
};

// Whether one of the sound service's interface voices holds the sound of that key.
inline bool ui_sound_played(const std::string& key) {
    Sound* s = Sound::get();
    if (!s) return false;
    // Loads the sound again and compares samples, since the voice may hold another stream object.
    // A missing service or a file that does not load gives false. Whether the voice is still
    // playing is not asked.
    auto want = eng::AudioStream::load(Sound::BASE + "ui/" + key + ".ogg");
    if (!want) return false;
    for (int i = 0; i < Sound::UI_VOICES; ++i) {
        eng::AudioPlayer* v = s->ui_voice(i);
        if (v && v->stream() && v->stream()->samples() == want->samples()) return true;
    }
    return false;
}

class WindowRig {
  public:
    explicit WindowRig(std::vector<std::string> args = {}, glm::vec2 view = {800, 600}) {
        // The user folder is set before WindowPositions is reset, so the next read of positions
        // goes to this rig's folder. Launch is likewise reset before its flag and arguments are
        // set.
        eng::UserDir::set_path(user.str());
        WindowPositions::reset();
        Launch::reset();
        Launch::debug_build = false;
        Launch::set_user_args(std::move(args));
        eng::CanvasView::set_size(view);
        Sound::create(driver.tree(), {});
        layer = driver.root()->add<eng::CanvasLayer>("Windows");
        root = layer->add<eng::Control>("Root");
        root->set_theme(UITheme::get_theme());
        // The root covers the whole view, so it must not take the mouse events itself.
        root->set_mouse_filter(eng::MouseFilter::IGNORE);
        root->set_size(view);
    }
    // Runs while the driver and its windows still exist, as members are destroyed after this body.
    // Touch emulation is restored here although the constructor never sets it, because a test may
    // have switched it off.
    ~WindowRig() {
        eng::UserDir::set_path("");
        WindowPositions::reset();
        Launch::reset();
        Launch::set_user_args({});
        eng::CanvasView::set_size({1280, 720});
        eng::Input::set_emulate_mouse_from_touch(true);
    }
    // The root owns the window, and the returned pointer is only borrowed. The id is set before
    // the window joins the tree, and the closed signal writes to the same log as the hooks, so
    // their order can be checked.
    Recorder* add(const std::string& id, std::vector<std::string> tabs = {}) {
        auto w = std::make_unique<Recorder>(&log, std::move(tabs));
        w->window_id = id;
        Recorder* r = root->add_child(std::move(w));
        r->closed.connect([this] { log.push_back("closed signal"); });
        return r;
    }
    void positions_file(const std::string& body) {
        // The unnamed stream closes at the end of this statement, so the body is on disk before
        // the reset makes the positions be read again.
        std::ofstream(eng::UserDir::file(WindowPositions::FILE_NAME)) << body;
        WindowPositions::reset();
    }
    // A point of the title bar on screen (40% across, half down).
    glm::vec2 grip_point(UiWindow* w) const {
        // Taken from where the bar is now, so a test needs a new point after each move.
        const eng::Rect2 r = w->title_bar->screen_rect();
        return r.position + r.size * glm::vec2(0.4f, 0.5f);
    }

    eng::test::TempDir user{"tol-win-user-"};
    eng::HeadlessDriver driver;
    eng::CanvasLayer* layer = nullptr;
    eng::Control* root = nullptr;
    std::vector<std::string> log;
};

} // namespace tol::testing
