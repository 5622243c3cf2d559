// Files: atomic writes, whole-file reads, exists tests (see engine/core/file_util.hpp).
#pragma once
#include "engine/core/file_util.hpp"
