// engine/io: packaged content with overlays, the per-user folder, files, images.
#pragma once
#include "engine/io/content.hpp"
#include "engine/io/content_pack.hpp"
#include "engine/io/files.hpp"
#include "engine/io/image.hpp"
#include "engine/io/user_dir.hpp"
