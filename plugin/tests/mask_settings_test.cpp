// The mask settings: annotations a script adds, report options, and the
// animation that cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "mask/annotations.h"
#include "mask_test_runner.h"
#include "platform/testing/temphome.h"

namespace {

// Runs short scripts through the shared mask fixture, then compares the settings and mask elements
// they leave behind with exact flag words, coordinates and text forms. Other tests call the
// settings object or the runner directly, where no script is needed. The temporary home is a
// namespace-scope constant, so it is in place before the first test body runs.
const lom::testing::TempHome kHome;

using MaskSettings = MaskRunnerFixture;

std::string textForm(btMaskElement* element) {
  txtStringOutput text(1024);
  // The element writes into a buffered stream, so the flush must come before the text is read. The
  // element is only borrowed here.
  element->writeDescription(text);
  text.flush();
  return text.text();
}

TEST_F(MaskSettings, ReportOptionsSetFlagsAndTruncatedSizes) {
  exprBtMaskAnnotations& settings = runner.maskSettings();
  ASSERT_EQ(settings.flags, 0x16) << "Legend, Zoom and Comments at the start";
  // 800.7 is cut to 800, not rounded to 801. SingleBoundary gets 2 to show that a value other than
  // 1 also switches an option on.
  ASSERT_TRUE(run("sim::ReportOption(Width, 800.7);\nsim::ReportOption(Height, 99);\n"
                  "sim::ReportOption(Legend, 0);\nsim::ReportOption(UseMultiPage, 1);\n"
                  "sim::ReportOption(SingleBoundary, 2);\nsim::ReportOption(Zoom, 0);\n"));
  EXPECT_EQ(settings.pictureWidth, 800);
  EXPECT_EQ(settings.pictureHeight, 99);
  // From 0x16, switching Legend and Zoom off clears 0x2 and 0x4 and leaves 0x10; the two options
  // switched on add 0x20 and 0x1.
  EXPECT_EQ(settings.flags, 0x10 | 0x20 | 0x1);
}

TEST_F(MaskSettings, RegionFlagsFollowTheArgumentsGiven) {
  ASSERT_TRUE(run("mask::Region([0,0], [1,1]);\nmask::Region([0,0], [2,2], true);\n"
                  "mask::Region([0,0], [3,3], false, \"detail\");\nmask::Region([0,0], [4,4], true, \"both\");\n"));
  const auto found = elements();
  ASSERT_EQ(found.size(), 4u);
  // A true third argument gives bit 1 and a name gives bit 2, so false with "detail" is 2 and true
  // with "both" is 3.
  const int32_t expected[] = {0, 1, 2, 3};
  const char* names[] = {"", "", "detail", "both"};
  for (size_t i = 0; i < 4; ++i) {
    auto* region = dynamic_cast<btRegionDefine*>(found[i]);
    ASSERT_NE(region, nullptr) << i;
    EXPECT_EQ(region->flags, expected[i]) << i;
    // Without a name, zoomName is an empty string and not null.
    EXPECT_STREQ(region->zoomName, names[i]) << i;
  }
  EXPECT_EQ(textForm(found[3]), "btRegion:3,0,0,4,4");
}

TEST_F(MaskSettings, ArrowsTakeHeadsAndLabelPositions) {
  ASSERT_TRUE(run("mask::Arrow(\"a\", [0,0], T, [10,5], Closed_Arrow);\n"
                  "mask::Arrow(\"b\", [1,2], None, [3,4], Reversed_Closed, X1);\n"
                  "sim::BezierArrow(\"c\", [0,0], [1,0], Open_Arrow, [10,0], [0,1], None, X0);\n"
                  "sim::Info(\"note\");\n"));
  const auto found = elements();
  ASSERT_EQ(found.size(), 4u);
  auto* five = dynamic_cast<btTextArrow*>(found[0]);
  ASSERT_NE(five, nullptr);
  // The first arrow's head sits in the bits from 8 up, the second's in the low byte, and the label
  // position above both: T gives 1 << 8, Closed_Arrow 8.
  EXPECT_EQ(five->style, 0x40000 | 1 << 8 | 8) << "five arguments label at the centre";
  // The style is printed in hexadecimal: X1 is 0x20000, None adds nothing and Reversed_Closed is
  // 0x20.
  EXPECT_EQ(textForm(found[1]), "btArrow:b,20020,1,2,3,4");
  auto* bezier = dynamic_cast<btTextArrowBezier*>(found[2]);
  ASSERT_NE(bezier, nullptr);
  // Stored as the element draws: both ends, then both directions.
  EXPECT_EQ(bezier->p0.x, 0.0);
  // p1 is the script's fourth point argument's neighbour, the end [10,0]; the start direction
  // [1,0] moves to p2.
  EXPECT_EQ(bezier->p1.x, 10.0);
  EXPECT_EQ(bezier->p2.x, 1.0);
  EXPECT_EQ(bezier->p3.y, 1.0);
  // The text form keeps the script's order.
  EXPECT_EQ(textForm(found[2]), "btArrowBezier:c,10400,0,0,1,0,10,0,0,1");
  EXPECT_EQ(textForm(found[3]), "btMaskComment:note,0,0,0");
}

TEST_F(MaskSettings, AnimateAnswersFalseAndWarns) {
  // The extension is appended, not replaced, unless the name already ends in gif in either case.
  EXPECT_EQ(exprBtMaskAnnotations::animationName("x.png"), "x.png.gif");
  EXPECT_EQ(exprBtMaskAnnotations::animationName("x.GIF"), "x.GIF");
  EXPECT_EQ(exprBtMaskAnnotations::animationName("x"), "x.gif");
  exprValue result;
  exprValue args[1] = {exprValue("x.png")};
  EXPECT_FALSE(runner.maskSettings().Animate(result, args, 1, runner));
  EXPECT_NE(text().find("Animate: animated GIF output is not available"), std::string::npos) << text();
}

TEST(MaskReportKind, JavaExtensionsInAnyCaseWriteAnApplet) {
  // The dot is required: a bare "java" is a name without extension.
  const std::pair<const char*, bool> cases[] = {{"rep.java", true}, {"~/x/rep.JAVA", true}, {"rep.htm", false},
                                                {"rep.txt", false},  {"rep.html", false},    {"java", false}};
  for (const auto& [name, java] : cases) EXPECT_EQ(exprBtMaskAnnotations::reportIsJava(name), java) << name;
}

TEST_F(MaskSettings, MaterialLayerComesOnceAfterSystemWithItsColour) {
  TCSMaterial record;
  record.index = 10000;
  record.red = 1, record.green = 2, record.blue = 3;
  record.filled = false;
  // Counted first because the runner has already entered layers of its own.
  const uint32_t before = mask.layerCount();
  runner.addMaterialLayer(record);
  runner.addMaterialLayer(record);
  ASSERT_EQ(mask.layerCount(), before + 2) << "System, then the material once";
  EXPECT_STREQ(mask.layer(before).name, "System");
  EXPECT_EQ(mask.layer(before + 1).number, 10000);
  EXPECT_STREQ(mask.layer(before + 1).name, record.name().c_str());
  EXPECT_FALSE(mask.layer(before + 1).enabled);
  maskLayerColor colour;
  ASSERT_TRUE(maskLayerColors().find(10000, colour));
  EXPECT_EQ(std::make_tuple(colour.red, colour.green, colour.blue, colour.filled), std::make_tuple(1, 2, 3, 0));
  ASSERT_TRUE(maskLayerColors().find(30000, colour));
  EXPECT_EQ(std::make_tuple(colour.red, colour.filled), std::make_tuple(150, 1));
}

// Both pointers are null, so Info and Region have no mask to add to, while ReportOption with no
// arguments still answers true.
TEST(MaskSettingsWithoutMask, BodiesAnswerFalseAndAddNothing) {
  exprBtMaskAnnotations settings(nullptr, nullptr);
  exprValue result;
  exprValue args[1] = {exprValue("t")};
  EXPECT_FALSE(settings.Info(result, args, 1));
  EXPECT_FALSE(settings.Region(result, args, 1));
  EXPECT_TRUE(settings.ReportOption(result, args, 0));
}

}  // namespace
