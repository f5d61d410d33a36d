#include "gds_input.h"

#include <cstring>

namespace lom::gds {
namespace {

// Large blocks keep the calls into the system few; a record (at most 64 KB)
// always fits many times.
constexpr size_t kWindowBytes = size_t{1} << 20;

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
  window_.resize(kWindowBytes);
  cur_ = end_ = window_.data();
  return true;
}

// Moves what is left of the window to its front and reads behind it until n
// bytes are there or the file ends.
bool GdsInput::Fill(size_t n) {
  if (!file_ || n > window_.size()) return false;
  size_t have = static_cast<size_t>(end_ - cur_);
  std::memmove(window_.data(), cur_, have);
  while (have < n) {
    const size_t got = std::fread(window_.data() + have, 1, window_.size() - have, file_);
    if (got == 0) break;
    have += got;
  }
  cur_ = window_.data();
  end_ = cur_ + have;
  return have >= n;
}

}  // namespace lom::gds
