// Truncated and mutated streams must end in an error line, never in a read
// past the data (this test runs in the AddressSanitizer build).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "listing.h"

namespace streamscope::test {
namespace {

std::vector<uint8_t> Fixture() {
  const char* src = std::getenv("LOM_SOURCE_DIR");
  std::string path = std::string(src ? src : ".") + "/tests/streamscope-list/fixtures/gdspy_mix.gds";
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << path;
  return bytes;
}

// Offsets of the record starts, found by walking the intact stream.
std::vector<size_t> RecordStarts(const std::vector<uint8_t>& b) {
  std::vector<size_t> starts;
  for (size_t at = 0; at + 4 <= b.size();) {
    starts.push_back(at);
    size_t len = size_t{b[at]} << 8 | b[at + 1];
    if (len < 4) break;
    at += len;
  }
  return starts;
}

// The listing ended in its error: one of its last two lines holds the error
// text or is the marked line of the record in error.
void ExpectErrorListed(const Listing& l, const std::string& what) {
  ASSERT_FALSE(l.result.ok) << what;
  ASSERT_FALSE(l.result.error.empty()) << what;
  bool listed = false;
  for (size_t i = l.lines.size() >= 2 ? l.lines.size() - 2 : 0; i < l.lines.size(); ++i) {
    const std::string& line = l.lines[i];
    listed |= line.find(l.result.error) != std::string::npos || (line.size() > 4 && line[4] == '>');
  }
  EXPECT_TRUE(listed) << what << ": " << l.Last();
  EXPECT_EQ(l.boxes, std::vector<std::string>{"Error: " + l.result.error}) << what;
}

TEST(GdsListerHostile, FixtureListsCompletely) {
  Listing l = List(Fixture());
  EXPECT_TRUE(l.result.ok) << l.result.error;
  EXPECT_EQ(l.Last(), "0400 ENDLIB");
}

TEST(GdsListerHostile, EveryTruncationEndsInAnError) {
  std::vector<uint8_t> full = Fixture();
  std::vector<size_t> starts = RecordStarts(full);
  ASSERT_GT(starts.size(), 10u);
  const size_t libnameAt = starts[2], unitsAt = starts[3], bodyAt = starts[4];
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + n);
    Listing l = List(cut);
    std::string what = "truncated to " + std::to_string(n);
    ExpectErrorListed(l, what);
    // Streams too short for the records before the library's body say which one is missing.
    std::string expected = n < 6           ? "The file t.gds is not a valid GDS-II file."
                           : n < libnameAt ? "Missing BGNLIB record."
                           : n < unitsAt   ? "Missing LIBNAME record."
                           : n < bodyAt    ? "Missing UNITS record."
                                           : "";
    if (!expected.empty()) {
      EXPECT_EQ(l.result.error, expected) << what;
    }
  }
}

TEST(GdsListerHostile, TruncatedFilesOnDisk) {
  std::vector<uint8_t> full = Fixture();
  std::string path = ::testing::TempDir() + "streamscope_hostile_cut.gds";
  for (size_t n = 0; n < full.size(); n += 7) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(n));
    lom::RecordingMessages rec;
    lom::ScopedMessages scope(&rec);
    TextBuffer text;
    ListResult r = DumpGdsFile(path, text);
    EXPECT_FALSE(r.ok) << n;
    EXPECT_EQ(rec.boxes.size(), 1u) << n;
  }
}

// Each record's length set to values that are too small, odd, too large or
// past the end: the listing stops at that record or soon after, with an error.
TEST(GdsListerHostile, MutatedRecordLengths) {
  std::vector<uint8_t> full = Fixture();
  std::vector<size_t> starts = RecordStarts(full);
  for (size_t at : starts) {
    unsigned len = unsigned{full[at]} << 8 | full[at + 1];
    for (unsigned bad : {0u, 1u, 2u, 3u, 4u, 5u, len - 2, len - 1, len + 1, len + 2, len + 8,
                         0x7FFFu, 0x8000u, 0xFFFFu}) {
      if (bad == len) continue;
      std::vector<uint8_t> m = full;
      m[at] = static_cast<uint8_t>(bad >> 8);
      m[at + 1] = static_cast<uint8_t>(bad);
      Listing l = List(m);
      std::string what = "record at " + std::to_string(at) + " length " + std::to_string(bad);
      if (!l.result.ok) ExpectErrorListed(l, what);
      EXPECT_LE(l.boxes.size(), 1u) << what;
    }
  }
}

TEST(GdsListerHostile, RandomByteMutations) {
  std::vector<uint8_t> full = Fixture();
  std::mt19937 rng(20200517);
  std::set<std::string> errors;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> m = full;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) m[rng() % m.size()] = static_cast<uint8_t>(rng());
    Listing l = List(m);
    if (!l.result.ok) {
      ExpectErrorListed(l, "round " + std::to_string(round));
      errors.insert(l.result.error);
    }
  }
  EXPECT_GT(errors.size(), 5u);  // the mutations reach many different checks
}

}  // namespace
}  // namespace streamscope::test
