// Registers the PostScript, EPS, EMK, MANN, Gerber, TAP and bitmap writers with the layout
// document's export table (database/file_formats.h). Each export first asks
// for its options (the shared [Eps], [Tap], [Gbr] and [Mann] settings keep the
// answers, the EMK ones last while the editor runs), then writes; the layout
// shows the writer's messages. Call once at start-up.
#pragma once

namespace lom {

void RegisterLayerWriters();

}  // namespace lom
