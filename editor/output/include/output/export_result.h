// What a layer writer hands back: whether the file was written and the
// messages the user is to see afterwards, in the order they arose. The
// writers never show anything themselves; the caller does (ShowExportMessages).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace lom {

struct ExportMessage {
  MsgKind level = MsgKind::Error;
  std::string caption;
  std::string text;
};

struct ExportResult {
  bool ok = true;
  std::vector<ExportMessage> messages;

  void Add(MsgKind level, std::string caption, std::string text) {
    messages.push_back({level, std::move(caption), std::move(text)});
  }
  void Error(std::string text) { Add(MsgKind::Error, "Error", std::move(text)); }
  void Warning(std::string text) { Add(MsgKind::Warning, "Warning", std::move(text)); }
  void Info(std::string text) { Add(MsgKind::Information, "Information", std::move(text)); }
  ExportResult& Fail() {
    ok = false;
    return *this;
  }
};

// Shows every message in a box with its caption; returns result.ok.
bool ShowExportMessages(const ExportResult& result);

// Runs a writer into a temporary file beside the target, written as it goes
// in blocks of 1 MB and renamed over the target when complete: a failure
// leaves an existing file whole and adds an error.
ExportResult WriteExportFile(const std::string& fileName,
                             const std::function<ExportResult(std::ostream&)>& write);

// Writers stop at this file size (a hostile array can place billions of
// objects) and report it.
inline constexpr int64_t kMaxExportBytes = int64_t{1} << 31;
std::string TooLargeText(int64_t maxBytes);

// The message of a layer without objects.
std::string EmptyLayerText(int layer);

}  // namespace lom
