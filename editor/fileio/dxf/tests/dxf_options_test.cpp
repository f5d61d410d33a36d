// The DXF options: [Dxf] in the settings file, the texts as numbers, and the
// options form as a request.
#include <gtest/gtest.h>

#include <fstream>

#include "dxf_test_support.h"
#include "platform/fileutil.h"

namespace lom::dxf::test {
namespace {

TEST(DxfOptions, SettingsFileKeepsTheThreeTexts) {
  const std::string path = ScratchDir("ini") + "/lomira.ini";
  {
    std::ofstream ini(path, std::ios::binary);
    ini << "[Settings]\r\nGrid=1\r\n[Dxf]\r\nUnit=25\r\n";
  }
  DxfOptions o = ReadDxfOptions(path);
  EXPECT_EQ(o.unit, "25");
  EXPECT_EQ(o.defLineWidth, "0.0");
  EXPECT_EQ(o.angleResolution, "0.5");
  o.defLineWidth = "0.25";
  ASSERT_TRUE(WriteDxfOptions(path, o));
  const DxfOptions back = ReadDxfOptions(path);
  EXPECT_EQ(back.unit, "25");
  EXPECT_EQ(back.defLineWidth, "0.25");
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_NE(text.find("Grid=1\r\n"), std::string::npos);  // the other sections stay
  EXPECT_EQ(ReadDxfOptions(path + ".missing").unit, "1000.0");
}

struct ValueCase {
  DxfOptions options;
  int64_t unitFactor;
  int32_t width;
  int segments;
  bool refused;
};

TEST(DxfOptions, TextsBecomeNumbers) {
  const ValueCase cases[] = {
      {{"1000.0", "0.0", "0.5"}, 1000000, 0, 360, false},
      {{"1", "0.5", "1"}, 1000, 500, 180, false},
      {{"25", "x", "0"}, 25000, 0, 360, false},
      {{"0.5", "2", "abc"}, 500, 2000, 360, false},
      {{"0", "0.0", "0.5"}, 1000, 0, 360, true},     // a custom unit of 0 is refused
      {{"-3", "0.0", "0.5"}, 1000, 0, 360, true},    // so is one below 0
      {{"ten", "0.0", "0.5"}, 1000, 0, 360, true},   // and one that is no number
      {{"1000", "-1", "90"}, 1000000, 0, 2, false},  // a negative width is no width
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.options.unit + " " + c.options.defLineWidth + " " + c.options.angleResolution);
    FileResult result;
    const DxfValues v = DxfOptionValues(c.options, result);
    EXPECT_EQ(v.unitFactor, c.unitFactor);
    EXPECT_EQ(v.defaultWidth, c.width);
    EXPECT_EQ(v.halfTurnSegments, c.segments);
    EXPECT_EQ(result.Count(MsgKind::Error), c.refused ? 1 : 0);
  }
}

}  // namespace
}  // namespace lom::dxf::test
