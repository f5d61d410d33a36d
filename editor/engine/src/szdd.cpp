// The SZDD expander: a 4096-byte window of blanks, written from position
// 4080; each control byte's bits (lowest first) tell a literal byte (1) or a
// two-byte reference (0) to 3..18 bytes at an absolute window position.
#include <array>
#include <cstring>

#include "engine/update_handover.h"

namespace lom {
namespace {

constexpr unsigned char kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
// The eight magic bytes, the mode 'A' at 8, the missing character of the file name at 9, and the
// expanded size in 10..13, lowest byte first.
constexpr size_t kHeaderSize = 14;
constexpr unsigned kWindow = 4096;

SzddResult Fail(std::string why) {
  SzddResult r;
  r.error = std::move(why);
  return r;
}

uint32_t Le32(const unsigned char* p) {
  // Each byte is widened before the shift, as a shift by 24 could overflow a signed int.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Only ok tells success: after a failure inside the data, out still holds the bytes expanded so
// far.
SzddResult ExpandSzdd(std::string_view in, std::string& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  if (in.size() < kHeaderSize || std::memcmp(p, kMagic, sizeof kMagic) != 0 || p[8] != 'A')
    return Fail("not an SZDD compressed file");
  const uint32_t size = Le32(p + 10);
  // Tested before the reserve, so a damaged header cannot ask for a huge block of memory.
  if (size > kMaxSzddExpandedSize) return Fail("the expanded size is too large");
  out.reserve(size);
  std::array<unsigned char, kWindow> window;
  window.fill(' ');
  unsigned pos = kWindow - 16;
  size_t i = kHeaderSize;
  auto put = [&](unsigned char c) {
    out.push_back(static_cast<char>(c));
    window[pos] = c;
    // The mask wraps 4096 to 0 and works only because kWindow is a power of two.
    pos = (pos + 1) & (kWindow - 1);
  };
  while (i < in.size() && out.size() < size) {
    const unsigned control = p[i++];
    // The last control byte may have bits left over; they are ignored once the size is reached or
    // the input ends.
    for (int bit = 0; bit < 8 && i < in.size() && out.size() < size; ++bit) {
      if (control & (1u << bit)) {
        put(p[i++]);
        continue;
      }
      if (i + 1 >= in.size()) return Fail("the compressed data is truncated");
      // The second byte's high half supplies bits 8..11 of the position, its low half the length
      // less 3. The bytes 0x34 0x52 give position 0x534 and length 5.
      const unsigned from = p[i] | ((p[i + 1] & 0xF0u) << 4);
      const unsigned length = (p[i + 1] & 0x0Fu) + 3;
      i += 2;
      // Copied byte by byte through the window, because a reference may overlap its own output:
      // one that starts at the byte just written repeats it length times.
      for (unsigned k = 0; k < length; ++k) {
        if (out.size() >= size) return Fail("the compressed data gives more than its size");
        put(window[(from + k) & (kWindow - 1)]);
      }
    }
  }
  if (out.size() < size) return Fail("the compressed data is truncated");
  SzddResult r;
  r.ok = true;
  r.missingChar = static_cast<char>(p[9]);
  return r;
}

std::string ExpandedFileName(const std::string& compressedPath, char missingChar) {
  std::string name = compressedPath;
  // "setup.ex_" with 'e' becomes "setup.exe". A name without the final "_" is returned unchanged.
  if (name.empty() || name.back() != '_') return name;
  // Without a stored character the "_" was appended (mscompress's habit).
  if (missingChar != 0)
    name.back() = missingChar;
  else
    name.pop_back();
  return name;
}

}  // namespace lom
