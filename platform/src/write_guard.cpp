/*
 * Lets parts of the program declare files that others must not write for the time being. A
 * WriteGuard enters its paths and reason in a global list for its lifetime, and
 * GuardedWriteRefusal returns the reason of the first guard that covers a path, or empty text if
 * the write may go ahead. It only answers, so code that writes has to ask first. A thread holding
 * a WriteGuard::Owner is exempt from all guards.
 */
#include "platform/write_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/fileutil.h"

namespace lom {
namespace {

// Borrows from the WriteGuard, which must therefore stay at its address while it is listed.
struct Guarded {
  const WriteGuard* guard;
  const std::vector<std::string>* paths;
  const std::string* reason;
};

std::mutex g_lock;
std::vector<Guarded> g_guards;
// Counted per thread, so it needs no lock, and Owner objects can be nested.
thread_local int t_owners = 0;

constexpr int kMostLinks = 40;  // as the system's own resolution

// The path with its symbolic links followed as far as they lead (a dangling
// link leads to the missing file it names).
std::string FollowLinks(std::string path) {
  // The limit ends a cycle of links; the path reached by then is returned.
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::vector<char> text(PATH_MAX);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size() - 1);
    if (n <= 0) break;
    std::string target(text.data(), static_cast<size_t>(n));
    // A relative target starts at the link's own folder: /a/link pointing to b/c leads to /a/b/c.
    path = target.front() == '/' ? target : JoinPath(DirName(path), target);
  }
  return path;
}

// Where a write to path lands: its folder's real path and its last name.
std::string RealPlace(const std::string& path) {
  const std::string target = FollowLinks(path);
  // Only the folder is resolved, because realpath fails for a file that does not exist yet.
  char* folder = ::realpath(DirName(target).c_str(), nullptr);
  if (!folder) return target;
  std::string place = JoinPath(folder, BaseName(target));
  std::free(folder);
  return place;
}

}  // namespace

bool SameFileOrPlace(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // When both exist, device and inode decide, so two hard links to one file match despite
  // different names.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return RealPlace(a) == RealPlace(b);
}

WriteGuard::WriteGuard(std::vector<std::string> paths, std::string reason)
    : paths_(std::move(paths)), reason_(std::move(reason)) {
  const std::lock_guard<std::mutex> hold(g_lock);
  g_guards.push_back({this, &paths_, &reason_});
}

WriteGuard::~WriteGuard() {
  // The entry goes before the members it points to are destroyed, and the lock waits for a check
  // in progress.
  const std::lock_guard<std::mutex> hold(g_lock);
  g_guards.erase(std::remove_if(g_guards.begin(), g_guards.end(), [this](const Guarded& g) { return g.guard == this; }),
                 g_guards.end());
}

WriteGuard::Owner::Owner() { ++t_owners; }
WriteGuard::Owner::~Owner() { --t_owners; }

std::string GuardedWriteRefusal(const std::string& path) {
  if (t_owners > 0 || path.empty()) return {};
  const std::lock_guard<std::mutex> hold(g_lock);
  for (const Guarded& g : g_guards)
    for (const std::string& guarded : *g.paths)
      if (SameFileOrPlace(path, guarded)) return *g.reason;
  return {};
}

}  // namespace lom
