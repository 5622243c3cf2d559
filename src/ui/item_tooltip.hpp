// ItemTooltip: the details panel of one item (name, kind, stats, option lines
// with reroll buttons, binding and trade notes, the comparison with the worn
// piece, the caller's action buttons) or a plain message with buttons. It is
// rebuilt on every call and placed beside a control at the end of the frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/panel_container.hpp"
#include "rules/item_records.hpp"

namespace eng {
class BoxContainer;
}

namespace tol {

// One action button of a tooltip, as the calling window offers it: two to
// five entries, the later ones optional.
struct TooltipAction {
    TooltipAction(std::string text_, std::string variation_, std::function<void()> run_ = nullptr,
                  bool disabled_ = false, std::string hint_ = "")
        : text(std::move(text_)), variation(std::move(variation_)), run(std::move(run_)), disabled(disabled_),
          hint(std::move(hint_)) {}
    std::string text;
    std::string variation; // "GoodButton", "DangerButton", "ForgeButton" or "" for the plain button
    std::function<void()> run;
    bool disabled = false;
    std::string hint; // shown dim under the button when not empty
};

class ItemTooltip : public eng::PanelContainer {
  public:
    using Reroll = std::function<void(int index)>;
    static constexpr float DEFAULT_WIDTH = 150.0f;
    static constexpr float GAP = 4.0f; // from the target and the parent's edges
    static constexpr glm::vec2 REROLL_SIZE{38.0f, 16.0f};
    static constexpr const char* REROLL_HINT = "1 Option Stone: new tier for this option (the stat stays)";

    ItemTooltip();

    // Wrapped texts, titles and action buttons are at least this wide.
    float fixed_width = DEFAULT_WIDTH;
    // Run instead of a plain hide when the target of show_near is gone by the
    // time of placement (the shared tooltip clears its pin through it).
    std::function<void()> on_target_lost;

    void set_item(const ItemRecord& item, const ItemRecord& compare = eng::Json::object(),
                  const std::vector<TooltipAction>& actions = {}, bool equipped = false,
                  const Reroll& reroll = nullptr, int stones = 0);
    void set_message(const std::string& text, const std::vector<TooltipAction>& actions = {});
    void clear_to(const std::string& text) { set_message(text); }
    // Shown at once but transparent; placed and made opaque at the end of the frame.
    void show_near(eng::Control* target, bool over = false);

    // The top-left corner for a panel of `panel` size beside (or over) the
    // global rectangle `target`, inside the global rectangle `parent`.
    static glm::vec2 placement(const eng::Rect2& target, glm::vec2 panel, const eng::Rect2& parent,
                               bool over);

    // The vertical list the content is built into.
    eng::BoxContainer* list() const { return _list; }

  private:
    void clear();
    void place(std::uint64_t generation);
    void title(const std::string& text, eng::Color c);
    void dim_line(const std::string& text);
    void wrapped(const std::string& text, const std::string& variation = "DimLabel", float font_size = 0);
    void small_note(const std::string& text, eng::Color c);
    void stat_row(const std::string& key, const std::string& value);
    void trade_row(const std::string& text);
    void separator();
    void add_actions(const std::vector<TooltipAction>& actions);
    void gear(const ItemRecord& item, const ItemRecord& compare, bool equipped, const Reroll& reroll,
              int stones);
    void options(const ItemRecord& item, const Reroll& reroll, int stones);
    void book(const ItemRecord& item);
    void potion(const ItemRecord& item);

    eng::BoxContainer* _list = nullptr;
    eng::Handle<eng::Control> _target;
    bool _over = false;
    std::uint64_t _generation = 0;
};

} // namespace tol
