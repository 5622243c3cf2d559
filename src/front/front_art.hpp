// FrontArt: the optional front-end pictures under art/ui/frontend/, each
// looked up once per run (a missing one is remembered as missing).
#pragma once
#include <memory>
#include <string>

#include "engine/canvas/texture.hpp"

namespace tol {

class FrontArt {
  public:
    FrontArt() = delete;
    static constexpr const char* DIR = "art/ui/frontend/";

    // The picture `DIR<name>.png`, or null when the file does not exist.
    static std::shared_ptr<eng::Texture> get(const std::string& name);
    // A picture by content path, looked up the same way.
    static std::shared_ptr<eng::Texture> file(const std::string& rel);
    // Forgets every lookup (tests, after the content set changed).
    static void reset();
};

} // namespace tol
