// Loading a library by name at run time, as the editor loads its boolean
// engine and script engines. Names keep the form the editor has always used
// ("lombool.dll"); they map to the shared object "liblombool.so", which is
// looked for in the program's own folder first and then through the system's
// library search path.
#pragma once

#include <string>
#include <string_view>

namespace lom {

// "x.dll" (any case of ".dll") or "x" gives "libx.so"; a name that already
// ends in ".so" or holds ".so." stays as it is; a folder part is kept.
std::string SharedLibraryFileName(std::string_view name);

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  explicit DynamicLibrary(std::string_view name) { Load(name); }
  ~DynamicLibrary() { Unload(); }
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library (unloading one held before). A name with a folder part
  // is loaded from there only; a bare name from the program's folder first,
  // then from the system's search path. False, with Error() set, when neither works.
  bool Load(std::string_view name);
  void Unload();
  bool IsLoaded() const { return handle_ != nullptr; }

  // The address of an exported symbol, or null (Error() then tells why).
  void* Symbol(const char* name);
  template <class F>
  F Function(const char* name) {
    return reinterpret_cast<F>(Symbol(name));
  }
  // Sets a function pointer to an exported symbol; false when it is missing.
  template <class F>
  bool Bind(F& slot, const char* name) {
    slot = Function<F>(name);
    return slot != nullptr;
  }

  const std::string& Path() const { return path_; }  // the file that was loaded
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace lom
