// The SZDD expander against an independent compressor (mscompress), hostile
// input, and the update hand-over's files and parameters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "engine/update_handover.h"
#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

std::string Sample(const std::string& kind) {
  std::string s;
  std::mt19937 rng(7);
  if (kind == "empty") return s;
  if (kind == "text") {
    for (int i = 0; i < 3000; ++i) s += "L 1; B 100 200 " + std::to_string(i * 37) + " 0;\r\n";
  } else if (kind == "random") {
    for (int i = 0; i < 70000; ++i) s += static_cast<char>(rng() & 0xFF);
  } else if (kind == "blanks") {
    s.assign(50000, ' ');  // matches the window's initial blanks
  } else if (kind == "short") {
    // mscompress (0.4) loses inputs of a few bytes; from a couple of dozen on it is sound.
    s = "hello world hello world";
  }
  return s;
}

class Szdd : public ::testing::Test {
 protected:
  std::string Dir() const { return home.ConfigFolder(); }
  lom::testing::TempHome home;
};

TEST_F(Szdd, FilesCompressedByMscompressExpandByteForByte) {
  if (std::system("command -v mscompress >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "mscompress is not installed";
  for (const char* kind : {"empty", "short", "text", "random", "blanks"}) {
    SCOPED_TRACE(kind);
    const std::string plain = Dir() + "/" + kind + ".exe";
    ASSERT_TRUE(lom::WriteFileAtomically(plain, Sample(kind)));
    ASSERT_EQ(std::system(("cd '" + Dir() + "' && mscompress '" + plain + "'").c_str()), 0);
    std::string packed, expanded;
    ASSERT_TRUE(lom::ReadWholeFile(plain + "_", packed));
    const lom::SzddResult r = lom::ExpandSzdd(packed, expanded);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(expanded, Sample(kind));

    // The file form: written under the stored name, the compressed one removed.
    ::unlink(plain.c_str());
    const lom::ExpandFileResult f = lom::ExpandUpdateFile(plain + "_");
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.expandedPath, plain);
    std::string back;
    ASSERT_TRUE(lom::ReadWholeFile(plain, back));
    EXPECT_EQ(back, Sample(kind));
    EXPECT_FALSE(lom::FileExists(plain + "_"));

    // Every truncation gives an error, and the file form leaves nothing.
    if (!Sample(kind).empty()) {
      for (size_t cut : {size_t{13}, size_t{14}, packed.size() / 2, packed.size() - 1}) {
        const lom::SzddResult t = lom::ExpandSzdd(packed.substr(0, cut), expanded);
        EXPECT_FALSE(t.ok) << cut;
      }
      ::unlink(plain.c_str());
      ASSERT_TRUE(lom::WriteFileAtomically(plain + "_", packed.substr(0, packed.size() - 1)));
      EXPECT_FALSE(lom::ExpandUpdateFile(plain + "_").ok);
      EXPECT_FALSE(lom::FileExists(plain)) << "no partial file";
      EXPECT_TRUE(lom::FileExists(plain + "_")) << "the compressed file stays";
    }
  }
}

TEST(SzddHostile, BadHeadersAndOversizedClaimsAreRefused) {
  std::string out;
  EXPECT_FALSE(lom::ExpandSzdd("", out).ok);
  EXPECT_FALSE(lom::ExpandSzdd("MZ\x90\x00 not szdd at all", out).ok);
  std::string header("SZDD\x88\xF0\x27\x33" "A", 9);
  header += '_';
  EXPECT_FALSE(lom::ExpandSzdd(header + std::string("\xFF\xFF\xFF\x7F", 4), out).ok)
      << "a 2 GB claim";
  // A reference that would write past the announced size.
  EXPECT_FALSE(lom::ExpandSzdd(header + std::string("\x02\0\0\0", 4) + std::string("\x00\xF0\x0F", 3), out).ok);
  // Random bodies behind a sound header never read or write out of bounds.
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    std::string body = header + std::string("\x00\x10\x00\x00", 4);
    const size_t n = rng() % 64;
    for (size_t i = 0; i < n; ++i) body += static_cast<char>(rng() & 0xFF);
    const lom::SzddResult r = lom::ExpandSzdd(body, out);
    EXPECT_TRUE(r.ok || out.size() <= 4096u);
  }
  // A stored missing character names the expanded file.
  EXPECT_EQ(lom::ExpandedFileName("/t/LOMIRA4.EX_", 'E'), "/t/LOMIRA4.EXE");
  EXPECT_EQ(lom::ExpandedFileName("/t/prog.exe_", 0), "/t/prog.exe");
}

TEST(UpdateHandOver, PendingFileIsFoundAndRemovedParametersSpelledOut) {
  lom::testing::TempHome home;
  const std::string temp = home.ConfigFolder();
  EXPECT_FALSE(lom::UpdatePending("/opt/lomira/lomira4", temp));
  ASSERT_TRUE(lom::WriteFileAtomically(lom::PendingUpdatePath(temp), "SZDD"));
  EXPECT_TRUE(lom::UpdatePending("/opt/lomira/lomira4", temp));
  EXPECT_TRUE(lom::UpdatePending("/opt/lomira/LOMIRA4", temp));
  EXPECT_FALSE(lom::UpdatePending("/opt/lomira/streamscope", temp));
  EXPECT_TRUE(lom::RemovePendingUpdate(temp));
  EXPECT_FALSE(lom::FileExists(lom::PendingUpdatePath(temp)));
  EXPECT_FALSE(lom::RemovePendingUpdate(temp));
  EXPECT_EQ(lom::InstallerParameters(4711, "/opt/lomira/lomira4", "/tmp/"),
            "4711 X \"/opt/lomira/lomira4 removeupdate\" \"/tmp/\" Lomira4.EX_");
}

}  // namespace
