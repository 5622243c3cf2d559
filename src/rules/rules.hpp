// The rules data of the game and its item model: classes and skills, gear
// options, accessories, item and gear records and the offline bag.
#pragma once
#include "rules/accessory_data.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"
#include "rules/inventory.hpp"
#include "rules/item_records.hpp"
