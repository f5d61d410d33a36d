/*
 * Converts number text in CIF statements to 32-bit words, clamped counts, fractions and
 * hexadecimal values. Reads share one position that moves forward, so fields must be fetched in
 * their written order. A failed read leaves the caller's value untouched, though the position may
 * have moved.
 */
#include "cif_fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cif_input.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int64_t ReadDigits(std::string_view text, size_t& pos) {
  int64_t v = 0;
  if (pos >= text.size()) return v;
  const char* begin = text.data();
  pos = static_cast<size_t>(MoreCifDigits(begin + pos, begin + text.size(), v) - begin);
  return v;
}

bool CifFields::Word(uint32_t& value) {
  int64_t v;
  if (!Next(v, true)) return false;
  // Keeps the low 32 bits instead of clamping: "-1" gives 0xFFFFFFFF.
  value = static_cast<uint32_t>(static_cast<uint64_t>(v));
  return true;
}

bool CifFields::Count(int32_t& value) {
  int64_t v;
  if (!Next(v, false)) return false;
  // The scan ignores signs here, so v is never negative and needs only the upper clamp.
  value = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
  return true;
}

bool CifFields::Decimal(double& value) {
  while (pos_ < text_.size() && (IsCifBlank(text_[pos_]) || text_[pos_] == ',')) ++pos_;
  char buffer[64];
  const size_t n = std::min(text_.size() - std::min(pos_, text_.size()), sizeof buffer - 1);
  // CStrToD needs a terminated string, which a view does not promise; at most 63 characters are
  // converted.
  std::memcpy(buffer, text_.data() + pos_, n);
  buffer[n] = '\0';
  size_t used = 0;
  const double v = CStrToD(buffer, &used);
  if (used == 0 || !std::isfinite(v)) return false;
  pos_ += used;
  value = v;
  return true;
}

bool CifFields::Hex(uint32_t& value) {
  SkipBlanks();
  if (AtEnd() || HexDigit(text_[pos_]) < 0) return false;
  uint32_t v = 0;
  // Beyond eight digits the shift drops the leading ones, so the last eight remain.
  for (; pos_ < text_.size() && HexDigit(text_[pos_]) >= 0; ++pos_)
    v = (v << 4) | static_cast<uint32_t>(HexDigit(text_[pos_]));
  value = v;
  return true;
}

void CifFields::SkipBlanks() {
  while (pos_ < text_.size() && IsCifBlank(static_cast<unsigned char>(text_[pos_]))) ++pos_;
}

}  // namespace lom
