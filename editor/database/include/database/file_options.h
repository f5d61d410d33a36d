// What a file reader or writer is given and what it hands back. The readers
// and writers (editor/fileio) never ask the user nor read the editor's
// settings: the caller fills the options (the editor from its settings and
// dialogs, lomcli from its flags), runs the command and shows the result's
// messages through the message interface (ShowFileMessages).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/logfont.h"
#include "platform/messages.h"

namespace lom {

// One message of a read or save, in the order it arose.
struct FileMessage {
  MsgKind level = MsgKind::Error;
  std::string caption;
  std::string text;
};

// The outcome of a read or save. ok: the file was read (the layout holds
// what the file gave, perhaps with errors) or written; false when it could
// not be opened, is not of its format, was refused or could not be written.
struct FileResult {
  bool ok = true;
  std::vector<FileMessage> messages;

  void Add(MsgKind level, std::string caption, std::string text);
  void Error(std::string text) { Add(MsgKind::Error, "Error", std::move(text)); }
  void Warning(std::string text) { Add(MsgKind::Warning, "Warning", std::move(text)); }
  void Info(std::string text) { Add(MsgKind::Information, "Information", std::move(text)); }
  // "Unable to write <file> (<why>)", the system's reason of a failed write
  // (nothing added to the text when why is empty); marks the result failed.
  FileResult& WriteError(const std::string& fileName, const std::string& why);
  // Marks the operation failed; returns the result for `return result.Fail();`.
  FileResult& Fail() {
    ok = false;
    return *this;
  }
  void Append(const FileResult& other);
  int Count(MsgKind level) const;
  // Not done, or done with errors: what a command-line tool reports as failure.
  bool Failed() const { return !ok || Count(MsgKind::Error) > 0; }
};

// Shows every message of a result in order (message boxes with its caption);
// returns result.ok.
bool ShowFileMessages(const FileResult& result);

// The messages of one save or export in one box: errors first, then
// warnings, then information, each kind in the order added; the box has the
// caption and kind of the first, the texts apart by a blank line. Nothing is
// shown without messages. Returns result.ok.
bool ShowFileMessagesTogether(const FileResult& result);

// The DXF options form's three texts (dxf/dxf_options.h reads them as numbers).
struct DxfOptions {
  std::string unit = "1000.0";          // micrometres per drawing unit ("Unit")
  std::string defLineWidth = "0.0";     // default line width in micrometres ("DefLineWidth")
  std::string angleResolution = "0.5";  // degrees per step on curves ("AngleResolution")
};

// Progress of a long read or write: 0 starts, 100 ends.
using FileProgress = std::function<void(int percent)>;

struct ReadOptions {
  LOGFONTA textFont = DefaultTextFont();  // the font of texts a file gives none (the engine's)
  DxfOptions dxf;
  FileProgress progress;
};

// The options of the save-as dialog. A save with noExtensions or flatten is
// an export: the file is written, but the layout keeps its name, format and
// modified state.
struct SaveAsOptions {
  bool noExtensions = false;  // "Do not use Lomira extensions"
  bool flatten = false;       // "Flatten file structure"
  bool removeEmpty = false;   // "Remove empty symbol definitions"
  bool removeUnused = false;  // "Remove unused symbol definitions"
  bool fifth = false;         // no check box; always false
};

struct SaveOptions {
  SaveOptions() = default;
  SaveOptions(const SaveAsOptions& options) : saveAs(options) {}  // NOLINT: a save-as choice is a save's options

  SaveAsOptions saveAs;
  int circleSegments = 72;  // points of a circle outline
  int ringSegments = 72;    // segments of a ring or of a full turn of an arc wire
  DxfOptions dxf;
  FileProgress progress;
};

inline void ReportProgress(const FileProgress& progress, int percent) {
  if (progress) progress(percent);
}

}  // namespace lom
