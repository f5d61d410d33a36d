#include "runmemory.h"

#include <chrono>
#include <string_view>

#include "data/inifile.h"
#include "data/userfiles.h"
#include "expr/runreporter.h"
#include "platform/fileutil.h"

namespace tr2l {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(5);
// As the settings reader: a larger file is not read.
constexpr size_t kLargestSettings = size_t{64} << 20;

// The key of a settings line (before its "="), "" for a line without one.
std::string lineKey(std::string_view line) {
  const size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string() : std::string(line.substr(0, equals));
}

// Splits text into its lines, each with its line end; whether the file could
// be read (a missing file reads as empty).
bool settingsLines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (!lom::FileExists(path)) return !lom::DirectoryExists(path);
  if (lom::ReadFileUpTo(path, kLargestSettings, text) != lom::ReadResult::ok) return false;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return true;
}

std::vector<std::string> boundLines(const std::vector<std::string>& lines) {
  std::vector<std::string> bound;
  for (const std::string& line : lines)
    if (settingBoundsRuns(lineKey(line).c_str())) bound.push_back(line);
  return bound;
}

}  // namespace

int32_t runMemoryBoundMb() {
  IniFile settings("~/bt.ini", 1024, 256, 0xfffe);
  settings.setInt(runMemoryKey, kDefaultRunMemoryMb, false);
  int32_t mb = kDefaultRunMemoryMb;
  if (settings.read() != 0 || settings.getInt(runMemoryKey, &mb) != 0 || mb <= 0) return kDefaultRunMemoryMb;
  return mb;
}

int64_t residentBytes() { return residentMemoryBytes(); }

RunBoundSettings::RunBoundSettings() {
  char path[userPathSize];
  path_ = expandUserPath("~/bt.ini", path, sizeof path);
  std::vector<std::string> lines;
  known_ = !path_.empty() && settingsLines(path_, lines);
  lines_ = boundLines(lines);
}

std::string RunBoundSettings::restore() const {
  if (!known_) return "";
  const lom::FileUpdateLock lock(path_);
  std::vector<std::string> lines;
  if (!settingsLines(path_, lines) || boundLines(lines) == lines_) return "";
  std::string text, changed;
  for (const std::string& line : lines) {
    if (!settingBoundsRuns(lineKey(line).c_str())) {
      text += line;
      continue;
    }
    const std::string key = lineKey(line);
    if (changed.find(key) == std::string::npos) changed += (changed.empty() ? "" : ", ") + key;
  }
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  for (const std::string& line : lines_) text += line;
  if (changed.empty()) changed = lineKey(lines_.front());  // a line that went
  lom::WriteFileAtomically(path_, text);
  return changed;
}

MemoryWatch::MemoryWatch(exprDebugger_Reporter& reporter, int32_t boundMb)
    : reporter_(reporter), boundMb_(boundMb), budget_(boundMb), start_(residentBytes()) {
  if (boundMb_ > 0 && start_ > 0) thread_ = std::thread([this] { watch(); });
}

MemoryWatch::~MemoryWatch() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MemoryWatch::watch() {
  const int64_t bound = static_cast<int64_t>(boundMb_) << 20;
  std::unique_lock<std::mutex> hold(lock_);
  while (!wake_.wait_for(hold, kPoll, [this] { return ending_; })) {
    if (residentBytes() - start_ <= bound) continue;
    exceeded_.store(true);
    reporter_.stop();
    return;
  }
}

}  // namespace tr2l
