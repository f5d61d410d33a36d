// Files written for the user are replaced whole: the new contents go to a
// fresh file beside the target, which is renamed over the target only once
// everything was written and handed to the disk. A failure at any step
// removes the fresh file and leaves the old target as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The file that a write replaces: the target of a symbolic link, so that the
// link stays in place; any other name unchanged.
std::string replacedFile(const char* name);

// A new empty file beside target, with target's permission bits when it
// exists (the process's defaults otherwise); "" when none could be made.
std::string createSibling(const std::string& target, bool targetExists);

// One file being replaced. open() makes the sibling and opens it for binary
// writing (in append mode the old contents are copied into it first);
// commit() flushes, syncs, closes and renames; a file neither committed nor
// abandoned is abandoned by the destructor.
class ccReplacingFile {
 public:
  ccReplacingFile() = default;
  ~ccReplacingFile() { abandon(); }
  ccReplacingFile(const ccReplacingFile&) = delete;
  ccReplacingFile& operator=(const ccReplacingFile&) = delete;

  // path is used as given (no "~" expansion); true when open.
  bool open(const char* path, bool append);
  // Count of bytes written; a short write marks the file as failed.
  size_t write(const void* data, size_t size);
  bool flush();
  // True when the target now holds everything written.
  bool commit();
  // Closes and removes the sibling; the target stays as it was.
  void abandon();

  bool isOpen() const { return file_ != nullptr; }
  bool failed() const { return failed_; }
  const std::string& target() const { return target_; }

 private:
  bool copyOldContents();

  FILE* file_ = nullptr;
  std::string target_;
  std::string sibling_;
  bool failed_ = false;
};
