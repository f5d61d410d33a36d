/*
 * Checks the fixed-size text label strLabelSize<N>, which holds at most N-1 characters and a
 * terminator. The tests build a label, run one operation and compare the text, often from a table
 * whose failing case is named in the message. Assigning, appending, formatting and escaping change
 * the label in place, while operator+, truncatedAt and lastChars answer new labels and leave their
 * source alone. Three concerns return throughout: text is cut at the capacity, a null pointer
 * counts as empty text, and an argument may point into the label that is being changed.
 */
#include "data/label.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>

namespace {

using Label = strLabelSize<768>;

static_assert(std::is_trivially_copyable_v<Label>, "arrays move labels bytewise");
// The characters fill the whole object, so there is no room for a stored length: adding a member
// would break this.
static_assert(sizeof(strLabelSize<64>) == 64);

TEST(Label, AssignCutsAtTheLabelSize) {
  std::string thousand(1000, 'k');
  struct Case {
    const char* name;
    const char* text;
    std::string expected;
  };
  const Case cases[] = {{"long", thousand.c_str(), std::string(767, 'k')},
                        {"null", nullptr, ""},
                        {"empty", "", ""},
                        {"short", "abc", "abc"}};
  for (const Case& c : cases) {
    // The label starts with text so that an assignment of null or "" that left the old content in
    // place would show.
    Label label("previous");
    label.assign(c.text);
    EXPECT_EQ(std::string(label.c_str()), c.expected) << c.name;
  }
  strLabelSize<16> small(thousand.c_str());
  EXPECT_EQ(std::string(small.c_str()), std::string(15, 'k'));
  Label overlapping("abcdef");
  // Source and destination share one buffer here, the source starting two bytes in, so the copy
  // has to cope with overlap.
  overlapping.assign(overlapping.c_str() + 2);
  EXPECT_EQ(overlapping, "cdef");
}

TEST(Label, AssignWithASizeThatCountsTheTerminator) {
  struct Case {
    size_t size;
    const char* expected;
  };
  // The size includes the terminator: 4 takes three characters, and 1 and 0 both give an empty
  // label. With 100 the copy still ends at the terminator of the eight-character text.
  const Case cases[] = {{4, "abc"}, {1, ""}, {0, ""}, {100, "abcdefgh"}};
  for (const Case& c : cases) {
    Label label;
    label.assign("abcdefgh", c.size);
    EXPECT_EQ(label, c.expected) << c.size;
  }
  strLabelSize<4> tiny;
  // The smaller limit wins: the size would allow 99 characters, but four bytes hold three and the
  // terminator.
  tiny.assign("abcdefgh", 100);
  EXPECT_EQ(tiny, "abc");
}

TEST(Label, AppendStopsAtTheLimit) {
  strLabelSize<8> label("abcde");
  // Five characters are held and seven fit, so only "xy" of the five new ones is taken.
  label += "xyz12";
  EXPECT_EQ(label, "abcdexy");
  label += "more";  // already full
  EXPECT_EQ(label, "abcdexy");
  label = "ab";
  // The first appended character overwrites the terminator of the source, so a copy that looked
  // for that terminator as it went would not find it. The length has to be known before copying.
  label += label;  // appending itself
  EXPECT_EQ(label, "abab");
  label += nullptr;
  EXPECT_EQ(label, "abab");
}

TEST(Label, ConcatenationLeavesTheOriginal) {
  strLabelSize<2048> left("abc");
  strLabelSize<2048> joined = left + "def";
  EXPECT_EQ(joined, "abcdef");
  EXPECT_EQ(left, "abc");
  strLabelSize<2048> full(std::string(2040, 'a').c_str());
  // 2040 + 10 would be 2050 characters; the result is cut to 2047.
  EXPECT_EQ((full + "0123456789").length(), 2047u);
  EXPECT_EQ((Label("x") + Label("y")), "xy");
}

TEST(Label, FormatAndFormattedAppend) {
  Label label;
  label.format("%s-%03d", "name", 7);
  EXPECT_EQ(label, "name-007");
  label.format("%s", "");
  EXPECT_TRUE(label.empty());
  label.format("%s", std::string(5000, 'f').c_str());
  EXPECT_EQ(label.length(), 767u);
  // The argument is the very buffer that receives the result. Formatting straight into it would
  // overwrite the text while it is being read.
  label.format("%s", label.c_str());  // the label as its own argument
  EXPECT_EQ(label.length(), 767u);

  strLabelSize<4096> text(std::string(4090, 't').c_str());
  // 4090 characters leave room for five more, so the nine of "123456789" are cut to "12345".
  text.appendFormat("%d%s", 12345, "6789");
  EXPECT_EQ(text.length(), 4095u);
  EXPECT_EQ(std::string(text.c_str()).substr(4090), "12345");
  text.appendFormat("%d", 1);  // full: nothing more
  EXPECT_EQ(text.length(), 4095u);
  strLabelSize<4096> fresh("x=");
  fresh.appendFormat("%.2f", 0.5);
  EXPECT_EQ(fresh, "x=0.50");
}

// True when text can stand between double quotes of a C or Java literal:
// every backslash starts a two-character sequence and no quote is bare.
bool validQuotedText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') return false;
    if (text[i] == '\\' && ++i == text.size()) return false;
  }
  return true;
}

TEST(Label, EscapeQuoted) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // A backslash that already starts a pair with an ordinary character stays as it is; one at the
  // end or before a quote is doubled. For q\" the backslash gives two and the quote gives \", five
  // characters in all. A backslash before a dropped byte is doubled too, or it would join the
  // following n into a new escape.
  const Case cases[] = {
      {"tab and quote", "a\tb\"", "a\\tb\\\""},
      {"line ends", "1\n2\r3", "1\\n2\\r3"},
      {"high bytes dropped", "gr\xC3\xBC\xC3\x9F" "e", "gre"},
      {"existing escapes stay", "x\\ny", "x\\ny"},
      {"escaped backslash stays", "a\\\\b", "a\\\\b"},
      {"trailing backslash doubled", "dir\\", "dir\\\\"},
      {"backslash before a quote", "q\\\"", "q\\\\\\\""},
      {"backslash before a dropped byte", "a\\\xE9n", "a\\\\n"},
      {"plain", "plain text", "plain text"},
  };
  for (const Case& c : cases) {
    strLabelSize<4096> label(c.text.c_str());
    EXPECT_EQ(&label.escapeQuoted(), &label) << c.name;
    EXPECT_EQ(std::string(label.c_str()), c.expected) << c.name;
  }
}

// 4095 double quotes escape to 8190 characters; the label keeps 2047 escaped
// quotes and no half sequence.
TEST(Label, EscapeQuotedNeverCutsASequence) {
  strLabelSize<4096> quotes(std::string(4095, '"').c_str());
  quotes.escapeQuoted();
  std::string text = quotes.c_str();
  // 2047 pairs take 4094 places. The one place left of 4095 cannot hold a pair and stays unused.
  EXPECT_EQ(text.size(), 4094u);
  EXPECT_TRUE(validQuotedText(text));

  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const char alphabet[] = {'a', '\\', '"', '\t', '\n', '\r', 'n', static_cast<char>(0xE4)};
  for (int round = 0; round < 300; ++round) {
    std::string input;
    // Lengths run from 0 to 39 while the label holds 23, so some inputs are cut on construction
    // and others only as escaping makes them longer.
    size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i) input += alphabet[random() % sizeof alphabet];
    strLabelSize<24> label(input.c_str());
    label.escapeQuoted();
    EXPECT_TRUE(validQuotedText(label.c_str())) << input;
    EXPECT_LE(label.length(), 23u);
  }
}

TEST(Label, DecodeEntities) {
  struct Case {
    const char* text;
    bool strip;
    const char* expected;
  };
  // Quotes are stripped after decoding: &quot;x&quot; first becomes 'x' and then x. &quot; decodes
  // to a single quote, &gt is accepted without its semicolon, and a lone quote strips to nothing.
  const Case cases[] = {
      {"a &amp; b", false, "a & b"},
      {"&lt;tag&gt;", false, "<tag>"},
      {"say &quot;hi&quot;", false, "say 'hi'"},
      {"end &", false, "end &"},
      {"cut &gt no semicolon", false, "cut >"},
      {"'quoted'", true, "quoted"},
      {"\"double\"", true, "double"},
      {"'", true, ""},
      {"'quoted'", false, "'quoted'"},
      {"&quot;x&quot;", true, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Label(c.text).decodeEntities(c.strip), c.expected) << c.text;
  }
}

TEST(Label, TruncationAndLastCharacters) {
  Label six("abcdef");
  EXPECT_EQ(six.truncatedAt(3), "abc");
  EXPECT_EQ(six.truncatedAt(10), "abcdef");
  EXPECT_EQ(six.truncatedAt(800), "abcdef");
  // Counts below the length answer one character fewer here, 3 giving "ef" and 1 giving "", while
  // 6, the full length, already answers the whole text.
  EXPECT_EQ(six.lastChars(3), "ef");
  EXPECT_EQ(six.lastChars(1), "");
  EXPECT_EQ(six.lastChars(6), "abcdef");
  EXPECT_EQ(six.lastChars(10), "abcdef");
  EXPECT_EQ(six.lastChars(0), "");
  EXPECT_EQ(six, "abcdef");  // all of them answer new labels
}

TEST(Label, BlanksLowerCaseAndIdentifiers) {
  EXPECT_EQ(Label("a b\tc\nd\re\vf\fg").blanksToUnderscores(), "a_b_c_d_e_f_g");
  Label mixed("MiXeD 42 \xC4");
  // The byte above ASCII passes through unchanged; only the letters M, X and D are lowered.
  EXPECT_EQ(std::string(mixed.strLower().c_str()), "mixed 42 \xC4");

  struct Case {
    const char* text;
    const char* allowed;
    const char* expected;
  };
  // A leading digit gets an underscore in front instead of being replaced. Other characters
  // outside the identifier set become underscores unless the second argument lists them, and an
  // empty text stays empty.
  const Case cases[] = {
      {"2nd-port", nullptr, "_2nd_port"},
      {"2nd-port", "-", "_2nd-port"},
      {"name.sub", ".", "name.sub"},
      {"a b\xE9", nullptr, "a_b_"},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Label(c.text).makeIdentifier(c.allowed), c.expected) << c.text;
  }
  // The 71 characters are cut to 63 on construction. The added underscore then pushes out the last
  // x, so the length stays 63.
  strLabelSize<64> longName(("9" + std::string(70, 'x')).c_str());
  strLabelSize<64> id = longName.makeIdentifier(nullptr);
  EXPECT_EQ(id.length(), 63u);
  EXPECT_EQ(id[0], '_');
}

TEST(Label, OrderIsByUnsignedBytes) {
  EXPECT_TRUE(Label("abc") < Label("abd"));
  EXPECT_TRUE(Label("ab") < Label("abc"));
  // 0xC3 is 195 as an unsigned byte and sorts after 'z', 122. Compared as signed char it would be
  // negative and sort first.
  EXPECT_TRUE(Label("zzz") < Label("\xC3\xA4"));
  EXPECT_FALSE(Label("\x80") < Label("~"));
  EXPECT_TRUE(Label("same") == Label("same"));
  EXPECT_TRUE(Label() == nullptr);
  EXPECT_TRUE(strEmptyLabel().empty());
}

}  // namespace
