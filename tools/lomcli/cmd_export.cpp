// export IN OUT --layer N --type K [--opt Key=Value]...: one layer through a
// layer writer with the options given (the rest at their defaults), as the
// editor's File > Export layer writes it without its dialogs.
#include <optional>
#include <ostream>

#include "database/file_formats.h"
#include "database/layout.h"
#include "driver.h"
#include "output/emk_writer.h"
#include "output/export_result.h"
#include "output/gerber_writer.h"
#include "output/mann_writer.h"
#include "output/ps_writer.h"
#include "output/tap_writer.h"
#include "platform/cnumber.h"
#include "platform/profile.h"
#include "platform/textcase.h"
#ifdef LOMCLI_WITH_BMP
#include "output/bmp_writer.h"
#endif

namespace lom {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// The option keys of a type are those of its settings section.
IniFile AsSection(const char* section, const Options& options) {
  // Puts the options into an in-memory ini section, so that the writers' own settings readers
  // parse them and a key not given keeps what those readers do for a missing one.
  IniFile ini;
  for (const auto& [key, value] : options) ini.SetString(section, key, value);
  return ini;
}

// The first option whose key matches, in any letter case, decides. A value that is not a number
// gives the fallback rather than an error.
double Number(const Options& options, const char* key, double fallback) {
  for (const auto& [k, v] : options)
    if (EqualsNoCase(k, key)) return ParseDouble(v).value_or(fallback);
  return fallback;
}

FileResult ExportEmk(Layout& layout, const LayerCommandArgs& a) {
  EmkOptions o;
  // Unlike Number(), this loop runs to the end, so the last Units given wins. Any value other than
  // mils, in any letter case, sets mils to false.
  for (const auto& [k, v] : a.options)
    if (EqualsNoCase(k, "Units")) o.mils = EqualsNoCase(v, "mils");
  o.unit = Number(a.options, "Unit", o.unit);
  o.minFlash = Number(a.options, "MinFlash", o.minFlash);
  o.maxFlash = Number(a.options, "MaxFlash", o.maxFlash);
  return ExportEmkFile(layout, a.files[1], a.layer, o);
}

FileResult ExportMann(Layout& layout, const LayerCommandArgs& a) {
  MannOptions o;
  ReadMannSettings(AsSection("Mann", a.options), o);
  return ExportManFile(layout, a.files[1], a.layer, o);
}

FileResult ExportPs(Layout& layout, const LayerCommandArgs& a, bool encapsulated) {
  // The ps and eps types both take their settings from the Eps section; only the encapsulated flag
  // differs between them.
  EpsSettings eps;
  ReadEpsSettings(AsSection("Eps", a.options), eps);
  PsOptions o;
  o.encapsulated = encapsulated;
  o.scale = eps.Scale;
  o.invert = eps.Invert;
  return ExportPsFile(layout, a.files[1], a.layer, o);
}

FileResult ExportGerber(Layout& layout, const LayerCommandArgs& a) {
  GerberOptions o;
  ReadGerberSettings(AsSection("Gbr", a.options), o, o.apertures);
  return ExportGbrFile(layout, a.files[1], a.layer, o);
}

FileResult ExportTap(Layout& layout, const LayerCommandArgs& a) {
  TapOptions o;
  ReadTapSettings(AsSection("Tap", a.options), o);
  return ExportTapFile(layout, a.files[1], a.layer, o);
}

#ifdef LOMCLI_WITH_BMP
FileResult ExportBmp(Layout& layout, const LayerCommandArgs& a) {
  BmpOptions o = SuggestBmpOptions(layout);
  // The option is given in units a thousand times larger than o.resolution: Resolution=0.5 becomes
  // 500. The suggested value is scaled down first so that, as the fallback, it comes back
  // unchanged from the multiplication.
  o.resolution = dtoi(Number(a.options, "Resolution", o.resolution * 0.001) * 1000);
  return ExportBmpFile(layout, a.files[1], a.layer, o);
}
#endif

struct ExportType {
  const char* name;
  int code;
};
// bmp is listed in every build, also one without its writer, so that the name is still recognised
// and can be passed to the drawing helper or refused with a fitting message.
constexpr ExportType kTypes[] = {{"cif", kExportCif}, {"emk", kExportEmk}, {"mann", kExportMann},
                                 {"ps", kExportPs},   {"eps", kExportEps}, {"gerber", kExportGerber},
                                 {"tap", kExportTap}, {"bmp", kExportBmp}};

// Accepts a name from kTypes in any letter case, or the numeric code itself if it lies above 0 and
// below kExportTypeCount. 0 means that the type is unknown, which is also the result for an empty
// --type that ParseInt refuses.
int TypeCode(const std::string& text) {
  for (const ExportType& t : kTypes)
    if (EqualsNoCase(text, t.name)) return t.code;
  const std::optional<int64_t> n = ParseInt(text);
  return n && *n > 0 && *n < kExportTypeCount ? static_cast<int>(*n) : 0;
}

const char* TypeName(int code) {
  for (const ExportType& t : kTypes)
    if (t.code == code) return t.name;
  return "";
}

// Gives nullopt when no writer is called for the type, which is different from a FileResult that
// reports a failure. CIF has no case because RunExport handles it before coming here.
std::optional<FileResult> Export(Layout& layout, const LayerCommandArgs& a, int type) {
  switch (type) {
    case kExportEmk: return ExportEmk(layout, a);
    case kExportMann: return ExportMann(layout, a);
    case kExportPs: return ExportPs(layout, a, false);
    case kExportEps: return ExportPs(layout, a, true);
    case kExportGerber: return ExportGerber(layout, a);
    case kExportTap: return ExportTap(layout, a);
#ifdef LOMCLI_WITH_BMP
    case kExportBmp: return ExportBmp(layout, a);
#endif
    default: return std::nullopt;
  }
}

}  // namespace

// Checks the whole command line before the input is read, so a wrong option costs no file access.
// The type is resolved to its code first, because the option check wants the table's name for it,
// even when the user gave a number.
int RunExport(Driver& driver, const std::vector<std::string>& args) {
  LayerCommandArgs a;
  if (const std::string bad = ParseLayerArguments(args, a); !bad.empty()) return driver.Usage("export: " + bad);
  const int type = TypeCode(a.type);
  if (a.files.size() != 2 || a.layer < 0 || type == 0)
    return driver.Usage("export takes IN OUT --layer N --type emk|mann|ps|eps|gerber|tap|bmp|cif");
  if (const std::string bad = LayerOptionRefusal(TypeName(type), a.options); !bad.empty())
    return driver.Usage("export: " + bad);
#if defined(LOMCLI_DRAW_HELPER) && !defined(LOMCLI_WITH_BMP)
  // Handed over before the layout is opened, since the helper reads the file itself. On success
  // execv replaces this process and the call does not return; a return means that the helper could
  // not be started.
  if (type == kExportBmp) return RunInDrawHelper(driver, args);
#endif
  Layout layout;
  if (!driver.Open(layout, a.files[0])) return kExitFailed;
  // A layer that the layout lacks is refused here, before any writer is called with the output
  // name.
  if (const std::string missing = layout.MissingLayerText(a.layer); !missing.empty()) {
    driver.err << "lomcli: export: " << missing << "; " << a.files[1] << " is not written\n";
    return kExitFailed;
  }
  // CIF goes through the layout's own export, which reports a plain bool and so has no FileResult
  // to show.
  if (type == kExportCif) return layout.ExportLayer(a.layer, a.files[1], type) ? kExitOk : kExitFailed;
  const std::optional<FileResult> result = Export(layout, a, type);
  if (!result) return driver.Usage("export: no writer for type " + a.type + " in this build");
  ShowFileMessages(*result);
  // Shapes lost on the way fail the export, although the file is written.
  return result->Failed() || ShapesLost(*result) ? kExitFailed : kExitOk;
}

// Sorts the arguments into files and options, and returns the reason for a refusal or an empty
// string on success. RunFracture uses it too. After a refusal, a may be partly filled and should
// not be used.
std::string ParseLayerArguments(const std::vector<std::string>& args, LayerCommandArgs& a) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      a.files.push_back(arg);
      continue;
    }
    // Each option takes the next argument as its value, even one that starts with dashes. This
    // test comes before the option's name is looked at, so an unknown option at the end of the
    // line is reported as lacking a value.
    if (i + 1 >= args.size()) return arg + " takes a value";
    const std::string& value = args[++i];
    if (arg == "--layer") {
      const std::optional<int64_t> n = ParseInt(value);
      // Only 0 to 255 is stored, so a negative a.layer in the callers means that no --layer was
      // given, and SymbolSink can narrow the number to uint8_t without loss.
      if (!n || *n < 0 || *n > 255) return "--layer takes a layer number 0..255";
      a.layer = static_cast<int>(*n);
    } else if (arg == "--type") {
      a.type = value;
    } else if (arg == "--opt") {
      // Split at the first equals sign: Key=a=b gives the key Key and the value a=b. An empty
      // value passes, an empty key does not.
      const size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0) return "--opt takes Key=Value";
      a.options.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else {
      return "unknown option " + arg;
    }
  }
  return "";
}

}  // namespace lom
