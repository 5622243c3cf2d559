// FrontEnd: the start decision, the flow between pages, the account actions,
// the name rule, the server address save and the --shot= timer.
#include "front/front_end.hpp"

#include <algorithm>
#include <charconv>

#include "audio/sound.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/core/file_util.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/texture_rect.hpp"
#include "front/live_account.hpp"
#include "rules/class_data.hpp"
#include "scene/arg_list.hpp"
#include "scene/launch.hpp"
#include "scene/scenes.hpp"
#include "scene/window_shot.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

// Leads the player from start to the main scene: _ready() either skips ahead or builds the
// backdrop and boots, _boot() resumes a session, and _after_login() picks the select or create
// page. Button handlers return while _busy is set, then start a coroutine that sets it across the
// account call. Failures come back as text and land on the error line or the log-in page.
// _process() refits the page and takes the timed screenshot.
const std::vector<FrontEnd::Faction> FrontEnd::FACTIONS{
    {"terran", "Terran Union", "Steel, plasma and grit. Home: Asterra.", eng::Color::from_hex("ff9a4a")},
    {"zyra", "Zyra Swarm", "Living chitin and psionic hives. Home: Virelia.", eng::Color::from_hex("9cff6a")},
    {"solari", "Solari Ascendancy", "Beings of light and crystal. Home: Aurelia.",
     eng::Color::from_hex("ffd86a")}};

std::function<std::unique_ptr<FrontAccount>()> FrontEnd::account_factory;

FrontEnd::FrontEnd(std::unique_ptr<FrontAccount> account)
    : eng::CanvasLayer("FrontEnd"), _account(std::move(account)) {
    // An account passed in wins over the factory, and LiveAccount is used when neither supplies
    // one.
    if (!_account && account_factory) _account = account_factory();
    if (!_account) _account = std::make_unique<LiveAccount>();
}

FrontEnd::~FrontEnd() = default;

// ---- start ----

void FrontEnd::_ready() {
    const std::vector<std::string> args = Launch::args();
    // Leaves before anything is built; shown stays false, which also keeps _process() idle.
    if (front_skipped(args)) {
        tree()->change_scene("main");
        return;
    }
    shown = true;
    if (Sound* s = Sound::get()) {
        s->music("menu");
        s->ambience("");
    }
    auto root = std::make_unique<eng::Control>("Root");
    root->set_theme(UITheme::get_theme());
    root->set_mouse_filter(eng::MouseFilter::IGNORE);
    _root = add_child(std::move(root));
    auto bg = std::make_unique<eng::ColorRect>(BACKGROUND, "Background");
    bg->set_mouse_filter(eng::MouseFilter::IGNORE);
    bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    _background = _root->add_child(std::move(bg));
    auto pic = std::make_unique<eng::TextureRect>(nullptr, "Backdrop");
    pic->set_mouse_filter(eng::MouseFilter::IGNORE);
    pic->set_expand_mode(eng::TextureRect::ExpandMode::IGNORE_SIZE);
    pic->set_stretch_mode(eng::TextureRect::StretchMode::KEEP_ASPECT_COVERED);
    pic->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    backdrop = _root->add_child(std::move(pic));
    layout();

    remembered_email = _account->email();
    const std::string race = arg_value(args, "--front-race=");
    // An unknown race or class argument is ignored, leaving the defaults in _new.
    for (const Faction& f : FACTIONS)
        if (f.id == race) _new.race = race;
    const std::string cls = arg_value(args, "--front-class=");
    if (ClassData::has(cls)) _new.cls = cls;

    if (has_arg_prefix(args, "--shot=")) {
        _shot_path = arg_value(args, "--shot=");
        const std::string d = arg_value(args, "--shot-delay=");
        double v = 0.0;
        auto [p, ec] = std::from_chars(d.data(), d.data() + d.size(), v);
        // The whole text must be a number, so "2.5" is accepted while "2.5s" is warned about and
        // the default delay stays. A missing argument keeps the default silently.
        if (!d.empty() && ec == std::errc() && p == d.data() + d.size() && v >= 0.0)
            _shot_delay = v;
        else if (!d.empty())
            eng::warn("[front] --shot-delay= needs seconds, got \"", d, "\"");
    }

    if (has_arg(args, "--front-create"))
        show_create();
    else
        _boot();
}

void FrontEnd::_process(double delta) {
    if (!shown) return;
    // A page that outgrows the area (a long error line) shrinks the scale; one
    // that needs less keeps it until the next page, so wrapped text that gets
    // shorter at the new width cannot make the scale swing back and forth.
    const glm::vec2 need = parts.page ? parts.page->get_combined_minimum_size() : glm::vec2(0.0f);
    const glm::vec2 area = _root ? _root->size() : glm::vec2(0.0f);
    if (eng::CanvasView::size() != _laid_out || _page_serial != _laid_page || need.x > area.x + 0.5f ||
        need.y > area.y + 0.5f)
        layout();
    if (_shot_path.empty()) return;
    _shot_clock += delta;
    if (_shot_clock <= _shot_delay) return;
    const std::string path = _shot_path;
    // Cleared before saving so that the shot is taken only once.
    _shot_path.clear();
    save_window_shot(tree(), path);
}

void FrontEnd::layout() {
    // Remembers the window size and page serial it fitted, which _process() compares to decide on
    // a refit.
    _laid_out = eng::CanvasView::size();
    _laid_page = _page_serial;
    const glm::vec2 need = parts.page ? parts.page->get_combined_minimum_size() : glm::vec2(0.0f);
    // As large as the window allows while the whole page still fits.
    const glm::vec2 fit = glm::max(glm::vec2(FIT_W, FIT_H), need);
    // In a 1280x720 window a page within 640x360 gets scale 2. One that needs 640x480 gets min(2,
    // 1.5) = 1.5, and the root becomes about 853x480 units. The floor of 0.1 keeps the division
    // below from hitting zero in a window without size.
    const float s = std::max(0.1f, std::min(_laid_out.x / fit.x, _laid_out.y / fit.y));
    set_scale(glm::vec2(s));
    if (!_root) return;
    _root->set_position(glm::vec2(0.0f));
    _root->set_size(_laid_out / s);
}

// ---- the flow ----

eng::Task FrontEnd::_boot() {
    show_busy(eng::format("Connecting to %s ...", _account->address().c_str()));
    _busy = true;
    const std::string result = co_await _account->resume();
    _busy = false;
    // Read again because resuming may have changed which address is known.
    remembered_email = _account->email();
    // An empty result means the session was resumed, "-" opens the log-in page without a message,
    // and other text is shown there as the error.
    if (result.empty())
        _after_login();
    else
        show_login(result == "-" ? "" : result);
}

eng::Task FrontEnd::_after_login() {
    show_busy("Loading your hero ...");
    _busy = true;
    const HeroCard card = co_await _account->get_hero();
    _busy = false;
    // Without a hero card there is nothing to select or create, so an error leads back to the
    // log-in page.
    if (!card.error.empty()) {
        show_login(card.error);
        co_return;
    }
    hero = card;
    if (hero.hero)
        show_select();
    else
        show_create();
}

void FrontEnd::set_error(const std::string& text) {
    // Pages without an error line drop the text.
    if (parts.error) parts.error->set_text(text);
}

void FrontEnd::_log_in() {
    if (_busy) return;
    run_log_in(parts.email ? parts.email->text() : remembered_email,
               parts.password ? parts.password->text() : "");
}

// The strings are taken by value because a coroutine keeps its own copies across co_await, whereas
// references could dangle once the caller has returned. The other run_ coroutines do the same. On
// failure the page stays, so the typed fields remain.
eng::Task FrontEnd::run_log_in(std::string mail, std::string password) {
    _busy = true;
    set_error("Logging in ...");
    const std::string err = co_await _account->log_in(mail, password);
    _busy = false;
    if (!err.empty())
        set_error(err);
    else
        _after_login();
}

void FrontEnd::_sign_up() {
    if (_busy) return;
    run_sign_up(parts.email ? parts.email->text() : remembered_email,
                parts.password ? parts.password->text() : "", parts.repeat ? parts.repeat->text() : "");
}

eng::Task FrontEnd::run_sign_up(std::string mail, std::string password, std::string repeat) {
    _busy = true;
    set_error("Creating the account ...");
    const std::string err = co_await _account->sign_up(mail, password, repeat);
    _busy = false;
    if (!err.empty())
        set_error(err);
    else
        _after_login();
}

void FrontEnd::_log_out() {
    if (_busy) return;
    run_log_out();
}

eng::Task FrontEnd::run_log_out() {
    _busy = true;
    // The result is not looked at: the hero is forgotten and the log-in page shown either way.
    co_await _account->log_out();
    _busy = false;
    hero = HeroCard();
    show_login();
}

void FrontEnd::_create() {
    if (_busy) return;
    // Checks the name before any call is made. The rule trims by itself, so the trimmed name must
    // also be the one sent.
    if (!name_ok(_new.name)) {
        set_error(NAME_RULE);
        return;
    }
    run_create(eng::trim(_new.name), _new.race, _new.cls);
}

eng::Task FrontEnd::run_create(std::string name, std::string race, std::string cls) {
    _busy = true;
    set_error("Creating ...");
    const HeroCard card = co_await _account->create_hero(name, race, cls);
    _busy = false;
    if (!card.error.empty()) {
        set_error(card.error);
        co_return;
    }
    hero = card;
    // Cleared only after success; a refused name stays in the choice for another try.
    _new.name.clear();
    show_select();
}

void FrontEnd::_enter() {
    if (_busy) return;
    // Replaces earlier launch arguments instead of adding to them, and must be complete before the
    // scene change. A race without a home map gets no --map= argument.
    Launch::extra = {"--race=" + hero.race, "--class=" + hero.cls};
    const std::string home = Launch::home_map(hero.race);
    if (!home.empty()) Launch::extra.push_back("--map=" + home);
    Launch::from_map.clear();
    tree()->change_scene("main");
}

// ---- rules ----

bool FrontEnd::name_ok(const std::string& typed) {
    const std::string n = eng::trim(typed);
    if (n.size() < std::size_t(NAME_MIN_LEN) || n.size() > std::size_t(NAME_MAX_LEN)) return false;
    // Plain ASCII ranges, independent of the locale: "x_9" passes, "9xy" fails on its first
    // character, and an accented letter fails because its bytes lie outside the ranges.
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(n[0])) return false;
    return std::all_of(n.begin(), n.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

bool FrontEnd::parse_address(const std::string& typed, std::string& host, int& port) {
    const std::vector<std::string> pieces = eng::split(eng::trim(typed), ":");
    host = pieces.empty() ? "" : pieces[0];
    // On failure port is left untouched, while host has already been emptied.
    if (host.empty()) return false;
    port = DEFAULT_PORT;
    if (pieces.size() < 2) return true;
    const std::string& p = pieces[1];
    int v = 0;
    // from_chars stops at the first non-digit, so the end check is what rejects "80x". Such a
    // port, like 70000, leaves DEFAULT_PORT in place and the address still counts as valid.
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
    // A port the transport cannot use would break every later connection.
    if (!p.empty() && ec == std::errc() && end == p.data() + p.size() && v >= 1 && v <= 65535) port = v;
    return true;
}

bool FrontEnd::save_server(const std::string& typed) {
    std::string host;
    int port = DEFAULT_PORT;
    // An empty host changes nothing: no file is written and the account keeps its server.
    if (!parse_address(typed, host, port)) return false;
    const eng::Json j{{"host", host}, {"port", port}};
    const std::string err =
        eng::write_file_atomic(eng::UserDir::file(Account::CONFIG_USER), eng::json_dump(j));
    if (!err.empty()) eng::warn("[front] cannot save ", Account::CONFIG_USER, ": ", err);
    // Runs even when the write failed; the return value tells the caller which it was.
    _account->reset_server();
    return err.empty();
}

} // namespace tol
