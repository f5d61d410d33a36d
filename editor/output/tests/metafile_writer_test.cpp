// The metafile records on their own: WMF outlines far outside the picture
// are clipped into 16-bit coordinates, pens and brushes are created only when
// they change and the old ones deleted, and the EMF header counts agree.
#include <gtest/gtest.h>

#include <string>

#include "metafile_bytes.h"
#include "output/metafile_writer.h"

namespace lom {
namespace {

using test::U16;
using test::U32;

TEST(MetafileRecorder, WmfClipsFarOutlinesTo16Bits) {
  MetafileRecorder r(MetafileKind::Wmf, 100, 100);
  r.SetBrush({MetaBrushStyle::Solid, 0xFF});
  r.Polygon({{-1000000, -1000000}, {1000000, -1000000}, {1000000, 1000000}, {-1000000, 1000000}});
  const std::string f = r.Bytes();
  const size_t at = f.find(std::string("\x24\x03", 2));
  ASSERT_NE(at, std::string::npos);
  const int n = U16(f, at + 2);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < 2 * n; ++i) {
    const int16_t v = static_cast<int16_t>(U16(f, at + 4 + 2 * i));
    EXPECT_TRUE(v >= -64 && v <= 164) << v;
  }
}

TEST(MetafileRecorder, ObjectsAreMadeWhenTheyChangeAndTheOldOnesDeleted) {
  MetafileRecorder r(MetafileKind::Emf, 10, 10);
  const MetaBrush red{MetaBrushStyle::Solid, 0xFF, 0}, blue{MetaBrushStyle::Solid, 0xFF0000, 0};
  for (const MetaBrush& b : {red, red, blue, blue, red}) {
    r.SetBrush(b);
    r.Polygon({{0, 0}, {5, 0}, {5, 5}});
  }
  const std::string f = r.Bytes();
  int creates = 0, deletes = 0, records = 0;
  for (size_t at = 0; at + 8 <= f.size(); at += U32(f, at + 4), ++records) {
    ASSERT_GE(U32(f, at + 4), 8u);
    creates += U32(f, at) == 39;
    deletes += U32(f, at) == 40;
  }
  EXPECT_EQ(creates, 3);
  EXPECT_EQ(deletes, 2);
  EXPECT_EQ(U32(f, 52), static_cast<uint32_t>(records));
  EXPECT_EQ(U32(f, 48), f.size());
}

}  // namespace
}  // namespace lom
