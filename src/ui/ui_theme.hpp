// UITheme: the one style sheet of every screen (palette, font sizes, standard
// sizes), the shared theme with its flat styles and painted skins, the small
// widget builders and the display names of items.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/ui/theme.hpp"
#include "rules/item_records.hpp"

namespace eng {
class BoxContainer;
class Button;
class Control;
class Label;
class PanelContainer;
class StyleBoxFlat;
} // namespace eng

namespace tol {

class UITheme {
  public:
    UITheme() = delete;

    static constexpr eng::Color BG{0.055f, 0.06f, 0.12f, 0.97f};
    static constexpr eng::Color BG_TITLE{0.09f, 0.1f, 0.19f, 1.0f};
    static constexpr eng::Color BG_INSET{0.03f, 0.035f, 0.075f, 0.95f};
    static constexpr eng::Color BG_BUTTON{0.14f, 0.17f, 0.29f, 1.0f};
    static constexpr eng::Color BORDER{0.36f, 0.55f, 0.75f, 0.55f};
    static constexpr eng::Color BORDER_DIM{0.3f, 0.38f, 0.55f, 0.35f};
    static const eng::Color ACCENT, GOLD, TEXT, TEXT_DIM, GOOD, BAD, WARN;
    static constexpr eng::Color BACKDROP{0.0f, 0.0f, 0.04f, 0.45f};

    static constexpr float FS_SMALL = 8, FS_BODY = 9, FS_TITLE = 11, FS_BIG = 14;
    static constexpr float RADIUS = 6;
    static constexpr float TOUCH = 28.0f;
    static constexpr float TITLE_ICON = 16.0f;
    static constexpr glm::vec2 CLOSE_SIZE{24.0f, 22.0f};

    static const std::map<std::string, eng::Color> SET_COLORS;
    static const std::map<std::string, std::string> SLOT_NAMES;
    static const std::vector<std::string> ACCESSORY_SLOTS;
    static constexpr const char* SKIN_DIR = "art/icons/ui/";

    // The hero's class weapon as shown in names; kept across scene loads.
    static std::string weapon_name;

    // A flat style: a border only when its colour shows, all corners `radius`,
    // the inner margin on every side, anti-aliased.
    static std::shared_ptr<eng::StyleBoxFlat> box(eng::Color fill, eng::Color border = eng::Color(0, 0, 0, 0),
                                                  float radius = RADIUS, float width = 1,
                                                  float margin = 6.0f);
    // Built on the first call (painted unless --flat-ui), then shared.
    static eng::ThemeRef get_theme();

    static std::unique_ptr<eng::Label> label(const std::string& text = "", const std::string& variation = "",
                                             float font_size = 0, eng::Color color = eng::Color(0, 0, 0, 0));
    // Never takes the keyboard focus; plays "click" when it fires and the hover sound.
    static std::unique_ptr<eng::Button> button(const std::string& text, const std::string& variation = "",
                                               glm::vec2 min_size = glm::vec2(0.0f, TOUCH));
    static std::unique_ptr<eng::PanelContainer> inset(std::unique_ptr<eng::Control> child = nullptr);
    static std::unique_ptr<eng::BoxContainer> vbox(int spacing = 4);
    static std::unique_ptr<eng::BoxContainer> hbox(int spacing = 4);
    // A centred question over a good and a danger button of one width, added
    // to `owner`; `answer` hears which was pressed while the owner lives.
    struct Question {
        eng::Label* text;
        eng::Button* yes;
        eng::Button* no;
    };
    static Question question(eng::Control* owner, eng::Color text_color, const std::string& yes,
                             const std::string& no, float button_w, std::function<void(bool)> answer);

    static eng::Color tier_color(int tier);
    static std::string item_name(const ItemRecord& it);
    static int item_power(const ItemRecord& it);

    // Forgets the built theme and the weapon name (tests).
    static void reset();
};

} // namespace tol
