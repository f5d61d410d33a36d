/*
 * Finds the user's folders and the running program's own path, taking environment variables first
 * and fixed fallbacks after. ConfigFolder builds on HomeFolder, and ShellFolder maps two folder
 * names to these without regard to case. Nothing is cached, so a changed environment shows at the
 * next call.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fileutil.h"
#include "platform/textcase.h"

namespace lom {
namespace {

const char* Env(const char* name) {
  // A variable set to empty text counts as unset, so callers go on to their next choice.
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = Env("HOME")) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string ConfigFolder() {
  if (const char* xdg = Env("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  return JoinPath(HomeFolder(), ".config");
}

std::optional<std::string> ShellFolder(std::string_view name) {
  if (EqualsNoCase(name, "AppData")) return ConfigFolder();
  if (EqualsNoCase(name, "Personal")) return HomeFolder();
  return std::nullopt;
}

std::string AppDataFolder() { return *ShellFolder("AppData"); }

std::string ProgramPath() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete and is read again at twice the size.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string ProgramFolder() {
  std::string path = ProgramPath();
  return path.empty() ? std::string() : DirName(path);
}

std::string TempFolder() {
  if (const char* tmp = Env("TMPDIR"); tmp && DirectoryExists(tmp)) return tmp;
  return "/tmp";
}

std::optional<std::string> CreateTempFile(std::string_view prefix, std::string_view suffix,
                                          std::string* error) {
  std::string path = JoinPath(TempFolder(), std::string(prefix) + "XXXXXX" + std::string(suffix));
  // mkstemps writes the final name into path and needs the suffix length to find the six X's
  // before it. The empty file stays on disk for the caller to remove.
  int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    if (error) *error = "cannot create a temporary file: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  ::close(fd);
  return path;
}

}  // namespace lom
