// UiWindow: building the frame, open and close, placement, dragging and the
// --drag-window test run.
#include "ui/ui_window.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "audio/sound.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/input_state.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/tab_bar.hpp"
#include "engine/ui/texture_rect.hpp"
#include "scene/launch.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "ui/window_positions.hpp"

namespace tol {

namespace {

// Runs a draggable window from its first _ready to its closing. The frame is built once and
// hidden; opening then refreshes the content, fits the size, chooses a place and starts a short
// tween, and closing plays the tween back and hides at its end. Placement rests on two pieces of
// state: a saved fraction of the free space wins, then a spot the window was dragged to, then the
// centre. Mouse and touch drags meet in the same move and store steps, and the test run feeds a
// mouse drag through the input router to exercise them.
std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string vec_text(glm::vec2 v, const char* fmt) {
    return eng::format(fmt, double(v.x), double(v.y));
}

// "--drag-window=dx,dy" -> (dx, dy).
std::optional<glm::vec2> drag_arg(const std::string& a) {
    static const std::string flag = "--drag-window=";
    if (a.rfind(flag, 0) != 0) return std::nullopt;
    const std::string v = a.substr(flag.size());
    const auto comma = v.find(',');
    if (comma == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double x = std::strtod(v.c_str(), &end);
    // The first number has to end exactly at the comma: "40,-25" gives (40, -25), while "40x,5" is
    // refused.
    if (end != v.c_str() + comma) return std::nullopt;
    const char* ys = v.c_str() + comma + 1;
    const double y = std::strtod(ys, &end);
    if (end == ys || *end) return std::nullopt;
    return glm::vec2(float(x), float(y));
}

} // namespace

UiWindow::UiWindow() : eng::PanelContainer("Window") {}

UiWindow::~UiWindow() {
    if (_anim) _anim->kill();
}

void UiWindow::_ready() {
    eng::PanelContainer::_ready();
    // Keeps a repeated _ready from adding a second frame.
    if (!_built) build();
}

// Reads the window's size, id, icon, title and tab names once, so they must be set before _ready
// runs; changing those fields later does not alter the finished frame.
void UiWindow::build() {
    _built = true;
    add_to_group("ui_block");
    set_mouse_filter(eng::MouseFilter::STOP);
    set_custom_minimum_size(window_size);

    auto* column = add_child(UITheme::vbox(0));

    auto bar = std::make_unique<eng::PanelContainer>("TitleBar");
    bar->set_theme_type_variation("TitleBar");
    bar->set_mouse_filter(eng::MouseFilter::STOP);
    bar->set_default_cursor_shape(eng::CursorShape::MOVE);
    bar->set_tooltip_text("Drag to move");
    title_bar = column->add_child(std::move(bar));
    title_bar->gui_input.connect(this, [this](eng::InputEvent& e) { title_input(e); });
    auto* row = title_bar->add_child(UITheme::hbox(5));

    // The icon id goes before the window id. If both are empty, or no such picture is found, a
    // narrow accent bar takes the icon's place.
    const std::string key = icon_id.empty() ? window_id : icon_id;
    if (auto tex = key.empty() ? nullptr : PaintedIcons::ui("ui_menu_" + key)) {
        auto* pic = row->add<eng::TextureRect>(tex, "Icon");
        pic->set_expand_mode(eng::TextureRect::ExpandMode::IGNORE_SIZE);
        pic->set_stretch_mode(eng::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        pic->set_custom_minimum_size({UITheme::TITLE_ICON, UITheme::TITLE_ICON});
        pic->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
        pic->set_mouse_filter(eng::MouseFilter::IGNORE);
        title_icon = pic;
    } else {
        auto* accent = row->add<eng::ColorRect>(UITheme::ACCENT, "AccentBar");
        accent->set_custom_minimum_size({3, 14});
        accent->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
        accent->set_mouse_filter(eng::MouseFilter::IGNORE);
    }

    title_label = row->add_child(UITheme::label(upper(title), "TitleLabel"));
    title_label->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    title_label->set_vertical_alignment(eng::VAlignment::CENTER);

    auto* grip = row->add<eng::Control>("Grip");
    grip->set_custom_minimum_size({10, 12});
    grip->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
    grip->set_mouse_filter(eng::MouseFilter::IGNORE);
    // Draws two columns of three dots, at x 2 and 6 and y 2, 6 and 10. Each dot is 2 wide, so the
    // pattern fits the 10 x 12 minimum size.
    grip->draw.connect(grip, [grip] {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                grip->draw_rect(eng::Rect2(2.0f + 4.0f * float(j), 2.0f + 4.0f * float(i), 2, 2),
                                eng::Color(0.75f, 0.85f, 1.0f, 0.45f));
    });

    auto* close = row->add_child(UITheme::button("X", "CloseButton", UITheme::CLOSE_SIZE));
    close->set_name("Close");
    close->set_tooltip_text("Close (Esc)");
    close->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
    close->pressed.connect(this, [this] { close_window(); });

    if (!tab_names.empty()) {
        auto* m = column->add<eng::MarginContainer>("TabRow");
        m->set_margins(8, 5, 0, 0);
        tabs = m->add<eng::TabBar>("Tabs");
        tabs->set_focus_mode(eng::FocusMode::NONE);
        tabs->set_custom_minimum_size({0, 24});
        for (const std::string& t : tab_names)
            tabs->add_tab(t);
        // Connected after the tabs are added, so nothing emitted while filling the bar gets here.
        // The window's own _on_tab runs before outside listeners hear the change.
        tabs->tab_changed.connect(this, [this](int idx) {
            if (Sound* s = Sound::get()) s->ui("tab");
            _on_tab(idx);
            tab_changed.emit(idx);
        });
    }

    auto* area = column->add<eng::MarginContainer>("ContentArea");
    area->set_margins(8, tab_names.empty() ? 6 : 0, 8, 8);
    area->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    content = area->add_child(UITheme::vbox(6));
    content->set_name("Content");
    content->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    content->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);

    // Called last, when title, tabs and content box exist, so a subclass may use them all.
    _build(content);

    // Only the fraction is read here; open_window turns it into a position. A window without an id
    // is neither restored nor stored.
    if (!window_id.empty() && WindowPositions::use_saved(Launch::args()))
        _saved = WindowPositions::get(window_id);
    hide();
}

void UiWindow::open_window() {
    if (is_open) {
        raise_to_front();
        return;
    }
    // Set before the steps below because the closing tween's last callback tests it.
    is_open = true;
    show();
    raise_to_front();
    // The order counts: new content can change the size, and placing the window and its pivot both
    // depend on the final size.
    _refresh();
    reset_size();
    if (_saved) {
        dragged = true;
        // Works out the position from the saved fraction. When nothing is saved but the window was
        // dragged, neither branch runs and it keeps its place.
        clamp_to_parent();
    } else if (!dragged) {
        center();
    }
    set_pivot_offset(size() * 0.5f);
    // Each matching argument queues one test run, deferred so that it is not started in the middle
    // of opening.
    for (const std::string& a : Launch::args())
        if (auto d = drag_arg(a))
            if (eng::SceneTree* t = tree()) t->call_deferred(this, [this, d] { start_drag_test(*d); });

    // Starting values for the tween, which brings both scale and alpha to 1.
    set_scale(glm::vec2(0.94f));
    set_modulate(modulate().with_alpha(0.0f));
    animate(1.0f, 1.0f, 0.13, 0.11, eng::Ease::OUT);
    _on_opened();
}

void UiWindow::close_window() {
    if (!is_open) return;
    is_open = false;
    // Ends a drag in progress; otherwise pointer motion after the next opening would still move
    // the window.
    _mouse_drag = false;
    _touch_index = -1;
    set_pivot_offset(size() * 0.5f);
    animate(0.95f, 0.0f, 0.09, 0.09, eng::Ease::IN);
    _on_closed();
    closed.emit();
}

void UiWindow::animate(float to_scale, float to_alpha, double scale_time, double alpha_time, eng::Ease ease) {
    // Two tweens would fight over scale and alpha. When a window is reopened while closing, this
    // also drops the pending hide.
    if (_anim) _anim->kill();
    eng::SceneTree* t = tree();
    // Without a tree there is no tween, so the end state is applied at once, including the hide.
    if (!t) {
        set_scale(glm::vec2(to_scale));
        set_modulate(modulate().with_alpha(to_alpha));
        if (!is_open) hide();
        return;
    }
    // The callbacks outlive this call, so they hold a handle and test it instead of using `this`.
    eng::Handle<UiWindow> h(this);
    _anim = t->create_tween(this);
    _anim->set_parallel(true).set_trans(eng::Trans::CUBIC).set_ease(ease);
    _anim->tween_property<glm::vec2>([h] { return h ? h->scale() : glm::vec2(1.0f); },
                                     [h](glm::vec2 s) {
                                         if (h) h->set_scale(s);
                                     },
                                     glm::vec2(to_scale), scale_time);
    _anim->tween_property<float>([h] { return h ? h->modulate().a : 1.0f; },
                                 [h](float a) {
                                     if (h) h->set_modulate(h->modulate().with_alpha(a));
                                 },
                                 to_alpha, alpha_time);
    // Closing hides at the end, unless the window was opened again meanwhile.
    _anim->chain().tween_callback([h] {
        if (h && !h->is_open) h->hide();
    });
}

void UiWindow::refresh() {
    if (is_open) _refresh();
}

void UiWindow::center() {
    eng::Control* p = parent_control();
    if (!p) return;
    // Rounded down to whole pixels: 640 wide with a window of 301 leaves 339, and half of that,
    // 169.5, becomes 169.
    set_position(glm::floor((p->size() - size()) * 0.5f));
    clamp_to_parent();
}

void UiWindow::clamp_to_parent() {
    eng::Control* p = parent_control();
    if (!p) return;
    // The free space around the window, never negative, so a window larger than its parent is held
    // at the top left corner.
    const glm::vec2 m = glm::max(p->size() - size(), glm::vec2(0.0f));
    glm::vec2 pos = position();
    // Recomputed from the fraction each time, so the window keeps its relative place when the
    // parent changes size: (0.5, 1) with 300 x 100 free gives (150, 100). This is left out during
    // a drag, where the pointer decides.
    if (_saved && !dragging()) pos = glm::floor(m * *_saved);
    set_position(glm::clamp(pos, glm::vec2(0.0f), m));
}

void UiWindow::show_tab(int i) {
    if (tabs && i >= 0 && i < tabs->tab_count()) tabs->set_current_tab(i);
}

void UiWindow::bring_to_front() {
    raise_to_front();
    brought_to_front.emit();
}

void UiWindow::reset_window_positions() {
    if (ui) reset_positions(ui->created_windows());
}

// Visible windows move at once. Hidden ones only lose their state, which makes the next
// open_window centre them.
void UiWindow::reset_positions(const std::vector<UiWindow*>& windows) {
    WindowPositions::clear();
    for (UiWindow* w : windows) {
        if (!w) continue;
        w->_saved.reset();
        w->dragged = false;
        if (w->is_visible()) w->center();
    }
}

// Goes through global coordinates, because event positions are local to the title bar while
// position() is in the parent's space. The 1 in the third component makes the translation count.
glm::vec2 UiWindow::to_parent(glm::vec2 local) const {
    const glm::vec3 g = title_bar->get_global_transform() * glm::vec3(local, 1.0f);
    eng::Control* p = parent_control();
    if (!p) return glm::vec2(g);
    return glm::vec2(glm::inverse(p->get_global_transform()) * g);
}

void UiWindow::drag_to(glm::vec2 pp) {
    // The grab offset keeps the point under the pointer fixed. Pressed at (130, 60) on a window at
    // (100, 50), it is (30, 10); a pointer at (150, 80) then puts the window at (120, 70).
    set_position(glm::floor(pp - _grab));
    dragged = true;
    // The old fraction no longer fits; store_position makes a new one on release.
    _saved.reset();
    clamp_to_parent();
}

void UiWindow::store_position() {
    eng::Control* p = parent_control();
    if (!p || window_id.empty()) return;
    // At least 1, because it is a divisor. A position of 150 in 300 free is stored as 0.5.
    const glm::vec2 free = glm::max(p->size() - size(), glm::vec2(1.0f));
    const glm::vec2 f = glm::clamp(position() / free, glm::vec2(0.0f), glm::vec2(1.0f));
    _saved = f;
    WindowPositions::set(window_id, f);
}

void UiWindow::title_input(eng::InputEvent& e) {
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e)) {
        if (mb->button != eng::MOUSE_LEFT) return;
        if (mb->pressed) {
            _mouse_drag = true;
            _grab = to_parent(mb->position) - position();
            bring_to_front();
        } else if (_mouse_drag) {
            _mouse_drag = false;
            // A plain click on a window that was never dragged stores nothing, so it goes on being
            // centred.
            if (dragged) store_position();
        }
        title_bar->accept_event();
    } else if (auto* mm = dynamic_cast<eng::InputEventMouseMotion*>(&e)) {
        if (!_mouse_drag) return;
        drag_to(to_parent(mm->position));
        title_bar->accept_event();
    } else if (auto* st = dynamic_cast<eng::InputEventScreenTouch*>(&e)) {
        // With mouse emulation on, finger 0 already arrives as mouse events, so handling it here
        // too would drag twice. Only one finger can hold the window at a time.
        const bool ours = st->index > 0 || !eng::Input::is_emulating_mouse_from_touch();
        if (st->pressed && ours && _touch_index < 0) {
            _touch_index = st->index;
            _grab = to_parent(st->position) - position();
            bring_to_front();
            title_bar->accept_event();
        } else if (!st->pressed && st->index == _touch_index) {
            _touch_index = -1;
            if (dragged) store_position();
            title_bar->accept_event();
        }
    } else if (auto* sd = dynamic_cast<eng::InputEventScreenDrag*>(&e)) {
        if (sd->index != _touch_index) return;
        drag_to(to_parent(sd->position));
        title_bar->accept_event();
    }
}

void UiWindow::_gui_input(eng::InputEvent& e) {
    if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e); mb && mb->pressed) bring_to_front();
}

void UiWindow::_process(double delta) {
    if (is_open) _tick(delta);
    if (!_drag_tests.empty()) drag_test_step();
    for (DragTest& t : _drag_tests)
        if (t.step < 0) t.wait -= delta;
}

void UiWindow::start_drag_test(glm::vec2 d) {
    // The wait of 0.6 seconds outlasts the opening tween of 0.13, so the title bar is measured at
    // full scale. Step -1 means still waiting.
    _drag_tests.push_back(DragTest{d, glm::vec2(0.0f), 0.6, -1});
}

void UiWindow::drag_test_step() {
    DragTest& t = _drag_tests.front();
    eng::SceneTree* tr = tree();
    if (!tr || !title_bar) return;
    if (t.step < 0) {
        if (t.wait > 0.0) return;
        const eng::Rect2 r = title_bar->screen_rect();
        t.start = r.position + r.size * glm::vec2(0.4f, 0.5f);
        t.step = 0;
    }
    const glm::mat3 xf = screen_transform();
    // The length of the first column is the horizontal scale, which turns the asked distance into
    // screen pixels. With a distance of 60 and a scale of 2, each of the six moves covers 20
    // pixels.
    const float s = glm::length(glm::vec2(xf[0]));
    if (t.step == 0) {
        eng::InputEventMouseButton press;
        press.position = t.start;
        press.button = eng::MOUSE_LEFT;
        press.button_mask = eng::mouse_mask(eng::MOUSE_LEFT);
        press.pressed = true;
        eng::InputRouter::dispatch(*tr, press);
    } else if (t.step <= 6) {
        eng::InputEventMouseMotion move;
        move.position = t.start + t.d * s * float(t.step) / 6.0f;
        move.relative = t.d * s / 6.0f;
        move.button_mask = eng::mouse_mask(eng::MOUSE_LEFT);
        eng::InputRouter::dispatch(*tr, move);
    } else {
        eng::InputEventMouseButton release;
        release.position = t.start + t.d * s;
        release.button = eng::MOUSE_LEFT;
        release.pressed = false;
        eng::InputRouter::dispatch(*tr, release);
        // Logged after the release was dispatched, so it shows what that drag stored.
        eng::log("[ui] --drag-window ", window_id, " -> ", vec_text(position(), "(%.0f, %.0f)"), " saved ",
                 _saved ? vec_text(*_saved, "(%.3f, %.3f)") : std::string("none"));
        // `t` refers to the erased element, so the function must return before the increment
        // below.
        _drag_tests.erase(_drag_tests.begin());
        return;
    }
    ++t.step;
}

} // namespace tol
