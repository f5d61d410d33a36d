/*
 * Checks number formatting and parsing against fixed results and against the standard library.
 * Parsing is tried on chosen texts and under a decimal-comma locale, while the output tests build
 * a string with the library under test and compare it character for character with a reference:
 * CFormat for fixed decimals, std::to_chars for integers. Edge values come first and seeded random
 * values after them, so a failing value comes up again on the next run.
 */
#include "platform/cnumber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <limits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the body under a locale with a decimal comma when the machine has one.
class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The text is copied because a later setlocale call may overwrite the string that old points
    // to.
    saved_ = old ? old : "C";
    // A failed setlocale returns null and leaves the locale unchanged, so the destructor's restore
    // does no harm in that case either.
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_;
};

TEST(CNumber, FormatAndParseIgnoreTheUserLocale) {
  CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(lom::CFormat("%.3f", 1.5), "1.500");
  EXPECT_EQ(lom::CFormat("%g|%d", 0.25, 1000000), "0.25|1000000");
  EXPECT_EQ(lom::ParseDouble(" 2.5 ").value(), 2.5);
  EXPECT_FALSE(lom::ParseDouble("2,5").has_value());
}

TEST(CNumber, WholeTextParsers) {
  struct Case { const char* text; bool ok; double value; };
  const Case cases[] = {
      {"1e3", true, 1000}, {"-0.5", true, -0.5}, {"", false, 0}, {"  ", false, 0},
      {"1.5x", false, 0},  {"nan?", false, 0},   {"+7", true, 7},
  };
  for (const Case& c : cases) {
    auto v = lom::ParseDouble(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    // The check on v keeps a wrongly refused text from dereferencing an empty result; the mismatch
    // is already reported above.
    if (c.ok && v) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
  }
  EXPECT_EQ(lom::ParseInt("ff", 16).value(), 255);
  // Twenty nines do not fit in 64 bits, and the parser must refuse them instead of returning a
  // clamped number.
  EXPECT_FALSE(lom::ParseInt("99999999999999999999").has_value());
  EXPECT_FALSE(lom::ParseInt("12 3").has_value());
}

TEST(CNumber, PrefixParseReportsItsEnd) {
  // Neither text can end at 99, so a call that leaves end untouched is noticed.
  size_t end = 99;
  EXPECT_DOUBLE_EQ(lom::CStrToD("3.25mm", &end), 3.25);
  EXPECT_EQ(end, 4u);
  lom::CStrToD("mm", &end);
  EXPECT_EQ(end, 0u);
}

TEST(CNumber, LongOutputIsNotCut) {
  std::string s = lom::CFormat("%0400d", 5);
  EXPECT_EQ(s.size(), 400u);
  EXPECT_EQ(s.back(), '5');
}

// PutFixed against printf itself: integers, values on and next to halves of
// the last place, tiny and negative values, large ones that go to the
// standard library, and random values of every size.
TEST(CNumber, PutFixedWritesPrintfsDigits) {
  auto fixed = [](double v, int decimals) {
    char text[lom::kFixedTextSize];
    // The result of PutFixed bounds the string, so the buffer needs no terminating null.
    return std::string(text, lom::PutFixed(text, v, decimals));
  };
  const double values[] = {0,       -0.0,    1,      -1,         0.5,       1.5,        2.5,    -2.5,
                           0.125,   0.0625,  1e-7,   -1e-7,      123.45,    0.1 * 7,    1e11,   1e12,
                           -3e15,   1e300,   5e-324, 999999.9999995, 0.0000005, 0.0000015, 12345678.9};
  // Comparing text instead of numbers also checks the sign of -0.0 and the rounding of exact
  // halves: with no decimals, printf turns 1.5 into 2 and 2.5 into 2 as well.
  for (double v : values)
    for (int d : {0, 1, 3, 6, 9, 12}) EXPECT_EQ(fixed(v, d), lom::CFormat("%.*f", d, v)) << v << " " << d;
  std::mt19937_64 random(59);
  std::uniform_int_distribution<int> exponent(-12, 14), decimals(0, 9);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int64_t> whole(-2'000'000'000, 2'000'000'000);
  for (int k = 0; k < 200000; ++k) {
    const int d = decimals(random);
    // Odd rounds scale a mantissa by 1e-12 to 1e14. Even rounds take whole millionths up to 2000
    // in size, such as 1234567 giving 1.234567, which often lie on or beside a rounding boundary.
    const double v = k % 2 ? mantissa(random) * std::pow(10.0, exponent(random)) : double(whole(random)) * 1e-6;
    ASSERT_EQ(fixed(v, d), lom::CFormat("%.*f", d, v)) << v << " " << d;
  }
  EXPECT_EQ(fixed(std::nan(""), 2), lom::CFormat("%.2f", std::nan("")));
  EXPECT_EQ(fixed(-HUGE_VAL, 2), lom::CFormat("%.2f", -HUGE_VAL));
}

std::string Ours(int64_t v) {
  // The longest 64-bit value, the minimum, takes 20 characters with its sign.
  char text[32];
  return std::string(text, lom::PutInteger(text, v));
}

std::string Library(int64_t v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Every count of digits on both sides of each power of ten, the limits,
// and random values of every magnitude.
TEST(CNumber, PutIntegerWritesTheLibrarysDigits) {
  std::vector<int64_t> values = {0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                 std::numeric_limits<int64_t>::min() + 1};
  for (int64_t p = 1;; p *= 10) {
    for (int64_t d : {-1, 0, 1})
      for (int64_t sign : {1, -1}) values.push_back(sign * (p + d));
    // The test comes before the next multiplication, which would overflow: p stops at 10^18, since
    // 10^19 is beyond int64_t.
    if (p > std::numeric_limits<int64_t>::max() / 10) break;
  }
  std::mt19937_64 random(7);
  for (int k = 0; k < 20000; ++k) {
    const int shift = static_cast<int>(random() % 63);
    // Shifting by 1 to 63 clears the top bit, so the cast gives no negative number and the sign
    // change cannot overflow. The varying shift spreads the values over all lengths; a shift of 63
    // leaves just 0 or 1.
    values.push_back(static_cast<int64_t>(random() >> (shift + 1)) * (k % 2 ? -1 : 1));
  }
  for (int64_t v : values) ASSERT_EQ(Ours(v), Library(v)) << v;
}

}  // namespace
