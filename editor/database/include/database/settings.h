// The settings of the application that the database operations read. The
// engine fills them from the settings file; tests change them directly.
#pragma once

#include <cstdint>
#include <functional>

namespace lom {

inline constexpr int kEditModeSelect = 0, kEditModeNodes = 1;
// Select modes: a click tests nodes; nodes and edges; nodes, edges and interiors.
inline constexpr int kSelectNodes = 0, kSelectNodesEdges = 1, kSelectInteriors = 2;

// The mask outline when it is switched on: its width and height in database units.
struct MaskOutline {
  bool shown = false;
  int32_t width = 0, height = 0;
};

struct DatabaseSettings {
  int ringNumSegments = 72;    // segments of a ring or of a full turn of an arc wire, 16..512
  int circleNumSegments = 72;  // points of a circle outline
  int32_t roundingRadius = 500000;  // radius of rounded corners, database units
  // The engine's current mouse mode 0..11; the selection keeps edit handles
  // only in the node edit mode (1).
  int editMode = kEditModeSelect;
  // The engine's mask outline, asked when a layout is saved (none: switched off).
  std::function<MaskOutline()> maskOutline;

  // Picking objects (hit testing and the selectors built on it).
  int selectMode = kSelectNodesEdges;  // how many tests a click uses, 0..2
  bool singleLayer = false;  // only objects of the current layer can be picked
  bool lockSymbols = false;  // references, arrays and groups cannot be picked
  bool allNodes = true;      // a rubber band takes only objects lying wholly inside it
  bool showBorders = true;   // frames of references are drawn, so their sides can be clicked
  bool showGroups = true;    // frames of groups likewise
  bool showScripts = true;   // frames of script objects likewise

  // The most objects one flattening, array expansion or flattened export may
  // make; above it the operation is refused before anything is made.
  int64_t maxFlatObjects = 200000000;
  // The most references one file may make by its arrays and repeats, read or
  // written (see WithinFileCopyLimit).
  int64_t maxFileCopies = 2000000;
};

DatabaseSettings& DbSettings();

}  // namespace lom
