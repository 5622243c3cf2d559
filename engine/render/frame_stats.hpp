// FrameStats: the renderer's per-frame counters (shown by --fps).
#pragma once

namespace eng {

struct FrameStats {
    double fps = 0.0;       // frames in the last whole second
    double cpu_ms = 0.0;    // time spent building and submitting the last frame
    int draw_calls = 0;
    int objects = 0;
    int primitives = 0;
    unsigned long long frames = 0;
};

} // namespace eng
