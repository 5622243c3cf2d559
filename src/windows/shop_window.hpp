// ShopWindow: the premium Shop. Companions and mounts for Veviza, Veviza
// top-ups through a web checkout with coupon redemption and the Quorin VIP
// daily claim, and the products bought with Veviza with the Ascent Pack's
// claim. It shows the server's shop_info (the wallet line and the first two
// tabs) and monet_info (the Packs tab), or previews of the packaged files
// offline, and shares the premium windows' frame and words.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/future.hpp"
#include "engine/core/json.hpp"
#include "engine/core/task.hpp"
#include "ui/ui_window.hpp"
#include "windows/premium_panel.hpp"

namespace eng {
class BoxContainer;
}

namespace tol {

class ShopWindow : public UiWindow {
  public:
    static constexpr const char* DATA_PATH = "data/shop.json";
    static constexpr const char* NOTE =
        "Fixed contents only, no random boxes. Everything bought is bound to your account.";
    static constexpr const char* OFFLINE = "Offline preview: the shop needs the online server";
    static constexpr const char* PAYMENTS_SOON = "Payments open soon";
    static constexpr const char* NOT_SECURE =
        "Checkout refused: the payment page is not a secure (https) address";
    static constexpr const char* SAMPLE_QUESTION = "Buy Halo Wisp for 2,000 Veviza (about $19.80)?\nA "
                                                   "companion: same stats as every earnable pet. Bound.";
    static const std::array<std::pair<const char*, const char*>, 4> NAV;
    enum Tab { COMPANIONS = 0, VEVIZA = 1, PACKS = 2 };

    ShopWindow();

    // Without grouping of the dollars: "$1980.00".
    static std::string money(long long cents);
    static std::string num(long long n);
    // "about $x.yz" of quanta × 99 / per_usd cents, halves away from zero; per_usd below 1 counts as 1.
    static std::string usd_of(long long quanta, double per_usd);
    std::string _usd_of(long long quanta) const;
    static eng::Json _offline_info();

    bool _online() const;
    eng::Future<eng::Json> _rpc(const std::string& id, const eng::Json& payload);
    void _load();
    void _ask(const std::string& text, std::function<void()> cb);
    void _set_status(const std::string& text, eng::Color col);
    void show_tab(int i);

    void _buy(const std::string& item_id, const std::string& nm);
    void _claim();
    void _claim_supply();
    void _redeem(const std::string& pid);
    void _buy_real(const eng::Json& p);
    void _load_monet();
    void _buy_quanta(const eng::Json& p);
    void _claim_growth();

    // Read by tests.
    const eng::Json& info() const { return _info; }
    const eng::Json& monet() const { return _monet; }
    bool busy() const { return _p.busy; }
    PremiumPanel& panel() { return _p; }
    int tab() const;

  protected:
    void _build(eng::BoxContainer* c) override;
    void _refresh() override;
    void _on_opened() override;
    void _on_closed() override;

  private:
    void _build_items(eng::BoxContainer* p);
    void _build_packs(eng::BoxContainer* p);
    void _build_products(eng::BoxContainer* p);
    void _growth_rows(eng::BoxContainer* v);
    long long hero_level() const;
    long long have() const;
    // The Packs actions: one request under the busy guard, its feedback, the
    // Satchel claim on success, then fresh states.
    eng::Task packs_action(std::string id, eng::Json payload, std::string ok_default, std::string ok_sound);
    eng::Task monet_task();
    eng::Task buy_task(std::string item_id, std::string nm);
    eng::Task simple_task(std::string id, eng::Json payload, int kind);
    eng::Task checkout_task(std::string pid);

    eng::Json _info = eng::Json::object();
    eng::Json _monet = eng::Json::object();
    PremiumPanel _p;
};

} // namespace tol
