/*
 * Hands out the process-wide default output and the factories object, both function-local statics
 * built on first use. The silent output is built while the holder is initialised, so it outlives
 * the holder.
 */
#include "data/txtreadyoutputs.h"

#include "data/txtfactories.h"

namespace {

txtOutputNoppes& silentOutput() {
  static txtOutputNoppes silent;
  return silent;
}

}  // namespace

defaultOutputHolder& defaultOutputHolder::instance() {
  static defaultOutputHolder holder{&silentOutput(), false, 0xffff};
  return holder;
}

void defaultOutputHolder::install(txtOutput* replacement, bool takeOwnership) {
  // Installing the current output again must not delete it; only the ownership flag changes.
  if (owned && output != replacement) delete output;
  output = replacement ? replacement : &silentOutput();
  owned = replacement && takeOwnership;
}

defaultOutputHolder::~defaultOutputHolder() {
  if (owned) delete output;
}

txtOutput& defaultOutput() { return *defaultOutputHolder::instance().output; }

txtOutputFactories& txtOutputFactories::instance() {
  static txtOutputFactories factories;
  return factories;
}
