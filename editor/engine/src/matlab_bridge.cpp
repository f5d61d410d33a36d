// The run of a MATLAB script object. GNU Octave's octave-cli stands in for MATLAB: it is
// started once and reused; before the script the workspace struct Lomira and the shared
// memory "LomiraData-<pid>" are made, afterwards the records that the shape commands left there
// are read back and Octave's last error tells whether all went well.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "engine/matlab_records.h"
#include "engine/matlab_staging.h"
#include "engine/octave_process.h"
#include "engine/script_hosting.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/shared_memory.h"

namespace lom {
namespace {

// The segment of this editor process, "LomiraData-<pid>": two editors (or test runs) on
// one machine never read or unlink each other's records. Octave learns the name from the
// workspace lines (the environment variable LOMIRA_DATA that the commands read).
std::string SegmentName() { return "LomiraData-" + std::to_string(getpid()); }
constexpr int32_t kMaxBufferKb = 1 << 20;  // 1 GB of shared memory at most
constexpr double kSetUpSeconds = 30;        // for the start and the workspace lines

// The folder of the MEX files: "matlab" beside the program, or beside its folder (the
// build tree keeps programs in bin/ and the MEX files in matlab/).
std::string DefaultMatlabFolder() {
  const std::string beside = JoinPath(ProgramFolder(), "matlab");
  if (FileExists(JoinPath(beside, "polygon.mex"))) return beside;
  return JoinPath(DirName(ProgramFolder()), "matlab");
}

// Absolute, so that a layout opened by a relative name finds its functions from Octave's
// own working folder.
std::string LayoutFolder(const SymbolDescription& s) {
  const Layout* layout = s.OwnerLayout();
  return layout ? AbsoluteFolderOf(layout->fileName) : std::string();
}

// The function through which the bridge calls Octave's own functions (lomira_builtin.oct
// beside the commands, autoloaded as Octave starts): an autoloaded function comes before
// the working folder and the path, so no .m file that a script's cd or addpath brings in
// stands in for the bridge's calls, builtin.m included.
constexpr const char* kCallerFile = "lomira_builtin.oct";
std::string Call(const std::string& function, const std::string& arguments = {}) {
  return "lomira_builtin('" + function + "'" + (arguments.empty() ? "" : ", " + arguments) + ")";
}

// The site's start-up script beside the editor: its folder joins the path and the script
// runs (an error in it ends only that script). Nothing without the file.
std::string StartupLines(const std::string& editorFolder) {
  const std::string local = JoinPath(editorFolder, "mltoolbox/lomira/local");
  const std::string script = JoinPath(local, "lomiraRC.m");
  if (!FileExists(script)) return {};
  return Call("addpath", OctaveQuoted(local)) + ";\n" + "try, " +
         Call("source", OctaveQuoted(script)) + "; catch, end\n";
}

// The commands as autoloaded functions: they come before the working folder and every
// folder on the path, so a box.m or layersel.m there never stands in for them.
std::string CommandLines(const std::string& commands) {
  std::string lines;
  for (const char* name : kMatlabCommands)
    lines += Call("autoload", "'" + std::string(name) + "', " +
                                  OctaveQuoted(JoinPath(commands, std::string(name) + ".mex"))) + ";\n";
  return lines;
}

// The workspace lines: Octave's private working folder and its own path (a script's cd
// and addpath do not carry over into the next run), a fresh workspace, the commands
// (also on the path, where Octave's own text and box are shadowed on purpose, without its
// warning), the struct Lomira with one layers element per existing layer, the segment's
// name, the site's start-up script and the last error "LomiraOk". The layout's folder is
// not on the path: its files cannot stand in for the bridge's calls (and run unseen).
std::string WorkspaceLines(const SymbolDescription& s, int32_t dataSize, int layer,
                           const std::string& commands, const std::string& startup,
                           const std::string& home) {
  std::string lines = home.empty() ? std::string() : Call("cd", OctaveQuoted(home)) + ";\n";
  lines += Call("restoredefaultpath") + ";\n" + Call("clear", "'all'") + ";\n";
  // Global, so that the script, which runs inside the runner, sees the struct the
  // commands read and change in the base workspace.
  lines += "global Lomira;\n";
  lines += "Lomira = " + Call("struct", "'datasize', " + std::to_string(dataSize) + ", 'layer', " +
                                            std::to_string(layer)) + ";\n";
  // A layout without layers still gets the field (empty), so that the commands can say so.
  lines += "Lomira.layers = " + Call("struct", "'index', {}, 'name', {}") + ";\n";
  if (const Layout* layout = s.OwnerLayout()) {
    int k = 0;
    for (int i = 0; i < 256; ++i)
      if (const LayerDescription* d = layout->Layer(i))
        lines += "Lomira.layers(" + std::to_string(++k) + ") = " +
                 Call("struct", "'index', " + std::to_string(i) + ", 'name', " + OctaveQuoted(d->name)) +
                 ";\n";
  }
  lines += "lomira_w = " + Call("warning", "'query', 'Octave:shadowed-function'") + ";\n" +
           Call("warning", "'off', 'Octave:shadowed-function'") + ";\n" +
           Call("addpath", OctaveQuoted(commands)) + ";\n" +
           Call("warning", "lomira_w.state, 'Octave:shadowed-function'") + ";\n" +
           Call("clear", "'lomira_w'") + ";\n" + CommandLines(commands) +
           Call("setenv", "'LOMIRA_DATA', " + OctaveQuoted("/" + SegmentName())) + ";\n";
  lines += startup;
  lines += Call("lasterr", "'LomiraOk'") + ";\n";
  return lines;
}

// The script runs inside the runner (lomira_run.m beside the commands), in a child process
// of Octave that ends with it: its calls find the editor's commands before anything the
// script brings in, and nothing it changes in Octave is there for the editor's next call.
// The function and data files of the layout's folder (staged) are on the path only while
// it runs. The runner writes the script's last error into report.
std::string RunnerCall(const ScriptRun& run, const std::string& staged, const std::string& report,
                       const std::string& marker) {
  return "lomira_run(" + OctaveStringLiteral(run.text) + ", " + OctaveQuoted(staged) + ", " + OctaveQuoted(report) +
         ", '" + marker + "');";
}

// The last error that the runner reported.
std::string ReadRunnerReport(const std::string& file) {
  std::string text;
  if (ReadRegularFile(file, 1 << 20, text) != ReadResult::ok)
    return "The MATLAB engine (octave-cli) did not report the end of the script";
  return text;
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

bool ScriptHosting::StartMatlab(const std::string& folder) {
  const std::string caller = JoinPath(folder, kCallerFile);
  if (!FileExists(caller)) {
    Messages().ShowStatusText("Error while starting MatLab engine");
    ShowError("The MATLAB commands are incomplete: " + caller + " is missing");
    return false;
  }
  if (!octave_) octave_ = std::make_unique<OctaveProcess>(octaveProgram, caller);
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
  const std::string folder = matlabFolder.empty() ? DefaultMatlabFolder() : matlabFolder;
  if (!StartMatlab(folder)) return Messages().SetProgress(100), outcome;
  const std::string startup = StartupLines(editorFolder.empty() ? ProgramFolder() : editorFolder);
  const std::string home = octave_->Folder();
  auto done = octave_->Execute(WorkspaceLines(s, dataSize, layer, folder, startup, home), kSetUpSeconds);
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
  std::string lastError;
  SharedMemory memory;
  std::string why;
  if (!memory.Create(SegmentName(), size_t(dataSize), &why)) {
    back.error = "Unable to allocate the memory buffer: " + why;
  } else {
    memory.Words()[0] = 0;
    const MatlabStaging staged(LayoutFolder(s));
    const std::string report = octave_->ReportFile();
    std::remove(report.c_str());
    done = octave_->ExecuteMarked(
        [&](const std::string& marker) { return RunnerCall(run, staged.Folder(), report, marker); }, seconds);
    lastError = ReadRunnerReport(report);
    // Whatever Octave left is read within the segment's real size, even after a time-out.
    back = ReadMatlabRecords(memory.Words(), memory.WordCount(), s, run.height, run.font);
    memory.Close();
  }
  std::string message = back.error;
  if (done.status != OctaveProcess::Status::Done) {
    message = EndedText(done.status, seconds);  // the next run starts a new Octave
  } else if (message.empty() && lastError.find("LomiraOk") == std::string::npos) {
    message = lastError;
  }
  // A run that left code in the working folder is followed by a new Octave: no file of it
  // stands in for the editor's calls of the next.
  if (octave_->Running() && octave_->RemoveCode()) octave_->Kill();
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
