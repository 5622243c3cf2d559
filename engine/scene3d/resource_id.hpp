// Identities for 3D resources: unique within a run and never reused, so they
// serve as cache keys (the renderer keys its GPU copies by them).
#pragma once
#include <atomic>
#include <cstdint>

namespace eng {

inline std::uint64_t next_resource_id() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

} // namespace eng
