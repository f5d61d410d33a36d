// The --opt keys of the one-layer commands and what each takes. The writers'
// settings readers are lenient (a stored file keeps working when a value is
// odd); a key or value typed on the command line that they would pass over
// or read as something else is refused here, before anything is written.
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "driver.h"
#include "output/setting_keys.h"
#include "platform/cnumber.h"
#include "platform/textcase.h"

namespace lom {
namespace {

using Takes = SettingTakes;
using OptionKey = SettingKey;

// The writers with a settings section take the keys their settings readers
// read. EMK, bitmaps and the fracturing have none: their keys are these (the
// EMK writer judges the ranges of its numbers itself, and says why).
constexpr OptionKey kEmk[] = {{"Units", Takes::choice, 0, 0, "mils|um"},
                              {"Unit", Takes::number},
                              {"MinFlash", Takes::number},
                              {"MaxFlash", Takes::number}};
constexpr OptionKey kBmp[] = {{"Resolution", Takes::positive}};
constexpr OptionKey kFracture[] = {{"MinFlash", Takes::integer, 0, 1'000'000'000},
                                   {"Margin", Takes::integer, 0, 1'000'000'000}};

std::span<const OptionKey> KeysOf(const std::string& type) {
  if (EqualsNoCase(type, "emk")) return kEmk;
  if (EqualsNoCase(type, "mann")) return MannSettingKeys();
  if (EqualsNoCase(type, "ps") || EqualsNoCase(type, "eps")) return EpsSettingKeys();
  if (EqualsNoCase(type, "gerber")) return GerberSettingKeys();
  if (EqualsNoCase(type, "tap")) return TapSettingKeys();
  if (EqualsNoCase(type, "bmp")) return kBmp;
  if (EqualsNoCase(type, "fracture")) return kFracture;
  return {};
}

bool Finite(const std::string& value, double& number) {
  const std::optional<double> v = ParseDouble(value);
  if (!v || !std::isfinite(*v)) return false;
  number = *v;
  return true;
}

bool OneOf(const std::string& value, const char* choices) {
  std::string_view rest = choices;
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    if (value == rest.substr(0, bar)) return true;
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
  return false;
}

// "SIZE,MILS,S" or "SIZE,MILS,C": whole numbers, S square, C round ("R", as
// earlier versions wrote round, is taken too).
bool Aperture(const std::string& value) {
  const size_t a = value.find(','), b = a == std::string::npos ? a : value.find(',', a + 1);
  if (b == std::string::npos) return false;
  const std::optional<int64_t> size = ParseInt(value.substr(0, a));
  const std::optional<int64_t> mils = ParseInt(value.substr(a + 1, b - a - 1));
  const std::string shape = value.substr(b + 1);
  return size && mils && *size > 0 && *mils >= 0 && (shape == "S" || shape == "C" || shape == "R");
}

// What the key takes, as the refusal says it.
std::string Allowed(const OptionKey& k) {
  switch (k.takes) {
    case Takes::integer: return "a whole number " + std::to_string(k.minimum) + ".." + std::to_string(k.maximum);
    case Takes::number: return "a number";
    case Takes::positive: return "a number above 0";
    case Takes::flag: return "0 or 1";
    case Takes::character: return "one character";
    case Takes::choice: return std::string("one of ") + k.choices;
    case Takes::aperture: return "SIZE,MILS,S or SIZE,MILS,C (whole numbers)";
  }
  return "";
}

bool Accepts(const OptionKey& k, const std::string& value) {
  double number = 0;
  switch (k.takes) {
    case Takes::integer: {
      const std::optional<int64_t> n = ParseInt(value);
      return n && *n >= k.minimum && *n <= k.maximum;
    }
    case Takes::number: return Finite(value, number);
    case Takes::positive: return Finite(value, number) && number > 0;
    case Takes::flag: return value == "0" || value == "1";
    case Takes::character: return value.size() == 1;
    case Takes::choice: return OneOf(value, k.choices);
    case Takes::aperture: return Aperture(value);
  }
  return false;
}

std::string KnownKeys(std::span<const OptionKey> keys) {
  if (keys.empty()) return "none";
  std::string known;
  for (const OptionKey& k : keys) known += (known.empty() ? "" : ", ") + std::string(k.key);
  return known;
}

}  // namespace

std::string LayerOptionRefusal(const std::string& type, const std::vector<std::pair<std::string, std::string>>& options) {
  const std::span<const OptionKey> keys = KeysOf(type);
  for (const auto& [key, value] : options) {
    const OptionKey* found = nullptr;
    for (const OptionKey& k : keys)
      if (EqualsNoCase(key, k.key)) found = &k;
    if (!found) return "option " + key + "=" + value + ": unknown key for " + type + "; known: " + KnownKeys(keys);
    if (!Accepts(*found, value))
      return "option " + key + "=" + value + ": " + found->key + " takes " + Allowed(*found);
  }
  return "";
}

}  // namespace lom
