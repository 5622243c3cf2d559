// FrontEnd: the root of the front scene. It makes the start decision, then
// runs the full-screen account pages: resume or log in, sign up, the server
// address (debug builds), the account's hero or its creation, and hands race,
// class and home map to the main scene through Launch. Every account call
// goes through a FrontAccount (Account unless a test gives its own).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/color.hpp"
#include "engine/core/task.hpp"
#include "front/front_account.hpp"

namespace eng {
class BoxContainer;
class Button;
class ColorRect;
class Control;
class Label;
class LineEdit;
class TextureRect;
} // namespace eng

namespace tol {

class FrontEnd : public eng::CanvasLayer {
  public:
    struct Faction {
        std::string id, name, blurb;
        eng::Color colour;
    };
    static const std::vector<Faction> FACTIONS;
    static constexpr double SHOT_DELAY = 3.0;
    static constexpr int NAME_MIN_LEN = 3, NAME_MAX_LEN = 14;
    static constexpr int DEFAULT_PORT = 7350;
    static constexpr const char* NAME_RULE = "Name: 3-14 letters, digits or _, starting with a letter";
    static constexpr const char* SAMPLE_ADDRESS = "192.168.1.20:7350";
    static constexpr const char* BACKDROP_FALLBACK = "art/icons/ui/ui_title_backdrop.png";
    static constexpr eng::Color BACKGROUND{0.02f, 0.025f, 0.06f, 1.0f};
    // The page area is laid out for at least this many UI units, more when
    // the page needs them.
    static constexpr float FIT_W = 640.0f, FIT_H = 360.0f;
    static constexpr float PREVIEW_MIN_W = 230.0f;
    static constexpr float CARD_STRETCH = 1.15f;
    static constexpr float PANEL_BORDER = 20.0f;
    static constexpr float LOGO_H = 30.0f, FACTION_ICON_H = 40.0f, CLASS_ICON_H = 34.0f;

    // The account a new front end talks to; Account when empty (tests replace it).
    static std::function<std::unique_ptr<FrontAccount>()> account_factory;

    explicit FrontEnd(std::unique_ptr<FrontAccount> account = nullptr);
    ~FrontEnd() override;

    // The create page's choice; it outlives rebuilds of that page.
    struct Choice {
        std::string name;
        std::string race = "terran";
        std::string cls = "blade";
    };
    // The controls of the page shown now (null when the page has none).
    struct Parts {
        eng::Control* page = nullptr;
        eng::BoxContainer* card = nullptr;
        eng::Control* preview = nullptr;
        eng::Label* error = nullptr;
        eng::LineEdit* email = nullptr;
        eng::LineEdit* password = nullptr;
        eng::LineEdit* repeat = nullptr;
        eng::LineEdit* address = nullptr;
        eng::LineEdit* name = nullptr;
        eng::Label* footer = nullptr;
        eng::Label* notice = nullptr;
        eng::Control* link = nullptr;
        std::map<std::string, eng::Button*> buttons; // by text
    };

    HeroCard hero;
    Choice _new;
    // Prefilled into the Email fields and kept as it is typed.
    std::string remembered_email;
    bool _busy = false;
    // "busy", "login", "signup", "server", "select" or "create"; empty before the first.
    std::string page;
    std::string page_title;
    // The race whose stage art is shown; empty without stage art.
    std::string stage_race;
    Parts parts;
    eng::TextureRect* backdrop = nullptr;
    // Whether the start decision kept the front end.
    bool shown = false;

    // The name rule: trimmed, 3 to 14 ASCII letters, digits or _, a letter first.
    static bool name_ok(const std::string& name);
    // The typed server address as host and port (a port outside 1..65535 or
    // not a whole number is DEFAULT_PORT); false for an empty host.
    static bool parse_address(const std::string& typed, std::string& host, int& port);
    // "Save" of the server page: writes the per-user server.json with host
    // and port; true when written. The log-in page follows in every case.
    bool save_server(const std::string& typed);
    FrontAccount& account() { return *_account; }

    // ---- the flow ----
    eng::Task _boot();
    eng::Task _after_login();
    void _log_in();
    void _sign_up();
    void _log_out();
    void _create();
    void _enter();

    // ---- pages (front_end_pages.cpp) ----
    void show_busy(const std::string& text);
    void show_login(const std::string& message = "");
    void show_signup();
    void show_server();
    void show_select();
    void show_create();
    // The display name of a race, else the id capitalised.
    static std::string faction_name(const std::string& race);
    // The class definition's name, else the id.
    static std::string class_name(const std::string& cls);
    // The hero card's line on the select page.
    std::string hero_line() const;

    void _ready() override;
    void _process(double delta) override;

  private:
    eng::Task run_log_in(std::string mail, std::string password);
    eng::Task run_sign_up(std::string mail, std::string password, std::string repeat);
    eng::Task run_log_out();
    eng::Task run_create(std::string name, std::string race, std::string cls);
    void set_error(const std::string& text);
    void start_page(const std::string& id, const std::string& title);
    eng::BoxContainer* new_page(const std::string& title, const std::string& stage);
    void footer(eng::BoxContainer* card);
    eng::Button* add_button(eng::Control* parent, const std::string& text);
    eng::LineEdit* add_field(eng::Control* parent, const std::string& placeholder, bool secret);
    eng::Label* add_error_line(eng::Control* parent);
    eng::BoxContainer* add_button_row(eng::BoxContainer* card);
    void skin_button(eng::Button* b);
    void card_icon(eng::Button* b, const std::string& art, float height);
    void layout();

    std::unique_ptr<FrontAccount> _account;
    eng::Control* _root = nullptr;
    eng::ColorRect* _background = nullptr;
    glm::vec2 _laid_out{-1.0f};
    // Counts the pages built; layout() remembers the one it fitted.
    int _page_serial = 0, _laid_page = -1;
    std::string _shot_path;
    double _shot_delay = SHOT_DELAY;
    double _shot_clock = 0.0;
};

} // namespace tol
