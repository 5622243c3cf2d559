// tinygltf's implementation, compiled here rather than linked: the FBX
// importer's libraries carry another copy of its symbols, and calls would
// land in that one. stb comes from the system library (declarations only).
// Built with warnings off (see CMakeLists.txt): the code is not ours.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
