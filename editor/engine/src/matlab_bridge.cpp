// The run of a MATLAB script object. GNU Octave's octave-cli stands in for MATLAB: it is
// started once and reused; before the script the workspace struct Lomira and the shared
// memory "LomiraData" are made, afterwards the records that the shape commands left there
// are read back and Octave's last error tells whether all went well.
#include <algorithm>
#include <cstdio>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "engine/matlab_records.h"
#include "engine/octave_process.h"
#include "engine/script_hosting.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/shared_memory.h"

namespace lom {
namespace {

constexpr const char* kSegmentName = "LomiraData";
constexpr int32_t kMaxBufferKb = 1 << 20;  // 1 GB of shared memory at most
constexpr double kSetUpSeconds = 30;        // for the start and the workspace lines

// The folder of the MEX files: "matlab" beside the program, or beside its folder (the
// build tree keeps programs in bin/ and the MEX files in matlab/).
std::string DefaultMatlabFolder() {
  const std::string beside = JoinPath(ProgramFolder(), "matlab");
  if (FileExists(JoinPath(beside, "polygon.mex"))) return beside;
  return JoinPath(DirName(ProgramFolder()), "matlab");
}

std::string LayoutFolder(const SymbolDescription& s) {
  const Layout* layout = s.OwnerLayout();
  return layout && !layout->fileName.empty() ? DirName(layout->fileName) : std::string();
}

// The workspace lines: a fresh workspace, the layout's folder and the commands on the path
// (Octave's own text and box are shadowed there on purpose, without its warning), the
// struct Lomira with one layers element per existing layer, and the last error "LomiraOk".
std::string WorkspaceLines(const SymbolDescription& s, int32_t dataSize, int layer,
                           const std::string& commands) {
  std::string lines = "clear all;\n";
  const std::string folder = LayoutFolder(s);
  if (!folder.empty()) lines += "addpath(" + OctaveQuoted(folder) + ");\n";
  lines += "Lomira = struct('datasize', " + std::to_string(dataSize) + ", 'layer', " +
           std::to_string(layer) + ");\n";
  if (const Layout* layout = s.OwnerLayout()) {
    int k = 0;
    for (int i = 0; i < 256; ++i)
      if (const LayerDescription* d = layout->Layer(i))
        lines += "Lomira.layers(" + std::to_string(++k) + ") = struct('index', " +
                 std::to_string(i) + ", 'name', " + OctaveQuoted(d->name) + ");\n";
  }
  lines +=
      "lomira_w = warning('query', 'Octave:shadowed-function');\n"
      "warning('off', 'Octave:shadowed-function');\n"
      "addpath(" + OctaveQuoted(commands) + ");\n"
      "warning(lomira_w.state, 'Octave:shadowed-function');\n"
      "clear lomira_w;\n"
      "lasterr('LomiraOk');\n";
  return lines;
}

// The script runs inside eval so that its error ends only the script; the error becomes
// the last error.
std::string ScriptLine(const std::string& script) {
  return "try, eval(" + OctaveStringLiteral(script) +
         "); catch lomira_err, lasterr(lomira_err.message); clear lomira_err; end";
}

std::string EndedText(OctaveProcess::Status status, double seconds) {
  if (status == OctaveProcess::Status::TimedOut) {
    char text[120];
    std::snprintf(text, sizeof text, "Script stopped at the time-out of %g seconds", seconds);
    return text;
  }
  return "The MATLAB engine (octave-cli) ended unexpectedly";
}

}  // namespace

bool ScriptHosting::StartMatlab() {
  if (!octave_) octave_ = std::make_unique<OctaveProcess>(octaveProgram);
  std::string why;
  if (octave_->Start(&why)) return true;
  Messages().ShowStatusText("Error while starting MatLab engine");
  ShowError("An error occured while starting Matlab: " + why +
            "\nPlease contact Dorvan software for support");
  return false;
}

ScriptRunOutcome ScriptHosting::RunMatlabScriptObject(const ScriptRun& run) {
  ScriptRunOutcome outcome;
  outcome.failed = true;
  if (!run.target || !Ready(ObjectType::MatlabScript)) return outcome;
  SymbolDescription& s = *run.target;
  const int32_t kb = std::clamp(run.maxObjects, 1, kMaxBufferKb);
  const int32_t dataSize = kb * 1024;
  const uint8_t layer = static_cast<uint8_t>(run.layer < 0 || run.layer > 255 ? 0 : run.layer);
  const double seconds = TimeoutSeconds(30);
  Messages().SetProgress(0);
  Messages().ShowStatusText("Starting MATLAB engine...");
  if (!StartMatlab()) return Messages().SetProgress(100), outcome;
  const std::string folder = matlabFolder.empty() ? DefaultMatlabFolder() : matlabFolder;
  auto done = octave_->Execute(WorkspaceLines(s, dataSize, layer, folder), kSetUpSeconds);
  if (done.status != OctaveProcess::Status::Done) {
    ShowError(EndedText(done.status, kSetUpSeconds));
    return Messages().SetProgress(100), outcome;
  }
  Messages().ShowStatusText("Executing script...");
  ObjectRecord* r = s.InsertScriptObject(ObjectType::MatlabScript, 0, 0, 0, 0, kb, run.text,
                                         run.height, run.font, layer);
  if (!r) return Messages().SetProgress(100), outcome;
  const uint32_t index = s.IndexOf(r);
  MatlabReadBack back;
  SharedMemory memory;
  std::string why;
  if (!memory.Create(kSegmentName, size_t(dataSize), &why)) {
    back.error = "Unable to allocate the memory buffer: " + why;
  } else {
    memory.Words()[0] = 0;
    done = octave_->Execute(ScriptLine(run.text), seconds);
    // Whatever Octave left is read within the segment's real size, even after a time-out.
    back = ReadMatlabRecords(memory.Words(), memory.WordCount(), s, run.height, run.font);
    memory.Close();
  }
  std::string message = back.error;
  if (done.status != OctaveProcess::Status::Done) {
    message = EndedText(done.status, seconds);  // the next run starts a new Octave
  } else {
    const auto last = octave_->Execute("fprintf(stdout, '%s', lasterr);", kSetUpSeconds);
    if (message.empty() && last.status == OctaveProcess::Status::Done &&
        last.output.find("LomiraOk") == std::string::npos)
      message = last.output;
    if (last.status != OctaveProcess::Status::Done) message = EndedText(last.status, kSetUpSeconds);
    const std::string layoutFolder = LayoutFolder(s);
    if (!layoutFolder.empty() && octave_->Running())
      octave_->Execute("rmpath(" + OctaveQuoted(layoutFolder) + ");", kSetUpSeconds);
  }
  matlabError_ = !message.empty();
  if (matlabError_) ShowInfo("Lomira", message.substr(0, 4000));
  r = s.RecordAt(index);
  Int(r, kScriptMembers) = back.generated;
  Int(r, kScriptObjects) = back.objects;
  FinishScriptRun(s, index, run.placement);
  outcome.ran = true;
  outcome.failed = matlabError_;
  outcome.errorCode = matlabError_ ? -1 : 0;
  outcome.recordIndex = static_cast<int32_t>(index);
  return outcome;
}

}  // namespace lom
