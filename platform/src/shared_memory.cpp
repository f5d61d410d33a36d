// POSIX shared memory: shm_open, ftruncate and mmap.
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lom {
namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool SharedMemory::Create(const std::string& name, size_t bytes, std::string* error) {
  Close();
  const std::string path = "/" + name;
  // Rounds up to whole 4-byte words, with at least one because mmap rejects a length of 0: 0 bytes
  // give 1 word, 5 give 2 and 8 give 2.
  const size_t words = bytes / 4 + (bytes % 4 != 0) + (bytes == 0);
  shm_unlink(path.c_str());  // a stale segment of a crashed run
  const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(error, "shm_open " + path);
  if (ftruncate(fd, static_cast<off_t>(words * 4)) != 0) {
    // Reported before the cleanup, since close and shm_unlink can change errno.
    const bool ok = Fail(error, "ftruncate " + path);
    close(fd);
    shm_unlink(path.c_str());
    return ok;
  }
  void* view = mmap(nullptr, words * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor.
  close(fd);
  if (view == MAP_FAILED) {
    const bool ok = Fail(error, "mmap " + path);
    shm_unlink(path.c_str());
    return ok;
  }
  // The members are set only once all steps have succeeded, so after a failure Close finds nothing
  // to release.
  words_ = static_cast<uint32_t*>(view);
  wordCount_ = words;
  name_ = path;
  return true;
}

void SharedMemory::Close() {
  if (words_) munmap(words_, wordCount_ * 4);
  // This removes the name; a process that has the segment mapped keeps its view.
  if (!name_.empty()) shm_unlink(name_.c_str());
  words_ = nullptr;
  wordCount_ = 0;
  name_.clear();
}

}  // namespace lom
