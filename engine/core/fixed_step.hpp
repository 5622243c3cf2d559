// FixedStep: the frame time of a loop that steps at a fixed rate (headless
// runs). While one lives the program clock is manual and the tree's frames
// move it, so every clock reader sees frame time rather than wall time.
#pragma once

namespace eng {

class FixedStep {
  public:
    explicit FixedStep(double step = 1.0 / 60.0);
    ~FixedStep();
    FixedStep(const FixedStep&) = delete;
    FixedStep& operator=(const FixedStep&) = delete;

    // Seconds a frame; hand it to SceneTree::frame, which advances the clock.
    double step() const { return _step; }

  private:
    double _step;
    bool _was_manual;
    int _was_offset;
};

} // namespace eng
