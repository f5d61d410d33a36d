/*
 * Collects small writes in buffer_ and passes them on in larger chunks; open and the destructor
 * both go through abandon, so an uncommitted file is dropped first.
 */
#include "data/replacefile.h"

#include <string_view>

#include "platform/fileutil.h"

ccReplacingFile::ccReplacingFile() = default;
ccReplacingFile::~ccReplacingFile() { abandon(); }

bool ccReplacingFile::open(const char* path, bool append) {
  abandon();
  failed_ = false;
  error_.clear();
  if (!path || path[0] == '\0') return false;
  file_ = std::make_unique<lom::AtomicFile>(
      path, append ? lom::AtomicFile::Mode::kAppend : lom::AtomicFile::Mode::kReplace);
  if (!file_->Ok()) {
    error_ = file_->Reason();
    file_.reset();
  }
  return file_ != nullptr;
}

size_t ccReplacingFile::write(const void* data, size_t size) {
  if (!file_ || size == 0) return 0;
  buffer_.append(static_cast<const char*>(data), size);
  if (buffer_.size() >= kBufferBytes && !flush()) return 0;
  return size;
}

bool ccReplacingFile::flush() {
  if (!file_) return false;
  if (!buffer_.empty() && !file_->Write(buffer_)) {
    failed_ = true;
    if (error_.empty()) error_ = file_->Reason();
  }
  // Emptied even after a failed write, so those bytes are lost; failed_ stays set until the next
  // open, which keeps commit from reaching Commit without them.
  buffer_.clear();
  return !failed_;
}

bool ccReplacingFile::commit() {
  if (!file_) return false;
  const bool ok = flush() && file_->Commit();
  failed_ = failed_ || !ok;
  // Read before the reset below, which destroys the object holding the reason.
  if (!ok && error_.empty()) error_ = file_->Reason();
  file_.reset();
  return ok;
}

void ccReplacingFile::abandon() {
  if (file_) file_->Abort();
  file_.reset();
  buffer_.clear();
}
