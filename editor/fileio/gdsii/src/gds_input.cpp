#include "gds_input.h"

#include <algorithm>
#include <cstring>

namespace lom::gds {
namespace {

// Large blocks keep the calls into the system few; a record (at most 64 KB)
// always fits many times. A smaller file gets a window of its size.
constexpr size_t kWindowBytes = size_t{1} << 20;
constexpr size_t kSmallestWindow = size_t{1} << 17;

}  // namespace

GdsInput::~GdsInput() {
  if (file_) std::fclose(file_);
}

bool GdsInput::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  std::setvbuf(file_, nullptr, _IONBF, 0);  // the window is the only buffer
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  std::fseek(file_, 0, SEEK_SET);
  windowSize_ = std::clamp<size_t>(size_, kSmallestWindow, kWindowBytes);
  window_.reset(new uint8_t[windowSize_]);
  begin_ = cur_ = end_ = window_.get();
  return true;
}

// Moves what is left of the window to its front and reads behind it until n
// bytes are there or the file ends.
bool GdsInput::Fill(size_t n) {
  if (!file_ || n > windowSize_) return false;
  size_t have = static_cast<size_t>(end_ - cur_);
  base_ += static_cast<uint64_t>(cur_ - begin_);
  std::memmove(window_.get(), cur_, have);
  while (have < n) {
    const size_t got = std::fread(window_.get() + have, 1, windowSize_ - have, file_);
    if (got == 0) break;
    have += got;
  }
  begin_ = cur_ = window_.get();
  end_ = cur_ + have;
  return have >= n;
}

}  // namespace lom::gds
