// The small pieces built with the foundation library: the constructors of the
// incomplete-gamma parts and the negation wrapper, the HPGL pen table, the
// animation record, the Java text escaping and the formatted 64-byte label.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/animate.h"
#include "data/label.h"
#include "data/penkey.h"
#include "data/textfunc.h"
#include "num/elementary.h"
#include "num/gamma.h"

namespace {

// Exercises small value types directly, comparing stored fields and returned text with exact
// expectations where no rounding is involved. The tests share no state, but the pen table and the
// label are reused within theirs, so the order of the calls there is part of what is checked.
TEST(FoundationSmall, FunctionObjectConstructors) {
  const stdGcf gcf(2.5);
  const stdGser gser(0.75);
  EXPECT_EQ(gcf.a, 2.5);
  EXPECT_EQ(gser.a, 0.75);
  for (const stdFunction* f : {static_cast<const stdFunction*>(&gcf), static_cast<const stdFunction*>(&gser)}) {
    EXPECT_EQ(f->eps, 1e-14);
    EXPECT_EQ(f->sqrtEps, std::sqrt(1e-14));
    EXPECT_NEAR(f->cbrtEps, 2.15443e-5, 1e-10);
    EXPECT_EQ(f->bracketFirst, 1);
  }

  // Slope 0 and constant 2, so the negation gives -2 everywhere and must still report itself
  // constant and piecewise linear.
  const stdLin two(0, 2);
  const stdFNeg negated(two);
  EXPECT_EQ(negated.value(5), -2);
  // The wrapper holds the address of the function, so that function must outlive it.
  EXPECT_EQ(negated.f, &two);
  EXPECT_TRUE(negated.isConstant());
  EXPECT_TRUE(negated.isPiecewiseLinear());
  const stdSin sine(1, 0, 1);
  const stdFNeg negSine(sine);
  double v = 0, slope = 0;
  negSine.valueAndDerivative(0.4, v, slope);
  EXPECT_EQ(v, -std::sin(0.4));
  EXPECT_EQ(slope, -std::cos(0.4));
  // The second derivative of sin is -sin and the third is -cos, so negation turns both positive.
  EXPECT_EQ(negSine.derivative2(0.4), std::sin(0.4));
  EXPECT_EQ(negSine.derivative3(0.4), std::cos(0.4));
}

TEST(FoundationSmall, PenTable) {
  hpglPenTable pens;
  struct Step {
    uint8_t r, g, b;
    int32_t pen;
    bool added;
  };
  // Pens are numbered from 1 in the order in which colours first appear. A repeated colour gets
  // its earlier pen with added false, and uses up no number: black still gets 3 after red returns.
  const Step steps[] = {{255, 0, 0, 1, true}, {0, 0, 255, 2, true}, {255, 0, 0, 1, false},
                        {0, 0, 0, 3, true},   {0, 0, 255, 2, false}, {0, 255, 0, 4, true}};
  for (const Step& s : steps) {
    const hpglPenTable::Choice choice = pens.select(s.r, s.g, s.b);
    EXPECT_EQ(choice.pen, s.pen) << int(s.r) << "," << int(s.g) << "," << int(s.b);
    EXPECT_EQ(choice.added, s.added);
  }
  EXPECT_EQ(pens.count(), 4u);
  // The pen takes no part in order or equality.
  EXPECT_TRUE((hpglPenKey{1, 2, 3, 7} == hpglPenKey{1, 2, 3, 9}));
  // Green decides here, 2 < 3, although blue and the pen are larger on the left.
  EXPECT_TRUE((hpglPenKey{1, 2, 3, 9} < hpglPenKey{1, 3, 0, 1}));
  EXPECT_EQ(hpglPenKey{}.pen, 0);
}

TEST(FoundationSmall, AnimationRecord) {
  struct Case {
    double delay, stored;
  };
  // Negative and not-a-number delays are both stored as 0. NaN compares unequal to itself, so a
  // stored NaN would fail the comparison below.
  const Case cases[] = {{-3.5, 0}, {2.5, 2.5}, {0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    const btAnimate animate("frames.gif", 300, 200, 12, c.delay, true);
    EXPECT_EQ(animate.delay, c.stored) << c.delay;
    EXPECT_FALSE(animate.ok);
  }
  const std::string longName(1000, 'f');
  const btAnimate animate(longName.c_str(), 1, 2, 3, 1, false);
  EXPECT_EQ(animate.file.length(), 767u);
  EXPECT_EQ(animate.width, 1);
  EXPECT_EQ(animate.height, 2);
  EXPECT_EQ(animate.frames, 3);
  EXPECT_FALSE(animate.loop);
}

TEST(FoundationSmall, JavaEscaping) {
  // The carriage return is dropped and the line feed becomes the two characters \n, so a CR LF
  // pair gives a single escaped line end.
  EXPECT_EQ(javaEscape("a\tb\r\n"), "a\\tb\\n");
  EXPECT_EQ(javaEscape("say \"hi\" c:\\dir"), "say \\\"hi\\\" c:\\\\dir");
  EXPECT_EQ(javaEscape(""), "");
  EXPECT_EQ(javaEscape(nullptr), "");
  EXPECT_EQ(javaEscape("caf\xc3\xa9"), "caf\xc3\xa9");

  // Input beyond 28671 characters is cut off.
  EXPECT_EQ(javaEscape(std::string(40000, 'x').c_str()), std::string(28671, 'x'));
  // Every character doubling still gives the whole escaped input.
  const std::string quotes(40000, '"');
  // The cut counts input characters, not output: 28671 quotes become 57342 characters.
  std::string expected;
  for (int i = 0; i < 28671; ++i) expected += "\\\"";
  EXPECT_EQ(javaEscape(quotes.c_str()), expected);
}

TEST(FoundationSmall, FormattedLabel) {
  strLabelSize<64> label;
  label.format("btform%d", 7);
  EXPECT_STREQ(label.c_str(), "btform7");
  // The 64 bytes include the closing zero, which leaves 63 characters of text.
  label.format("%s", std::string(70, 'a').c_str());
  EXPECT_EQ(label.c_str(), std::string(63, 'a'));
  label.format("%s", std::string(10000, 'b').c_str());  // beyond the formatting buffer
  EXPECT_EQ(label.c_str(), std::string(63, 'b'));
  // An empty result must replace the long text left by the call before.
  label.format("%s", "");
  EXPECT_TRUE(label.empty());
}

}  // namespace
