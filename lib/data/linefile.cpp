/*
 * Reads or writes a text file line by line through one buffer, in the direction fixed at
 * construction. When reading, the bytes from position_ to filled_ are still to be handed out, and
 * refill moves them to the front before fetching more. When writing, the first filled_ bytes wait
 * for the file, and a failed write stays noted in failed_ until close reports it. A line returned
 * without a destination lies in the buffer and holds only until the next read or close.
 */
#include "data/linefile.h"

#include <sys/stat.h>

#include <cstring>

#include "data/lineend.h"

namespace {

constexpr int32_t kDefaultBuffer = 65536;

bool isFolder(const char* path) {
  char expanded[userPathSize];
  expandUserPath(path, expanded, sizeof expanded);
  struct stat info {};
  return ::stat(expanded, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ccLineFile::ccLineFile(const char* path, int mode, int32_t bufferSize, char* callerBuffer)
    : path_(path) {
  if (bufferSize >= 1 && callerBuffer) {
    buffer_ = callerBuffer;
    size_ = bufferSize;
  } else {
    size_ = bufferSize >= 1 ? bufferSize : kDefaultBuffer;
    buffer_ = new char[static_cast<size_t>(size_)];
    owned_ = true;
  }
  // On POSIX systems a folder can be opened for reading and fails only at the first read, so it is
  // refused beforehand.
  if (!path || (mode == modeRead && isFolder(path))) return;
  if (!file_.open(path, mode)) return;
  state_ = mode == modeRead ? reading : writing;
}

bool ccLineFile::refill() {
  if (position_ > 0) {
    std::memmove(buffer_, buffer_ + position_, static_cast<size_t>(filled_ - position_));
    filled_ -= position_;
    position_ = 0;
  }
  int32_t room = size_ - 1 - filled_;  // one byte stays free for the terminator
  size_t got = file_.readBytes(buffer_ + filled_, static_cast<size_t>(room));
  if (got == 0 && std::ferror(file_.handle())) return false;
  if (got == 0) atEnd_ = true;
  filled_ += static_cast<int32_t>(got);
  return true;
}

// A carriage return may be the last byte in the buffer, so its line feed is skipped at the next
// read, after a refill if needed. Otherwise "a\r\nb" would yield an extra empty line.
bool ccLineFile::skipPairedLineFeed() {
  if (!afterReturn_) return true;
  if (position_ >= filled_ && !atEnd_ && !refill()) return false;
  if (position_ < filled_ && buffer_[position_] == '\n') ++position_;
  afterReturn_ = false;
  return true;
}

int32_t ccLineFile::readLine(const char** line, char* destination, int32_t destinationSize) {
  if (state_ != reading || destinationSize < 0 || size_ < 2) return -2;
  if (!skipPairedLineFeed()) return -2;
  int32_t scan = position_;
  for (;;) {
    for (; scan < filled_; ++scan) {
      char c = buffer_[scan];
      if (c == '\n' || c == '\r' || c == '\0') break;
    }
    if (scan < filled_) break;
    if (atEnd_) {
      if (filled_ == position_) return -1;
      break;  // the last line, without a line end
    }
    // With an 8-byte buffer, six characters and their line end fit; seven bytes without a line end
    // fail.
    if (position_ == 0 && filled_ >= size_ - 1) return -2;  // longer than the buffer
    int32_t examined = scan - position_;
    if (!refill()) return -2;
    // The refill moved the line to the front, so scanning resumes at the same offset within it.
    scan = position_ + examined;
  }
  if (scan < filled_ && buffer_[scan] == '\0') return -2;
  if (scan < filled_ && buffer_[scan] == '\r') afterReturn_ = true;
  return handOut(scan, line, destination, destinationSize);
}

int32_t ccLineFile::handOut(int32_t end, const char** line, char* destination, int32_t destinationSize) {
  int32_t length = end - position_;
  char* start = buffer_ + position_;
  if (destination && destinationSize > 0) {
    if (destinationSize < length + 1) {
      // The line is not consumed: position_ stays, and a call with a larger destination can fetch
      // it again.
      afterReturn_ = false;
      return -2;
    }
    std::memcpy(destination, start, static_cast<size_t>(length));
    destination[length] = '\0';
    start = destination;
  }
  buffer_[end] = '\0';
  position_ = end < filled_ ? end + 1 : end;
  if (line) *line = start;
  return length;
}

bool ccLineFile::writeWaiting() {
  if (filled_ == 0) return true;
  size_t written = file_.writeBytes(buffer_, static_cast<size_t>(filled_));
  bool complete = written == static_cast<size_t>(filled_);
  filled_ = 0;
  if (!complete) failed_ = true;
  return complete;
}

int ccLineFile::writeLine(const char* text) {
  if (!text) return 1;
  if (state_ != writing) return -1;
  size_t length = std::strlen(text);
  auto room = static_cast<size_t>(size_);
  // Waiting bytes go out first, which keeps the order when a long text bypasses the buffer. With a
  // 10-byte buffer, eight characters and the line end fit, while nine are written directly.
  if (static_cast<size_t>(filled_) + length + textLineEnd.size() > room && !writeWaiting()) return -1;
  bool ok = length + textLineEnd.size() > room ? writeDirect(text, length) : append(text, length);
  return ok && append(textLineEnd.data(), textLineEnd.size()) ? 0 : -1;
}

bool ccLineFile::append(const char* bytes, size_t length) {
  if (static_cast<size_t>(filled_) + length > static_cast<size_t>(size_)) {
    // Only a buffer smaller than the line end itself gets here.
    return writeWaiting() && writeDirect(bytes, length);
  }
  std::memcpy(buffer_ + filled_, bytes, length);
  filled_ += static_cast<int32_t>(length);
  return true;
}

bool ccLineFile::writeDirect(const char* bytes, size_t length) {
  if (file_.writeBytes(bytes, length) == length) return true;
  failed_ = true;
  return false;
}

// Ends the writing: later lines are refused and a second flush gives 1. sync also writes the
// waiting bytes but leaves the file open for more lines.
int ccLineFile::flush() {
  if (state_ != writing) return 1;
  state_ = idle;
  return writeWaiting() ? 0 : -1;
}

bool ccLineFile::sync() {
  if (state_ != writing) return false;
  return writeWaiting() && file_.sync();
}

int ccLineFile::close() {
  // The result can be ignored here because failed_ carries a failure into the answer below.
  if (state_ == writing) flush();
  state_ = idle;
  bool ok = file_.close() && !failed_;
  if (owned_) delete[] buffer_;
  buffer_ = nullptr;
  owned_ = false;
  size_ = 0;
  filled_ = position_ = 0;
  return ok ? 0 : -1;
}
