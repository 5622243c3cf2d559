// MonetWindow: the base of the premium economy's windows (Event Shop, Rido
// Rare, Quorin VIP, Patron Milestones, PvP Quartermaster). It holds the
// economy state (monet_info, or a preview built from the packaged files
// offline), loads it on every opening and after every action, runs one
// request at a time with its feedback and Satchel claim, and offers the
// words and painted pieces every premium window and the Shop use. A subclass
// sets its title, size and tabs and fills the page in _build_page.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/future.hpp"
#include "engine/core/json.hpp"
#include "engine/core/task.hpp"
#include "ui/ui_window.hpp"
#include "windows/premium_panel.hpp"

namespace eng {
class BoxContainer;
class Button;
} // namespace eng

namespace tol {

class GoodGlyph;
class MonetBar;
class NetWorld;

class MonetWindow : public UiWindow {
  public:
    static constexpr const char* DATA_PATH = "data/monetization.json";
    static constexpr const char* SHOP_PATH = "data/shop.json";
    static constexpr std::int64_t OP_MONET = 41;
    static constexpr const char* OFFLINE = "Offline preview: this needs the online server";
    static constexpr double SAVE_WAIT = 0.25;

    struct Good {
        const char* key;
        const char* tag;
        const char* color;
        const char* icon; // misc icon id, "" for none
    };
    // The goods in display order; keys outside it are never shown.
    static const std::array<Good, 10> GOODS;
    static const Good* good(const std::string& key);

    static const eng::Json& data();
    static const eng::Json& shop_data();
    // Forgets both files (tests).
    static void reset_cache();

    static std::string good_name(const std::string& k);
    static std::string good_desc(const std::string& k);
    static std::string money(long long cents);
    static std::string num(long long n);
    static std::string short_count(long long n);
    static std::string goods_text(const eng::Json& goods, long long n = 1);
    static eng::Color mount_tint(const std::string& id);
    static std::unique_ptr<eng::BoxContainer> goods_row(const eng::Json& goods, float sz = 26,
                                                        bool dim = false);
    static std::unique_ptr<MonetBar> bar(double frac, eng::Color color, const std::string& text = "",
                                         float h = 12);
    static std::unique_ptr<eng::Button> small_button(const std::string& text,
                                                     const std::string& variation = "", float w = 70);
    static eng::Json offline_info();
    static long long quanta_price(const eng::Json& p);
    static std::string wallet_text(const eng::Json& w);
    static bool is_vip(const eng::Json& p);
    static std::string not_enough_text(long long have, long long price);
    static long long spendable(const eng::Json& info);
    static long long bound_of(const eng::Json& info);
    static std::string confirm_text(const eng::Json& p, long long have);

    MonetWindow();

    void show_tab(int i);
    // Read by tests and subclasses.
    const eng::Json& info() const { return _info; }
    bool busy() const { return _p.busy; }
    PremiumPanel& panel() { return _p; }

    virtual bool _online() const;
    virtual eng::Future<eng::Json> _rpc(const std::string& id, const eng::Json& payload);
    virtual void _send(const eng::Json& d);
    void _claim_satchel();
    virtual void _load();
    eng::Future<eng::Json> _act(const std::string& id, const eng::Json& payload,
                                const std::string& ok_text = "", const std::string& ok_sound = "buy");
    void _buy_product(const eng::Json& p);
    void _ask(const std::string& text, std::function<void()> cb);
    void _set_status(const std::string& text, eng::Color col);
    virtual std::string _wallet_text() const;
    eng::BoxContainer* _scroll();
    // One priced row of a shop list; pressing its button runs `cb`.
    void _shop_row(eng::BoxContainer* v, const eng::Json& e, const std::string& price_text, bool can_afford,
                   bool enabled, std::function<void()> cb);

  protected:
    void _build(eng::BoxContainer* c) final;
    void _refresh() final;
    void _on_opened() final;
    void _on_closed() final;
    virtual void _build_page(eng::BoxContainer* /*p*/) {}

    eng::Json _info = eng::Json::object();
    PremiumPanel _p;

  private:
    eng::Task act_task(std::string id, eng::Json payload, std::string ok_text, std::string ok_sound,
                       eng::Promise<eng::Json> done);
};

} // namespace tol
