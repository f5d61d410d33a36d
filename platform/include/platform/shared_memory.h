// Named shared memory (POSIX shm) that another process fills: made by the editor, opened by
// name by the other side, and removed when the owner is done with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lom {

class SharedMemory {
 public:
  SharedMemory() = default;
  ~SharedMemory() { Close(); }
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // Makes the segment "/name" of bytes (rounded up to whole 32-bit words, at least one),
  // mapped read-write and filled with zeros. A segment of that name left by a process
  // that crashed is removed first. False, with the reason in error, when it cannot be made.
  bool Create(const std::string& name, size_t bytes, std::string* error = nullptr);

  // Unmaps the segment and removes its name; nothing when none is made.
  void Close();

  bool IsOpen() const { return words_ != nullptr; }
  uint32_t* Words() const { return words_; }
  // The mapped size in words: what the segment really holds, whatever the other side says.
  size_t WordCount() const { return wordCount_; }

 private:
  uint32_t* words_ = nullptr;
  size_t wordCount_ = 0;
  std::string name_;
};

}  // namespace lom
