/*
 * Replaces a file by writing a sibling and renaming it over the target. Opening resolves the
 * target, creates the sibling and, for appending, copies the old contents through the normal write
 * path. Writes and flushes record failure in a flag that commit consults before it renames. Both
 * commit and abandon leave no open file and no remembered sibling, so the object can be opened
 * again.
 */
#include "bt_wx/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

std::atomic<uint32_t>& siblingCounter() {
  static std::atomic<uint32_t> counter{0};
  return counter;
}

}  // namespace

std::string replacedFile(const char* name) {
  struct stat info {};
  if (::lstat(name, &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = ::realpath(name, nullptr)) {
      std::string target(real);
      std::free(real);
      return target;
    }
  }
  return name;
}

std::string createSibling(const std::string& target, bool targetExists) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name =
        target + ".new" + std::to_string(::getpid()) + "-" + std::to_string(siblingCounter()++);
    // O_EXCL refuses a name that already exists, so no other file is overwritten; a taken name
    // moves on to the next counter value, while any other error ends the search.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    struct stat info {};
    // The creation mode is reduced by the umask, so the target's bits are set explicitly; the mask
    // drops the file type, turning 0100640 into 0640.
    if (targetExists && ::stat(target.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
    ::close(fd);
    return name;
  }
  return "";
}

bool ccReplacingFile::open(const char* path, bool append) {
  abandon();
  if (!path || path[0] == '\0') return false;
  target_ = replacedFile(path);
  struct stat info {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return false;
  sibling_ = createSibling(target_, exists);
  if (sibling_.empty()) return false;
  file_ = std::fopen(sibling_.c_str(), "wb");
  failed_ = false;
  if (file_ && append && exists && !copyOldContents()) abandon();
  // Reached with a sibling only when fopen failed, since abandon has already cleared the name
  // after a failed copy.
  if (!file_ && !sibling_.empty()) {
    ::unlink(sibling_.c_str());
    sibling_.clear();
  }
  return file_ != nullptr;
}

bool ccReplacingFile::copyOldContents() {
  FILE* old = std::fopen(target_.c_str(), "rb");
  if (!old) return false;
  char block[65536];
  bool ok = true;
  for (size_t n; ok && (n = std::fread(block, 1, sizeof block, old)) > 0;) ok = write(block, n) == n;
  ok = ok && !std::ferror(old);
  std::fclose(old);
  return ok;
}

size_t ccReplacingFile::write(const void* data, size_t size) {
  if (!file_ || size == 0) return 0;
  size_t written = std::fwrite(data, 1, size, file_);
  if (written != size) failed_ = true;
  return written;
}

bool ccReplacingFile::flush() {
  if (file_ && std::fflush(file_) != 0) failed_ = true;
  return file_ && !failed_;
}

bool ccReplacingFile::commit() {
  if (!file_) return false;
  bool ok = flush() && ::fsync(fileno(file_)) == 0;
  // fclose stands first in the expression so that the file is closed even when the flush or sync
  // failed, and its own failure still prevents the rename.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  // The sibling lies in the target's directory, so the rename swaps the name in one step without
  // copying data.
  if (ok && std::rename(sibling_.c_str(), target_.c_str()) == 0) {
    sibling_.clear();
    return true;
  }
  failed_ = true;
  ::unlink(sibling_.c_str());
  sibling_.clear();
  return false;
}

void ccReplacingFile::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!sibling_.empty()) ::unlink(sibling_.c_str());
  sibling_.clear();
}
