/*
 * Checks the limits of the settings, the reading of numbers from edit text, and the placing of a
 * picture in its panel.
 */
#include <gtest/gtest.h>

#include "pixmill/fit.h"
#include "pixmill/settings.h"

namespace pixmill {
namespace {

TEST(Settings, ClampsAndEditValues) {
  EXPECT_EQ(ClampPixelSize(0), 1);
  EXPECT_EQ(ClampPixelSize(-7), 1);
  EXPECT_EQ(ClampPixelSize(10), 10);
  EXPECT_EQ(ClampPixelSize(10001), 10000);
  EXPECT_EQ(ClampMaxNodes(50), 200);
  EXPECT_EQ(ClampMaxNodes(2000), 2000);
  EXPECT_EQ(ClampMaxNodes(30001), 30000);
  EXPECT_EQ(EditValue("12"), 12);
  EXPECT_EQ(EditValue("-12"), -12);
  EXPECT_EQ(EditValue(""), 0);
  EXPECT_EQ(EditValue("-"), 0);
  EXPECT_EQ(EditValue("12a"), 0);
  EXPECT_EQ(EditValue("99999999999"), INT32_MAX);
  // The 11 digits above fit 64 bits and are clamped as a number; these 24 do not, so the digit
  // count and the sign decide.
  EXPECT_EQ(EditValue("999999999999999999999999"), INT32_MAX);
  EXPECT_EQ(EditValue("-999999999999999999999999"), INT32_MIN);
}

TEST(Fit, KeepsTheAspectWithAMargin) {
  struct Case {
    int pw, ph, w, h;
    PictureRect expected;
  };
  // A margin of 20 on each side leaves 560 x 460 of 600 x 500. A 200 x 100 picture becomes 560 x
  // 280, with its top at (500 - 280) / 2 = 110. In the truncated case 61 / 3 gives height 20. A
  // picture without width or height gives an empty rectangle.
  const Case cases[] = {
      {200, 100, 600, 500, {20, 110, 560, 280}},   // wider than the panel
      {100, 200, 600, 500, {185, 20, 230, 460}},   // taller
      {100, 100, 500, 500, {20, 20, 460, 460}},    // same shape
      {3, 1, 101, 100, {20, 40, 61, 20}},          // truncated
      {0, 10, 500, 500, {}},
      {10, 0, 500, 500, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.pw, c.ph, c.w, c.h), c.expected) << c.pw << "x" << c.ph;
  }
}

}  // namespace
}  // namespace pixmill
