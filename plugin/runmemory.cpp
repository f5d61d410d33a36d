/*
 * Limits the memory growth of a script run and keeps the run from changing the limits of later
 * ones. RunBoundSettings takes a snapshot of ~/bt.ini when constructed; the bound and the read
 * problem are answered from it, and restore() reads the file again to compare. The snapshot
 * therefore has to be made before the script starts, and restore() called after it has ended.
 * MemoryWatch polls from its own thread, which shares ending_ with the destructor under lock_ and
 * reports through an atomic flag.
 */
#include "runmemory.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "data/inifile.h"
#include "data/lineend.h"
#include "data/userfiles.h"
#include "expr/runreporter.h"
#include "platform/fileutil.h"
#include "platform/write_guard.h"

namespace tr2l {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(5);

using Setting = RunBoundSettings::Setting;

// The "run" settings of a text as the settings reader takes them, in file
// order; false when a NUL byte ended the text early.
bool boundSettings(std::string_view text, std::vector<Setting>& bounds) {
  return visitSettingsLines(text, [&bounds](const SettingsLine& line) {
    if (line.setting && settingBoundsRuns(line.key.c_str())) bounds.emplace_back(line.key, line.value);
  });
}

// The text with its "run" settings replaced by bounds; every other line kept,
// each ended as the settings writer ends lines.
std::string withBounds(std::string_view text, const std::vector<Setting>& bounds) {
  std::string out;
  // The old lines are dropped wherever they stand and the bounds go to the end: a=1,
  // run.max_memory_mb=9000, b=2 with a bound of 512 becomes a=1, b=2, run.max_memory_mb=512.
  visitSettingsLines(text, [&out](const SettingsLine& line) {
    if (line.setting && settingBoundsRuns(line.key.c_str())) return;
    out += line.text;
    out += textLineEnd;
  });
  for (const auto& [key, value] : bounds) {
    out += key + "=" + value;
    out += textLineEnd;
  }
  return out;
}

// The keys of the settings that differ between before and after, in order,
// ", " between them.
std::string changedKeys(const std::vector<Setting>& before, const std::vector<Setting>& after) {
  std::vector<std::string> keys;
  const auto note = [&keys](const std::string& key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  };
  // Settings are compared by position, so a removed line also names those that moved up: A=1, B=2
  // against B=2 alone gives "A, B".
  for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    if (i < before.size() && i < after.size() && before[i] == after[i]) continue;
    if (i < before.size()) note(before[i].first);
    if (i < after.size()) note(after[i].first);
  }
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
  return text;
}

}  // namespace

int32_t runMemoryBoundMb() { return RunBoundSettings().memoryBoundMb(); }

int64_t residentBytes() { return residentMemoryBytes(); }

RunBoundSettings::Extent RunBoundSettings::readInto(const std::string& path, std::string& text,
                                                   std::vector<Setting>& bounds, lom::ReadResult& read) {
  text.clear();
  bounds.clear();
  read = lom::ReadResult::ok;
  // Tested first so that a missing file is told apart from one that fails to read; a directory of
  // that name goes on to the read.
  if (!lom::FileExists(path) && !lom::DirectoryExists(path)) return Extent::missing;
  if ((read = readSettingsFile(path.c_str(), text)) != lom::ReadResult::ok) return Extent::unread;
  return boundSettings(text, bounds) ? Extent::whole : Extent::cut;
}

RunBoundSettings::RunBoundSettings() {
  char path[userPathSize];
  path_ = expandUserPath("~/bt.ini", path, sizeof path);
  // Without a path extent_ stays unread, so the bound is the default, restore() does nothing and
  // readProblem() stays silent.
  if (path_.empty()) return;
  extent_ = readInto(path_, text_, bounds_, readResult_);
}

int32_t RunBoundSettings::memoryBoundMb() const {
  if (extent_ == Extent::unread) return kDefaultRunMemoryMb;
  IniFile settings(nullptr, 1024, 256, 0xfffe);
  settings.setInt(runMemoryKey, kDefaultRunMemoryMb, false);
  settings.readText(text_);  // up to a NUL byte
  int32_t mb = kDefaultRunMemoryMb;
  if (settings.getInt(runMemoryKey, &mb) != 0 || mb <= 0) mb = kDefaultRunMemoryMb;
  // A cut file may lower the bound but not raise it: 512 stays 512, while 8000 becomes 2048.
  return extent_ == Extent::cut ? std::min(mb, kDefaultRunMemoryMb) : mb;
}

std::string RunBoundSettings::readProblem() const {
  if (extent_ == Extent::cut) return "it holds a NUL byte";
  if (extent_ == Extent::unread && !path_.empty()) return "it " + lom::ReadRefusal(readResult_, settingsFileLimit);
  return "";
}

std::string RunBoundSettings::restore() const {
  // Without a whole text from before the run there is nothing complete to put back.
  if (extent_ != Extent::missing && extent_ != Extent::whole) return "";
  const lom::FileUpdateLock lock(path_);
  const lom::WriteGuard::Owner owner;
  std::string now;
  std::vector<Setting> bounds;
  lom::ReadResult read;
  const Extent after = readInto(path_, now, bounds, read);
  if (after == Extent::missing && extent_ == Extent::missing) return "";
  // Gone, or no longer readable whole: its text from before the run.
  if (after != Extent::whole) return lom::WriteFileAtomically(path_, text_) ? "the whole file" : "";
  if (bounds == bounds_) return "";
  // Keeps the run's other edits. If the file did not exist before, bounds_ is empty and the new
  // file just loses its run settings.
  lom::WriteFileAtomically(path_, withBounds(now, bounds_));
  return changedKeys(bounds_, bounds);
}

MemoryWatch::MemoryWatch(exprDebugger_Reporter& reporter, int32_t boundMb)
    : reporter_(reporter), boundMb_(boundMb), budget_(boundMb), start_(residentBytes()) {
  // Started in the body, once the members that watch() uses are initialised. A start_ of 0 means
  // memory could not be read, so there is no base to measure growth from.
  if (boundMb_ > 0 && start_ > 0) thread_ = std::thread([this] { watch(); });
}

MemoryWatch::~MemoryWatch() {
  {
    // Setting ending_ under the lock keeps watch() from missing the wake-up between its test and
    // its sleep. The lock must be released before the join, since watch() needs it to wake.
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MemoryWatch::watch() {
  // Widened before the shift, because 2048 MB is 2147483648 bytes, one more than int32_t holds.
  const int64_t bound = static_cast<int64_t>(boundMb_) << 20;
  std::unique_lock<std::mutex> hold(lock_);
  while (!wake_.wait_for(hold, kPoll, [this] { return ending_; })) {
    if (residentBytes() - start_ <= bound) continue;
    // Set before the stop, so that whoever sees the run stopped by this thread also finds the
    // reason.
    exceeded_.store(true);
    reporter_.stop();
    return;
  }
}

}  // namespace tr2l
