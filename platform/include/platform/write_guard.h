// Files that a running script may not write.
//
// A host that runs scripts keeps its own files out of their reach (the script
// engine's settings file holds the bounds of every later run): while a
// WriteGuard lives, the files it names are refused under any name that leads
// to them: a symbolic link, a path through "..", another hard link of the
// same file. OpenWritableFile, AtomicFile (and so WriteFileAtomically) and
// WriteTargetRefusal ask GuardedWriteRefusal before they touch a file, so
// every writer built on them refuses with the guard's reason. The code that
// owns such a file writes it inside a WriteGuard::Owner on its own thread.
//
// Threads: guards may come and go on any thread (one lock); an Owner counts
// for the thread that holds it only.
#pragma once

#include <string>
#include <vector>

namespace lom {

class WriteGuard {
 public:
  // paths: the files to guard, as written (a missing file is guarded too);
  // reason: the refusal's words after "it " ("is the settings file ...").
  WriteGuard(std::vector<std::string> paths, std::string reason);
  ~WriteGuard();
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

  // While one lives, its thread writes guarded files as any other.
  class Owner {
   public:
    Owner();
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
  };

 private:
  std::vector<std::string> paths_;
  std::string reason_;
};

// The reason of the guard that refuses a write to path ("" when none does,
// or when this thread holds an Owner).
std::string GuardedWriteRefusal(const std::string& path);

// True when the two paths lead to one file: the same file when both exist
// (device and inode), else the same place once links and ".." are resolved.
bool SameFileOrPlace(const std::string& a, const std::string& b);

}  // namespace lom
