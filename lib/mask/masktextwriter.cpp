/*
 * Sends text to an output that is either the writer's own file or the caller's sink, both reached
 * through one pointer: open sets it, put writes through it and finish clears it. open also writes
 * the head, so statements may follow only once it answers true. When a write or the finish fails,
 * the sink's reason goes to noteFileFailure before the short write is logged and code 2 is set.
 */
#include "mask/masktextwriter.h"

#include <cmath>

#include "data/messagelevels.h"
#include "data/userfiles.h"
#include "platform/cnumber.h"

maskTextWriter::maskTextWriter(stdError_Interface* errorTarget, btMask* mask, void* context, const char* name,
                               uint32_t boundaryDefault, int32_t wireDefault, const char* format)
    : maskExport(errorTarget, mask, context, name, boundaryDefault, wireDefault), format_(format) {}

maskTextWriter::~maskTextWriter() {
  // Without a finish the sink is still used here, so a caller's sink has to outlive the writer.
  if (sink_) sink_->abandon();
}

bool maskTextWriter::open(const char* path, const maskLayerColorTable* colours) {
  colours_ = colours;
  return openFile(path) && writeHead();
}

bool maskTextWriter::open(maskOutputSink& sink, const maskLayerColorTable* colours) {
  colours_ = colours;
  sink_ = &sink;
  return writeHead();
}

bool maskTextWriter::openFile(const char* path) {
  char expanded[userPathSize];
  std::string failure;
  file_ = openMaskFileSink(path, expanded, sizeof expanded, &failure);
  if (!file_) {
    noteFileFailure(failure);
    return shortWrite();
  }
  sink_ = file_.get();
  return true;
}

bool maskTextWriter::put(std::string_view text) {
  if (!sink_ || !sink_->write(text)) {
    if (sink_) noteFileFailure(sink_->failure());
    return shortWrite();
  }
  return true;
}

bool maskTextWriter::finish() {
  maskOutputSink* sink = sink_;
  // Cleared first, so that the destructor does not abandon completed output and a second finish
  // fails as a short write.
  sink_ = nullptr;
  if (!sink || !sink->finish()) {
    if (sink) noteFileFailure(sink->failure());
    return shortWrite();
  }
  return true;
}

bool maskTextWriter::fail(int32_t code) {
  errorCode_ = code;
  return false;
}

bool maskTextWriter::shortWrite() {
  message(msgFailure, lom::CFormat("%s export error: short write\n", format_).c_str(), 0);
  return fail(2);
}

bool maskTextWriter::scaled(double micrometres, double scale, int32_t& out) {
  const double value = std::round(micrometres * scale);
  // NaN fails this comparison too, so the cast sees only values that fit: 2.2e6 um at scale 1000
  // is 2.2e9 and is refused.
  if (std::fabs(value) <= 2147483647.0) {
    out = static_cast<int32_t>(value);
    return true;
  }
  message(msgFailure,
          lom::CFormat("%s export error: coordinate %.9g um does not fit 32 bits in the file's unit\n", format_,
                       micrometres).c_str(),
          0);
  return fail(codeCoordinate);
}

bool maskTextWriter::colourOf(int32_t layer, maskLayerColor& colour) const {
  return colours_ && colours_->find(static_cast<uint32_t>(layer), colour);
}
