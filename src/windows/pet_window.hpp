// PetWindow: the hero's pets: the roster with filters and sort keys, one
// pet's details and actions (summon, mode, Nutrient Gel, skins, rename,
// salvage), merging by duplicates or Pet Cores, skill books with the Pet
// Keeper's shop, and the species collection. Online it draws the roster the
// online world keeps and sends fire-and-forget requests whose results come
// back as the next roster; offline it shows a preview roster and refuses
// every action. Its state outlives closing; per frame it only compares a
// short signature and redraws when it changes.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "net/server_records.hpp"
#include "ui/ui_window.hpp"

namespace eng {
class BoxContainer;
class Button;
class Control;
class Label;
class LineEdit;
} // namespace eng

namespace tol {

class NetWorld;

class PetWindow : public UiWindow {
  public:
    enum Tab { ROSTER = 0, DETAILS = 1, MERGE = 2, SKILLS = 3, COLLECTION = 4 };
    static constexpr float CARD_W = 70.0f, CARD_H = 64.0f;
    static constexpr int ROSTER_COLS = 6, COLLECTION_COLS = 5;
    static constexpr const char* OFFLINE_TEXT = "Offline preview: pets need the online server";
    static constexpr const char* NO_PETS =
        "No pets yet. Pets come from home-planet quests, elite and boss drops.";

    PetWindow();

    void show_tab(int i);
    int current_tab() const;

    // The roster shown (the online world's, else the preview), the owner
    // level, the listed pets and the selection rule.
    PetRoster roster();
    long long owner_level() const;
    std::vector<PetEntry> listed();
    std::optional<PetEntry> selected();
    std::string signature() const;
    // The book price factor where the hero stands, 0 away from a Pet Keeper.
    int keeper_tier() const;

    // The confirmation overlay.
    void ask(const std::string& text, std::function<void()> action);
    bool asking() const;
    std::string question() const;
    void confirm();
    void cancel();

    // Window state, read by tests and kept across closing.
    std::string sel_id;
    std::string filter = "all";
    std::string sort = "stars";
    bool use_cores = false;
    std::vector<std::string> picks;
    bool renaming = false;
    int redraws = 0;
    eng::BoxContainer* page() const { return _page; }

  protected:
    void _build(eng::BoxContainer* c) override;
    void _refresh() override;
    void _tick(double delta) override;
    void _on_opened() override;
    void _on_closed() override;

  private:
    NetWorld* online() const;
    const eng::Json& roster_record();
    // Offline: the floating refusal, and false.
    bool need_online();
    void redraw();

    // Shared pieces.
    eng::Control* add_row(eng::BoxContainer* to, const std::string& key, const std::string& value,
                          eng::Color colour);
    std::unique_ptr<eng::Button> chip(const std::string& text, bool on, std::function<void()> run);
    std::unique_ptr<eng::Button> action(const std::string& text, const std::string& variation, float width,
                                        std::function<void()> run);
    std::unique_ptr<eng::Control> glyph(const eng::Json& sp, int stars, float w, float h);
    eng::BoxContainer* scroll_list(eng::BoxContainer* to, int spacing = 3);

    // The tabs (pet_window_roster.cpp, pet_window_merge.cpp).
    void roster_tab(const PetRoster& r, const std::vector<PetEntry>& list);
    void details_tab(const PetRoster& r, const PetEntry& e);
    void detail_actions(eng::BoxContainer* to, const PetRoster& r, const PetEntry& e, const eng::Json& sp);
    void skill_lines(eng::BoxContainer* to, const PetEntry& e);
    void collection_tab(const PetRoster& r, const std::vector<PetEntry>& list);
    void merge_tab(const PetRoster& r, const std::vector<PetEntry>& list, const PetEntry& e);
    void merge_picks(eng::BoxContainer* right, const PetRoster& r, const std::vector<PetEntry>& list,
                     const PetEntry& e, long long copies, bool& ready);
    void skills_tab(const PetRoster& r, const PetEntry& e);
    void build_keeper_shop(eng::BoxContainer* list, const PetRoster& r);
    void finish_rename(const std::string& id, const std::string& text);

    eng::BoxContainer* _page = nullptr;
    eng::Control* _overlay = nullptr;
    eng::Label* _question = nullptr;
    std::function<void()> _action;
    std::string _sig;
    eng::Json _demo;
    bool _demo_built = false;
};

} // namespace tol
