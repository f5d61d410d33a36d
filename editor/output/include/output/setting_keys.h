// The keys of a writer's settings (its section of the settings file, and the
// options a command line gives it) and what each takes. The settings readers
// read these keys, by their entries (Key fails to compile for a key the list
// lacks), and the command line checks what it is given against the same list.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace lom {

enum class SettingTakes { integer, number, positive, flag, character, choice, aperture };

struct SettingKey {
  const char* key;
  SettingTakes takes;
  int minimum = 0, maximum = 0;  // integer
  const char* choices = "";      // choice: "|"-separated, exact (the readers look at the case)
};

// The entry of a key in a list.
consteval const SettingKey& Key(std::span<const SettingKey> keys, std::string_view key) {
  for (const SettingKey& k : keys)
    if (std::string_view(k.key) == key) return k;
  throw "not a key of the list";  // a compile error
}

// Of sections [Gbr], [Tap], [Eps] and [Mann].
std::span<const SettingKey> GerberSettingKeys();
std::span<const SettingKey> TapSettingKeys();
std::span<const SettingKey> EpsSettingKeys();
std::span<const SettingKey> MannSettingKeys();

}  // namespace lom
