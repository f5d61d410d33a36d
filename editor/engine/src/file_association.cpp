// The classes-root entries that make the desktop open CIF and GDS-II files
// with the editor: the application class with its icon and version, and the
// document class with its open command and DDE execute command.
#include <string>

#include "engine/registry_setup.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace lom {
namespace {

constexpr const char* kDocument = "Lomira4.Document";
constexpr const char* kOpenCommand = "Lomira4.Document\\shell\\open\\command";

void SetDefault(RegistryStore& reg, std::string_view key, std::string_view text) {
  reg.WriteString(key, "", text);  // creates the key
}

void WriteOpenCommand(RegistryStore& reg, const std::string& program) {
  SetDefault(reg, kOpenCommand, program);
  SetDefault(reg, "Lomira4.Document\\shell\\open\\ddeexec", "[open(\"%1\")]");
  SetDefault(reg, "Lomira4.Document\\shell\\open\\ddeexec\\application", "Lomira4");
  SetDefault(reg, "Lomira4.Document\\shell\\open\\ddeexec\\topic", "system");
}

void WriteAssociation(RegistryStore& reg, const std::string& program) {
  SetDefault(reg, "Lomira4.Application\\DefaultIcon", program);
  SetDefault(reg, "Lomira4.Application\\Version", "4.0");
  if (!reg.KeyExists(kDocument)) {
    WriteOpenCommand(reg, program);
    SetDefault(reg, kDocument, "Lomira Layout");
    SetDefault(reg, "Lomira4.Document\\DefaultIcon", program + ",1");
    SetDefault(reg, ".cif", kDocument);
    SetDefault(reg, ".gds", kDocument);
    return;
  }
  // A stray value named "command" left by an older version goes first.
  if (reg.KeyExists(kOpenCommand)) reg.DeleteValue(kOpenCommand, "command");
  SetDefault(reg, kDocument, "Lomira Layout");
  WriteOpenCommand(reg, program);
}

}  // namespace

void SetClassesRootValue(std::string_view keyPath, std::string_view text) {
  UpdateRegistry(RegHive::ClassesRoot,
                 [&](RegistryStore& reg) { SetDefault(reg, keyPath, text); });
}

void RegisterFileTypes(const std::string& programPath) {
  UpdateRegistry(RegHive::ClassesRoot,
                 [&](RegistryStore& reg) { WriteAssociation(reg, programPath); });
}

void RegisterFileTypes() { RegisterFileTypes(ProgramPath()); }

}  // namespace lom
