// WindowPositions: where each window was left, in the per-user file
// ui_windows.cfg. Section "pos", one key per window id, each value a 2D
// vector: the window's top-left corner as a fraction (0..1 per axis) of its
// parent's free space (the parent's size less the window's). Read once per
// run on first use (missing or unreadable counts as empty), shared by every
// window, and written whole after each change.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tol {

class WindowPositions {
  public:
    WindowPositions() = delete;
    static constexpr const char* FILE_NAME = "ui_windows.cfg";
    static constexpr const char* SECTION = "pos";

    // Whether saved positions are used for this run's arguments:
    // --reset-windows ignores them, else --keep-windows uses them, else a
    // screenshot run (--shot=) ignores them.
    static bool use_saved(const std::vector<std::string>& args);
    // The stored fraction, clamped to 0..1; none when absent or not a 2D vector.
    static std::optional<glm::vec2> get(const std::string& id);
    // Stores and writes the file at once.
    static void set(const std::string& id, glm::vec2 fraction);
    // Empties the record and writes the empty file.
    static void clear();
    // Forgets the record read so far (tests).
    static void reset();
};

} // namespace tol
