#include "cif_input.h"

#include <algorithm>
#include <memory>

namespace lom {
namespace {

// Small enough to stay in the cache between the copy from the page cache
// and the scan (and a new block is few pages to touch), large enough that
// reads are few and statements rarely cross a block's end.
constexpr size_t kBlockSize = 64 << 10;

}  // namespace

CifInput::~CifInput() {
  if (file_) std::fclose(file_);
}

bool CifInput::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long size = std::ftell(file_);
    size_ = size > 0 ? size : 0;
  }
  std::fseek(file_, 0, SEEK_SET);
  block_ = std::make_unique_for_overwrite<char[]>(kBlockSize + kSlack);
  data_ = block_.get();
  return true;
}

void CifInput::OpenText(std::string_view text) {
  data_ = text.data();
  end_ = text.size();
  size_ = static_cast<int64_t>(text.size());
}

bool CifInput::TakeUntil(char stop, std::string& out, size_t most) {
  for (;;) {
    if (pos_ >= end_ && Refill() < 0) return false;
    const char* from = data_ + pos_;
    const void* at = std::memchr(from, stop, end_ - pos_);
    const size_t n = at ? static_cast<size_t>(static_cast<const char*>(at) - from) : end_ - pos_;
    if (out.size() < most) out.append(from, std::min(n, most - out.size()));
    pos_ += n;
    if (at) {
      ++pos_;
      return true;
    }
  }
}

int CifInput::Refill() {
  if (!file_) return -1;
  base_ += static_cast<int64_t>(end_);
  pos_ = 0;
  end_ = std::fread(block_.get(), 1, kBlockSize, file_);
  std::memset(block_.get() + end_, 0, kSlack);
  if (end_ == 0) return -1;
  return static_cast<unsigned char>(data_[0]);
}

}  // namespace lom
