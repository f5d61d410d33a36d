// Small file-system helpers shared by the settings files, the registry store
// and the writers: whole-file reads, atomic replacement, update locks, folder
// creation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lom {

// Reads the whole file into text; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& text);

// Reads the whole file into text when it holds at most maxBytes bytes (a pipe
// or device that goes on is stopped there too). text is left empty unless the
// answer is ok.
enum class ReadResult { ok, cannotOpen, tooLarge, failed, notRegular };
ReadResult ReadFileUpTo(const std::string& path, size_t maxBytes, std::string& text);

// Reads a file a script or a user names, which may be anything: the path is
// opened without blocking (a FIFO without a writer would hold open() for
// ever), a FIFO, device or folder is refused (notRegular) before a byte is
// read, a file larger than maxBytes is refused (tooLarge), and no more is read
// than the size the file had when it was opened (a file that grows meanwhile
// gives its first bytes). text is left empty unless the answer is ok.
ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text);

// Opens a regular file for reading the same way: -1 (errno set: ENOENT and
// the like, EISDIR for a folder, EINVAL for a FIFO or device) when the path
// names anything else. The descriptor is blocking again once open.
int OpenRegularFile(const std::string& path);

// Opens a file a script or a user names for writing, without blocking: a
// regular file (made with mode 0644 when missing; emptied when truncate) or a
// character device such as /dev/null, which is written in place. A FIFO (whose
// open or write could wait for a reader for ever), a socket, a folder or a
// block device is refused: -1 with errno EINVAL (EISDIR for a folder); a file
// a WriteGuard keeps (platform/write_guard.h) with EACCES. The descriptor is
// blocking again once open.
int OpenWritableFile(const std::string& path, bool truncate, bool append);

// Why a path that exists cannot be written as a file ("is a pipe (FIFO)",
// "is a folder", a guarded file's reason, ...), or "" for a regular file, a
// character device or a missing path. Links are followed.
std::string WriteTargetRefusal(const std::string& path);

// The sentence that ends a refusal of ReadRegularFile ("is not a regular
// file", "is larger than 1048576 bytes", "cannot be read"): callers put the
// name in front.
std::string ReadRefusal(ReadResult result, size_t maxBytes);

// Replaces the file's contents atomically: the data goes to a new file in the
// same folder, is flushed to disk and then renamed over the old one, so that a
// crash or a full disk leaves either the old file or the new one, never a
// half-written one. A symbolic link is followed and its target replaced. An
// existing file keeps its permission bits; one without any write permission
// (mode 0444) is refused. On failure the old file is left as it was, the new
// one removed, and error (when given) tells why.
bool WriteFileAtomically(const std::string& path, std::string_view data,
                         std::string* error = nullptr);

// The same for a writer that writes as it goes: the data goes to a temporary
// file beside the target ("<name>.lomtmp-<pid>-XXXXXX"), which replaces the
// target only on Commit and is removed otherwise (a failed write, or the
// object destroyed without Commit). Temporary files of the target left by a
// writer that was killed (its process gone) are removed when the next one
// opens. A character device (/dev/null) is written in place; a FIFO, socket,
// folder, block device or guarded file is refused (WriteTargetRefusal) before anything is
// opened, so that no open or write waits for a reader. In append mode the new file
// starts as a copy of the old one, so that the appended data, too, reaches the
// target whole or not at all.
class AtomicFile {
 public:
  enum class Mode { kReplace, kAppend };
  explicit AtomicFile(const std::string& path, Mode mode = Mode::kReplace);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False once anything failed (the target refused, a write, the commit).
  bool Ok() const { return fd_ >= 0 && error_.empty(); }
  bool Write(std::string_view data);
  // Flushes the data to disk and renames the temporary file over the target.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Abort();
  const std::string& Error() const { return error_; }
  // The same without the file's name, for callers whose message names it
  // ("No space left on device", "it is a pipe (FIFO), not a regular file").
  const std::string& Reason() const { return reason_; }
  // The file replaced: the path, or the target of a symbolic link.
  const std::string& Target() const { return target_; }

 private:
  void Fail(const std::string& what, int err);
  void Refuse(const std::string& what, const std::string& reason);
  void CopyOldContents();

  std::string target_, temp_;
  int fd_ = -1;
  std::string error_, reason_;
};

// An exclusive advisory lock for the read-change-replace of one file, held for
// the life of the object, so that two processes updating the file at once do
// not lose each other's changes. The file itself is replaced by a rename and
// so cannot carry the lock: the lock is on its folder (which serialises the
// updates of every file there, and leaves no lock file behind). When the
// folder cannot be opened (missing, where the write fails anyway, or not
// readable) the update goes ahead without the lock.
class FileUpdateLock {
 public:
  explicit FileUpdateLock(const std::string& path);
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Creates the folder and every missing parent; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

bool FileExists(const std::string& path);       // a regular file (links followed)
bool DirectoryExists(const std::string& path);  // a folder (links followed)

// "a" + "/" + "b" without doubling the separator; an absolute b wins.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder part of a path ("." when it has none) and the last component.
std::string DirName(std::string_view path);
std::string BaseName(std::string_view path);

}  // namespace lom
