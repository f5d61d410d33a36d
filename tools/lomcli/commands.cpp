// The table of sub-commands. Add a row (and a file with its function) for a
// new command; the usage text follows the table.
#include <ostream>

#include "database/file_formats.h"
#include "database/layout.h"
#include "database/settings.h"
#include "driver.h"
#include "platform/fileutil.h"
#include "platform/textcase.h"

namespace lom {
namespace {

// The drawing commands run here, or in lomcli-draw when this program is built without Qt.
#if defined(LOMCLI_WITH_RENDER)
constexpr CommandFunction kRunRender = RunRender;
#elif defined(LOMCLI_DRAW_HELPER)
// RunInDrawHelper has the same signature as the command it stands in for, so the table row and its
// caller need not know which build they are in.
constexpr CommandFunction kRunRender = RunInDrawHelper;
#endif
#if defined(LOMCLI_WITH_METAFILE)
constexpr CommandFunction kRunMetafile = RunMetafile;
#elif defined(LOMCLI_DRAW_HELPER_METAFILE)
constexpr CommandFunction kRunMetafile = RunInDrawHelper;
#endif

// Rows are listed in the usage text in this order, and a name must be unique because FindCommand
// stops at the first match. The guards around the last two rows repeat the conditions under which
// kRunRender and kRunMetafile are defined; a row outside its guard would not compile in a build
// that has neither form.
constexpr Command kCommands[] = {
    {"dump", "FILE", "canonical listing of the layout: layers, symbols, one line per record",
     RunDump},
    {"convert", "IN OUT [--no-ext] [--flatten] [--remove-empty] [--remove-unused]",
     "open IN as the editor does and save OUT in the format of its extension", RunConvert},
    {"stats", "FILE", "per-layer objects and areas of the flattened main symbol, bounds, totals",
     RunStats},
    {"export", "IN OUT --layer N --type emk|mann|ps|eps|gerber|tap|bmp|cif [--opt Key=Value]...",
     "write one layer through a layer writer (options: the keys of its settings section)", RunExport},
    {"fracture", "IN OUT --layer N [--opt MinFlash=NM] [--opt Margin=NM]",
     "fracture the layer's polygons into flashes and save the pieces", RunFracture},
    {"xsection", "--line X1,Y1,X2,Y2 FILE",
     "cross section of the main symbol along a line (micrometres): per visible layer where it has material",
     RunCrossSection},
    {"run", "SCRIPT", "run a script of editing commands (script.h) against one layout", RunScript},
#if defined(LOMCLI_WITH_RENDER) || defined(LOMCLI_DRAW_HELPER)
    {"render", "FILE OUT.png --size WxH [--black] [--nofill] [--levels N] [--window X1 Y1 X2 Y2] [--grid] [--mask] [--timing]",
     "draw the main symbol as the view would and write a PNG", kRunRender},
#endif
#if defined(LOMCLI_WITH_METAFILE) || defined(LOMCLI_DRAW_HELPER_METAFILE)
    {"metafile", "FILE OUT.emf|OUT.wmf [--size WxH] [render options]",
     "save the picture render draws as an enhanced or Windows metafile", kRunMetafile},
#endif
};

}  // namespace

// The span refers to a constant with static storage, so it stays valid for the whole run.
std::span<const Command> Commands() { return kCommands; }

// The match is exact, letter case included. The result points into the table and is not to be
// freed; null means no such command, which Main reports as a usage error.
const Command* FindCommand(std::string_view name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// Options are only ever switched on and files only appended, so whatever the caller put in both
// beforehand stays. The scan stops at the first unknown option: "a.x --flatten b.y --foo c.z"
// leaves files a.x and b.y, flatten set, and returns "--foo" with c.z unread. A single dash does
// not make an option: "-x" counts as a file. The number of files is left to the caller.
std::string SaveArguments(const std::vector<std::string>& args, std::vector<std::string>& files,
                          SaveAsOptions& options) {
  for (const std::string& arg : args) {
    if (arg == "--no-ext") options.noExtensions = true;
    else if (arg == "--flatten") options.flatten = true;
    else if (arg == "--remove-empty") options.removeEmpty = true;
    else if (arg == "--remove-unused") options.removeUnused = true;
    else if (arg.rfind("--", 0) == 0) return arg;
    else files.push_back(arg);
  }
  return "";
}

// Each extension is compared as a plain suffix, so it has to carry its dot: ".png" accepts
// "A.PNG", while "png" would accept "mypng" too. The list of names built on the way is used only
// when none matched, as in "known: .emf, .wmf".
std::string PictureNameRefusal(const std::string& path, std::initializer_list<std::string_view> known) {
  std::string names;
  for (std::string_view extension : known) {
    if (EndsWithNoCase(path, extension)) return "";
    names += (names.empty() ? "" : ", ") + std::string(extension);
  }
  return "cannot write " + path + ": its extension names no picture format written here; known: " + names;
}

// Returning the code lets a command end with "return driver.Usage(...)".
int Driver::Usage(const std::string& message) {
  err << "lomcli: " << message << "\n";
  return kExitUsage;
}

// Takes ownership. The vector is held through a pointer because a static vector object would be
// destroyed at exit and would free every layout after all.
void KeepUntilExit(std::unique_ptr<Layout> layout) {
  // Never freed, and so still reachable for a leak checker at exit.
  static auto* const kept = new std::vector<std::unique_ptr<Layout>>;
  kept->push_back(std::move(layout));
}

bool Driver::Open(Layout& layout, const std::string& path) {
  // Tested before the format, so a mistyped name is reported as a missing file even when its
  // extension is unknown too.
  if (!FileExists(path)) {
    err << "lomcli: cannot open " << path << "\n";
    return false;
  }
  // Refused before OpenFile is called, so the layout is still untouched here.
  if (!LayoutReader(Layout::FileFormatCode(path))) {
    err << "lomcli: cannot open " << path << ": its extension names no format read here; known: "
        << KnownExtensions(false) << "\n";
    return false;
  }
  ReadOptions options;
  options.dxf = dxf;
  const FileResult result = layout.OpenFile(path, options);
  // Shown before the result is judged, so messages of a read that succeeded appear as well.
  ShowFileMessages(result);
  return !result.Failed();
}

bool Driver::Save(Layout& layout, const std::string& path, const SaveAsOptions& saveAs) {
  // Checked first, so an unknown extension ends the command before SaveFile is reached.
  if (!LayoutWriter(Layout::FileFormatCode(path))) {
    err << "lomcli: cannot save " << path << ": its extension names no format written here; known: "
        << KnownExtensions(true) << "\n";
    return false;
  }
  SaveOptions options(saveAs);
  // The segment counts for circles and rings come from the database settings, not from the
  // command's arguments.
  options.circleSegments = DbSettings().circleNumSegments;
  options.ringSegments = DbSettings().ringNumSegments;
  options.dxf = dxf;
  const FileResult result = layout.SaveFile(path, Layout::FileFormatCode(path), options);
  ShowFileMessages(result);
  return !result.Failed();
}

}  // namespace lom
