// The include directories of the script sources and the include texts read
// through them, with the process-wide include cache.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "data/userfiles.h"
#include "data/inifile.h"
#include "expr/exprsrc.h"
#include "platform/fileutil.h"

namespace {

const char* const kIncludeKey = "appl.include";
// Include files larger than this are not read.
constexpr off_t kMaxIncludeBytes = off_t{64} << 20;
// Longer directory names would not fit a directory label whole.
constexpr size_t kMaxDirectoryLength = 767;

bool isRegularFile(const char* path) {
  struct stat info {};
  return path && *path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The home folder of "~" in "appl.include" entries: HOME, else HOMESHARE,
// else HOMEDRIVE followed by HOMEPATH; false when none is set.
bool homeFolder(std::string& home) {
  if (const char* value = nonEmptyEnv("HOME")) {
    home = value;
  } else if (const char* share = nonEmptyEnv("HOMESHARE")) {
    home = share;
  } else if (const char* drive = nonEmptyEnv("HOMEDRIVE")) {
    const char* path = nonEmptyEnv("HOMEPATH");
    home = std::string(drive) + (path ? path : "");
  } else {
    return false;
  }
  return true;
}

// One file's text as read, with what identifies that state of the file.
struct CachedInclude {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;  // nanoseconds
  std::string text;

  bool matches(const struct stat& info, int64_t mtime) const {
    return device == info.st_dev && inode == info.st_ino && size == info.st_size && modified == mtime;
  }
};

int64_t modifiedNanoseconds(const struct stat& info) {
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The include cache: one table for the process, keyed by the path of the file
// found. An entry serves only while the file has the same identity,
// modification time and size; otherwise the file is read again.
class IncludeCache {
 public:
  static IncludeCache& instance() {
    static IncludeCache cache;
    return cache;
  }

  bool text(const std::string& path, std::string& out) {
    int fd = lom::OpenRegularFile(path);
    if (fd < 0) return false;
    bool ok = textOfOpenFile(fd, path, out);
    ::close(fd);
    return ok;
  }

 private:
  bool textOfOpenFile(int fd, const std::string& path, std::string& out) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxIncludeBytes) return false;
    const int64_t mtime = modifiedNanoseconds(info);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(path);
    if (found != entries_.end() && found->second.matches(info, mtime)) {
      out = found->second.text;
      return true;
    }
    CachedInclude entry{info.st_dev, info.st_ino, info.st_size, mtime, std::string()};
    if (!readAll(fd, static_cast<size_t>(info.st_size), entry.text)) return false;
    out = entry.text;
    entries_[path] = std::move(entry);
    return true;
  }

  // Reads up to size bytes (a file that shrank meanwhile gives what is left).
  static bool readAll(int fd, size_t size, std::string& text) {
    text.resize(size);
    size_t done = 0;
    while (done < size) {
      ssize_t got = ::read(fd, text.data() + done, size - done);
      if (got < 0) return false;
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    text.resize(done);
    return true;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, CachedInclude> entries_;
};

// "sys::include": one text argument, run while the script is compiled.
class setIncl : public exprArgChecker::sptGlbDef {
 public:
  setIncl() : sptGlbDef(groupSys, "include", &exprArgChecker::bodyCallback<&exprArgChecker::include>, 1) {
    args.append(exprArgRecord::makeString("Path", "", 0));
    compileTime = true;
  }
};

}  // namespace

void exprSrc::readIncludeSettings() {
  IniFile settings("~/bt.ini", 1024, 256, IniFile::defaultKeyLimit);
  settings.setString(kIncludeKey, defaultIncludePath, true);
  settings.read();
  char value[2048];
  // A value that does not fit the buffer adds no directories.
  if (settings.getString(kIncludeKey, value, sizeof value) == 0) {
    std::string home;
    const bool haveHome = homeFolder(home);
    for (std::string entry : sqlSplitFields(value, ';')) {
      if (haveHome && !entry.empty() && entry[0] == '~') entry = home + entry.substr(1);
      if (!entry.empty() && entry.size() <= kMaxDirectoryLength) includeDirs.append(entry.c_str());
    }
  }
  settings.write();
}

bool exprSrc::include(exprValue& /*result*/, exprValue* args, exprWidthProfiles& /*profiles*/, int32_t count) {
  std::vector<std::string> paths;
  for (int32_t i = 0; args && i < count; ++i) paths.emplace_back(args[i].asText().c_str());
  addIncludeDirectories(paths);
  return true;
}

void exprSrc::addIncludeDirectories(const std::vector<std::string>& paths) {
  uint32_t at = 0;
  for (const std::string& path : paths) {
    // An empty directory would turn a name into one under the root folder.
    if (path.empty() || path.size() > kMaxDirectoryLength) continue;
    includeDirs.insertAt(at++, path.c_str());
  }
}

int32_t exprSrc::registerSetIncl() {
  static const int32_t index = (new setIncl)->registryIndex();
  return index;
}

bool exprSrc::findInclude(const char* name, std::string& path) const {
  if (!name || !*name) return false;
  char expanded[userPathSize];
  if (isRegularFile(expandUserPath(name, expanded, sizeof expanded))) {
    path = expanded;
    return true;
  }
  for (const strLabelSize<768>& directory : includeDirs) {
    std::string candidate = std::string(directory.c_str()) + "/" + name;
    if (isRegularFile(candidate.c_str())) {
      path = std::move(candidate);
      return true;
    }
  }
  return false;
}

bool exprSrc::includeText(const char* name, std::string& text) const {
  text.clear();
  std::string path;
  return findInclude(name, path) && IncludeCache::instance().text(path, text);
}
