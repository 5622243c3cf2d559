// The 2D canvas: canvas items and 2D nodes, draw lists, sprites, layers,
// the 2D camera, textures, fonts and text, 2D particles and the batcher.
#pragma once
#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/canvas_batcher.hpp"
#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/cpu_particles_2d.hpp"
#include "engine/canvas/draw_list.hpp"
#include "engine/canvas/flat_box.hpp"
#include "engine/canvas/font.hpp"
#include "engine/canvas/nine_slice.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/pod_array.hpp"
#include "engine/canvas/rect2.hpp"
#include "engine/canvas/sprite.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/canvas/xform2d.hpp"
