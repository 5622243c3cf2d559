// Stand-in game windows.
#include "standin/placeholder_window.hpp"

#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

// Makes windows that hold nothing but a note, all from one table. make_placeholder_window looks
// the id up in entries, the constructor takes title, size and tabs from the row found, and _build
// fills the content box.
const std::vector<PlaceholderWindow::Entry>& PlaceholderWindow::entries() {
    // Built on the first call and kept until the program ends, so references to the table and its
    // rows stay valid.
    static const std::vector<Entry> all{
        {"character", "Character", 420, 280, true, {}},
        {"skills", "Skills", 400, 270, true, {"Actives", "Passives"}},
        {"quests", "Quests", 360, 250, true, {}},
        {"mounts", "Mounts", 360, 250, true, {}},
        {"events", "Event Shop", 380, 260, true, {}},
        {"vip", "Quorin VIP", 380, 260, true, {}},
        {"pass", "Rido Rare", 400, 270, true, {}},
        {"milestones", "Milestones", 360, 250, true, {}},
        {"settings", "Settings", 400, 270, true, {"Sound", "Graphics", "Game"}},
        {"daily", "Daily Tasks", 360, 250, true, {}},
        {"event", "Relay Skirmish", 300, 200, false, {}},
        {"arena", "Arena", 380, 260, true, {}},
        {"revenge", "Revenge", 360, 250, true, {}},
        {"pvpshop", "PvP Shop", 380, 260, true, {}},
        {"potions", "Potions", 340, 240, true, {}},
        {"help", "Help", 360, 250, true, {}},
        {"channels", "Channels", 300, 220, true, {}},
    };
    return all;
}

// The fields set here are inherited from UiWindow; the skills row, for example, gives a 400 by 270
// window with two tabs.
PlaceholderWindow::PlaceholderWindow(const Entry& entry) {
    title = entry.title;
    window_size = {entry.w, entry.h};
    big = entry.big;
    tab_names = entry.tabs;
}

void PlaceholderWindow::_build(eng::BoxContainer* c) {
    auto note = UITheme::label("Not built yet.", "DimLabel");
    note->set_horizontal_alignment(eng::HAlignment::CENTER);
    note->set_vertical_alignment(eng::VAlignment::CENTER);
    // The label has to take the box's spare height, or centring it vertically would have no room
    // to work in.
    note->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    // Ownership passes to the container, so note must not be used after this.
    c->add_child(std::move(note));
}

// Each call makes a new window that the caller owns. The whole id must match: "event" and "events"
// are different rows.
std::unique_ptr<UiWindow> make_placeholder_window(const std::string& id) {
    for (const PlaceholderWindow::Entry& s : PlaceholderWindow::entries())
        if (id == s.id) return std::make_unique<PlaceholderWindow>(s);
    return nullptr;
}

} // namespace tol
