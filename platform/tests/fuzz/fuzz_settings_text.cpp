// Hostile settings and registry files: parsing must neither crash nor hang,
// and what is written back must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/profile.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  lom::IniFile ini = lom::IniFile::Parse(text);
  ini.SetString("Settings", "Levels", "30");
  for (const std::string& section : ini.SectionNames()) {
    for (const std::string& key : ini.KeyNames(section)) ini.GetInt(section, key, 0);
  }
  std::string once = lom::IniFile::Parse(ini.ToText()).ToText();
  if (lom::IniFile::Parse(once).ToText() != once) abort();

  lom::RegistryStore reg = lom::RegistryStore::Parse(text);
  reg.WriteString("Software\\Dorvan", "x", text);
  std::string regText = reg.ToText();
  if (lom::RegistryStore::Parse(regText).ToText() != regText) abort();
  return 0;
}
