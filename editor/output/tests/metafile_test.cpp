// The metafile export: the kind by name, the EMF and WMF structure (header
// sizes and counts, every record inside the file), the picture's content
// (background, the layer's polygon where the view draws it) and the
// replacement of an existing file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "database/layout.h"
#include "database/symbol.h"
#include "output/metafile_export.h"
#include "metafile_bytes.h"
#include "output/metafile_writer.h"

namespace lom {
namespace {

using test::U16;
using test::U32;

struct EmfRecord {
  uint32_t type;
  std::string body;
};

// Splits an EMF into records; fails the test when one overruns the file.
std::vector<EmfRecord> EmfRecords(const std::string& f) {
  std::vector<EmfRecord> out;
  for (size_t at = 0; at + 8 <= f.size();) {
    const uint32_t size = U32(f, at + 4);
    EXPECT_TRUE(size >= 8 && size % 4 == 0 && at + size <= f.size()) << "record at " << at;
    if (size < 8 || at + size > f.size()) break;
    out.push_back({U32(f, at), f.substr(at + 8, size - 8)});
    at += size;
  }
  return out;
}

TEST(Metafile, KindByName) {
  for (const char* name : {"picture.wmf", "PICTURE.WMF", "a/b.Wmf"})
    EXPECT_EQ(MetafileKindOf(name), MetafileKind::Wmf) << name;
  for (const char* name : {"picture.emf", "picture.png", "wmf", "x.wmf.emf"})
    EXPECT_EQ(MetafileKindOf(name), MetafileKind::Emf) << name;
}

class MetafileExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 100 x 50 um rectangle drawn into a 200 x 100 pixel view that fits it.
    layout.MainSymbol()->InsertRectangle(0, 0, 100000, 50000, 0);
    options.width = 200, options.height = 100;
  }
  Layout layout;
  RenderOptions options;
};

TEST_F(MetafileExport, EmfHoldsTheBackgroundAndTheLayerPolygon) {
  for (bool black : {false, true}) {
    options.black = black;
    const std::string f = MetafileBytes(layout, options, false);
    ASSERT_GE(f.size(), 108u);
    EXPECT_EQ(U32(f, 0), 1u);
    EXPECT_EQ(U32(f, 40), 0x464D4520u);
    EXPECT_EQ(U32(f, 48), f.size());
    EXPECT_EQ(U32(f, 16), 199u);  // bounds: the client area, inclusive
    EXPECT_EQ(U32(f, 20), 99u);
    const std::vector<EmfRecord> records = EmfRecords(f);
    EXPECT_EQ(U32(f, 52), records.size());
    EXPECT_EQ(records.back().type, 14u);
    // The first brush fills the background.
    uint32_t firstBrushColour = 0xFFFFFFFF;
    int polygons = 0;
    for (const EmfRecord& r : records) {
      if (r.type == 39 && firstBrushColour == 0xFFFFFFFF) firstBrushColour = U32(r.body, 8);
      if (r.type == 3 || r.type == 8) ++polygons;
    }
    EXPECT_EQ(firstBrushColour, black ? 0u : 0xFFFFFFu);
    EXPECT_GE(polygons, 2) << "background and rectangle";
  }
}

TEST_F(MetafileExport, WmfHasAValidPlaceableHeaderAndRecordChain) {
  const std::string f = MetafileBytes(layout, options, true);
  ASSERT_GE(f.size(), 40u);
  EXPECT_EQ(U32(f, 0), 0x9AC6CDD7u);
  EXPECT_EQ(U16(f, 10), 200);
  EXPECT_EQ(U16(f, 12), 100);
  EXPECT_EQ(U16(f, 14), 96);
  uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= U16(f, i);
  EXPECT_EQ(U16(f, 20), sum);
  EXPECT_EQ(U32(f, 22 + 6) * 2, f.size() - 22);
  size_t at = 22 + 18;
  uint32_t maxWords = 0, last = 1;
  int polygons = 0;
  while (at + 6 <= f.size()) {
    const uint32_t words = U32(f, at);
    ASSERT_GE(words, 3u);
    ASSERT_LE(at + words * 2, f.size());
    last = U16(f, at + 4);
    polygons += last == 0x0324 || last == 0x0538;
    maxWords = std::max(maxWords, words);
    at += words * 2;
  }
  EXPECT_EQ(at, f.size());
  EXPECT_EQ(last, 0u);
  EXPECT_EQ(U32(f, 22 + 12), maxWords);
  EXPECT_GE(polygons, 2);
}

// A cell of a thousand boxes that each cover the picture, in an array of
// 100 x 100 (10^7 boxes), is drawn within the drawing's cost: the file is
// written and says that it holds the picture in part.
TEST_F(MetafileExport, CostlyPlacementsAreWrittenInPartWithAWarning) {
  SymbolDescription* cell = layout.NewSymbol(1, "C");
  for (int i = 0; i < 1000; ++i) cell->InsertRectangle(i, 0, i + 100000, 50000, 0);
  layout.MainSymbol()->InsertArray(1, 0, 0, 100, 0, 0, 100, 100, 100, 1.0, 0.0);
  const auto dir = std::filesystem::temp_directory_path() / ("lommeta_costly" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "picture.emf").string();
  const FileResult r = SaveMetaFile(layout, options, path);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].level, MsgKind::Warning);
  EXPECT_EQ(r.messages[0].text, DrawLimitMessage(DrawBound::Cost));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  std::filesystem::remove_all(dir);
}

TEST_F(MetafileExport, ReplacesAnExistingFileAndKeepsItOnFailure) {
  const auto dir = std::filesystem::temp_directory_path() / ("lommeta" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "picture.emf").string();
  std::ofstream(path) << "old";
  ASSERT_TRUE(SaveMetaFile(layout, options, path).ok);
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(U32(written, 40), 0x464D4520u);
  const FileResult refused = SaveMetaFile(layout, options, (dir / "missing" / "x.emf").string());
  EXPECT_FALSE(refused.ok);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lom
