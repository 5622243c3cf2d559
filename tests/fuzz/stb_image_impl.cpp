// stb_image's code for the picture harnesses (see CMakeLists.txt). For an
// empty IDAT chunk stb adds a zero offset to a null pointer and copies zero
// bytes to it: harmless, and not ours to change, so it is built as C++ (where
// the first is defined) without the null-argument check.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
