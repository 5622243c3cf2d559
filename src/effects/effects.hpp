// The skill effects: the entry every caller spawns through (SkillFx, which
// draws on the canvas without a 3D view), the props record, and the 3D
// effect node with its building blocks.
#pragma once
#include "effects/effect_props.hpp"
#include "effects/skill_fx.hpp"
#include "effects/vfx3d.hpp"
