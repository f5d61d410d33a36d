// The settings of the application that the database operations read. The
// engine fills them from the settings file; tests change them directly.
#pragma once

namespace lom {

struct DatabaseSettings {
  int ringNumSegments = 72;    // segments of a ring or of a full turn of an arc wire, 16..512
  int circleNumSegments = 72;  // points of a circle outline
};

DatabaseSettings& DbSettings();

}  // namespace lom
