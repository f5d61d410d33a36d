// Files written for the user are replaced whole: tr2l's file streams write
// through the platform's atomic file (lom::AtomicFile), which puts the new
// contents in a fresh file beside the target and renames it over the target
// only once everything was written and handed to the disk. A symbolic link
// keeps its place (its target is replaced), a read-only target, a FIFO, a
// socket or a folder is refused without waiting, and a failure at any step
// leaves the old target as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace lom {
class AtomicFile;
}

// One file being replaced, with a write buffer in front of the atomic file.
// open() starts the new file (in append mode with the old contents copied
// into it first); commit() writes the rest, syncs and renames; a file neither
// committed nor abandoned is abandoned by the destructor.
class ccReplacingFile {
 public:
  ccReplacingFile();
  ~ccReplacingFile();
  ccReplacingFile(const ccReplacingFile&) = delete;
  ccReplacingFile& operator=(const ccReplacingFile&) = delete;

  // path is used as given (no "~" expansion); true when open.
  bool open(const char* path, bool append);
  // Count of bytes taken; a failed write marks the file as failed.
  size_t write(const void* data, size_t size);
  // Hands the buffered bytes to the file.
  bool flush();
  // True when the target now holds everything written.
  bool commit();
  // Removes the new file; the target stays as it was.
  void abandon();

  bool isOpen() const { return file_ != nullptr; }
  bool failed() const { return failed_; }
  // Why the open, a write or the commit failed, without the file's name
  // ("it is a pipe (FIFO), not a regular file", "No space left on device");
  // "" when nothing failed.
  const std::string& error() const { return error_; }

 private:
  static constexpr size_t kBufferBytes = 65536;

  std::unique_ptr<lom::AtomicFile> file_;
  std::string buffer_;
  std::string error_;
  bool failed_ = false;
};
