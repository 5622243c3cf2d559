// The mount button.
#include "hud/mount_button.hpp"

#include "scene/hero.hpp"
#include "scene/mount_controller.hpp"
#include "ui/ui_manager.hpp"

namespace tol {

MountButton::MountButton()
    : TouchButton("MountButton", "Mount (Z): summon / dismount.  Hold or right-click: Mounts") {
    button_down.connect(this, [this] {
        hold = 0.0;
        long_press = false;
    });
}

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
            long_press = true;
            if (ui) ui->open("mounts");
        }
    }
    TouchButton::_process(delta);
}

void MountButton::_pressed() {
    hold = 0.0;
    if (long_press) return;
    ++toggles;
    if (Hero* h = player.get())
        if (MountController* m = h->mount_ctl.get()) m->toggle();
}

} // namespace tol
