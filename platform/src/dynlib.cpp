/*
 * Loads shared libraries at run time through dlopen and looks up symbols in them.
 * SharedLibraryFileName turns a plain or Windows-style name into a Linux file name, and Load tries
 * that name in one or two places. A DynamicLibrary owns one handle: moving it empties the source,
 * while loading again or assigning over it closes the old handle first. Failures of Load and
 * Symbol leave their text in error_.
 */
#include "platform/dynlib.h"

#include <dlfcn.h>

#include <cctype>
#include <utility>

#include "platform/fileutil.h"
#include "platform/paths.h"
#include "platform/textcase.h"

namespace lom {
namespace {

std::string LastDlError() {
  const char* e = dlerror();
  return e ? e : "unknown error";
}

}  // namespace

std::string SharedLibraryFileName(std::string_view name) {
  size_t slash = name.rfind('/');
  std::string folder(slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1));
  std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Names such as "libz.so.1" pass through unchanged. Others are mapped with the folder kept:
  // "plugins/Foo.dll" becomes "plugins/libFoo.so".
  if (EndsWithNoCase(file, ".so") || file.find(".so.") != std::string_view::npos)
    return std::string(name);
  if (EndsWithNoCase(file, ".dll")) file.remove_suffix(4);
  std::string mapped(file);
  if (mapped.compare(0, 3, "lib") != 0) mapped = "lib" + mapped;
  return folder + mapped + ".so";
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool DynamicLibrary::Load(std::string_view name) {
  Unload();
  error_.clear();
  const std::string file = SharedLibraryFileName(name);
  std::string candidates[2];
  int count = 0;
  if (file.find('/') != std::string::npos) {
    candidates[count++] = file;
  } else {
    std::string beside = JoinPath(ProgramFolder(), file);
    // The copy beside the program is tried first. dlopen searches the system's path only for names
    // without a slash, so the bare name must stay bare.
    if (FileExists(beside)) candidates[count++] = beside;
    candidates[count++] = file;  // the system's search path
  }
  for (int i = 0; i < count; ++i) {
    dlerror();
    handle_ = dlopen(candidates[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) {
      path_ = candidates[i];
      return true;
    }
    error_ = LastDlError();
  }
  return false;
}

void DynamicLibrary::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

void* DynamicLibrary::Symbol(const char* name) {
  if (!handle_) {
    error_ = "no library loaded";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address) error_ = LastDlError();
  return address;
}

}  // namespace lom
