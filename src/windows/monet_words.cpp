// MonetWindow's statics: the packaged files, the number and money words,
// goods lines, the wallet and shortfall words and the painted goods pieces.
#include <algorithm>
#include <cstdlib>

#include "creatures/mount_view.hpp"
#include "creatures/table_file.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "ui/ui_theme.hpp"
#include "windows/good_glyph.hpp"
#include "windows/monet_bar.hpp"
#include "windows/monet_window.hpp"

namespace tol {

namespace {

// A function-local static is built on the first call, and later calls get the same object, so
// `reset_cache` clears the very table that `data` reads.
TableFile& monet_file() {
    static TableFile f(MonetWindow::DATA_PATH);
    return f;
}
TableFile& shop_file() {
    static TableFile f(MonetWindow::SHOP_PATH);
    return f;
}

} // namespace

// Columns are key, tag, hex colour and icon id. The count in the type must match the rows: a row
// too few would leave an entry with a null key, and `good` compares each key it passes with a
// std::string.
const std::array<MonetWindow::Good, 10> MonetWindow::GOODS{{
    {"mount", "M", "fff6a0", ""},
    {"quanta", "Q", "5ee7ff", "icon_premium_currency"},
    {"stone", "OS", "b58cff", "icon_forge_material"},
    {"credits", "Cr", "ffd25e", ""},
    {"xpb", "XP", "5dff9a", ""},
    {"ward", "FW", "7ef9ff", ""},
    {"gel", "Gel", "9bff6a", ""},
    {"cores", "PC", "ff9cf5", "icon_pet_merge_material"},
    {"pbsel", "Bk", "ffb04a", "icon_pet_skill"},
    {"shards", "SS", "8fb6ff", ""},
}};

// The pointer leads into the static table, so it stays valid and must not be freed. An unknown key
// gives null, which callers have to test for.
const MonetWindow::Good* MonetWindow::good(const std::string& key) {
    for (const Good& g : GOODS)
        if (key == g.key) return &g;
    return nullptr;
}

const eng::Json& MonetWindow::data() {
    return monet_file().get();
}

const eng::Json& MonetWindow::shop_data() {
    return shop_file().get();
}

void MonetWindow::reset_cache() {
    monet_file().reset();
    shop_file().reset();
}

// "mount" is named here and not in the table. A good without a name in the table shows its key, so
// the text is not blank for a key the file lacks.
std::string MonetWindow::good_name(const std::string& k) {
    if (k == "mount") return "Mount";
    return eng::jstr(eng::jget(eng::jget(data(), "goods"), k), "name", k);
}

std::string MonetWindow::good_desc(const std::string& k) {
    return eng::jstr(eng::jget(eng::jget(data(), "goods"), k), "desc");
}

std::string MonetWindow::num(long long n) {
    // The magnitude as unsigned, so the most negative number has one too.
    unsigned long long m = n < 0 ? 0ULL - (unsigned long long)n : (unsigned long long)n;
    std::string digits = std::to_string(m), out;
    const std::size_t len = digits.size();
    for (std::size_t i = 0; i < len; ++i) {
        // A comma goes in when the digits still to come are a multiple of three. For 1234567 that
        // is at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The test i > 0 keeps
        // 123 from becoming ",123".
        if (i > 0 && (len - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string MonetWindow::money(long long cents) {
    const long long rest = std::llabs(cents % 100);
    // Division truncates towards zero, so -50 / 100 is 0 and `num` has no sign to show; the extra
    // "-" restores it, giving $-0.50. For -1250 `num` already writes -12, and the result is
    // $-12.50.
    return eng::format("$%s%s.%02lld", cents < 0 && cents / 100 == 0 ? "-" : "", num(cents / 100).c_str(),
                       rest);
}

std::string MonetWindow::short_count(long long n) {
    // From 10000 up the thousands are cut, not rounded: 12999 reads 12k. Below that one decimal is
    // rounded, so 1250 can show a part and 9999 reads 10.0k. Negative numbers skip both branches
    // and are written out in full.
    if (n >= 10000) return eng::format("%lldk", n / 1000);
    if (n >= 1000) return eng::format("%.1fk", double(n) / 1000.0);
    return std::to_string(n);
}

std::string MonetWindow::goods_text(const eng::Json& goods, long long n) {
    if (!goods.is_object()) return "";
    std::string out;
    for (const Good& g : GOODS) {
        if (!goods.contains(g.key)) continue;
        std::string part;
        // A mount's value is an id, not an amount, so `n` does not multiply it. An id with no
        // definition reads "a mount", and a definition without a name shows its id.
        if (std::string(g.key) == "mount") {
            const eng::Json& def = MountView::def(eng::as_str(goods[g.key]));
            part = def.empty() ? "a mount" : eng::jstr(def, "name", eng::jstr(def, "id"));
        } else {
            // `n` is the number of bundles: 500 of a good with n = 3 reads 1,500.
            part = eng::format("%s %s", num(eng::as_int(goods[g.key]) * n).c_str(), good_name(g.key).c_str());
        }
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// White is the fallback when the mount or its look gives no tint.
eng::Color MonetWindow::mount_tint(const std::string& id) {
    return eng::Color::from_hex(eng::jstr(eng::jget(MountView::def(id), "look"), "tint", "#ffffff"));
}

// Goods that are not an object give an empty row, never null, so the result can be used without a
// test.
std::unique_ptr<eng::BoxContainer> MonetWindow::goods_row(const eng::Json& goods, float sz, bool dim) {
    auto row = UITheme::hbox(3);
    row->set_tooltip_text(goods_text(goods));
    row->set_mouse_filter(eng::MouseFilter::PASS);
    if (!goods.is_object()) return row;
    for (const Good& g : GOODS) {
        if (!goods.contains(g.key)) continue;
        auto* gl = row->add<GoodGlyph>();
        gl->set_custom_minimum_size({sz, sz});
        gl->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
        gl->good = g.tag;
        gl->col = eng::Color::from_hex(g.color);
        gl->icon_id = g.icon;
        gl->dim = dim;
        // A one-key object sent through `goods_text` gives the glyph the same words as its part of
        // the row's tooltip. The description follows on a second line when there is one.
        std::string tip = goods_text(eng::Json{{g.key, goods[g.key]}});
        if (const std::string d = good_desc(g.key); !d.empty()) tip += "\n" + d;
        gl->set_tooltip_text(tip);
        // The value is read as an id here too, and the amount is set to 1 because the goods carry
        // no count for a mount.
        if (std::string(g.key) == "mount") {
            gl->mount_id = eng::as_str(goods[g.key]);
            gl->tint = mount_tint(gl->mount_id);
            gl->amount = 1;
        } else {
            gl->amount = eng::as_int(goods[g.key]);
        }
    }
    return row;
}

// The 60 is only a minimum width: the bar expands to fill its row, while its height stays at `h`.
std::unique_ptr<MonetBar> MonetWindow::bar(double frac, eng::Color color, const std::string& text, float h) {
    auto b = std::make_unique<MonetBar>();
    b->frac = frac;
    b->color = color;
    b->text = text;
    b->set_custom_minimum_size({60.0f, h});
    b->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    b->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
    return b;
}

std::unique_ptr<eng::Button> MonetWindow::small_button(const std::string& text, const std::string& variation,
                                                       float w) {
    auto b = UITheme::button(text, variation, {w, UITheme::TOUCH});
    b->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
    return b;
}

// `confirm_text` reads the price through here as well, so a product without a price counts as 0 in
// both.
long long MonetWindow::quanta_price(const eng::Json& p) {
    return eng::jint(p, "price", 0);
}

std::string MonetWindow::wallet_text(const eng::Json& w) {
    std::string t = num(eng::jint(w, "paid", 0)) + " Veviza";
    // The paid part is written even at 0, the bound part only above it: 1200 paid and 50 free read
    // "1,200 Veviza + 50 Bound", and an empty wallet reads "0 Veviza".
    if (const long long free = eng::jint(w, "free", 0); free > 0) t += " + " + num(free) + " Bound";
    return t;
}

// The kind "supply" is what marks a VIP product.
bool MonetWindow::is_vip(const eng::Json& p) {
    return eng::jstr(p, "kind") == "supply";
}

std::string MonetWindow::not_enough_text(long long have, long long price) {
    return eng::format("Not enough Veviza (%s / %s): top up Veviza on the website. Bound Veviza are spent in "
                       "the Bound Shop.",
                       num(have).c_str(), num(price).c_str());
}

// Only the "paid" part counts as spendable. The "free" part is kept apart in `bound_of`, so adding
// the two would promise purchases that `not_enough_text` tells the player Bound Veviza cannot
// make.
long long MonetWindow::spendable(const eng::Json& info) {
    return eng::jint(eng::jget(info, "wallet"), "paid", 0);
}

long long MonetWindow::bound_of(const eng::Json& info) {
    return eng::jint(eng::jget(info, "wallet"), "free", 0);
}

// The remainder is worked out here without a test: 1,500 held and a price of 500 read "1,000
// after". A price above `have` would read as a negative remainder, so settle whether the player
// can pay before showing this.
std::string MonetWindow::confirm_text(const eng::Json& p, long long have) {
    const long long price = quanta_price(p);
    return eng::format("Buy %s for %s Veviza?\nYou have %s Veviza (%s after). Fixed contents, bound to your "
                       "account.",
                       eng::jstr(p, "name", "?").c_str(), num(price).c_str(), num(have).c_str(),
                       num(have - price).c_str());
}

} // namespace tol
