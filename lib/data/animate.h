// The animation record of the mask and report settings: where the frames of
// an animation go and how they play. The settings build it from their record;
// the writer that joins the frames clears ok until it has done its work.
#pragma once

#include <cstdint>

#include "data/label.h"

class btAnimate {
 public:
  // A delay that is not above 0 (NaN included) becomes 0.
  btAnimate(const char* fileName, int32_t width, int32_t height, int32_t frames, double delay, bool loop)
      : file(fileName), width(width), height(height), frames(frames), delay(delay > 0 ? delay : 0.0), loop(loop) {}
  virtual ~btAnimate() = default;

  bool ok = false;
  strLabelSize<768> file;  // at most 767 characters
  int32_t width;
  int32_t height;
  int32_t frames;
  double delay;  // seconds between frames
  bool loop;
};
