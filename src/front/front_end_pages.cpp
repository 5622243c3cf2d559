// FrontEnd pages: the page frame (backdrop, card, preview area), the footer,
// the six pages and the skinned controls they are made of.
#include <algorithm>
#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/link_button.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/style_box_texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "front/front_art.hpp"
#include "front/front_end.hpp"
#include "rules/class_data.hpp"
#include "scene/launch.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

namespace {

// Builds the front end's pages in code and replaces the whole page whenever another one is asked
// for. A show_ method calls start_page and then new_page, which retires the old page, resets parts
// and returns the card column that the method fills with fields, buttons and, on most pages, the
// footer. The pointers in parts belong to the current page only. What has to survive a rebuild is
// kept elsewhere: remembered_email, the hero draft in _new, and hero. Handlers on the controls
// either show another page or call flow methods such as _log_in and _create.
constexpr float PAGE_MARGIN = 14.0f;
// Height kept free around a card's icon. card_icon adds it and show_create takes it off again to
// find the drawn icon height, so both must use the same value.
constexpr float ICON_PAD = 6.0f;
constexpr float CLASS_MIN_H = 34.0f;
constexpr float TEXT_PAD = 8.0f;

// The same border is cut from all four sides, so the corners keep their shape when the box
// stretches. margin is the separate inset between the box edge and its content.
std::shared_ptr<eng::StyleBoxTexture> nine_patch(std::shared_ptr<eng::Texture> tex, float border,
                                                 float margin) {
    auto s = std::make_shared<eng::StyleBoxTexture>(std::move(tex));
    s->set_slice_margins(border, border, border, border);
    s->set_content_margin_all(margin);
    return s;
}

std::string capitalised(const std::string& id) {
    std::string s = id;
    // The cast matters because toupper is undefined for negative char values, which bytes outside
    // ASCII can have. An empty id is returned as it is.
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

} // namespace

// ---- names ----

std::string FrontEnd::faction_name(const std::string& race) {
    // A race id that is not in FACTIONS still gives readable text, its own id with a capital first
    // letter.
    for (const Faction& f : FACTIONS)
        if (f.id == race) return f.name;
    return capitalised(race);
}

std::string FrontEnd::class_name(const std::string& cls) {
    // Checked before the definition is fetched. An unknown class comes back as its bare id,
    // without the capital that faction_name would give, and so does a known class that has no
    // "name".
    if (!ClassData::has(cls)) return cls;
    return eng::jstr(ClassData::get_class_def(cls), "name", cls);
}

// show_select uses this text as a button caption, so it is also that button's key in
// parts.buttons.
std::string FrontEnd::hero_line() const {
    return eng::format("%s   -   %s %s   -   Level %d", hero.name.c_str(), faction_name(hero.race).c_str(),
                       class_name(hero.cls).c_str(), hero.lvl);
}

// ---- controls ----

void FrontEnd::skin_button(eng::Button* b) {
    // Each texture is optional, and a missing one leaves the button's existing look for that
    // state. Focus shares the hover art, and hover_pressed shares the pressed art, so a chosen
    // faction or class card keeps its pressed look under the pointer.
    auto normal = FrontArt::get("fe_button_normal");
    auto hover = FrontArt::get("fe_button_hover");
    auto pressed = FrontArt::get("fe_button_pressed");
    if (normal) b->add_theme_stylebox_override("normal", nine_patch(normal, 8, 6));
    if (hover) {
        b->add_theme_stylebox_override("hover", nine_patch(hover, 8, 6));
        b->add_theme_stylebox_override("focus", nine_patch(hover, 8, 6));
    }
    if (pressed) {
        b->add_theme_stylebox_override("pressed", nine_patch(pressed, 8, 6));
        b->add_theme_stylebox_override("hover_pressed", nine_patch(pressed, 8, 6));
    }
}

// The caption doubles as the key in parts.buttons, so a second button with the same text on a page
// takes over the entry. The parent owns the button; the returned pointer is only borrowed.
eng::Button* FrontEnd::add_button(eng::Control* parent, const std::string& text) {
    eng::Button* b = parent->add_child(UITheme::button(text, "", glm::vec2(0.0f, UITheme::TOUCH)));
    b->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    skin_button(b);
    parts.buttons[text] = b;
    return b;
}

// Without the art the button is left untouched, so callers can test b->icon() afterwards. The
// minimum height is only ever raised: with a minimum of 34, an icon of 40 gives 46, while an icon
// of 20 needs 26 and leaves 34.
void FrontEnd::card_icon(eng::Button* b, const std::string& art, float height) {
    auto tex = FrontArt::get(art);
    if (!tex) return;
    b->set_icon(tex);
    b->set_expand_icon(true);
    b->set_text_alignment(eng::HAlignment::LEFT);
    glm::vec2 m = b->custom_minimum_size();
    b->set_custom_minimum_size(glm::vec2(m.x, std::max(m.y, height + ICON_PAD)));
}

// Only the height is fixed here, and the width is left to the container. The caller must store the
// pointer in parts itself, unlike with add_button and add_error_line.
eng::LineEdit* FrontEnd::add_field(eng::Control* parent, const std::string& placeholder, bool secret) {
    auto* f = parent->add<eng::LineEdit>();
    f->set_placeholder(placeholder);
    f->set_secret(secret);
    f->set_custom_minimum_size(glm::vec2(0.0f, UITheme::TOUCH));
    return f;
}

// Starts empty and becomes parts.error, so a page should add one such line. show_server adds none,
// and parts.error keeps its default there.
eng::Label* FrontEnd::add_error_line(eng::Control* parent) {
    eng::Label* l = parent->add_child(UITheme::label("", "", UITheme::FS_BODY, UITheme::BAD));
    l->set_autowrap(true);
    parts.error = l;
    return l;
}

// The expanding spacer takes up the free height and pushes the row to the bottom of the card.
// Whatever is added to the card after this call lands below the buttons, which is how the footer
// gets its place.
eng::BoxContainer* FrontEnd::add_button_row(eng::BoxContainer* card) {
    auto* spacer = card->add<eng::Control>("Spacer");
    spacer->set_mouse_filter(eng::MouseFilter::IGNORE);
    spacer->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    return card->add_child(UITheme::hbox(6));
}

// ---- the frame ----

void FrontEnd::start_page(const std::string& id, const std::string& title) {
    // Only records and logs the page. The visible heading comes from the title passed to new_page,
    // so callers give the same text to both.
    page = id;
    page_title = title;
    eng::log("[front] page ", id);
}

// stage is a race id that selects the backdrop, or empty for the general one. The result is the
// column inside the card, with the logo and the title already in it.
eng::BoxContainer* FrontEnd::new_page(const std::string& title, const std::string& stage) {
    if (parts.page) {
        // The press that asked for this page may still be running on the old one.
        parts.page->hide();
        // The free is deferred, so the page is hidden first; otherwise the old and the new page
        // would both show until it happens.
        parts.page->queue_free();
    }
    // Drops the pointers into the old page. This has to come after parts.page was used above and
    // before the new page's controls are stored.
    parts = Parts();
    // Goes up by one for each page built, so a serial noted earlier no longer matches once the
    // page has been replaced.
    ++_page_serial;

    // The condition covers both tests: stage_race is set only if a stage was named and its art
    // exists. Otherwise it is empty, even when the hero has a race.
    stage_race = !stage.empty() && FrontArt::get("fe_stage_" + stage) ? stage : "";
    std::shared_ptr<eng::Texture> pic =
        stage_race.empty() ? nullptr : FrontArt::get("fe_stage_" + stage_race);
    // The picture falls back from the stage to the key art to a plain file, and may still be null
    // after that. The backdrop is then hidden and the preview area draws its own box.
    if (!pic) pic = FrontArt::get("fe_title_keyart");
    if (!pic) pic = FrontArt::file(BACKDROP_FALLBACK);
    if (backdrop) {
        backdrop->set_texture(pic);
        backdrop->set_visible(pic != nullptr);
    }

    auto margin = std::make_unique<eng::MarginContainer>("Page");
    margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    margin->set_margins(int(PAGE_MARGIN), int(PAGE_MARGIN), int(PAGE_MARGIN), int(PAGE_MARGIN));
    margin->set_mouse_filter(eng::MouseFilter::IGNORE);
    eng::MarginContainer* m = _root->add_child(std::move(margin));
    parts.page = m;
    eng::BoxContainer* row = m->add_child(UITheme::hbox(PAGE_MARGIN));

    auto* panel = row->add<eng::PanelContainer>("Card");
    panel->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    // The card and the preview share the row's spare width in the ratio CARD_STRETCH to 1.
    panel->set_stretch_ratio(CARD_STRETCH);
    if (auto skin = FrontArt::get("fe_panel"))
        panel->add_theme_stylebox_override("panel", nine_patch(skin, PANEL_BORDER, PANEL_BORDER));
    else
        panel->add_theme_stylebox_override("panel",
                                           UITheme::box(eng::Color(0.03f, 0.035f, 0.08f, 0.82f),
                                                        UITheme::BORDER_DIM, UITheme::RADIUS, 1, 14));
    eng::BoxContainer* card = panel->add_child(UITheme::vbox(6));
    parts.card = card;

    // Over a picture the area stays a bare control, so the backdrop shows through. Without one it
    // is an inset box, so that half of the row does not look empty.
    std::unique_ptr<eng::Control> area;
    if (pic) {
        area = std::make_unique<eng::Control>("Preview");
    } else {
        auto inset = UITheme::inset();
        inset->set_name("Preview");
        area = std::move(inset);
    }
    area->set_mouse_filter(eng::MouseFilter::IGNORE);
    area->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    area->set_stretch_ratio(1.0f);
    area->set_custom_minimum_size(glm::vec2(PREVIEW_MIN_W, 0.0f));
    parts.preview = row->add_child(std::move(area));

    if (auto logo = FrontArt::get("fe_logo")) {
        auto* l = card->add<eng::TextureRect>(logo, "Logo");
        // The texture's own size is ignored, so a large logo cannot widen the card. LOGO_H alone
        // reserves its height, and the picture is fitted into that.
        l->set_expand_mode(eng::TextureRect::ExpandMode::IGNORE_SIZE);
        l->set_stretch_mode(eng::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        l->set_custom_minimum_size(glm::vec2(0.0f, LOGO_H));
    } else {
        card->add_child(UITheme::label("TOLMERIC", "", UITheme::FS_BIG, UITheme::ACCENT));
    }
    card->add_child(UITheme::label(title, "", UITheme::FS_TITLE, UITheme::GOLD));
    return card;
}

void FrontEnd::footer(eng::BoxContainer* card) {
    std::string line = eng::format("Server %s   -   version %s (protocol %d)", _account->address().c_str(),
                                   Account::VERSION, Account::PROTOCOL);
    // The Patcher node is optional. Without it, or before this control is in a tree, the line ends
    // after the protocol number and no notice is added.
    eng::Node* patcher = tree() ? tree()->root()->find_child("Patcher", false) : nullptr;
    if (patcher) line += "   -   " + patcher->get_meta_as<std::string>("label");
    eng::Label* l = card->add_child(UITheme::label(line, "DimLabel", UITheme::FS_SMALL, UITheme::TEXT_DIM));
    l->set_autowrap(true);
    parts.footer = l;
    const std::string message = patcher ? patcher->get_meta_as<std::string>("message") : "";
    if (!message.empty()) {
        eng::Label* n = card->add_child(UITheme::label(message, "", UITheme::FS_SMALL, UITheme::ACCENT));
        n->set_autowrap(true);
        parts.notice = n;
    }
    auto* link = card->add<eng::LinkButton>("Help & bug reports: Discord");
    link->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
    link->add_theme_color_override("font_color", UITheme::ACCENT);
    // Keeps the link as wide as its text, so the empty space beside it does not react to presses.
    link->set_size_flags_horizontal(eng::SIZE_SHRINK_BEGIN);
    link->set_uri(_account->invite_link());
    parts.link = link;
}

// ---- pages ----

void FrontEnd::show_busy(const std::string& text) {
    start_page("busy", text);
    eng::BoxContainer* card = new_page(text, "");
    add_error_line(card);
    // No buttons go into this row. It is added for its spacer, which keeps the footer at the
    // bottom.
    add_button_row(card);
    footer(card);
}

void FrontEnd::show_login(const std::string& message) {
    start_page("login", "Log in");
    eng::BoxContainer* card = new_page("Log in", "");
    parts.email = add_field(card, "Email", false);
    parts.email->set_text(remembered_email);
    // Stored on each edit, not on submit, so the address survives a change to the signup page and
    // back. The password is not kept and is gone when the page is rebuilt.
    parts.email->text_changed.connect(this, [this](const std::string& t) { remembered_email = t; });
    parts.email->text_submitted.connect(this, [this](const std::string&) { _log_in(); });
    parts.password = add_field(card, "Password", true);
    parts.password->text_submitted.connect(this, [this](const std::string&) { _log_in(); });
    add_error_line(card)->set_text(message);
    eng::BoxContainer* row = add_button_row(card);
    add_button(row, "Log in")->pressed.connect(this, [this] { _log_in(); });
    add_button(row, "Create account")->pressed.connect(this, [this] { show_signup(); });
    if (Launch::debug_build) add_button(row, "Server")->pressed.connect(this, [this] { show_server(); });
    footer(card);
    // With a remembered email no field takes the focus.
    if (remembered_email.empty()) parts.email->grab_focus();
}

void FrontEnd::show_signup() {
    start_page("signup", "Create an account");
    eng::BoxContainer* card = new_page("Create an account", "");
    parts.email = add_field(card, "Email", false);
    parts.email->set_text(remembered_email);
    parts.email->text_changed.connect(this, [this](const std::string& t) { remembered_email = t; });
    parts.password =
        add_field(card, eng::format("Password (at least %d characters)", Account::PASSWORD_MIN), true);
    parts.repeat = add_field(card, "Password again", true);
    // Enter submits the form only from this last field, not from the email or the first password
    // field.
    parts.repeat->text_submitted.connect(this, [this](const std::string&) { _sign_up(); });
    add_error_line(card);
    eng::BoxContainer* row = add_button_row(card);
    add_button(row, "Create account")->pressed.connect(this, [this] { _sign_up(); });
    add_button(row, "Back")->pressed.connect(this, [this] { show_login(); });
    footer(card);
}

void FrontEnd::show_server() {
    start_page("server", "Server address");
    eng::BoxContainer* card = new_page("Server address", "");
    const ServerConfig c = _account->server();
    parts.address = add_field(card, std::string("Server address, e.g. ") + SAMPLE_ADDRESS, false);
    // Host and port are shown as one text, and save_server receives it back in one piece.
    parts.address->set_text(eng::format("%s:%d", c.host.c_str(), c.port));
    eng::Label* hint = card->add_child(UITheme::label(
        "Phone on the same Wi-Fi as the server PC: type that PC's IPv4 address (Windows: ipconfig).",
        "DimLabel", UITheme::FS_SMALL, UITheme::TEXT_DIM));
    hint->set_autowrap(true);
    eng::BoxContainer* row = add_button_row(card);
    add_button(row, "Save")->pressed.connect(this, [this] {
        // The text must be read before show_login, because that call resets parts and retires the
        // field.
        save_server(parts.address ? parts.address->text() : "");
        show_login();
    });
    add_button(row, "Back")->pressed.connect(this, [this] { show_login(); });
    footer(card);
}

void FrontEnd::show_select() {
    start_page("select", "Your hero");
    eng::BoxContainer* card = new_page("Your hero", hero.race);
    eng::Button* card_button = add_button(card, hero_line());
    card_button->set_text_alignment(eng::HAlignment::LEFT);
    // The hero card and the "Enter world" button do the same thing.
    card_button->pressed.connect(this, [this] { _enter(); });
    card->add_child(UITheme::label(eng::format("Logged in as %s", _account->email().c_str()), "DimLabel",
                                   UITheme::FS_SMALL, UITheme::TEXT_DIM));
    add_error_line(card);
    eng::BoxContainer* row = add_button_row(card);
    add_button(row, "Enter world")->pressed.connect(this, [this] { _enter(); });
    add_button(row, "Log out")->pressed.connect(this, [this] { _log_out(); });
    footer(card);
}

// Runs again after each faction or class choice. The draft in _new carries the name, race and
// class over, and each control is filled from it.
void FrontEnd::show_create() {
    start_page("create", "Create your hero");
    eng::BoxContainer* card = new_page("Create your hero", _new.race);
    parts.name = add_field(card, "Hero name (3-14 letters/digits)", false);
    parts.name->set_max_length(NAME_MAX_LEN);
    parts.name->set_text(_new.name);
    parts.name->text_changed.connect(this, [this](const std::string& t) { _new.name = t; });
    parts.name->text_submitted.connect(this, [this](const std::string&) { _create(); });
    add_error_line(card);

    card->add_child(UITheme::label("Faction (cannot be changed later)", "DimLabel", UITheme::FS_SMALL,
                                   UITheme::TEXT_DIM));
    eng::BoxContainer* factions = card->add_child(UITheme::hbox(4));
    std::string blurb;
    for (const Faction& f : FACTIONS) {
        // The caption is the first word only: "Red Guard" would give "Red". With no space, find
        // returns npos and substr keeps the whole name.
        const std::string word = f.name.substr(0, f.name.find(' '));
        eng::Button* b = add_button(factions, word);
        b->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        b->set_toggle_mode(true);
        // Shows the current choice without raising a signal. After a click the look comes from the
        // rebuilt page, not from the toggle.
        b->set_pressed_no_signal(f.id == _new.race);
        // The faction's colour is set for every one of these states, so the text keeps it while
        // hovered or pressed.
        for (const char* name :
             {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
            b->add_theme_color_override(name, f.colour);
        card_icon(b, "fe_faction_card_" + f.id, FACTION_ICON_H);
        const std::string id = f.id;
        b->pressed.connect(this, [this, id] {
            _new.race = id;
            show_create();
        });
        // Only the chosen faction describes itself. If _new.race matches none, the text below
        // stays empty.
        if (f.id == _new.race) blurb = f.name + " - " + f.blurb;
    }
    eng::Label* about = card->add_child(UITheme::label(blurb, "", UITheme::FS_BODY));
    about->set_autowrap(true);

    card->add_child(
        UITheme::label("Class (cannot be changed later)", "DimLabel", UITheme::FS_SMALL, UITheme::TEXT_DIM));
    auto* grid = card->add<eng::GridContainer>(3);
    for (const std::string& cls : ClassData::order()) {
        const eng::Json& def = ClassData::get_class_def(cls);
        const std::string text = eng::jstr(def, "name", cls) + "\n" + eng::jstr(def, "role", "");
        // Buttons draw one line: the two lines are a label over an empty face.
        eng::Button* b = add_button(grid, "");
        // add_button has just filed this button under the empty caption. The entry is moved to the
        // visible text, so that each class can be found by it.
        parts.buttons.erase("");
        parts.buttons[text] = b;
        // Replaces the touch height set by add_button. It has to come before card_icon, which only
        // raises the minimum.
        b->set_custom_minimum_size(glm::vec2(0.0f, CLASS_MIN_H));
        b->set_toggle_mode(true);
        b->set_pressed_no_signal(cls == _new.cls);
        card_icon(b, "fe_class_card_" + cls, CLASS_ICON_H);
        eng::Label* l = b->add_child(
            UITheme::label(text, "", UITheme::FS_SMALL, cls == _new.cls ? UITheme::GOLD : UITheme::TEXT));
        l->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        l->set_vertical_alignment(eng::VAlignment::CENTER);
        float left = TEXT_PAD;
        if (const auto& icon = b->icon()) {
            // The icon's drawn width follows from its height and proportions. With a minimum
            // height of 46, h is 40; a 64 by 128 icon is then 20 wide, and left becomes 8 + 20 + 4
            // = 32. The max avoids a division by zero.
            const float h = b->custom_minimum_size().y - ICON_PAD;
            left += h * float(icon->width()) / std::max(1.0f, float(icon->height())) + 4.0f;
            // Only the left edge moves, past the icon. This must follow the full-rect preset,
            // which sets all the offsets.
            l->set_offset(eng::SIDE_LEFT, left);
        } else {
            l->set_horizontal_alignment(eng::HAlignment::CENTER);
        }
        // The label is not the button's own text, so the button is made wide enough for it.
        b->set_custom_minimum_size(
            glm::vec2(left + l->get_combined_minimum_size().x + TEXT_PAD, b->custom_minimum_size().y));
        b->pressed.connect(this, [this, cls] {
            _new.cls = cls;
            show_create();
        });
    }

    // This page ends with its buttons and has no footer, so the footer entries in parts keep their
    // defaults.
    eng::BoxContainer* row = add_button_row(card);
    add_button(row, "Create")->pressed.connect(this, [this] { _create(); });
    add_button(row, "Log out")->pressed.connect(this, [this] { _log_out(); });
}

} // namespace tol
