// The render module: the renderer interface, the GL backend, the null
// backend, the frame counters and the world-renderer hook.
#pragma once
#include "engine/render/frame_stats.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/null_renderer.hpp"
#include "engine/render/render_hooks.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screenshot.hpp"
#if __has_include("engine/render/world_renderer_gl.hpp")
#include "engine/render/world_renderer_gl.hpp"
#endif
