/*
 * Keeps a window's shared controls as raw pointers that stay null until the build methods make
 * them, while the widget tree owns the controls. load() marks the panel busy, awaits an answer,
 * stores that answer or a preview in the caller's Json and then runs the caller's refresh. rpc()
 * turns a failed call into an object with "_err", which refused() and refusal() read for load()
 * and show_refusal(). ask() stores a callback that confirm() takes out and runs, so a question
 * needs build_confirm() first.
 */
#include "windows/premium_panel.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "ui/ui_window.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

void PremiumPanel::build_top(eng::BoxContainer* c, std::unique_ptr<eng::Control> lead) {
    auto* top = c->add_child(UITheme::hbox(6));
    if (lead) top->add_child(std::move(lead));
    wallet = top->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::ACCENT));
    wallet->set_mouse_filter(eng::MouseFilter::STOP); // for its tooltip
    status = top->add_child(UITheme::label("", "", UITheme::FS_SMALL, UITheme::TEXT_DIM));
    status->set_horizontal_alignment(eng::HAlignment::RIGHT);
    status->set_clip_text(true);
    // Takes the width the wallet words leave, so a long status is clipped on the right-hand side
    // of the line instead of widening the window.
    status->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
}

void PremiumPanel::build_page(eng::BoxContainer* c) {
    page = c->add_child(UITheme::vbox(4));
    page->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    page->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
}

void PremiumPanel::build_confirm(eng::Control* window, float min_width) {
    _window = window;
    auto veil = std::make_unique<eng::PanelContainer>("Confirm");
    veil->add_theme_stylebox_override(
        "panel", UITheme::box(eng::Color(0.0f, 0.0f, 0.04f, 0.55f), eng::Color(0, 0, 0, 0), 0, 0, 0));
    veil->set_mouse_filter(eng::MouseFilter::STOP);
    auto* center = veil->add<eng::CenterContainer>();
    auto panel = std::make_unique<eng::PanelContainer>();
    panel->set_theme_type_variation("SmallPanel");
    auto* col = panel->add_child(UITheme::vbox(8));
    question = col->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::TEXT));
    question->set_autowrap(true);
    question->set_horizontal_alignment(eng::HAlignment::CENTER);
    question->set_custom_minimum_size({min_width, 0.0f});
    auto* row = col->add_child(UITheme::hbox(8));
    row->set_alignment(eng::BoxContainer::Alignment::CENTER);
    auto* yes = row->add_child(UITheme::button("Confirm", "GoodButton", {80.0f, UITheme::TOUCH}));
    yes->pressed.connect(yes, [this] { confirm(); });
    auto* no = row->add_child(UITheme::button("Cancel", "", {80.0f, UITheme::TOUCH}));
    no->pressed.connect(no, [this] { hide_confirm(); });
    center->add_child(std::move(panel));
    overlay = window->add_child(std::move(veil));
    overlay->hide();
}

void PremiumPanel::ask(const std::string& text, std::function<void()> cb) {
    if (!overlay) return;
    question->set_text(text);
    confirm_cb = std::move(cb);
    overlay->show();
    // Last among the children means drawn on top: with five children the overlay moves to index 4,
    // above controls added after build_confirm().
    if (_window) _window->move_child(overlay, _window->child_count() - 1);
}

// Leaves confirm_cb alone, because confirm() calls this first and still needs the callback
// afterwards. The next ask() overwrites it.
void PremiumPanel::hide_confirm() {
    if (overlay) overlay->hide();
}

void PremiumPanel::confirm() {
    // Hiding comes before the callback runs; done afterwards, it would also hide a new question
    // the callback had just asked.
    hide_confirm();
    // The callback may ask again; run the one that was asked.
    std::function<void()> cb = std::move(confirm_cb);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    confirm_cb = nullptr;
    if (cb) cb();
}

bool PremiumPanel::asking() const {
    return overlay && overlay->is_visible();
}

void PremiumPanel::set_wallet(const std::string& text, const std::string& tooltip) {
    if (!wallet) return;
    wallet->set_text(text);
    wallet->set_tooltip_text(tooltip);
}

void PremiumPanel::set_status(const std::string& text, eng::Color c) {
    if (!status) return;
    status->set_text(text);
    WindowPieces::recolour(status, c);
}

std::string PremiumPanel::status_text() const {
    return status ? status->text() : "";
}

void PremiumPanel::load_started() {
    if (status_text().empty()) set_status(LOADING, UITheme::TEXT_DIM);
}

void PremiumPanel::load_done() {
    if (status_text() == LOADING) set_status("", UITheme::TEXT_DIM);
}

eng::Task PremiumPanel::load(eng::Node* owner, PremiumPanel* p, bool online, eng::Json* into,
                             std::function<eng::Json()> preview, std::function<eng::Future<eng::Json>()> ask,
                             std::function<void()> refresh, double wait) {
    if (!online) {
        *into = preview();
        refresh();
        co_return;
    }
    // Set before the optional wait, so the panel already counts as busy while nothing has been
    // sent yet.
    p->busy = true;
    p->load_started();
    if (wait > 0.0) co_await eng::wait(owner, wait);
    const eng::Json a = co_await ask();
    // Must be cleared before refresh() below, since pages built by a refresh disable their buttons
    // while busy is set.
    p->busy = false;
    if (refused(a)) {
        *into = preview();
        p->set_status(refusal(a), UITheme::BAD);
    } else {
        *into = a.is_object() ? a : eng::Json::object();
        // Reached only for an accepted answer; an answer that is no object has been stored as an
        // empty one. After a refusal the reason replaces "Loading ..." instead.
        p->load_done();
    }
    refresh();
}

void PremiumPanel::refit(UiWindow* w) {
    eng::SceneTree* t = w ? w->tree() : nullptr;
    if (!t) return;
    // The order inside matters: the size is reset first, then the window is placed by that size,
    // and the pivot becomes its middle, so 400 by 300 gives 200, 150. A window the player dragged
    // is only kept within its parent, not centred again.
    t->call_deferred(w, [w] {
        w->reset_size();
        if (w->dragged)
            w->clamp_to_parent();
        else
            w->center();
        w->set_pivot_offset(w->size() * 0.5f);
    });
}

void PremiumPanel::clear_page() {
    WindowPieces::clear_children(page);
}

eng::BoxContainer* PremiumPanel::scroll() {
    return WindowPieces::scroll_list(page, 4);
}

eng::Future<eng::Json> PremiumPanel::rpc(const UIManager* ui, const std::string& id, const eng::Json& payload,
                                         const std::string& offline_text) {
    NetWorld* net = WindowPieces::online_world(ui);
    if (!net) return eng::Future<eng::Json>::ready(eng::Json{{"_err", offline_text}});
    eng::Promise<eng::Json> p;
    // The lambda carries its own copy of the promise because the answer may come after rpc() has
    // returned, and it is mutable so that it can set that copy.
    WindowCalls::call(net, id, payload).then([p](const CallAnswer& a) mutable {
        p.set(a.ok() ? a.data : eng::Json{{"_err", a.error}});
    });
    return p.future();
}

std::string PremiumPanel::refusal(const eng::Json& answer) {
    return eng::jstr(answer, "_err");
}

void PremiumPanel::show_refusal(const eng::Json& answer) {
    WindowPieces::sound("error");
    set_status(refusal(answer), UITheme::BAD);
    WindowPieces::say(refusal(answer), UITheme::BAD);
}

} // namespace tol
