// The mount button.
#include "hud/mount_button.hpp"

#include <algorithm>

#include "creatures/mount_view.hpp"
#include "engine/core/text.hpp"
#include "figures/paper_doll.hpp"

#include "scene/hero.hpp"
#include "scene/mount_controller.hpp"
#include "ui/ui_manager.hpp"

namespace tol {

// Tells a short press from a long one and paints the mount's state. Pressing down clears the
// timer, _process counts while the button is held, and once HOLD is reached it opens the window
// and sets long_press, which makes _pressed leave the mount alone.
MountButton::MountButton()
    : TouchButton("MountButton", "Mount (Z): summon / dismount.  Hold or right-click: Mounts") {
    button_down.connect(this, [this] {
        hold = 0.0;
        long_press = false;
    });
}

// Both press and release of the right button end here, so the base class does not see them; the
// window toggles on the press alone.
void MountButton::_gui_input(eng::InputEvent& e) {
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e); mb && mb->button == eng::MOUSE_RIGHT) {
        e.handled = true;
        if (mb->pressed && ui) ui->toggle("mounts");
        return;
    }
    TouchButton::_gui_input(e);
}

void MountButton::_process(double delta) {
    if (is_held() && !long_press) {
        hold += delta;
        if (hold >= HOLD) {
            // Set once per hold, so the window is not opened again on each further frame.
            long_press = true;
            if (ui) ui->open("mounts");
        }
    }
    TouchButton::_process(delta);
}

std::string MountButton::shown_mount() const {
    Hero* h = player.get();
    MountController* m = h ? h->mount_ctl.get() : nullptr;
    if (!m) return "";
    if (!m->active.empty()) return m->active;
    // With no active mount, the first level mount of the hero's race stands in, owned or not;
    // _draw dims it when nothing is owned.
    const std::string race = h->doll ? h->doll->race : "terran";
    for (const eng::Json& def : MountView::list())
        if (eng::jstr(def, "faction") == race && eng::jstr(def, "source") == "level")
            return eng::jstr(def, "id");
    return "";
}

void MountButton::_draw() {
    Hero* h = player.get();
    MountController* m = h ? h->mount_ctl.get() : nullptr;
    if (!m) return;
    const float r = radius();
    dark_disc();
    const std::string id = shown_mount();
    // Compares ids rather than testing _icon, so a mount whose icon came back null is not looked
    // up on every draw.
    if (!_icon_read || id != _icon_id) {
        _icon_id = id;
        _icon_read = true;
        _icon = id.empty() ? nullptr : MountView::icon(id);
    }
    const bool owns = !m->owned.empty();
    if (_icon) {
        const float inset = 0.08f * size().x;
        draw_texture_rect(_icon, eng::Rect2(glm::vec2(inset), size() - glm::vec2(2.0f * inset)), false,
                          owns ? eng::Color(1, 1, 1, 1) : eng::Color(0.45f, 0.45f, 0.5f, 0.8f));
    }
    if (m->on)
        ring(eng::Color::from_hex("ffd166"), 2.0f, 40);
    else
        ring(eng::Color(0.55f, 0.6f, 0.75f), 1.5f, 40);
    if (m->casting)
        progress_arc(r - 1.0f, static_cast<float>(m->cast_progress()), 3.0f, eng::Color::from_hex("7ef9ff"));
    const double wait = m->combat_wait();
    if (owns && !m->on && wait > 0.0) {
        const double lock = MountController::rule_lock();
        // The arc shrinks as the lock runs out: 3 s left of 10 draw 0.3 of it. A lock of 0 gives 0
        // instead of a division by zero.
        const float f = static_cast<float>(std::clamp(lock > 0.0 ? wait / lock : 0.0, 0.0, 1.0));
        progress_arc(r - 1.0f, f, 2.0f, eng::Color::from_hex("ff5d73").with_alpha(0.8f));
    }
    if (!owns)
        centred_text(eng::format("Lv %d", m->free_level), centre().x, size().y - 3.0f, 8.0f,
                     eng::Color::from_hex("fff6a0"), eng::Color(0.05f, 0.04f, 0.1f));
}

void MountButton::_pressed() {
    hold = 0.0;
    // The hold has already opened the window; the flag stays set until the next press down.
    if (long_press) return;
    ++toggles;
    if (Hero* h = player.get())
        if (MountController* m = h->mount_ctl.get()) m->toggle();
}

} // namespace tol
