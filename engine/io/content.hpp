// Content: the packaged content root (content/) and the overlays on top of it
// (the build's generated assets, later content packs). Every lookup of a
// packaged file goes through here. Paths are relative ("data/x.json", or
// "res://data/x.json"); absolute paths and paths that climb out with ".." are
// refused. Later overlays win over earlier ones, and all win over the root.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Content {
  public:
    // On first use the root comes from TOL_CONTENT_ROOT and the overlays from
    // TOL_CONTENT_OVERLAY (several joined with ':'), else from the build's
    // defaults (TOL_DEFAULT_CONTENT_ROOT / TOL_DEFAULT_CONTENT_OVERLAY).
    static void set_root(const std::string& dir);
    static void add_overlay(const std::string& dir);
    static void clear_overlays();
    static std::string root();
    static std::vector<std::string> overlays(); // in the order added (last wins)
    // Back to the environment/build defaults (tests).
    static void reset_to_defaults();

    // The normalised relative path ("res://" and "./" removed, "a//b" -> "a/b"),
    // or "" when it is empty, absolute or climbs out.
    static std::string normalize(const std::string& rel);
    // Absolute path of the first overlay (newest first), then the root, that has
    // the file; "" when missing or refused.
    static std::string resolve(const std::string& rel);
    static bool exists(const std::string& rel);
    static bool read_text(const std::string& rel, std::string& out);
    static bool read_bytes(const std::string& rel, std::vector<std::uint8_t>& out);
    // Names (files and folders) in a content folder over all layers, sorted, no duplicates.
    static std::vector<std::string> list_dir(const std::string& rel);
};

} // namespace eng
