/*
 * Takes the text of an output to its destination: a growing memory buffer, or a file or device,
 * over a base that discards what it is given. The memory stream keeps its text terminated and
 * moves it to a larger block when room runs out. The file stream sends its bytes through one
 * place, to a replacement file that is committed on close or to an open handle, and converts line
 * ends in text mode. A write failure is remembered until the next open, and close then abandons
 * the replacement instead of committing it.
 */
#include "data/txtoutputstream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "data/userfiles.h"
#include "data/lineend.h"
#include "data/memorybudget.h"
#include "data/stderror.h"
#include "platform/fileutil.h"

txtOutputStream::~txtOutputStream() = default;

size_t txtOutputStream::writeBytes(const void*, size_t, size_t) { return 0; }

void txtOutputStream::flush() {}

// newSubDocument takes an empty name as the sign that there is no folder to put a file in.
const char* txtOutputStream::name() const { return ""; }

// ---------------------------------------------------------------------------
// Memory

txtStringOutputStream::txtStringOutputStream(size_t size) : capacity_(size) {
  // A size of 0 allocates nothing, and the first append then makes the block. Otherwise calloc
  // leaves the new buffer holding an empty, terminated text.
  if (size == 0) return;
  start_ = static_cast<char*>(std::calloc(size, 1));
  if (!start_) throw std::bad_alloc();
  position_ = start_;
}

// The stream writes into the caller's buffer until the text outgrows it, and never frees it. The
// buffer must therefore outlive the stream or its move to a block of its own.
txtStringOutputStream::txtStringOutputStream(char* buffer, size_t size)
    : start_(size ? buffer : nullptr), builtIn_(buffer), position_(start_), capacity_(buffer ? size : 0) {
  if (start_) std::memset(start_, 0, capacity_);
}

txtStringOutputStream::~txtStringOutputStream() {
  if (start_ != builtIn_) std::free(start_);
}

void txtStringOutputStream::append(const char* text) {
  if (text) append(text, std::strlen(text));
}

void txtStringOutputStream::append(const char* text, size_t length) {
  if (!text) return;
  const size_t used = this->length();
  const size_t total = used + length;
  // The test is strict, so a capacity of 16 holds at most 14 characters with their terminator; a
  // fifteenth makes the buffer grow.
  if (total + 1 < capacity_) {
    std::memcpy(position_, text, length);
    position_ += length;
    *position_ = '\0';
    return;
  }
  // Doubling keeps many small appends cheap, and the larger total serves a single long one. With
  // capacity 100, a total of 120 gives 456 bytes and a total of 590 gives 846. The added 256
  // always leave room for the terminator.
  const size_t grown = (2 * capacity_ > total ? 2 * capacity_ : total) + 256;
  // Collected text counts against a run's memory bound like any other store
  // (printed text would else grow past it); refused, the text stays as it was.
  memoryBudgetCharge(grown, "The collected text output");
  char* fresh = static_cast<char*>(std::malloc(grown));
  if (!fresh) throw std::bad_alloc();
  if (used) std::memcpy(fresh, start_, used);
  std::memcpy(fresh + used, text, length);
  fresh[total] = '\0';
  // The old block goes only after both copies are made, so the appended text may itself lie in
  // this buffer.
  if (start_ != builtIn_) std::free(start_);
  start_ = fresh;
  position_ = fresh + total;
  capacity_ = grown;
}

void txtStringOutputStream::rewind() {
  // The block and its capacity are kept for the next text.
  position_ = start_;
  if (start_) *start_ = '\0';
}

bool txtStringOutputStream::writeFile(const char* name) const {
  char expanded[userPathSize];
  expandUserPath(name, expanded, sizeof expanded);
  // An empty name means that no file is wanted and counts as success.
  if (expanded[0] == '\0') return true;
  txtFileOutputStream file(expanded, "w");
  if (!file.isOpen()) return false;
  file.writeText(text());
  // Writing returns no result, so a lost write shows only here, where close() gives false.
  return file.close();
}

// ---------------------------------------------------------------------------
// File

namespace {

// A device ("/dev/null") is written in place: there is no file to replace.
// A FIFO is none: the replacing file refuses it, as it refuses a folder.
bool isDevice(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// The device opened without waiting, in the stream's mode.
FILE* openDevice(const char* path, const char* mode) {
  const int fd = lom::OpenWritableFile(path, false, mode[0] == 'a');
  FILE* handle = fd >= 0 ? ::fdopen(fd, mode[0] == 'a' ? "a" : "w") : nullptr;
  // When fdopen fails the descriptor still belongs to this function and would leak.
  if (fd >= 0 && !handle) ::close(fd);
  return handle;
}

}  // namespace

txtFileOutputStream::txtFileOutputStream(const char* name, const char* mode) { open(name, mode); }

txtFileOutputStream::txtFileOutputStream(FILE* handle, const char* name) : handle_(handle) { name_ = name; }

txtFileOutputStream::~txtFileOutputStream() { close(); }

bool txtFileOutputStream::open(const char* name, const char* mode) {
  // Closing first finishes the earlier file, and failed_ is cleared only afterwards because
  // close() uses it to choose between commit and abandon.
  close();
  failed_ = false;
  char expanded[userPathSize];
  expandUserPath(name, expanded, sizeof expanded);
  name_ = expanded;
  if (expanded[0] == '\0' || !mode) return false;
  textMode_ = std::strchr(mode, 'b') == nullptr;
  const bool writing = mode[0] == 'w' || mode[0] == 'a';
  std::string reason;
  if (writing && !isDevice(expanded)) {
    // The target is not written directly: the bytes go to the replacing file, and the target
    // changes when close() commits it.
    replacing_.open(expanded, mode[0] == 'a');
    reason = replacing_.error();
  } else if (writing) {
    handle_ = openDevice(expanded, mode);
  } else if ((reason = lom::WriteTargetRefusal(expanded)).empty()) {
    handle_ = std::fopen(expanded, mode);
  } else {
    reason = "it " + reason;
  }
  opened_ = handle_ != nullptr;
  openFailure_ = isOpen() ? "" : reason;
  if (isOpen()) return true;
  if (reason.empty()) TR2L_WARNING_FORMAT("Cannot open the output file %s", name_.c_str());
  else TR2L_WARNING_FORMAT("Cannot open the output file %s: %s", name_.c_str(), reason.c_str());
  return false;
}

bool txtFileOutputStream::close() {
  bool ok = !failed_;
  if (replacing_.isOpen()) {
    // After a failed write the replacement is dropped, so a damaged text never takes the place of
    // the old file.
    if (ok) {
      ok = replacing_.commit();
    } else {
      replacing_.abandon();
    }
  } else if (handle_) {
    ok = std::fflush(handle_) == 0 && ok;
    // Only a handle that open() made is closed. One passed in through the constructor is flushed
    // and left to its owner.
    if (opened_) ok = std::fclose(handle_) == 0 && ok;
  } else {
    // With nothing open, a second close, such as the destructor's, just repeats whether writing
    // had failed.
    return ok;
  }
  handle_ = nullptr;
  opened_ = false;
  if (!ok) reportLost();
  return ok;
}

void txtFileOutputStream::reportLost() {
  const std::string& reason = replacing_.error();
  // The warning depends on failed_, so however many writes fail, the user sees it once for each
  // opening.
  if (!failed_ && reason.empty()) TR2L_WARNING_FORMAT("Error writing the output file %s", name_.c_str());
  if (!failed_ && !reason.empty()) {
    TR2L_WARNING_FORMAT("Error writing the output file %s: %s", name_.c_str(), reason.c_str());
  }
  failed_ = true;
}

bool txtFileOutputStream::put(const char* bytes, size_t length) {
  if (length == 0) return true;
  size_t written = 0;
  if (replacing_.isOpen()) {
    written = replacing_.write(bytes, length);
  } else if (handle_) {
    written = std::fwrite(bytes, 1, length, handle_);
  } else {
    return false;
  }
  if (written != length) reportLost();
  return written == length;
}

void txtFileOutputStream::writeTextMode(const char* text) {
  // A line feed becomes CR LF unless the text already carries its carriage
  // return; pieces between line feeds go out whole.
  const char* piece = text;
  for (const char* at = text; *at; ++at) {
    // The first character has no predecessor in this text, so afterReturn_ tells whether the last
    // call ended in a carriage return. "a\r" followed by "\n" thus stays a single line end.
    const bool paired = at > text ? at[-1] == '\r' : afterReturn_;
    if (*at != '\n' || paired) continue;
    put(piece, static_cast<size_t>(at - piece));
    put(textLineEnd.data(), textLineEnd.size());
    piece = at + 1;
  }
  const size_t rest = std::strlen(piece);
  put(piece, rest);
  // Empty text leaves the flag alone, as nothing came between. Text ending in a converted line
  // feed has no rest and clears it.
  if (*text) afterReturn_ = rest > 0 ? piece[rest - 1] == '\r' : false;
}

void txtFileOutputStream::writeText(const char* text) {
  if (!text || !isOpen()) return;
  if (textMode_) {
    writeTextMode(text);
  } else {
    put(text, std::strlen(text));
  }
}

size_t txtFileOutputStream::writeBytes(const void* data, size_t itemSize, size_t count) {
  if (!data || !isOpen() || itemSize == 0) return 0;
  // The product of size and count must not wrap round, or a short write would be taken for a
  // complete one.
  if (count > SIZE_MAX / itemSize) return 0;
  // The bytes go out without line-end conversion, even in text mode. The result is all or nothing:
  // a partial write returns 0, not the number of items that got through.
  return put(static_cast<const char*>(data), itemSize * count) ? count : 0;
}

void txtFileOutputStream::flush() {
  if (replacing_.isOpen()) {
    // A flush does not commit, so the target keeps its old content until close().
    if (!replacing_.flush()) reportLost();
  } else if (handle_ && std::fflush(handle_) != 0) {
    reportLost();
  }
}
