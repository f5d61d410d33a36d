// Two processes that update one settings file or registry hive at once keep
// every one of each other's keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/fileutil.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/processes.h"
#include "platform/testing/temphome.h"

namespace {

// Both counts must stay constant expressions: their int product is brace-initialized into size_t
// below, which would otherwise be a narrowing error.
constexpr int kProcesses = 2;
constexpr int kKeysEach = 1000;

// The process number is part of the name, so no two writers share a key and a lost update shows as
// a missing name.
std::string KeyName(int process, int key) { return "p" + std::to_string(process) + "k" + std::to_string(key); }

TEST(ConcurrentUpdates, TwoWritersOfOneSettingsFileLoseNothing) {
  lom::testing::TempHome home(lom::testing::MemoryBackedFolder());
  const std::string path = home.Path("lomira.ini");
  ASSERT_TRUE(lom::testing::RunInProcesses(kProcesses, [&](int p) {
    for (int k = 0; k < kKeysEach; ++k) {
      // Each key is an update of its own, not one batch, which gives the two processes a thousand
      // chances each to overlap.
      if (!lom::WriteProfileString(path, "Keys", KeyName(p, k), std::to_string(k))) return false;
    }
    return true;
  }));
  lom::IniFile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.KeyNames("Keys").size(), size_t{kProcesses * kKeysEach});
  for (int p = 0; p < kProcesses; ++p) {
    // The fallback -1 lies outside the written range 0 to 999, so a missing key cannot pass for a
    // stored value, not even for key 0.
    for (int k = 0; k < kKeysEach; ++k) EXPECT_EQ(ini.GetInt("Keys", KeyName(p, k), -1), k) << KeyName(p, k);
  }
}

TEST(ConcurrentUpdates, TwoWritersOfOneRegistryHiveLoseNothing) {
  lom::testing::TempHome home(lom::testing::MemoryBackedFolder());
  const std::string parent = "Software\\Dorvan\\Lomira\\4.2\\Test";
  // Each key gets a subkey of its own holding one value n, so counting the subkeys of parent
  // counts the updates that survived: 2 * 1000 = 2000.
  auto keyPath = [&](int p, int k) { return parent + "\\" + KeyName(p, k); };
  ASSERT_TRUE(lom::testing::RunInProcesses(kProcesses, [&](int p) {
    for (int k = 0; k < kKeysEach; ++k) {
      auto write = [&](lom::RegistryStore& reg) { reg.WriteDword(keyPath(p, k), "n", static_cast<uint32_t>(k)); };
      if (!lom::UpdateRegistry(lom::RegHive::CurrentUser, write)) return false;
    }
    return true;
  }));
  lom::RegistryStore reg = lom::ReadRegistry(lom::RegHive::CurrentUser);
  EXPECT_EQ(reg.SubKeyNames(parent).size(), size_t{kProcesses * kKeysEach});
  for (int p = 0; p < kProcesses; ++p) {
    for (int k = 0; k < kKeysEach; ++k) EXPECT_EQ(reg.ReadDword(keyPath(p, k), "n"), uint32_t(k)) << KeyName(p, k);
  }
}

}  // namespace
