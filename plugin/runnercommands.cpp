// The runner's commands on the netlist as a whole: view, netlist, btf and
// clearTV.
#include <memory>

#include "data/userfiles.h"
#include "expr/exprarg_bodies.h"
#include "data/txtreadyoutputs.h"
#include "maskapp.h"

namespace {

using builtinArgs::at;
using builtinArgs::integer;

// The view mode of a "View mode" argument: its list position plus one, 1
// when left out.
int32_t viewModeArg(const exprValue* args, int32_t count, int32_t i) {
  // List positions count from 0 and modes from 1, so position 0 and a missing argument both give
  // mode 1.
  return i < count ? integer(args, count, i) + 1 : 1;
}

// A flag left out is false; the count is tested before the argument is read.
bool flagArg(const exprValue* args, int32_t count, int32_t i) { return i < count && at(args, count, i).isTrue(); }

int32_t docModeArg(const exprValue* args, int32_t count, int32_t i) { return i < count ? integer(args, count, i) : 0; }

}  // namespace

bool exprRunnerMaskApp::view(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!mask_) return false;
  // The mask is rebuilt only when the network reports a change, so on an unchanged network the
  // mode, flag and doc arguments have no effect.
  if (net().changed()) {
    netlistToMask(viewModeArg(args, count, 0), flagArg(args, count, 1), docModeArg(args, count, 2), nullptr);
  }
  // Independent of the rebuild above: the fourth argument has the update notified even when the
  // mask stayed as it was.
  if (flagArg(args, count, 3)) {
    mask_->getBounds(nullptr, nullptr);
    mask_->notifyUpdate();
  }
  return true;
}

bool exprRunnerMaskApp::netlist(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  // An undefined first argument counts as no file name, so a script can pass the second argument
  // and still print to the current output.
  const bool toFile = count >= 1 && at(args, count, 0).hasData();
  const auto write = [&] {
    std::unique_ptr<txtFileOutput> file;
    if (toFile) file = std::make_unique<txtFileOutput>(builtinArgs::text(args, count, 0).c_str(), "w");
    // Held in a local for as long as out may point into it. With neither a file nor a current
    // output, the command succeeds without writing.
    ccRefOutput current = currentOutput();
    txtOutput* out = file ? file.get() : current.get();
    if (!out) return true;
    mlNetwork& network = net();
    out->printf("The comp. count = %u and the port count = %u\n", static_cast<unsigned>(network.componentCount()),
                static_cast<unsigned>(network.portCount()));
    out->write(" == Component list ==\n");
    network.printComponents(*out, -1, flagArg(args, count, 1));
    out->write(" == Connection list ==\n");
    network.printRelations(*out);
    if (file) file->close();
    return true;
  };
  return toFile ? whileWritingFile(write) : write();
}

bool exprRunnerMaskApp::btf(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!mask_) return false;
  pctSetTitle("BTF Generation");
  // Unlike view, this expands the network without asking whether it changed. The file name takes
  // argument 0, so the three expansion arguments sit one place later than in view.
  btMask& made = netlistToMask(viewModeArg(args, count, 1), flagArg(args, count, 2), docModeArg(args, count, 3),
                               nullptr);
  char path[userPathSize];
  whileWritingFile([&] {
    made.saveToFile(expandUserPath(builtinArgs::text(args, count, 0).c_str(), path));
    return true;
  });
  pctSetTitle("");
  return true;
}

bool exprRunnerMaskApp::clearTV(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  // A true argument has resetNetlist() called instead of clearing the present network; left out,
  // it is false and the network is cleared in place.
  if (flagArg(args, count, 0)) resetNetlist();
  else net().clear();
  return true;
}
