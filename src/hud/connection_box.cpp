// The connection status box.
#include "hud/connection_box.hpp"

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "hud/hud.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

// Builds a hidden panel with a message and a row of two buttons, then switches it between three
// states: hidden, plain status without buttons, and error with Retry and Play offline.
ConnectionBox::ConnectionBox() : eng::PanelContainer("ConnectionBox") {
    add_theme_stylebox_override(
        "panel", Hud::_box(eng::Color(0.08f, 0.05f, 0.14f, 0.94f), eng::Color::from_hex("7ef9ff"), 6));
    auto stack = UITheme::vbox(4);
    auto label = Hud::_label(10);
    label->set_horizontal_alignment(eng::HAlignment::CENTER);
    label->set_custom_minimum_size({240.0f, 0.0f});
    label->set_autowrap(true);
    _label = stack->add_child(std::move(label));
    auto row = UITheme::hbox(6);
    row->set_alignment(eng::BoxContainer::Alignment::CENTER);
    // Each button keeps a pointer to its callback member and reads it on the press, so on_retry
    // and on_offline can be set or replaced after construction; an empty one does nothing.
    auto make = [this, &row](const char* text, const char* hex, std::function<void()>* act) {
        auto b = Hud::_button(text, eng::Color::from_hex(hex), 10);
        b->set_custom_minimum_size({80.0f, 22.0f});
        b->pressed.connect(this, [act] {
            if (*act) (*act)();
        });
        return row->add_child(std::move(b));
    };
    _retry = make("Retry", "2a6fdb", &on_retry);
    _offline = make("Play offline", "c9733a", &on_offline);
    // Moves the row away, so both make calls must come before it.
    _row = stack->add_child(std::move(row));
    add_child(std::move(stack));
    hide();
}

std::string ConnectionBox::text() const {
    return _label->text();
}

void ConnectionBox::show_status(const std::string& text, bool is_error) {
    _error = is_error;
    _label->set_text(text);
    _label->add_theme_color_override("font_color", eng::Color::from_hex(is_error ? "ff8a9a" : "bfe9ff"));
    _row->set_visible(is_error);
    show();
    // Comes after the text and the row's visibility are set, so the panel fits the new content,
    // for example shrinking when an error gives way to a plain status.
    reset_size();
}

void ConnectionBox::hide_status() {
    _error = false;
    _label->set_text("");
    hide();
}

} // namespace tol
