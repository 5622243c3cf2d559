// MarketWindow: the player market. Players list unbound bag items and Credit
// Bags for Veviza, browse and buy other players' listings, collect what sold
// after the settle time, and pack credits into Credit Bags. The server keeps
// the market and every rule; the window asks (op 44), acts (op 40) and shows
// the answers, which come as op 130 through the online world's econ_changed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/json.hpp"
#include "ui/ui_window.hpp"

namespace eng {
class BoxContainer;
class Label;
} // namespace eng

namespace tol {

class NetWorld;

class MarketWindow : public UiWindow {
  public:
    static constexpr std::int64_t OP_MARKET = 40, OP_MARKET_Q = 44, OP_MARKET_R = 130;
    enum Tab { BROWSE = 0, SELL = 1, MINE = 2, BAGS = 3 };
    static const std::array<std::pair<const char*, const char*>, 5> KINDS;
    static const std::array<const char*, 9> SLOTS;
    static const std::array<std::pair<const char*, const char*>, 3> SORTS;

    MarketWindow();

    // Picks a bag item for sale and shows it on the Sell tab (the Bag window's Market action).
    void sell_item(const std::string& id);

    // The market's rules as the window shows them.
    static long long seller_share(long long price, double tax);
    static long long pack_cost(long long n, double pack_fee);
    static std::string duration(double seconds);
    // The search query of the filters (kind, tier and slot, sort indices).
    static eng::Json search_payload(int kind, int tier, int slot, int sort, int page, const std::string& cls);
    // The market terms with their defaults filled in.
    eng::Json terms() const;

    // Filters and the page, as the pickers set them.
    void choose(int kind, int tier, int slot, int sort);
    void go_page(int page);
    // A press on a listing's Buy button (twice to buy).
    void press_buy(const std::string& listing, long long price);
    // Lists the item the Sell page showed when it was drawn, at the current price.
    void press_list(const std::string& id);
    void press_claim();
    void press_cancel(const std::string& listing);
    void press_pack(int size_index);
    void press_unpack(const std::string& id);
    void set_price(long long p);
    void step_price(long long step);
    void on_econ(std::int64_t op, const eng::Json& d);

    // Read by tests.
    const std::string& confirming() const { return _confirm; }
    const std::string& picked() const { return _pick; }
    long long price() const { return _price; }
    const eng::Json& price_range() const { return _range; }
    int page() const { return _page; }
    eng::Label* head() const { return _head; }
    eng::Label* status() const { return _status; }
    eng::BoxContainer* page_area() const { return _area; }
    int redraws = 0;

  protected:
    void _build(eng::BoxContainer* c) override;
    void _refresh() override;
    void _on_tab(int idx) override;
    void _tick(double delta) override;
    void _on_opened() override;

  private:
    NetWorld* world() const;
    int tab() const;
    void query(const eng::Json& d);
    void act(const eng::Json& d, const std::string& busy);
    void query_tab();
    void search();
    void set_status(const std::string& text, eng::Color c);
    void browse_page(eng::BoxContainer* area);
    void sell_page(eng::BoxContainer* area);
    void mine_page(eng::BoxContainer* area);
    void bags_page(eng::BoxContainer* area);
    eng::BoxContainer* scroll_list(eng::BoxContainer* area);
    eng::BoxContainer* item_row(eng::BoxContainer* list, const eng::Json& item, const std::string& under);

    eng::Label* _head = nullptr;
    eng::Label* _status = nullptr;
    eng::BoxContainer* _area = nullptr;

    eng::Json _terms = eng::Json::object();
    eng::Json _wallet = eng::Json::object();
    eng::Json _rows = eng::Json::array();
    bool _more = false;
    int _page = 0;
    eng::Json _mine = eng::Json::object();
    int _kind = 0, _tier = 0, _slot = 0, _sort = 0;
    std::string _confirm;
    std::string _pick;
    eng::Json _range = eng::Json::object();
    long long _price = 1;
    bool _connected = false;
    long long _seen_credits = -1;
    int _seen_count = -1;
};

} // namespace tol
