// The engine core: the node tree and its frame, signals, handles, tasks,
// futures, timers, tweens, clocks, random numbers, JSON and logging.
#pragma once
#include "engine/core/clock.hpp"
#include "engine/core/future.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/input_event_base.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"
