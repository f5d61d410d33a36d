/*
 * Keeps the main window's placement as DWORD values under the current user's registry and reads it
 * back. One table ties the value names to the members, so reading and writing walk the same rows.
 * Absent values leave the defaults standing, and a write can pass over the bounds.
 */
#include <string>

#include "engine/registry_setup.h"
#include "platform/registry.h"

namespace lom {
namespace {

std::string PlacementKey() { return std::string(kEditorRegistryKey) + "\\MainWindow"; }

// A row sets one of the two member pointers and leaves the other null; both loops test signedValue
// to pick.
struct Field {
  const char* name;
  uint32_t WindowPlacement::*unsignedValue;
  int32_t WindowPlacement::*signedValue;
};

// In the order they are written; the first four are the bounds.
constexpr Field kFields[] = {
    {"left", nullptr, &WindowPlacement::left},     {"top", nullptr, &WindowPlacement::top},
    {"width", nullptr, &WindowPlacement::width},   {"height", nullptr, &WindowPlacement::height},
    {"full", &WindowPlacement::full, nullptr},     {"style", &WindowPlacement::style, nullptr},
    {"autoadapt", &WindowPlacement::autoadapt, nullptr},
};
// Rows are told apart by index, so a new bound must go among the first rows and raise this count.
constexpr int kBoundsFields = 4;

}  // namespace

std::optional<WindowPlacement> ReadWindowPlacement() {
  const RegistryStore reg = ReadRegistry(RegHive::CurrentUser);
  // With the editor key present but no values below it, the caller gets a default placement rather
  // than nullopt.
  if (!reg.KeyExists(kEditorRegistryKey)) return std::nullopt;
  WindowPlacement p;
  for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
    const Field& f = kFields[i];
    const std::optional<uint32_t> v = reg.ReadDword(PlacementKey(), f.name);
    if (!v) continue;
    // A single stored bound is enough to set this.
    if (i < kBoundsFields) p.storedBounds = true;
    if (f.signedValue)
      p.*f.signedValue = static_cast<int32_t>(*v);  // left and top may lie left of or above 0
    else
      p.*f.unsignedValue = *v;
  }
  return p;
}

void WriteWindowPlacement(const WindowPlacement& placement, bool writeBounds) {
  UpdateRegistry(RegHive::CurrentUser, [&](RegistryStore& reg) {
    reg.CreateKey(PlacementKey());
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
      const Field& f = kFields[i];
      if (i < kBoundsFields && !writeBounds) continue;
      // Negative positions survive the round trip: -8 is stored as 4294967288 and cast back to -8
      // on reading.
      const uint32_t v = f.signedValue ? static_cast<uint32_t>(placement.*f.signedValue)
                                       : placement.*f.unsignedValue;
      reg.WriteDword(PlacementKey(), f.name, v);
    }
  });
}

}  // namespace lom
