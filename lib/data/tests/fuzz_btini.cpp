// Fuzzes the settings file: arbitrary bytes as "~/bt.ini" are read into keys
// of every kind and written back; the rewritten file must read again, and
// rewriting it once more must keep every byte (no line end is doubled, no
// line added or lost).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/userfiles.h"
#include "data/inifile.h"
#include "platform/testing/processes.h"
#include "platform/testing/tempfolder.h"

namespace {

// The fuzzer's user folder, removed at exit: a memory-backed one where there
// is one, as every rewrite syncs the file.
const lom::testing::TempFolder& folder() {
  static const lom::testing::TempFolder made("fuzz-btini", lom::testing::MemoryBackedFolder());
  return made;
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) abort();
  std::fclose(file);
}

std::string readBytes(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) abort();
  std::string bytes;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

void defineKeys(IniFile& ini) {
  ini.setInt("a", 1, true);
  ini.setInt("a.b", 2, true);
  ini.setDouble("d", 0.5, true);
  ini.setString("s.t", "text", true);
  ini.setString("empty", "", true);
  ini.setBool("f", true, true);
  ini.setInt("mask.gds.max_boundary", 8000, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (folder().path.empty()) abort();
  setenv("BRANTEL_USERDIR", folder().path.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeBytes(folder().file("bt.ini"), data, size);
  IniFile ini("~/bt.ini", 1024, 256, 4096);
  defineKeys(ini);
  if (ini.read() != 0) abort();
  char text[8192];
  ini.getString("s.t", text, sizeof text);
  ini.write();
  std::string first = readBytes(folder().file("bt.ini"));
  IniFile again("~/bt.ini", 1024, 256, 4096);
  defineKeys(again);
  if (again.read() != 0) abort();
  again.write();
  if (readBytes(folder().file("bt.ini")) != first) abort();
  return 0;
}
