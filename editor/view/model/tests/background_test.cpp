/*
 * Exercises the mask plate and wafer settings from INI text through to the geometry and label
 * derived from them. Sizes in the file are micrometres, while the object holds units of a
 * thousandth of that, so 100000 in the file becomes 100000000. Most tests fill an object from
 * parsed text or set its fields directly, then query it. The last one goes through a real file and
 * relies on the object writing its settings when it is destroyed.
 */
#include "viewmodel/background.h"

#include <gtest/gtest.h>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

TEST(Background, PlateAndWaferChoicesFromTheMaskSection) {
  struct Case {
    const char* section;
    std::optional<lom::UnitRect> plate;
    const char* label;
    int32_t waferDiameter;
  };
  // Rectangles are centred on the origin, so 5 inches or 127000000 units give edges at 63500000. A
  // size too small to draw yields no plate but keeps its label, as "abc" read as 0 shows. Half of
  // 3.0015 micrometres, 1500.75 units, comes out as 1501, and the label cuts it to 0mm.
  const Case cases[] = {
      {"", lom::UnitRect{-63500000, -63500000, 63500000, 63500000}, "5 inch mask", 101600000},
      {"Size=0\nHSize=100000\nVSize=50000\n", lom::UnitRect{-50000000, -25000000, 50000000, 25000000},
       "Mask size: 100mm x 50mm", 101600000},
      {"Size=1\nWafer=0\n", lom::UnitRect{-38100000, -38100000, 38100000, 38100000}, "3 inch mask",
       50800000},
      {"Size=6\nWafer=5\n", lom::UnitRect{-114300000, -114300000, 114300000, 114300000},
       "9 inch mask", 304800000},
      {"Size=2\nWafer=3\n", lom::UnitRect{-50800000, -50800000, 50800000, 50800000}, "4 inch mask",
       152400000},
      {"Size=9\nWafer=7\n", std::nullopt, "", 101600000},  // unknown types
      {"Size=0\nHSize=1\nVSize=50000\n", std::nullopt, "Mask size: 0mm x 50mm", 101600000},
      {"Size=0\nHSize=abc\n", std::nullopt, "Mask size: 0mm x 127mm", 101600000},
      {"Size=0\nHSize=100000.4\nVSize=3.0015\n", lom::UnitRect{-50000200, -1501, 50000200, 1501},
       "Mask size: 100mm x 0mm", 101600000},
  };
  for (const Case& c : cases) {
    // A new object per row keeps values read for one case out of the next.
    lom::TLomBackground bg;
    // The section is in lower case here and capitalised in the other tests, so its name has to
    // match regardless of case.
    bg.ReadSettings(lom::IniFile::Parse(std::string("[mask]\n") + c.section));
    EXPECT_EQ(bg.MaskRect(), c.plate) << c.section;
    EXPECT_EQ(bg.MaskLabel(), c.label) << c.section;
    EXPECT_EQ(lom::TLomBackground::WaferDiameter(bg.WaferType), c.waferDiameter) << c.section;
  }
}

TEST(Background, DefaultsBeforeAndAfterReading) {
  lom::TLomBackground bg;
  EXPECT_TRUE(bg.ShowMask);
  EXPECT_TRUE(bg.ShowWafer);
  EXPECT_FALSE(bg.ShowWarning);
  EXPECT_EQ(bg.MaskType, 3);
  EXPECT_EQ(bg.MaskWidth, 127000000);
  EXPECT_EQ(bg.WaferType, 2);
  // An empty file still changes the object: a missing ShowWarning key reads as on, although the
  // constructor leaves it off.
  bg.ReadSettings(lom::IniFile());
  EXPECT_TRUE(bg.ShowWarning);  // the file's default is on
  bg.ReadSettings(lom::IniFile::Parse("[Mask]\nShowMask=0\nShowWafer=0\nShowWarning=0\n"));
  EXPECT_FALSE(bg.ShowMask);
  EXPECT_FALSE(bg.ShowWafer);
  EXPECT_FALSE(bg.ShowWarning);
}

TEST(Background, ViewAgainstThePlate) {
  lom::TLomBackground bg;
  // Type 0 takes the plate from MaskWidth and MaskHeight, here edges at 50000000 and 25000000.
  bg.MaskType = 0;
  bg.MaskWidth = 100000000;
  bg.MaskHeight = 50000000;
  const lom::UnitRect whole{-60000000, -30000000, 60000000, 30000000};
  const lom::UnitRect inside{-1000, -1000, 1000, 1000};
  // The plate's corner (-50000000, 25000000) lies left of and above this view, yet the view
  // reaches past the plate on the right, so both answers are false.
  const lom::UnitRect scrolled{-40000000, -30000000, 60000000, 20000000};  // top-left corner off view
  EXPECT_FALSE(bg.ViewInsideMask(whole));
  EXPECT_TRUE(bg.LabelVisible(whole));
  EXPECT_TRUE(bg.ViewInsideMask(inside));
  EXPECT_FALSE(bg.LabelVisible(inside));
  EXPECT_FALSE(bg.ViewInsideMask(scrolled));
  EXPECT_FALSE(bg.LabelVisible(scrolled));
  // The whole view still contains this tiny plate's top-left corner, so the label disappears
  // because of the size alone.
  bg.MaskWidth = 1000;  // too small to draw
  EXPECT_FALSE(bg.ViewInsideMask(inside));
  EXPECT_FALSE(bg.LabelVisible(whole));
}

TEST(Background, WaferOutline) {
  lom::TLomBackground bg;
  bg.WaferType = 0;
  std::vector<lom::UnitPoint> points = bg.WaferOutline();
  // One point per degree with both 0 and 360, so the polyline closes itself.
  ASSERT_EQ(points.size(), 361u);
  EXPECT_EQ(points.front(), (lom::UnitPoint{25400000, 0}));
  EXPECT_EQ(points.back(), (lom::UnitPoint{25400000, 0}));
  EXPECT_EQ(points[90], (lom::UnitPoint{0, 25400000}));
  EXPECT_EQ(points[180], (lom::UnitPoint{-25400000, 0}));
  EXPECT_EQ(points[45], (lom::UnitPoint{17960512, 17960512}));  // 25400000 cos 45, rounded
}

TEST(Background, SettingsFileRoundTrip) {
  lom::testing::TempHome home;
  const std::string path = home.Path("lomira.ini");
  // The foreign [Grid] section is there to show that saving leaves other settings alone.
  ASSERT_TRUE(lom::WriteFileAtomically(path, "[Grid]\nSizeX=2\n[Mask]\nSize=1\nWafer=4\n"));
  {
    // The inner scope matters: the file is loaded again only after this object has been destroyed
    // and has saved.
    lom::TLomBackground bg(path);
    EXPECT_EQ(bg.MaskType, 1);
    EXPECT_EQ(bg.WaferType, 4);
    bg.MaskType = 0;
    bg.MaskWidth = 100000400;  // 100000.4 micrometres are written as 100000
    bg.MaskHeight = 50000;
    bg.ShowWafer = false;
  }
  lom::IniFile ini;
  ASSERT_TRUE(ini.Load(path));
  // Keys already in the file keep their place and new ones follow them.
  EXPECT_EQ(ini.KeyNames("Mask"), (std::vector<std::string>{"Size", "Wafer", "HSize", "VSize",
                                                            "ShowMask", "ShowWafer", "ShowWarning"}));
  EXPECT_EQ(ini.GetString("Mask", "HSize", ""), "100000");
  EXPECT_EQ(ini.GetString("Mask", "VSize", ""), "50");
  EXPECT_EQ(ini.GetString("Grid", "SizeX", ""), "2");
  lom::TLomBackground again(path);
  // The 400 units beyond a whole micrometre were lost in writing.
  EXPECT_EQ(again.MaskWidth, 100000000);
  EXPECT_EQ(again.MaskHeight, 50000);
  EXPECT_FALSE(again.ShowWafer);
  EXPECT_TRUE(again.ShowWarning);
  // Without a path there is nowhere to save, which is reported as false.
  lom::TLomBackground none{std::nullopt};
  EXPECT_FALSE(none.SaveSettings());
}

}  // namespace
