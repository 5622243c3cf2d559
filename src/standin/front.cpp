// Stand-in front scene.
#include "standin/front.hpp"

#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "scene/launch.hpp"
#include "audio/sound.hpp"

namespace tol {

void Front::_ready() {
    // Without a sound service the title screen simply stays silent.
    if (Sound* s = Sound::get()) {
        s->music("menu");
        s->ambience("");
    }
}

void Front::enter_game() {
    const std::string race = "terran";
    // Assigned as a whole, so arguments left from an earlier start do not pile up. It must be
    // complete before change_scene, since it carries the hero choice to the next scene.
    Launch::extra = {"--race=" + race, "--class=blade"};
    std::string home = Launch::home_map(race);
    if (!home.empty()) Launch::extra.push_back("--map=" + home);
    tree()->change_scene("main");
}

void Front::_input(eng::InputEvent& event) {
    bool go = eng::is_key_press(event, eng::Key::ENTER) || eng::is_key_press(event, eng::Key::SPACE);
    // Requiring pressed makes the click count on the way down, not again on release.
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&event); mb && mb->pressed && mb->button == eng::MOUSE_LEFT)
        go = true;
    if (!go) return;
    // Marked as handled only when the game starts, so other input keeps its state.
    event.handled = true;
    enter_game();
}

void Front::_draw() {
    const glm::vec2 size = eng::CanvasView::size();
    draw_rect(eng::Rect2({0, 0}, size), eng::Color::from_hex("141020"));
    auto font = eng::Font::default_bold();
    // Without the bold font the background is still drawn, but neither line of text.
    if (!font) return;
    draw_string(font, {0, size.y * 0.42f}, "Tolmeric", eng::HAlign::CENTER, size.x, 48.0f,
                eng::Color::from_hex("7ef9ff"));
    draw_string(eng::Font::default_font(), {0, size.y * 0.56f}, "Press Enter to play", eng::HAlign::CENTER, size.x,
                18.0f, eng::Color::from_hex("d0d6e0"));
}

} // namespace tol
