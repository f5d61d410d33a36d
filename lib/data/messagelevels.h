// The severities a message carries (stdError_Interface::message).
//
// The text output heads a message by its band: up to msgIgnored a plain
// note, up to msgWarningBandTop "(warning)", up to msgError "(error)", up to msgStop "error",
// up to msgReadError "severe error", above that "FATAL error"; from msgStop on it also
// throws the band (stdError_ThrowLevel), which ends the statement. A network
// writes the messages below msgError only up to its limit per run, those from
// msgError on always.
#pragma once

#include <cstdint>

enum stdMessageLevel : int32_t {
  // ---- notes
  msgInfo = 0,         // a plain note, the level of warning()
  msgHint = 1,         // nothing to report on, an unknown cross section
  msgNote = 5,         // a placement's note: an unknown element, a straight in place of a bend
  msgRefused = 10,     // a value refused or adjusted, an output that leaves elements out
  msgMissingPort = 15,  // a port the element does not have
  msgIgnored = 20,     // something left out: a component or element that is not there
  // ---- warnings
  msgWarning = 30,   // a picture below one pixel, a stream's own warning
  msgFallback = 40,  // a request met by a fallback: the default cross section, fewer path points
  // ---- errors the run goes on after
  msgFloating = 70,      // a floating component at export
  msgConflict = 75,      // a port set twice, a curve file that cannot be read
  msgNetworkError = 80,  // a relation or port the network cannot hold
  msgUnconnected = 90,   // an unconnected component
  msgError = 100,        // the first level always written: a width below 0, an aborted export
  // ---- errors that stop more
  msgPlacementError = 150,  // width arguments missing, a failed expansion
  msgFailure = 200,         // a failed output or command: a writer's error
  msgStop = 250,            // the first level the text output throws at: a missing width function
  msgReadError = 500,       // a script or file that cannot be read
  msgFatal = 1000,          // an unhandled exception, a raised internal error
};

// The top of the warnings' band, which has no level of its own at its edge; the other bands
// end at msgIgnored, msgError, msgStop, msgReadError and msgFatal.
constexpr int32_t msgWarningBandTop = 50;
