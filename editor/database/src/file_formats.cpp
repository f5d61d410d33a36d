// Format codes by extension and the table of registered readers and writers.
#include "database/file_formats.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/fileutil.h"
#include "platform/textcase.h"

namespace lom {
namespace {

struct ExtensionCode {
  // Capital letters A to Z only: KnownExtensions lowers each character by a fixed offset, which
  // would turn the digit 1 into a Q.
  const char* extension;
  int32_t code;
};

// Two extensions may share a code, as DWM and MAN do. The order here is also the order in which
// KnownExtensions lists them.
constexpr ExtensionCode kExtensions[] = {
    {"CIF", kFormatCif},    {"GDS", kFormatGds},  {"DXF", kFormatDxf},
    {"EMK", kFormatEmk},    {"DWM", kFormatMann}, {"MAN", kFormatMann},
    {"GBR", kFormatGerber}, {"TAP", kFormatTap},  {"MSK", kFormatMsk},
};

// The arrays are indexed directly by code. Slot 0 stays unused because the validity checks refuse
// 0, and a null entry means that nothing is registered.
struct FormatTable {
  std::array<LayoutReadFunction, kFormatCount> readers{};
  std::array<LayoutSaveFunction, kFormatCount> writers{};
  std::array<LayerExportFunction, kExportTypeCount> exporters{};
  ReadOptionsSource readOptions;
  SaveOptionsSource saveOptions;
};

FormatTable& Table() {
  // Built on first use, so a registration made during another file's static initialisation already
  // finds the table.
  static FormatTable table;
  return table;
}

bool ValidFormat(int32_t format) { return format > 0 && format < kFormatCount; }
bool ValidExport(int type) { return type > 0 && type < kExportTypeCount; }

}  // namespace

// The directory is removed first, so a dot in a folder name doesn't count. The last dot decides:
// "a.cif.gds" is GDS, and a name ending in a dot matches nothing.
int32_t FileFormatCodeOf(std::string_view fileName) {
  const std::string base = BaseName(fileName);
  const size_t dot = base.rfind('.');
  if (dot == std::string::npos) return kFormatUnknown;
  // This view points into base, which therefore has to stay a named local until the loop is done.
  const std::string_view extension = std::string_view(base).substr(dot + 1);
  for (const ExtensionCode& e : kExtensions)
    if (EqualsNoCase(extension, e.extension)) return e.code;
  return kFormatUnknown;
}

SaveAsState& SaveAsSettings() {
  static SaveAsState state;
  return state;
}

bool ExtendedSaveAs(const std::string& fileName) {
  SaveAsState& state = SaveAsSettings();
  SaveAsRequest request;
  request.fileName = fileName;
  request.format = state.format;
  const int32_t byName = FileFormatCodeOf(fileName);
  // A recognised extension overrides the remembered format only for codes from kFormatCif to
  // kFormatDxf; with other names the dialog opens with the format accepted last.
  if (byName >= kFormatCif && byName <= kFormatDxf) request.format = byName;
  // The dialog works on the request, so cancelling leaves the remembered settings untouched.
  if (!Messages().ShowDialog(request)) return false;
  state.fileName = request.fileName;
  state.format = request.format;
  state.options = request.options;
  // Cleared on each accepted save, whatever the dialog returned.
  state.options.fifth = false;
  return true;
}

// An invalid code is ignored without a message; registering a format again replaces its reader.
void SetLayoutReader(int32_t format, LayoutReadFunction reader) {
  if (ValidFormat(format)) Table().readers[format] = reader;
}

void SetLayoutWriter(int32_t format, LayoutSaveFunction writer) {
  if (ValidFormat(format)) Table().writers[format] = writer;
}

void SetLayerExporter(int exportType, LayerExportFunction exporter) {
  if (ValidExport(exportType)) Table().exporters[exportType] = exporter;
}

std::string KnownExtensions(bool forWriting) {
  std::string known;
  for (const ExtensionCode& e : kExtensions) {
    // An extension is listed only if its format has a function for the direction asked. With
    // readers for CIF and GDS alone, the result is ".cif, .gds".
    if (forWriting ? !LayoutWriter(e.code) : !LayoutReader(e.code)) continue;
    known += known.empty() ? "." : ", .";
    for (const char* c = e.extension; *c; ++c) known += static_cast<char>(*c - 'A' + 'a');
  }
  return known;
}

// Null stands for an invalid code as well as for an unregistered format, so one test by the caller
// covers both.
LayoutReadFunction LayoutReader(int32_t format) {
  return ValidFormat(format) ? Table().readers[format] : nullptr;
}

LayoutSaveFunction LayoutWriter(int32_t format) {
  return ValidFormat(format) ? Table().writers[format] : nullptr;
}

LayerExportFunction LayerExporter(int exportType) {
  return ValidExport(exportType) ? Table().exporters[exportType] : nullptr;
}

void SetFileOptionSources(ReadOptionsSource read, SaveOptionsSource save) {
  Table().readOptions = std::move(read);
  Table().saveOptions = std::move(save);
}

// With no source installed this succeeds and leaves the options as the caller set them; otherwise
// the source's own answer decides.
bool FillReadOptions(int32_t format, ReadOptions& options) {
  return !Table().readOptions || Table().readOptions(format, options);
}

bool FillSaveOptions(int32_t format, SaveOptions& options) {
  return !Table().saveOptions || Table().saveOptions(format, options);
}

// ---- results ----------------------------------------------------------------------

void FileResult::Add(MsgKind level, std::string caption, std::string text) {
  messages.push_back({level, std::move(caption), std::move(text)});
}

FileResult& FileResult::WriteError(const std::string& fileName, const std::string& why) {
  Error("Unable to write " + fileName + (why.empty() ? "" : " (" + why + ")"));
  return Fail();
}

void FileResult::Append(const FileResult& other) {
  // Once false, ok stays false, whatever is appended later.
  ok = ok && other.ok;
  messages.insert(messages.end(), other.messages.begin(), other.messages.end());
}

int FileResult::Count(MsgKind level) const {
  int n = 0;
  for (const FileMessage& m : messages) n += m.level == level;
  return n;
}

// Opens one box per message in the order they were added. The return value is the result's own
// state, not the user's answer.
bool ShowFileMessages(const FileResult& result) {
  for (const FileMessage& m : result.messages)
    Messages().MessageBox(m.caption, m.text, MsgButtons::Ok, m.level, MsgAnswer::Ok);
  return result.ok;
}

namespace {

int Severity(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error: return 0;
    case MsgKind::Warning: return 1;
    case MsgKind::Question: return 2;
    case MsgKind::Information: return 3;
  }
  // Reached only by a value outside the enumeration, which then ranks last.
  return 3;
}

}  // namespace

bool ShowFileMessagesTogether(const FileResult& result) {
  // The code below takes order.front(), which needs at least one message.
  if (result.messages.empty()) return result.ok;
  std::vector<const FileMessage*> order;
  for (const FileMessage& m : result.messages) order.push_back(&m);
  // The stable sort keeps messages of one level in the order they were added. Information A,
  // warning B and warning C give the text B, C, A, with the caption and level of B.
  std::stable_sort(order.begin(), order.end(), [](const FileMessage* a, const FileMessage* b) {
    return Severity(a->level) < Severity(b->level);
  });
  std::string text;
  for (const FileMessage* m : order) text += (text.empty() ? "" : "\n\n") + m->text;
  Messages().MessageBox(order.front()->caption, text, MsgButtons::Ok, order.front()->level, MsgAnswer::Ok);
  return result.ok;
}

}  // namespace lom
