/*
 * Feeds the social panels from fixed data: show_social() adds the node under the UI manager, fills
 * its bag, has the HUD build the panels for it, then opens the player menu or report dialog or
 * emits a sample trade. The trade names the player's own item only by id, so the bag has to hold
 * that item first. Trade requests and answers are merely logged, while a cancel goes out through
 * the same signal as the sample.
 */
#include "ui/ui_demo.hpp"

#include "engine/core/log.hpp"
#include "hud/hud.hpp"
#include "ui/ui_manager.hpp"

namespace tol {

UIDemo::UIDemo() : eng::Node("UIDemoNet") {
    pet_pts[DEMO_UID] = "0.0.5";
}

eng::Json UIDemo::sample_bag() {
    return eng::Json::array({
        {{"id", "d1"}, {"slot", "chest"}, {"set", "vanguard"}, {"tier", 4}},
        {{"id", "d2"}, {"slot", "helmet"}, {"set", "nova"}, {"tier", 5}},
        {{"id", "d3"}, {"slot", "boots"}, {"set", "recruit"}, {"tier", 2}},
        {{"id", "d4"}, {"slot", "gloves"}, {"set", "vanguard"}, {"tier", 3}},
    });
}

eng::Json UIDemo::sample_trade() {
    // "d1" is the chest piece of sample_bag(), so the two must keep matching ids; the partner's
    // items are in no local bag and carry their full record.
    return {
        {"phase", "open"},
        {"with", DEMO_UID},
        {"with_name", DEMO_NAME},
        {"mine", {{"credits", 120}, {"items", eng::Json::array({{{"id", "d1"}}})}}},
        {"theirs",
         {{"credits", 50},
          {"items", eng::Json::array({{{"id", "x1"}, {"slot", "legs"}, {"set", "nova"}, {"tier", 4}},
                                      {{"id", "x2"}, {"slot", "back"}, {"set", "vanguard"}, {"tier", 3}}})}}},
        {"locked", {true, false}},
        {"confirmed", {false, false}},
    };
}

UIDemo* UIDemo::show_social(UIManager* ui, const std::string& which) {
    if (!ui) return nullptr;
    UIDemo* demo = ui->add<UIDemo>();
    demo->bag = sample_bag();
    if (ui->hud) ui->hud->build_social(demo);
    if (which == "player") {
        if (ui->hud) ui->hud->open_player_menu(DEMO_UID, DEMO_NAME);
        return demo;
    }
    if (which == "report") {
        if (ui->hud) ui->hud->open_report(DEMO_UID, DEMO_NAME);
        return demo;
    }
    // Any other name ends here. The emit comes after build_social() because a signal reaches only
    // listeners that are already connected.
    demo->trade_changed.emit(sample_trade());
    return demo;
}

void UIDemo::request_trade(const std::string&) {
    eng::log("[ui-demo] request_trade");
}

void UIDemo::respond_trade(const std::string&, bool) {
    eng::log("[ui-demo] respond_trade");
}

void UIDemo::cancel_trade() {
    trade_changed.emit(eng::Json{{"phase", "cancelled"}});
}

} // namespace tol
