// The engine's settings that the drawing of a layout reads, with the values
// the engine starts with. The engine owns them; the view hands them to every
// paint, and tests and the render driver fill them directly.
#pragma once

#include <cstdint>

namespace lom {

struct DrawSettings {
  bool Fill = true;             // shapes filled, else outlines only
  bool ShowInteriors = true;    // the contents of symbol instances are drawn
  bool ShowBorders = true;      // instance frames (and reference labels)
  bool ShowGroups = true;       // group frames
  bool ShowScripts = true;      // script-object frames
  bool BackgroundBlack = false; // black background: colours OR together, else AND
  bool ShowGrid = true;
  bool LockAspect = true;
  int Levels = 30;              // hierarchy levels drawn, 1..30
  int RingNumSegments = 72;     // segments of a ring or of a full turn of an arc wire
  uint32_t EditMode = 0;        // the mouse mode; selection feedback depends on it
};

}  // namespace lom
