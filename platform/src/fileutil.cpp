/*
 * Reads files whole or up to a bound, replaces files without leaving them half written, and takes
 * paths apart. AtomicFile resolves the target through symbolic links, writes to a temporary in the
 * same folder, and renames it over the target in Commit; until then the old file stays as it was.
 * Character devices are written directly instead. The first failure is kept and stops later steps,
 * and Abort, which the destructor also runs, removes what was not committed. Openers check the
 * write guard and the kind of file before they hand out a descriptor.
 */
#include "platform/fileutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/write_guard.h"

namespace lom {
namespace {

// The file a write to path really changes: the target of a symbolic link.
std::string WriteTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  // realpath follows a whole chain of links but fails when the final target is missing, which
  // leads to the single readlink step below.
  if (realpath(path.c_str(), resolved)) return resolved;
  // A dangling link: write where it points.
  std::vector<char> buf(PATH_MAX);
  ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
  if (n <= 0) return path;
  std::string target(buf.data(), static_cast<size_t>(n));
  // A relative link target counts from the link's own folder: "/a/link" pointing to "b/c" gives
  // "/a/b/c".
  return target.front() == '/' ? target : JoinPath(DirName(path), target);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than offered, so the loop goes on with the rest.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The constructor of AtomicFile builds names from this marker and the process id, and
// IsStaleTemporary parses them; the two must keep the same format.
constexpr const char* kTempMarker = ".lomtmp-";

// "<name>.lomtmp-<pid>-XXXXXX" of a process that no longer runs.
bool IsStaleTemporary(const std::string& entry, const std::string& prefix) {
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  const char* digits = entry.c_str() + prefix.size();
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  if (end == digits || *end != '-' || pid <= 0) return false;
  // Signal 0 delivers nothing and just tests for the process. ESRCH means it is gone; EPERM means
  // it runs under another user, so its temporary stays.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = DirName(target);
  const std::string prefix = BaseName(target) + kTempMarker;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir))
    if (IsStaleTemporary(entry->d_name, prefix)) ::unlink(JoinPath(folder, entry->d_name).c_str());
  ::closedir(dir);
}

}  // namespace

// On failure text keeps its old value, unlike in ReadFileUpTo, which clears it at the start.
bool ReadWholeFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string result;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    result.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  text = std::move(result);
  return true;
}

ReadResult ReadFileUpTo(const std::string& path, size_t maxBytes, std::string& text) {
  text.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::cannotOpen;
  std::string result;
  char buf[65536];
  ReadResult answer = ReadResult::ok;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      answer = ReadResult::failed;
      break;
    }
    if (n == 0) break;
    // result never grows beyond maxBytes, so the subtraction cannot wrap. With maxBytes 100000 and
    // 65536 bytes already held, a block of 40000 exceeds the remaining 34464 and gives tooLarge; a
    // file of exactly maxBytes still passes.
    if (static_cast<size_t>(n) > maxBytes - result.size()) {
      answer = ReadResult::tooLarge;
      break;
    }
    result.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (answer == ReadResult::ok) text = std::move(result);
  return answer;
}

namespace {

// Why a file of this kind is not written; "" for the kinds that are.
const char* KindRefusal(mode_t mode) {
  if (S_ISREG(mode) || S_ISCHR(mode)) return "";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a regular file";
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is a device, not a regular file";
}

// Opens path without blocking and keeps the descriptor, blocking again, only
// when its kind is accepted; else -1 with errno EISDIR for a folder, EINVAL
// for anything else.
int OpenOfKind(const std::string& path, int flags, bool (*accepted)(mode_t)) {
  // Without O_NONBLOCK, opening a FIFO with no process at its other end would hang before its kind
  // could be checked. The mode 0644 matters only when flags contain O_CREAT.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !accepted(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    // Set after close, which may change errno itself. If fstat failed, st is still zeroed, so the
    // result is EINVAL.
    errno = folder ? EISDIR : EINVAL;
    return -1;
  }
  const int now = ::fcntl(fd, F_GETFL);
  // The read and write loops here retry only EINTR; on a descriptor left non-blocking, EAGAIN
  // would count as a failure.
  if (now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenRegularFile(const std::string& path) {
  return OpenOfKind(path, O_RDONLY, [](mode_t mode) { return S_ISREG(mode); });
}

int OpenWritableFile(const std::string& path, bool truncate, bool append) {
  // Asked before the open, since O_CREAT or O_TRUNC would already have created or emptied the
  // guarded file.
  if (!GuardedWriteRefusal(path).empty()) {
    errno = EACCES;
    return -1;
  }
  const int flags = O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0) | (append ? O_APPEND : 0);
  return OpenOfKind(path, flags, [](mode_t mode) { return KindRefusal(mode)[0] == '\0'; });
}

std::string WriteTargetRefusal(const std::string& path) {
  if (std::string guarded = GuardedWriteRefusal(path); !guarded.empty()) return guarded;
  struct stat st {};
  // A path that stat cannot reach, such as a file not yet made, gives no refusal.
  if (::stat(path.c_str(), &st) != 0) return {};
  return KindRefusal(st.st_mode);
}

namespace {

// Reads up to size bytes; false on a read error.
bool ReadUpTo(int fd, size_t size, std::string& text) {
  text.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, text.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // Cuts the text to what was read when the file ended before size bytes.
  text.resize(done);
  return true;
}

}  // namespace

ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text) {
  text.clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) return errno == EINVAL || errno == EISDIR ? ReadResult::notRegular : ReadResult::cannotOpen;
  struct stat st {};
  ReadResult answer = ReadResult::ok;
  std::string result;
  // The size is checked before any memory is taken for the content, and bytes added to the file
  // after this point are not read.
  if (::fstat(fd, &st) != 0 || st.st_size < 0) {
    answer = ReadResult::failed;
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    answer = ReadResult::tooLarge;
  } else if (!ReadUpTo(fd, static_cast<size_t>(st.st_size), result)) {
    answer = ReadResult::failed;
  }
  ::close(fd);
  if (answer == ReadResult::ok) text = std::move(result);
  return answer;
}

std::string ReadRefusal(ReadResult result, size_t maxBytes) {
  switch (result) {
    case ReadResult::ok: return {};
    case ReadResult::cannotOpen: return "cannot be opened";
    case ReadResult::notRegular: return "is not a regular file";
    case ReadResult::tooLarge: return "is larger than " + std::to_string(maxBytes) + " bytes";
    case ReadResult::failed: break;
  }
  return "cannot be read";
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error) {
  AtomicFile file(path);
  // When Write fails, Commit is skipped and the destructor of file removes the temporary.
  const bool ok = file.Write(data) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}

// target_ is resolved first, so the temporary lies beside the real file and the rename replaces
// that file, not the link to it. Refusals come before mkstemp and leave nothing new on disk.
AtomicFile::AtomicFile(const std::string& path, Mode mode) : target_(WriteTarget(path)) {
  RemoveStaleTemporaries(target_);
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  const bool append = mode == Mode::kAppend;
  if (const std::string guarded = GuardedWriteRefusal(target_); !guarded.empty()) {
    Refuse("cannot write " + target_, "it " + guarded);
    return;
  }
  if (exists && KindRefusal(st.st_mode)[0] != '\0') {
    Refuse("cannot write " + target_, std::string("it ") + KindRefusal(st.st_mode));
    return;
  }
  // temp_ stays empty here, which tells Commit to skip the fsync and the rename.
  if (exists && S_ISCHR(st.st_mode)) {  // a device: nothing to replace
    fd_ = OpenWritableFile(target_, false, append);
    if (fd_ < 0) Fail("cannot write " + target_, errno);
    return;
  }
  // The rename needs write permission on the folder, not on the file, so without this test a
  // read-only file would be replaced. Mode 0444 masked with 0222 gives 0 and is refused; 0644
  // gives 0200 and passes.
  if (exists && (st.st_mode & 0222) == 0) {
    Refuse("cannot write " + target_, "the file is read-only");
    return;
  }
  // Being in the same folder keeps the rename within one file system. mkstemp fills in the X's in
  // place, so temp_ then holds the real name.
  temp_ = target_ + kTempMarker + std::to_string(getpid()) + "-XXXXXX";
  fd_ = mkstemp(temp_.data());
  if (fd_ < 0) {
    Fail("cannot create a file beside " + target_, errno);
    temp_.clear();
    return;
  }
  // mkstemp creates the file with mode 0600; the old file's permission bits are carried over, or
  // 0644 set for a new one.
  if (fchmod(fd_, exists ? (st.st_mode & 07777) : 0644) != 0) Fail("cannot write " + target_, errno);
  if (append && exists) CopyOldContents();
}

// Appending also goes through the temporary: the old content is copied first and new data follows
// it, so the target changes only at the rename.
void AtomicFile::CopyOldContents() {
  const int old = OpenRegularFile(target_);
  if (old < 0) return Fail("cannot read " + target_, errno);
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(old, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot read " + target_, errno);
    // The test of n comes first, so a failed read's -1 is never converted to a length.
    if (n <= 0 || !Write(std::string_view(block, static_cast<size_t>(n)))) break;
  }
  ::close(old);
}

AtomicFile::~AtomicFile() { Abort(); }

void AtomicFile::Fail(const std::string& what, int err) { Refuse(what, std::strerror(err)); }

void AtomicFile::Refuse(const std::string& what, const std::string& reason) {
  // The first error wins; a later one is usually just its consequence.
  if (!error_.empty()) return;
  error_ = what + ": " + reason;
  reason_ = reason;
}

bool AtomicFile::Write(std::string_view data) {
  if (!Ok()) return false;
  if (!WriteAll(fd_, data)) Fail("cannot write " + target_, errno);
  return Ok();
}

bool AtomicFile::Commit() {
  if (!Ok()) {
    Abort();
    return false;
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete content.
  if (!temp_.empty() && fsync(fd_) != 0) Fail("cannot write " + target_, errno);
  if (::close(fd_) != 0) Fail("cannot write " + target_, errno);
  // Cleared even when close failed, so that Abort does not close the same number again.
  fd_ = -1;
  if (error_.empty() && !temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0)
    Fail("cannot write " + target_, errno);
  const bool ok = error_.empty();
  // After a successful rename the temporary name no longer exists. On failure temp_ stays set and
  // Abort deletes the file.
  if (ok) temp_.clear();
  Abort();
  return ok;
}

void AtomicFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

// Waits until the exclusive lock on the file's folder is held. A lock on the file itself would
// stay with the old inode once AtomicFile renames a new one into place. Updates of different files
// in one folder therefore also wait for each other. If the folder cannot be opened or locked, fd_
// is negative and no lock is held.
FileUpdateLock::FileUpdateLock(const std::string& path) {
  fd_ = ::open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

FileUpdateLock::~FileUpdateLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  std::string parent = DirName(path);
  // Parents are made first: "a/b/c" makes "a", then "a/b", then itself. The recursion ends at an
  // existing folder, "." or "/".
  if (parent != path && parent != "." && parent != "/" && !MakeDirectories(parent)) return false;
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  // Another process may have made the folder since the check above; that counts as success unless
  // the name belongs to something else.
  return errno == EEXIST && DirectoryExists(path);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  // An absolute name replaces the folder: "/a" with "/b" gives "/b", while "/a" with "b" gives
  // "/a/b".
  if (folder.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
  std::string result(folder);
  if (result.back() != '/') result += '/';
  result += name;
  return result;
}

// Trailing slashes are ignored: "a/b/" gives "a", "x" gives "." and "/x" gives "/".
std::string DirName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace lom
