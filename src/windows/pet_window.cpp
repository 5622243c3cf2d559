// PetWindow: state, the signature test, the confirmation overlay, the
// offline refusal and the pieces the tabs share.
#include "windows/pet_window.hpp"

#include <algorithm>

#include "creatures/pet_view.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/tab_bar.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/quests.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_theme.hpp"
#include "windows/pet_glyph.hpp"
#include "windows/pet_rules.hpp"
#include "windows/window_pieces.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace tol {

PetWindow::PetWindow() {
    title = "Pets";
    window_size = {468.0f, 272.0f};
    tab_names = {"Roster", "Details", "Merge", "Skills", "Collection"};
}

// Does nothing before the tab bar exists or when tab i is already the current one.
void PetWindow::show_tab(int i) {
    if (!tabs || tabs->current_tab() == i) return;
    tabs->set_current_tab(i);
}

int PetWindow::current_tab() const {
    return tabs ? tabs->current_tab() : ROSTER;
}

// Serves as both test and accessor: a non-null result means the game, its world and the connection
// are all there. The pointer is borrowed from game->net_world, so the click handlers ask for it
// again instead of keeping it.
NetWorld* PetWindow::online() const {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    return n && n->is_online() ? n : nullptr;
}

// The preview is built on the first offline call and cached in _demo, so later offline calls give
// the same pets. Online, the reference points straight into the world's own record.
const eng::Json& PetWindow::roster_record() {
    if (NetWorld* n = online()) return n->pet_roster;
    if (!_demo_built) {
        _demo = PetRules::demo_roster(PetView::data(), Launch::args());
        _demo_built = true;
    }
    return _demo;
}

PetRoster PetWindow::roster() {
    return PetRules::roster(roster_record());
}

// Takes the quest level whenever a world with quests exists, connected or not, and raises it to at
// least 1. Otherwise the fixed OFFLINE_OWNER_LEVEL is used.
long long PetWindow::owner_level() const {
    NetWorld* n = game ? game->net_world.get() : nullptr;
    if (n && n->quests) return std::max<long long>(1, n->quests->level);
    return PetRules::OFFLINE_OWNER_LEVEL;
}

std::vector<PetEntry> PetWindow::listed() {
    return PetRules::listed(roster(), PetView::data());
}

// Settles sel_id as a side effect: the selection rule gets the stored id and the active pet, and
// its answer is written back, or "" when it finds none. The entry is returned as a copy because
// the list it was chosen from is local.
std::optional<PetEntry> PetWindow::selected() {
    const PetRoster r = roster();
    const std::vector<PetEntry> list = PetRules::listed(r, PetView::data());
    const PetEntry* e = PetRules::selection(list, sel_id, r.active);
    sel_id = e ? e->id : "";
    if (!e) return std::nullopt;
    return *e;
}

// Joins the values whose change must cause a redraw. Offline with no pet selected, 500 credits and
// level 10 it gives "0||500|10". The filter, sort and payment chips change state that is not part
// of it, so their handlers call redraw() themselves.
std::string PetWindow::signature() const {
    const NetWorld* n = online();
    return eng::format("%d|%s|%lld|%lld", n ? n->pet_roster_n : 0, sel_id.c_str(),
                       WindowPieces::credits(game), owner_level());
}

// Gives 0 while the game, map or hero is missing. The hero's position is converted to 3D first,
// and its x and z are the ground point compared with the map's NPC records.
int PetWindow::keeper_tier() const {
    const Hero* h = game ? game->player.get() : nullptr;
    if (!game || !game->map || !h) return 0;
    const glm::vec3 m = World3DView::to_3d(h->position());
    return PetRules::keeper_tier(game->map->map_id, game->map->records.npcs, {m.x, m.z});
}

// Click handlers call this before they use online(), which would otherwise be null offline.
bool PetWindow::need_online() {
    if (online()) return true;
    WindowPieces::say(OFFLINE_TEXT, UITheme::WARN);
    return false;
}

void PetWindow::_build(eng::BoxContainer* c) {
    auto page = UITheme::vbox(4);
    page->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    page->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    _page = c->add_child(std::move(page));

    // In front of everything in the window: dims it and swallows clicks.
    auto layer = std::make_unique<eng::CenterContainer>();
    layer->set_name("Confirm");
    layer->set_mouse_filter(eng::MouseFilter::STOP);
    eng::Control* raw = layer.get();
    layer->draw.connect(raw, [raw] {
        raw->draw_rect({0.0f, 0.0f, raw->size().x, raw->size().y}, UITheme::BACKDROP);
    });
    auto panel = std::make_unique<eng::PanelContainer>();
    panel->add_theme_stylebox_override(
        "panel", eng::StyleBoxRef(UITheme::box(UITheme::BG, UITheme::BORDER, UITheme::RADIUS, 1, 10)));
    auto col = UITheme::vbox(8);
    auto q = UITheme::label("", "", UITheme::FS_BODY);
    q->set_autowrap(true);
    q->set_horizontal_alignment(eng::HAlignment::CENTER);
    q->set_custom_minimum_size({240.0f, 0.0f});
    _question = col->add_child(std::move(q));
    auto buttons = UITheme::hbox(8);
    buttons->set_alignment(eng::BoxContainer::Alignment::CENTER);
    auto ok = UITheme::button("Confirm", "GoodButton", {90.0f, UITheme::TOUCH});
    ok->pressed.connect(this, [this] { confirm(); });
    buttons->add_child(std::move(ok));
    auto no = UITheme::button("Cancel", "", {90.0f, UITheme::TOUCH});
    no->pressed.connect(this, [this] { cancel(); });
    buttons->add_child(std::move(no));
    col->add_child(std::move(buttons));
    panel->add_child(std::move(col));
    layer->add_child(std::move(panel));
    layer->hide();
    // The overlay is a child of the window and not of _page, so the clearing of _page in
    // _refresh() leaves an open question standing.
    _overlay = add_child(std::move(layer));
}

// A second call replaces the pending question and its action. An empty action is allowed;
// confirming then just closes the overlay.
void PetWindow::ask(const std::string& text, std::function<void()> run) {
    if (!_overlay) return;
    _question->set_text(text);
    _action = std::move(run);
    _overlay->show();
    _overlay->raise_to_front();
}

bool PetWindow::asking() const {
    return _overlay && _overlay->is_visible();
}

std::string PetWindow::question() const {
    return _question ? _question->text() : "";
}

void PetWindow::confirm() {
    if (!asking()) return;
    _overlay->hide();
    // The action is moved out and _action reset before it runs, so an action that calls ask()
    // itself keeps its new question. The explicit nullptr is needed because a moved-from
    // std::function has an unspecified state.
    auto run = std::move(_action);
    _action = nullptr;
    if (run) run();
}

void PetWindow::cancel() {
    if (_overlay) _overlay->hide();
    _action = nullptr;
}

// The launch argument shows a sample question with no action behind it, so Confirm only hides it.
void PetWindow::_on_opened() {
    for (const std::string& a : Launch::args())
        if (a == "--pet-confirm")
            ask("Merge Sparky to 4 stars?\nUses 3 duplicate(s) (gone for good) and 2000 credits.", nullptr);
}

// A pending question and a half-done rename are dropped, while selection, filter, sort and picks
// stay for the next opening.
void PetWindow::_on_closed() {
    cancel();
    renaming = false;
}

void PetWindow::_tick(double /*delta*/) {
    if (signature() != _sig) redraw();
}

void PetWindow::redraw() {
    _refresh();
}

void PetWindow::_refresh() {
    if (!_page) return;
    ++redraws;
    // Stored before the early returns below; otherwise an empty roster would differ from _sig on
    // every tick and be rebuilt each frame.
    _sig = signature();
    WindowPieces::clear_children(_page);
    const PetRoster r = roster();
    const std::vector<PetEntry> list = PetRules::listed(r, PetView::data());
    const int tab = current_tab();
    // The collection is still worth showing without pets, so it alone skips this note.
    if (list.empty() && tab != COLLECTION) {
        _page->add_child(WindowPieces::note(NO_PETS, 300.0f));
        return;
    }
    if (tab == COLLECTION) {
        collection_tab(r, list);
        return;
    }
    if (tab == ROSTER) {
        roster_tab(r, list);
        return;
    }
    // Resolved just for the three tabs about one pet; the Roster and Collection tabs leave sel_id
    // as it is.
    const std::optional<PetEntry> e = selected();
    if (!e) return;
    if (tab == DETAILS)
        details_tab(r, *e);
    else if (tab == MERGE)
        merge_tab(r, list, *e);
    else
        skills_tab(r, *e);
}

eng::Control* PetWindow::add_row(eng::BoxContainer* to, const std::string& key, const std::string& value,
                                 eng::Color colour) {
    auto row = UITheme::hbox(6);
    auto k = UITheme::label(key, "DimLabel", UITheme::FS_SMALL);
    k->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    row->add_child(std::move(k));
    auto v = UITheme::label(value, "", UITheme::FS_SMALL, colour);
    v->set_horizontal_alignment(eng::HAlignment::RIGHT);
    row->add_child(std::move(v));
    return to->add_child(std::move(row));
}

// run must hold a function, since calling an empty std::function throws. The same goes for
// action().
std::unique_ptr<eng::Button> PetWindow::chip(const std::string& text, bool on, std::function<void()> run) {
    auto b = UITheme::button(text, on ? "AccentButton" : "", {0.0f, 22.0f});
    b->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
    b->pressed.connect(b.get(), [run = std::move(run)] { run(); });
    return b;
}

std::unique_ptr<eng::Button> PetWindow::action(const std::string& text, const std::string& variation,
                                               float width, std::function<void()> run) {
    auto b = UITheme::button(text, variation, {width, UITheme::TOUCH});
    b->pressed.connect(b.get(), [run = std::move(run)] { run(); });
    return b;
}

std::unique_ptr<eng::Control> PetWindow::glyph(const eng::Json& sp, int stars, float w, float h) {
    auto g = std::make_unique<PetGlyph>();
    g->sp = sp;
    g->col = PetDraw::rarity_color(sp);
    g->stars = stars;
    g->set_custom_minimum_size({w, h});
    return g;
}

// Returns the inner list for the caller to fill. It is borrowed: the scroll container owns it, and
// is itself owned by "to".
eng::BoxContainer* PetWindow::scroll_list(eng::BoxContainer* to, int spacing) {
    auto scroll = std::make_unique<eng::ScrollContainer>();
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    scroll->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    auto list = UITheme::vbox(spacing);
    list->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    eng::BoxContainer* raw = scroll->add_child(std::move(list));
    to->add_child(std::move(scroll));
    return raw;
}

} // namespace tol
