// Model import: glTF and FBX files into instanced node subtrees with
// meshes, materials, skeletons, skins and clips.
#pragma once
#include "engine/model/fbx_loader.hpp"
#include "engine/model/gltf_loader.hpp"
#include "engine/model/model_import.hpp"
#include "engine/model/model_scene.hpp"
