// The game windows: the factory the program installs, the Bag, Forge, Market
// and Pets windows with the forge's picture, and the windows' server calls.
#pragma once
#include "windows/bag_window.hpp"
#include "windows/forge_window.hpp"
#include "windows/market_window.hpp"
#include "windows/pet_rules.hpp"
#include "windows/pet_window.hpp"
#include "windows/weapon_view.hpp"
#include "windows/window_calls.hpp"
#include "windows/window_factory.hpp"
