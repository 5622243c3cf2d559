/*
 * Stateless helpers that windows call while building or refreshing their contents. The builders of
 * labels and cells hand over ownership, so the caller must add the result to a node, while
 * scroll_list attaches what it makes and returns only a borrowed pointer. Sounds and messages go
 * to singletons and are dropped when there is none.
 */
#include "windows/window_pieces.hpp"

#include "audio/sound.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "net/net_world.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "ui/item_slot.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

NetWorld* WindowPieces::online_world(const UIManager* ui) {
    if (!ui || !ui->is_online()) return nullptr;
    // The manager's own net wins when it is a NetWorld; otherwise the game's world is used, which
    // may itself be null.
    if (auto* n = dynamic_cast<NetWorld*>(ui->net.get())) return n;
    return ui->game ? ui->game->net_world.get() : nullptr;
}

long long WindowPieces::credits(const Game* game) {
    return game ? game->credits : 0;
}

std::string WindowPieces::slot_name(const std::string& slot) {
    auto it = UITheme::SLOT_NAMES.find(slot);
    return it != UITheme::SLOT_NAMES.end() ? it->second : eng::title_case(slot);
}

std::unique_ptr<eng::Label> WindowPieces::note(const std::string& text, float width) {
    auto l = UITheme::label(text, "DimLabel", UITheme::FS_SMALL);
    l->set_autowrap(true);
    l->set_custom_minimum_size({width, 0.0f});
    l->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    return l;
}

std::unique_ptr<eng::Label> WindowPieces::line(const std::string& text, eng::Color c, float size,
                                               const std::string& variation) {
    return UITheme::label(text, variation, size, c);
}

void WindowPieces::recolour(eng::Label* l, eng::Color c) {
    if (l) l->add_theme_color_override("font_color", c);
}

eng::Color WindowPieces::name_colour(const ItemRecord& it) {
    if (eng::jstr(it, "slot") == "cbag") return UITheme::GOLD;
    // A record without a tier is coloured as tier 1.
    return UITheme::tier_color(int(eng::jint(it, "tier", 1)));
}

std::unique_ptr<ItemSlot> WindowPieces::hover_cell(const ItemRecord& it, UIManager* ui) {
    auto cell = std::make_unique<ItemSlot>();
    cell->set_custom_minimum_size({UITheme::TOUCH, UITheme::TOUCH});
    cell->set_item(it);
    ItemSlot* raw = cell.get();
    // The cell can outlive the manager, so the callback holds a handle and looks it up at each
    // hover instead of keeping the raw pointer.
    eng::Handle<eng::Node> owner(ui);
    raw->hovered.connect(raw, [raw, owner](bool on) {
        auto* m = dynamic_cast<UIManager*>(owner.get());
        if (!m) return;
        if (on)
            m->show_tooltip(raw->item(), raw, eng::Json::object(), {}, false, false);
        else
            m->hide_tooltip();
    });
    return cell;
}

void WindowPieces::clear_children(eng::Node* box) {
    if (!box) return;
    for (eng::Node* c : box->get_children()) {
        // Shared, because a deferred callback may have to be copied and a unique_ptr cannot be.
        // The empty lambda only keeps the child alive until it has run; without a tree the child
        // dies at the end of this iteration.
        std::shared_ptr<eng::Node> old(box->remove_child(c).release());
        if (eng::SceneTree* t = box->tree()) t->call_deferred([old] {});
    }
}

eng::BoxContainer* WindowPieces::scroll_list(eng::BoxContainer* area, int gap) {
    auto scroll = std::make_unique<eng::ScrollContainer>();
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    scroll->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    auto list = UITheme::vbox(gap);
    list->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    // Taken before the scroll area is moved into the parent; the move passes ownership on and
    // leaves the list where it is, so the pointer stays good.
    eng::BoxContainer* raw = scroll->add_child(std::move(list));
    area->add_child(std::move(scroll));
    return raw;
}

void WindowPieces::sound(const std::string& name) {
    if (Sound* s = Sound::get()) s->ui(name);
}

void WindowPieces::say(const std::string& text, eng::Color c) {
    if (Fx* fx = Fx::get()) fx->message(text, c);
}

} // namespace tol
