/*
 * Turns a registry id into a newly built window that the caller owns. Ids are compared exactly,
 * case included, and one that matches no branch goes to make_placeholder_window, whose result is
 * handed back as it is, null included.
 */
#include "windows/window_factory.hpp"

#include "standin/placeholder_window.hpp"
#include "windows/bag_window.hpp"
#include "windows/chat_window.hpp"
#include "windows/forge_window.hpp"
#include "windows/market_window.hpp"
#include "windows/pet_window.hpp"
#include "windows/shop_window.hpp"

namespace tol {

std::unique_ptr<UiWindow> make_game_window(const std::string& id) {
    if (id == "bag") return std::make_unique<BagWindow>();
    if (id == "chat") return std::make_unique<ChatWindow>();
    if (id == "forge") return std::make_unique<ForgeWindow>();
    if (id == "market") return std::make_unique<MarketWindow>();
    if (id == "pets") return std::make_unique<PetWindow>();
    if (id == "shop") return std::make_unique<ShopWindow>();
    return make_placeholder_window(id);
}

} // namespace tol
