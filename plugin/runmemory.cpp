#include "runmemory.h"

#include <chrono>

#include "data/inifile.h"
#include "expr/runreporter.h"

namespace tr2l {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(5);

}  // namespace

int32_t runMemoryBoundMb() {
  IniFile settings("~/bt.ini", 1024, 256, 0xfffe);
  settings.setInt(runMemoryKey, kDefaultRunMemoryMb, false);
  int32_t mb = kDefaultRunMemoryMb;
  if (settings.read() != 0 || settings.getInt(runMemoryKey, &mb) != 0 || mb <= 0) return kDefaultRunMemoryMb;
  return mb;
}

int64_t residentBytes() { return residentMemoryBytes(); }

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
