// engine/input: events, held state, the router and the headless driver.
#pragma once
#include "engine/input/headless_driver.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/input_state.hpp"
