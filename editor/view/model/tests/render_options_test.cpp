/*
 * Checks that a list of command words is turned into render options, or refused with an error
 * text. The size is required, and an option that takes values uses up the words after it.
 */
#include "viewmodel/render_options.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderOptions, ParsesEveryOption) {
  lom::RenderOptions o;
  std::string error;
  ASSERT_TRUE(lom::ParseRenderOptions({"--size", "640x480", "--black", "--nofill", "--levels", "3",
                                       "--window", "-1.5", "0", "10", "2.25", "--grid", "--mask"},
                                      o, error))
      << error;
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_TRUE(o.black);
  EXPECT_FALSE(o.fill);
  EXPECT_EQ(o.levels, 3);
  ASSERT_TRUE(o.window.has_value());
  // The window is given in micrometres and stored in units of a thousandth, so 2.25 becomes 2250.
  // The -1.5 is read as a number although it starts with a dash.
  EXPECT_EQ(*o.window, (lom::UnitRect{-1500, 0, 10000, 2250}));
  EXPECT_TRUE(o.grid);
  EXPECT_TRUE(o.mask);
}

TEST(RenderOptions, RefusesWrongWords) {
  // Several rows hold a valid size, so that the word after it is what gets refused.
  const std::vector<std::vector<std::string>> bad = {
      {},                                          // no size
      {"--size", "640"},                           // no height
      {"--size", "1x480"},                         // below 2 pixels
      {"--size", "20000x20"},                      // too large
      {"--size", "64x48", "--levels", "0"},
      {"--size", "64x48", "--levels", "31"},
      {"--size", "64x48", "--levels"},
      {"--size", "64x48", "--window", "0", "0", "1"},
      {"--size", "64x48", "--window", "5", "0", "1", "1"},  // inverted
      {"--size", "64x48", "--window", "a", "0", "1", "1"},
      {"--size", "64x48", "--frobnicate"},
  };
  for (const auto& args : bad) {
    lom::RenderOptions o;
    std::string error;
    EXPECT_FALSE(lom::ParseRenderOptions(args, o, error)) << (args.empty() ? "" : args.back());
    // A refusal must also leave a message for the user.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
