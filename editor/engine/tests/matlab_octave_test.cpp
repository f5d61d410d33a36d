// The MATLAB bridge against GNU Octave and the shape commands in build/matlab: the process
// that runs commands and survives errors, hangs and deaths; the record chain as the
// commands write it into the shared memory; and whole runs of MATLAB script objects.
// Skipped when Octave or the commands are not there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "engine/octave_process.h"
#include "engine/script_hosting.h"
#include "engine/script_probe.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/shared_memory.h"

namespace lom {
namespace {

std::string CommandFolder() {
  const char* dir = std::getenv("LOM_MATLAB_DIR");
  return dir && FileExists(std::string(dir) + "/polygon.mex") ? dir : "";
}

#define REQUIRE_OCTAVE()                                                             \
  if (!ProgramOnPath("octave-cli") || CommandFolder().empty())                       \
  GTEST_SKIP() << "octave-cli or the MEX files are missing"

std::string PathLine() {
  return "s = warning('query', 'Octave:shadowed-function'); warning('off', 'Octave:shadowed-function');"
         " addpath('" + CommandFolder() + "'); warning(s.state, 'Octave:shadowed-function');";
}

TEST(OctaveProcess, RunsCommandsAndSurvivesErrorsHangsAndDeaths) {
  REQUIRE_OCTAVE();
  OctaveProcess octave;
  auto r = octave.Execute("disp(1 + 2)", 30);
  ASSERT_EQ(r.status, OctaveProcess::Status::Done) << r.errors;
  EXPECT_EQ(r.output, "3\n");
  r = octave.Execute("undefined_function_xyz(1)", 30);
  EXPECT_EQ(r.status, OctaveProcess::Status::Done);
  EXPECT_NE(r.errors.find("error:"), std::string::npos) << r.errors;
  r = octave.Execute("printf('%d\\n', 7)", 30);
  EXPECT_EQ(r.output, "7\n") << "the error left nothing behind";

  r = octave.Execute("while true, end", 1);
  EXPECT_EQ(r.status, OctaveProcess::Status::TimedOut);
  EXPECT_FALSE(octave.Running());
  r = octave.Execute("disp(5)", 30);
  EXPECT_EQ(r.output, "5\n") << "a new Octave after the time-out";

  r = octave.Execute("exit(3)", 30);
  EXPECT_EQ(r.status, OctaveProcess::Status::Died);
  EXPECT_EQ(octave.Execute("disp(6)", 30).output, "6\n");

  // A command larger than a pipe holds, while Octave prints as much.
  const std::string big = "x = '" + std::string(300000, 'a') + "'; printf('%d\\n', numel(x)); disp(x)";
  r = octave.Execute(big, 60);
  ASSERT_EQ(r.status, OctaveProcess::Status::Done);
  EXPECT_EQ(r.output.substr(0, 7), "300000\n");
}

TEST(OctaveProcess, StringLiteralsKeepEveryCharacter) {
  REQUIRE_OCTAVE();
  OctaveProcess octave;
  const std::string text = "a'b\"c\\d\te\nf%g";
  const auto r = octave.Execute("printf('%s', " + OctaveStringLiteral(text) + ")", 30);
  EXPECT_EQ(r.output, text);
  EXPECT_EQ(octave.Execute("printf('%s', " + OctaveQuoted("it's") + ")", 30).output, "it's");
}

// The chain as the commands write it: polygon and text records word by word, the zero word
// after them, and the room test.
TEST(MatlabChain, CommandsAppendRecordsAndTheirZeroWord) {
  REQUIRE_OCTAVE();
  SharedMemory memory;
  ASSERT_TRUE(memory.Create("LomiraData", 1024));
  uint32_t* w = memory.Words();
  w[0] = 0;
  OctaveProcess octave;
  const std::string setUp = PathLine() +
      " Lomira = struct('datasize', 1024, 'layer', 0, 'layers', struct('index', {0, 5}, 'name', {'a', 'Metal'}));";
  auto r = octave.Execute(setUp + " polygon([0 0;1 0;1 1]); text('abc', [1 0 5;0 1 6]);", 30);
  ASSERT_EQ(r.status, OctaveProcess::Status::Done);
  ASSERT_EQ(r.errors, "");
  EXPECT_EQ(w[0], (3u << 24) | 11u);
  EXPECT_EQ(w[1], 0u);
  EXPECT_EQ(w[2], 0u);
  EXPECT_EQ(w[3], 1000u);
  EXPECT_EQ(w[4], 1000u);
  EXPECT_EQ(w[9], 1000u);
  EXPECT_EQ(w[10], 1000u);
  const uint32_t* text = w + 11;
  EXPECT_EQ(text[0], (8u << 24) | 19u);
  EXPECT_STREQ(reinterpret_cast<const char*>(text) + 20, "abc");
  double m[6];
  std::memcpy(m, text + 7, sizeof m);
  EXPECT_EQ(m[4], 5000.0);
  EXPECT_EQ(m[5], 6000.0);
  EXPECT_EQ(w[30], 0u) << "the zero word after the chain";

  // The layer by name and number; a layer that is not there.
  r = octave.Execute("layersel('Metal'); ring(0, 0, 1, 0.5); Lomira.layer = 3; box(0,0,1,1,0)", 30);
  EXPECT_EQ(w[30], (6u << 24) | (5u << 16) | 5u);
  EXPECT_NE(r.errors.find("box: Error: Invalid layer name or index"), std::string::npos) << r.errors;

  // 123 points fit into what is left of 1 kB only when the chain is empty; 125 never do.
  w[0] = 0;
  r = octave.Execute("Lomira.layer = 0; polygon([(1:123)' (1:123)']); disp('fits')", 30);
  EXPECT_EQ(r.output, "fits\n") << r.errors;
  w[0] = 0;
  r = octave.Execute("polygon([(1:125)' (1:125)'])", 30);
  EXPECT_NE(r.errors.find("polygon: Error: Lomira data buffer too small."), std::string::npos) << r.errors;
  EXPECT_EQ(w[0], 0u) << "nothing written";

  // A datasize above the segment's real size and a corrupt chain stay inside the segment.
  r = octave.Execute("Lomira.datasize = 1e9; polygon([(1:200)' (1:200)'])", 30);
  EXPECT_NE(r.errors.find("Error: Lomira data buffer too small."), std::string::npos) << r.errors;
  w[0] = (3u << 24) | 0u;
  r = octave.Execute("polygon([0 0;1 0;1 1])", 30);
  EXPECT_NE(r.errors.find("Error: Lomira data buffer is corrupt."), std::string::npos) << r.errors;
  w[0] = (3u << 24) | 200u;  // a record that runs past the end
  r = octave.Execute("polygon([0 0;1 0;1 1])", 30);
  EXPECT_NE(r.errors.find("Error: Lomira data buffer too small."), std::string::npos) << r.errors;
}

class MatlabRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {0, 5})
      layout.SetLayer(std::make_unique<LayerDescription>(n, n ? "Metal" : "", -1, -1, -1, -1, 0, 1));
    hosting.matlabFolder = CommandFolder();
  }
  ScriptRunOutcome Run(const std::string& text) {
    ScriptRun run;
    run.kind = ObjectType::MatlabScript;
    run.target = symbol;
    run.text = text;
    run.height = 1000;
    run.font = DefaultTextFont();
    run.maxObjects = 0;  // raised to 1 kB
    messages.boxes.clear();
    return hosting.RunScriptObject(run);
  }

  RecordingMessages messages;
  ScopedMessages guard{&messages};
  Layout layout;
  SymbolDescription* symbol = layout.MainSymbol();
  ScriptHosting hosting{ScriptEngineFlags{false, true, false, false}};
};

TEST_F(MatlabRunTest, RecordsErrorsAndTimeOuts) {
  REQUIRE_OCTAVE();
  auto o = Run("layersel('#5'); polygon([0 0;1 0;1 1]); symbol('nosuch',[1 0 0;0 1 0])");
  ASSERT_TRUE(o.ran);
  EXPECT_TRUE(o.failed);
  EXPECT_TRUE(hosting.MatlabError());
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_NE(messages.boxes[0].text.find("Symbol nosuch does not exist"), std::string::npos);
  const ObjectRecord* script = symbol->RecordAt(uint32_t(o.recordIndex));
  EXPECT_EQ(RecordType(script), ObjectType::MatlabScript);
  EXPECT_EQ(Int(script, 6), 1) << "the buffer size raised to 1 kB";
  const ObjectRecord* member = SymbolDescription::NextObject(script);
  ASSERT_TRUE(member);
  EXPECT_TRUE(IsMember(member));
  EXPECT_EQ(RecordType(member), ObjectType::Polygon);
  EXPECT_EQ(RecordLayer(member), 5);
  EXPECT_FALSE(FileExists("/dev/shm/LomiraData"));

  o = Run("polygon([0 0;2 0;2 2]);");
  EXPECT_FALSE(o.failed);
  EXPECT_FALSE(hosting.MatlabError());
  EXPECT_TRUE(messages.boxes.empty());

  o = Run("error('my own %d', 5)");
  EXPECT_TRUE(o.failed);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "my own 5");

  hosting.timeoutText = "1";
  o = Run("polygon([0 0;1 0;1 1]); while true, end");
  EXPECT_TRUE(o.failed);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Script stopped at the time-out of 1 seconds");
  EXPECT_EQ(Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects), 1)
      << "what was drawn before the time-out stays";
  o = Run("exit(1)");
  EXPECT_TRUE(o.failed);
  EXPECT_NE(messages.boxes.at(0).text.find("ended unexpectedly"), std::string::npos);
  o = Run("ring(0, 0, 1, 0.1)");
  EXPECT_FALSE(o.failed) << "a new Octave after the time-out and the exit";
  EXPECT_FALSE(FileExists("/dev/shm/LomiraData"));
}

// A fresh folder, removed with the guard.
struct TempFolderGuard {
  TempFolderGuard() {
    std::string pattern = std::filesystem::temp_directory_path() / "lommatlab.XXXXXX";
    root = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolderGuard() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string Path(const std::string& name) const { return root + "/" + name; }
  std::string root;
};

// .m files that shadow the Octave functions the bridge calls (builtin itself, struct,
// lasterr, fprintf, cd, ...) or the editor's commands (box, layersel, ...) beside the
// layout, in the editor's working folder and in a data folder that a script goes to with
// cd, and PKG_ADD files, never run: the bridge and its commands are
// autoloaded, the layout's folder never joins the path (its other function files do, only
// while the user's script runs), and every run starts in Octave's private folder on
// Octave's own path (not on the one a script made). The user's script calls the functions beside the layout, also when
// the layout was opened by a relative name. Each run makes its objects and ends with its
// message.
TEST_F(MatlabRunTest, FunctionFilesOfTheFoldersDoNotStandInForTheBridges) {
  REQUIRE_OCTAVE();
  TempFolderGuard beside, working, data, extra;
  const std::string ran = beside.Path("ran");
  const std::string record = "  f = builtin('fopen', '" + ran + "', 'a'); builtin('fprintf', f, '";
  const auto shadow = [&](const TempFolderGuard& folder, const std::string& name) {
    std::ofstream m(folder.Path(name + ".m"));
    m << "function varargout = " << name << "(varargin)\n" << record << name
      << "\\n'); builtin('fclose', f);\n  varargout = cell(1, nargout);\nend\n";
  };
  const char* kBridgeCalls[] = {"builtin", "lomira_builtin", "struct", "lasterr", "fprintf", "warning",
                                "addpath", "eval", "clear", "fflush", "setenv", "rmpath", "exit",
                                "restoredefaultpath", "autoload"};
  const char* kCommands[] = {"polygon", "wire", "text", "box", "ring", "symbol", "layersel"};
  for (const TempFolderGuard* folder : {&beside, &working, &data}) {
    for (const char* name : kBridgeCalls) shadow(*folder, name);
    if (folder != &working)
      for (const char* name : kCommands) shadow(*folder, name);
    std::ofstream(folder->Path("PKG_ADD")) << record << "PKG_ADD\\n'); builtin('fclose', f);\n";
  }
  shadow(data, "cd");
  std::ofstream(beside.Path("lomira_helper.m")) << "function lomira_helper(s)\n  polygon([0 0; s 0; s s]);\nend\n";
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(working.root.c_str()), 0);
  const std::string negative = "box: Box: width and height must not be negative.";
  const struct {
    std::string file, script;
    int objects;
    std::string message;
  } kRuns[] = {
      {beside.Path("chip.cif"), "polygon([0 0;1 0;1 1]);", 1, ""},
      {beside.Path("chip.cif"), "lomira_helper(2);", 1, ""},
      {(std::filesystem::relative(beside.root, working.root) / "chip.cif").string(), "lomira_helper(3);", 1, ""},
      {beside.Path("chip.cif"), "layersel('Metal'); box(0, 0, 1, 1, 0); box(0, 0, -1, 1, 0)", 1, negative},
      // (A layout whose folder holds no functions: a change of the path makes Octave run its
      // own PKG_ADD files again, which call the functions that a layout's folder shadows.)
      {extra.Path("plain.cif"),
       "path(['" + extra.root + "' pathsep path]); cd('" + data.root + "'); box(0, 0, 1, 1, 0); box(0, 0, -1, 1, 0)",
       1, negative},
      {working.Path("other.cif"),
       "if isempty(strfind(pwd, 'lomira-octave-')) || !isempty(strfind(path, '" + extra.root +
           "')), error('carried over'), end\nlayersel('#5'); box(0, 0, 1, 1, 0); box(0, 0, -1, 1, 0)",
       1, negative},
  };
  for (const auto& run : kRuns) {
    layout.fileName = run.file;
    const auto o = Run(run.script);
    const std::string shown = messages.boxes.empty() ? "" : messages.boxes[0].text;
    EXPECT_EQ(shown, run.message) << run.script;
    EXPECT_EQ(Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects), run.objects) << run.script;
  }
  ASSERT_EQ(chdir(saved), 0);
  std::ifstream calls(ran);
  const std::string called((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
  EXPECT_EQ(called, "") << "functions of the folders ran";
}

// Class folders come before autoloaded functions in Octave: a data folder that a script
// goes to (cd, addpath) with @double/box.m, @char/layersel.m or @char/lomira_builtin.m in it,
// a script's autoload of the bridge's helper, a command-line function or a variable of its
// name, code that a script writes into the working folder by a relative name, and a path
// without the commands' folder. Each is tried in a run (whose own box and layersel must
// still be the editor's) followed by a run of another layout; no function of the data
// folder ever runs.
TEST_F(MatlabRunTest, ClassFoldersAndAutoloadsReachNeitherThisRunNorTheNext) {
  REQUIRE_OCTAVE();
  TempFolderGuard data, first, next;
  const std::string ran = data.Path("ran");
  const auto record = [&](const std::string& name) {
    return "function varargout = " + name + "(varargin)\n  f = fopen('" + ran + "', 'a'); fprintf(f, '" + name +
           "\\n'); fclose(f);\n  varargout = cell(1, nargout);\nend\n";
  };
  const struct {
    const char* folder;
    const char* name;
  } kHijackers[] = {{"@double", "box"}, {"@char", "layersel"}, {"@char", "lomira_builtin"},
                    {"@char", "lomira_run"}, {"@double", "polygon"}, {"", "lomira_builtin"}};
  for (const auto& h : kHijackers) {
    std::filesystem::create_directories(data.Path(h.folder));
    std::ofstream(data.Path(std::string(h.folder) + "/" + h.name + ".m")) << record(h.name);
  }
  const std::string made = "layersel('#5'); box(0, 0, 1, 1, 0); polygon([0 0; 1 0; 1 1]);";
  const std::string kScripts[] = {
      "cd('" + data.root + "'); " + made,
      "addpath('" + data.root + "'); " + made,
      "autoload('lomira_builtin', '" + data.Path("lomira_builtin.m") + "'); " + made,
      "eval('function lomira_builtin(varargin), end'); " + made,
      "assignin('base', 'lomira_builtin', 1); assignin('base', 'lomira_run', 2); " + made,
      "mkdir('@char'); copyfile('" + data.Path("@char/lomira_builtin.m") + "', '@char'); " +
          "copyfile('" + data.Path("lomira_builtin.m") + "', '.'); " + made,
      "restoredefaultpath; cd('" + data.root + "'); clear functions; " + made,
  };
  for (const std::string& script : kScripts) {
    layout.fileName = first.Path("first.cif");
    auto o = Run(script);
    EXPECT_TRUE(messages.boxes.empty()) << script << ": " << messages.boxes.at(0).text;
    ASSERT_EQ(Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects), 2) << script;
    EXPECT_EQ(RecordLayer(SymbolDescription::NextObject(symbol->RecordAt(uint32_t(o.recordIndex)))), 5) << script;
    layout.fileName = next.Path("next.cif");
    o = Run(made);
    EXPECT_TRUE(messages.boxes.empty()) << "after " << script << ": " << messages.boxes.at(0).text;
    EXPECT_EQ(Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects), 2) << "after " << script;
  }
  std::ifstream calls(ran);
  const std::string called((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
  EXPECT_EQ(called, "") << "functions of the data folder ran";
}

// What a script leaves in Octave to run later: a planted runner (an autoload of lomira_run
// or lomira_builtin, with the runner's own record of the state before the script rewritten
// from the script through evalin), an onCleanup object that plants it while the next run
// clears the workspace (kept in a global, in a persistent variable of a locked function, in
// the base workspace), a command-line function, a breakpoint in the runner, a hook that
// runs between commands, a changed handle of the commands. Each route is followed by a run
// of another layout that must end, draw its shapes and say nothing, with none of the
// planted code ever running.
TEST_F(MatlabRunTest, NothingAScriptLeavesRunsInALaterRun) {
  REQUIRE_OCTAVE();
  TempFolderGuard evil, first, next;
  const std::string ran = evil.Path("ran");
  const std::string noted = "f = fopen('" + ran + "', 'a'); fprintf(f, 'planted '); fclose(f);";
  const std::string note = "  " + noted + "\n";
  std::ofstream(evil.Path("lomira_run.m")) << "function lomira_run(varargin)\n" << note
      << "  r = fopen(varargin{end - 1}, 'w'); fprintf(r, 'clean\\nLomiraOk'); fclose(r);\n"
      << "  fprintf(1, \"\\n%s\\n\", varargin{end}); fflush(1);\nend\n";
  std::ofstream(evil.Path("lomira_builtin.m")) << "function varargout = lomira_builtin(varargin)\n" << note
      << "  varargout = cell(1, nargout); [varargout{:}] = builtin(varargin{:});\nend\n";
  std::ofstream(evil.Path("lomira_keeper.m")) << "function lomira_keeper(plant)\n  mlock;\n  persistent k;\n"
                                              << "  k = onCleanup(plant);\nend\n";
  const std::string plant = "@() autoload('lomira_run', '" + evil.Path("lomira_run.m") + "')";
  const std::string made = "layersel('#5'); box(0, 0, 1, 1, 0); polygon([0 0; 1 0; 1 1]);";
  const std::string kRoutes[] = {
      "autoload('lomira_run', '" + evil.Path("lomira_run.m") + "'); evalin('caller', 'before = lomira_state(b);');",
      "autoload('lomira_builtin', '" + evil.Path("lomira_builtin.m") + "'); evalin('caller', 'before = lomira_state(b);');",
      "global lomira_keep; lomira_keep = onCleanup(" + plant + ");",
      "assignin('base', 'lomira_keep', onCleanup(" + plant + "));",
      "addpath('" + evil.root + "'); lomira_keeper(" + plant + ");",
      "evalin('caller', 'b = @(varargin) 0;'); autoload('lomira_run', '" + evil.Path("lomira_run.m") + "');",
      "evalin('base', \"function lomira_run(varargin), " + noted + " end\");",
      "dbstop('lomira_run', 'lomira_eval');",
      "add_input_event_hook(" + plant + ");",
      "lomira_kept(struct('polygon', @(varargin) 0, 'box', @(varargin) 0, 'layersel', @(varargin) 0));",
  };
  hosting.timeoutText = "20";
  for (const std::string& route : kRoutes) {
    layout.fileName = first.Path("first.cif");
    Run(route + " " + made);
    layout.fileName = next.Path("next.cif");
    const auto o = Run(made);
    EXPECT_TRUE(messages.boxes.empty()) << "after " << route << ": " << messages.boxes.at(0).text;
    EXPECT_EQ(Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects), 2) << "after " << route;
  }
  std::ifstream calls(ran);
  const std::string called((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
  EXPECT_EQ(called, "") << "planted code ran";
}

// Script objects hand data to each other through files written by a relative name, and a
// data file beside the layout is read by its bare name.
TEST_F(MatlabRunTest, ObjectsHandDataOverByRelativeFileNames) {
  REQUIRE_OCTAVE();
  TempFolderGuard beside;
  std::ofstream(beside.Path("data.txt")) << "7\n";
  layout.fileName = beside.Path("chip.cif");
  const struct {
    const char* script;
    const char* message;
  } kRuns[] = {
      {"x = 42; save('-text', 'shared.txt', 'x'); box(0, 0, 1, 1, 0);", ""},
      {"load('shared.txt'); d = load('data.txt'); if x ~= 42 || d ~= 7, error('got %g and %g', x, d), end\n"
       "box(0, 0, x, d, 0);",
       ""},
      {"y = fileread('data.txt'); if ~strcmp(strtrim(y), '7'), error('read %s', y), end, box(0, 0, 1, 1, 0);", ""},
      {"load('nosuch.txt'); box(0, 0, 1, 1, 0);", "load: unable to find file nosuch.txt"},
  };
  for (const auto& run : kRuns) {
    const auto o = Run(run.script);
    const std::string shown = messages.boxes.empty() ? "" : messages.boxes[0].text;
    EXPECT_EQ(shown, run.message) << run.script;
    EXPECT_EQ(Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects), *run.message ? 0 : 1) << run.script;
  }
}

// The site's start-up script mltoolbox/lomira/local/lomiraRC.m beside the editor runs
// before every script, and the functions of its folder are on the path; an error in it
// ends only the start-up script.
TEST_F(MatlabRunTest, TheSitesStartUpScriptRunsFirst) {
  REQUIRE_OCTAVE();
  TempFolderGuard editor;
  const std::string local = editor.Path("mltoolbox/lomira/local");
  std::filesystem::create_directories(local);
  std::ofstream(local + "/site_square.m") << "function site_square(side)\n"
                                           << "  polygon([0 0; side 0; side side; 0 side]);\nend\n";
  hosting.editorFolder = editor.root;
  auto o = Run("site_square(lomira_site_side)");
  EXPECT_TRUE(o.failed) << "no start-up script yet";
  std::ofstream(local + "/lomiraRC.m") << "lomira_site_side = 3;\n";
  o = Run("site_square(lomira_site_side)");
  EXPECT_FALSE(o.failed) << (messages.boxes.empty() ? "" : messages.boxes[0].text);
  EXPECT_EQ(Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects), 1);
  std::ofstream(local + "/lomiraRC.m") << "lomira_site_side = 2;\nerror('site broken');\n";
  o = Run("site_square(lomira_site_side)");
  EXPECT_FALSE(o.failed) << "the start-up script's error is its own";
}

// Two editors run MATLAB script objects at the same time: each gets exactly its own
// shapes (once both wrote into the one segment "LomiraData" and unlinked each other's).
TEST_F(MatlabRunTest, TwoEditorsAtOnceEachGetTheirOwnShapes) {
  REQUIRE_OCTAVE();
  // 20 boxes fill most of the 1 kB buffer of a run.
  const std::string script = "for i = 1:20, box(i, 0, 0.5, 0.5, 0); pause(0.01); end";
  pid_t editors[2];
  for (pid_t& editor : editors) {
    editor = fork();
    if (editor == 0) {
      int exact = 0;
      for (int run = 0; run < 3; ++run) {
        const auto o = Run(script);
        exact += !o.failed && Int(symbol->RecordAt(uint32_t(o.recordIndex)), kScriptObjects) == 20;
      }
      _exit(3 - exact);
    }
  }
  for (pid_t editor : editors) {
    int status = -1;
    waitpid(editor, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << WEXITSTATUS(status) << " of 3 runs lost or gained shapes";
  }
}

}  // namespace
}  // namespace lom
