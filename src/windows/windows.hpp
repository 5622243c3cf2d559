// The game windows: the factory the program installs, the Bag, Forge,
// Market, Pets and Shop windows with the forge's picture, the premium
// windows' base with its painted goods and bar, and the windows' server calls.
#pragma once
#include "windows/bag_window.hpp"
#include "windows/forge_window.hpp"
#include "windows/good_glyph.hpp"
#include "windows/market_window.hpp"
#include "windows/monet_bar.hpp"
#include "windows/monet_window.hpp"
#include "windows/pet_rules.hpp"
#include "windows/pet_window.hpp"
#include "windows/premium_panel.hpp"
#include "windows/shop_window.hpp"
#include "windows/weapon_view.hpp"
#include "windows/window_calls.hpp"
#include "windows/window_factory.hpp"
