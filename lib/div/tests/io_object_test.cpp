/*
 * Checks that serialisable objects turn into text and back without loss, and that bad text, bad
 * objects and bad paths raise the expected messages. Most tests build an object or a literal text,
 * pass it through the fixture's helpers and compare members, exact text or the raised message. The
 * fixture registers the test classes before a test body runs, since the reader creates objects by
 * class name, and its temporary user folder is what "~" in paths stands for. One constant text of
 * an object with all field kinds is the shared reference for layout, line ends, locale and files.
 * The last tests cover the unit table, the match between field kinds and members, and store
 * elements built over the same base class.
 */
#include "div/io_object.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "data/tests/temp_userdir.h"
#include "data/refptr.h"
#include "data/tests/test_support.h"
#include "div/tests/objecttext_classes.h"

namespace {

class ObjectText : public ::testing::Test {
 protected:
  // Runs before every test, and repeated registration is harmless because the function returns
  // early after its first call.
  void SetUp() override { registerObjectTextTestClasses(); }

  // Writes into a string stream. The level sets the indentation, and 0 is that of an object
  // standing alone.
  static std::string written(IO_Object& object, int level = 0) {
    std::ostringstream out;
    object.write(out, level);
    return out.str();
  }
  // Reads text and hands the caller ownership of the result. A null result without a test failure
  // means that the reader dropped the object, for example for a missing required field. An object
  // of another class is deleted and reported, so it cannot be mistaken for a dropped one. Errors
  // raised by the reader are not caught here; use readError for texts that are expected to fail.
  template <class T>
  static std::unique_ptr<T> readBack(const std::string& text) {
    IO_Object* object = Parse_IO_Object::readText(text.data(), text.size());
    auto* typed = dynamic_cast<T*>(object);
    if (object && !typed) {
      delete object;
      ADD_FAILURE() << "read an object of another class";
    }
    return std::unique_ptr<T>(typed);
  }
  // The message that reading text raises.
  static std::string readError(const std::string& text) {
    std::string message;
    // The outer capture keeps the "syntax error" line, which the parser prints on standard output,
    // out of the test log. The inner call returns the raised message. The delete frees the object
    // if the text reads after all.
    capturedOutput([&] { message = raisedMessage([&] { delete Parse_IO_Object::readText(text.data(), text.size()); }); });
    return message;
  }

  TempUserDir user;
};

// Expects a fresh object: a second call would append to the lists again and lose the first sub.
// The fields ula and label stay untouched, so the reference text also shows an empty required list
// as "[ ]" and an empty text as "".
void fillEveryKind(TestEveryKind& o) {
  o.i = -7;
  for (int32_t v : {1, -2, 3}) o.ia.append(v);
  // Above 2147483647, the largest int32_t, so handling the value as signed would show up in the
  // text.
  o.u = 4000000000u;
  for (uint32_t v : {1u, 4294967295u}) o.ua.append(v);
  o.ul = 12;
  o.d = 0.1;
  for (double v : {1.5, -2.0, 1e20}) o.da.append(v);
  o.c = {1.5, 2};
  o.ca.append({0, -0.25});
  o.ca.append({3, 0});
  o.p = {1, -2.5};
  o.pa.append({0, 0});
  o.pa.append({1, 2});
  // The twelve numbers pair up as real and imaginary parts of six complex values: the first pair
  // 1, 0 is written as 1+I0 and the last pair 2, -3 as 2-I3.
  o.v = VectFld(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, -3);
  o.va.append(VectFld(0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  // The raw pointers given to sub and list belong to o from here on, and its destructor deletes
  // them.
  o.sub = new TestLeaf(1, "leaf");
  o.list.append(new TestLeaf(2, "a"));
  o.list.append(new TestPair());
  o.unit = btUnit::Length;
  o.texts.append("one");
  o.texts.append("with \"quote\" and \\ backslash");
  // Holds a bare line feed, which the reference text shows as CR LF inside the quotes.
  o.note = "multi\nline";
  o.ownerText = "owned:owner";
}

// Fields follow the order of the addTag calls in TestEveryKind::declareTags, so reordering those
// calls changes this text. A nested object has its braces at two blanks, level with the outer
// fields, and its own fields at four.
const char* const kEveryKindText =
    "test_EveryKind\r\n"
    "  {\r\n"
    "  i = -7;\r\n"
    "  ia = [1, -2, 3];\r\n"
    "  u = 4000000000;\r\n"
    "  ua = [1, 4294967295];\r\n"
    "  ul = 12;\r\n"
    "  ula = [ ];\r\n"
    "  d = 0.1;\r\n"
    "  da = [1.5, -2, 1e+20];\r\n"
    "  c = 1.5+I2;\r\n"
    "  ca = [0-I0.25, 3+I0];\r\n"
    "  p = (1, -2.5);\r\n"
    "  pa = [(0, 0), (1, 2)];\r\n"
    "  v = ^(1+I0, 0+I0, 0+I0, 0+I0, 0+I0, 2-I3);\r\n"
    "  va = [^(0.5+I0.5, 0+I0, 0+I0, 0+I0, 0+I0, 0+I0)];\r\n"
    "  sub = test_Leaf\r\n"
    "  {\r\n"
    "    x = 1;\r\n"
    "    name = \"leaf\";\r\n"
    "  };\r\n"
    "  list = [test_Leaf\r\n"
    "  {\r\n"
    "    x = 2;\r\n"
    "    name = \"a\";\r\n"
    "  }, test_Pair<Leaf,2>\r\n"
    "  {\r\n"
    "    x = 0;\r\n"
    "    name = \"\";\r\n"
    "  }];\r\n"
    "  unit = Length;\r\n"
    "  texts = [\"one\", \"with \\\"quote\\\" and \\\\ backslash\"];\r\n"
    "  label = \"\";\r\n"
    "  note = \"multi\r\nline\";\r\n"
    "  owner = \"owned:owner\";\r\n"
    "  }";

TEST_F(ObjectText, EveryKindInTheExactLayoutAndBack) {
  TestEveryKind original;
  fillEveryKind(original);
  EXPECT_EQ(written(original), kEveryKindText);

  // Reads the constant and not the writer's output, so a mistake that writer and reader share
  // cannot cancel itself out.
  auto copy = readBack<TestEveryKind>(kEveryKindText);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->i, -7);
  EXPECT_EQ(copy->ia.count(), 3u);
  EXPECT_EQ(copy->ia[1], -2);
  EXPECT_EQ(copy->u, 4000000000u);
  EXPECT_EQ(copy->ua[1], 4294967295u);
  EXPECT_EQ(copy->ul, 12u);
  EXPECT_EQ(copy->ula.count(), 0u);
  // Compares exactly, without a tolerance: the decimal text must lead back to the same double.
  EXPECT_EQ(copy->d, 0.1);
  EXPECT_EQ(copy->da[2], 1e20);
  EXPECT_EQ(copy->c, std::complex<double>(1.5, 2));
  EXPECT_EQ(copy->ca[0], std::complex<double>(0, -0.25));
  EXPECT_EQ(copy->p, (shapePoint{1, -2.5}));
  EXPECT_EQ(copy->pa[1], (shapePoint{1, 2}));
  EXPECT_EQ(copy->v, original.v);
  EXPECT_EQ(copy->va[0], original.va[0]);
  auto* sub = dynamic_cast<TestLeaf*>(copy->sub);
  ASSERT_TRUE(sub);
  EXPECT_EQ(*sub, TestLeaf(1, "leaf"));
  ASSERT_EQ(copy->list.count(), 2u);
  EXPECT_EQ(*dynamic_cast<TestLeaf*>(copy->list[0]), TestLeaf(2, "a"));
  EXPECT_TRUE(dynamic_cast<TestPair*>(copy->list[1]));
  EXPECT_EQ(copy->unit, btUnit::Length);
  EXPECT_STREQ(copy->texts[1].c_str(), "with \"quote\" and \\ backslash");
  EXPECT_STREQ(copy->note.c_str(), "multi\nline");
  EXPECT_EQ(copy->ownerText, "owned:owner");
  // Written again, the copy gives the same text.
  EXPECT_EQ(written(*copy), kEveryKindText);
}

// Every CR LF of text replaced by LF, for every k-th line end only (k = 1:
// all of them).
std::string withLineFeeds(const std::string& text, int k) {
  std::string result;
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The count goes up only at a CR LF, because && skips seen++ elsewhere. With k = 2 the line
    // ends 0, 2, 4 and so on lose their CR and the others keep it. The first line end is converted
    // for any k, and k must not be 0, as it is the divisor.
    if (text.compare(i, 2, "\r\n") == 0 && seen++ % k == 0) continue;  // drop the CR
    result += text[i];
  }
  return result;
}

// The same object text with either line end, or both, reads from a file to
// the same object, which writes back with CR LF; a line break in a text
// reads as one line feed.
TEST_F(ObjectText, EveryLineEndReadsAlikeAndIsWrittenWithCrLf) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"CR LF", kEveryKindText},
      {"LF", withLineFeeds(kEveryKindText, 1)},
      {"mixed", withLineFeeds(kEveryKindText, 2)},
  };
  // Makes sure the LF case really has no carriage return left, as otherwise it would test the same
  // as the mixed one.
  ASSERT_EQ(cases[1].text.find('\r'), std::string::npos);
  for (const Case& c : cases) {
    // Goes through a real file, written byte for byte, so that line end handling in readFile and
    // writeFile is covered as well as the parser.
    writeFileBytes(user.file("every.obj"), c.text);
    std::unique_ptr<IO_Object> read(Parse_IO_Object().readFile("~/every.obj"));
    auto* every = dynamic_cast<TestEveryKind*>(read.get());
    ASSERT_TRUE(every) << c.name;
    EXPECT_STREQ(every->note.c_str(), "multi\nline") << c.name;
    EXPECT_STREQ(dynamic_cast<TestLeaf*>(every->sub)->name.c_str(), "leaf") << c.name;
    EXPECT_EQ(every->writeFile("~/again.obj"), 0);
    EXPECT_EQ(readFileBytes(user.file("again.obj")), kEveryKindText) << c.name;
  }
}

// Carriage returns that are part of a text come back as they were: the
// writer turns only line feeds into line ends, the reader only line ends
// back into line feeds.
TEST_F(ObjectText, CarriageReturnsInsideTextsSurvive) {
  // Traced for "a\r\nb": the writer turns the line feed into CR LF and gives "a\r\r\nb", then the
  // reader turns the one CR LF back into a line feed, which leaves "a\r\nb" as before.
  for (const char* name : {"a\r\nb", "cr\ronly", "end\r", "\r\n\r\n", "\r\r\n", "lf\nonly", "\n"}) {
    TestLeaf leaf(1, name);
    auto copy = readBack<TestLeaf>(written(leaf));
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::string(copy->name.c_str()), name);
  }
  TestLeaf twoLines(1, "a\nb");
  EXPECT_EQ(written(twoLines), "test_Leaf\r\n  {\r\n  x = 1;\r\n  name = \"a\r\nb\";\r\n  }");
  // The length bound of texts counts a line end as one character.
  for (const char* end : {"\n", "\r\n"}) {
    std::string breaks;
    // With CR LF this makes 3000 bytes, a length at which other characters raise "Token too
    // long.", but it counts as 1500 characters and passes. The test asks only that the object is
    // read, not what the short name field keeps of the text.
    for (int i = 0; i < 1500; ++i) breaks += end;
    auto leaf = readBack<TestLeaf>("test_Leaf { x = 1; name = \"" + breaks + "\"; }");
    EXPECT_TRUE(leaf) << "line end of " << std::strlen(end) << " bytes";
  }
}

TEST_F(ObjectText, FilesRoundTripInAnyLocale) {
  const char* previous = setlocale(LC_ALL, nullptr);
  // A copy is needed because the string that setlocale returns may be overwritten by the next
  // call.
  std::string saved = previous ? previous : "C";
  // German writes a decimal comma, which would break numbers such as 0.1 if the locale reached
  // them. Where that locale is not installed the call returns null and changes nothing, so the
  // test then runs in the current locale.
  bool german = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  TestEveryKind original;
  fillEveryKind(original);
  EXPECT_EQ(original.writeFile("~/every.obj"), 0);
  std::unique_ptr<IO_Object> read(Parse_IO_Object().readFile("~/every.obj"));
  // Restored before the checks, because a failing ASSERT_TRUE leaves the function at once and
  // would pass the German locale on to later tests.
  setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(readFileBytes(user.file("every.obj")), kEveryKindText) << (german ? "de_DE" : "C");
  ASSERT_TRUE(read);
  EXPECT_EQ(written(*read), kEveryKindText);
}

TEST_F(ObjectText, DoublesReadBackExactly) {
  // Covers the edges of the double range: 5e-324 is the smallest positive value, DBL_MAX the
  // largest finite one, and 1/3 and 2/7 have no finite binary or decimal form.
  const double values[] = {0.1,     1.0 / 3.0, 1e-300, 5e-324, DBL_MAX, -0.0, 123456789012345680000.0,
                           -1.5e-7, 2.0 / 7.0, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  TestEveryKind original;
  // sub is a required field, and writing raises an error while it is null.
  original.sub = new TestLeaf();
  for (double v : values) {
    original.da.append(v);
    // Pairs a value with its negative, so the imaginary part is written with both "+I" and "-I".
    original.ca.append({v, -v});
  }
  // NaN stays out of the table because it is unequal to itself, so EXPECT_EQ would fail even on a
  // correct copy. It is checked with isnan below.
  original.d = std::nan("");
  original.c = {std::nan(""), std::nan("")};
  auto copy = readBack<TestEveryKind>(written(original));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->da.count(), std::size(values));
  for (size_t k = 0; k < std::size(values); ++k) {
    EXPECT_EQ(copy->da[static_cast<uint32_t>(k)], values[k]) << k;
    EXPECT_EQ(copy->ca[static_cast<uint32_t>(k)], std::complex<double>(values[k], -values[k])) << k;
  }
  EXPECT_TRUE(std::isnan(copy->d));
  EXPECT_TRUE(std::isnan(copy->c.real()) && std::isnan(copy->c.imag()));
}

TEST_F(ObjectText, NumberFormsOfOlderFiles) {
  struct Case {
    const char* field;
    const char* value;
    double real, imag;
  } cases[] = {
      {"d", "0.123457", 0.123457, 0},  {"d", "3", 3, 0},           {"d", "-12", -12, 0},
      {"d", ".5", 0.5, 0},             {"d", "1.", 1, 0},          {"d", "1e3", 1000, 0},
      {"d", "2.5E-2", 0.025, 0},       {"c", "1.5 - I 2", 1.5, -2}, {"c", "2e-3+I1", 0.002, 1},
      {"c", "1+I2.5e3", 1, 2500},      {"c", "3 - I 4", 3, -4},    {"c", "7", 7, 0},
      {"c", "-0.5", -0.5, 0},          {"c", "1-I.5", 1, -0.5},
  };
  for (const Case& c : cases) {
    // Supplies the required fields i, u, ula and sub, without which the reader would drop the
    // object and return null. The field under test comes last.
    std::string text = std::string("test_EveryKind { i = 1; u = 2; ula = [ ]; sub = test_Leaf { x = 1; }; ") + c.field +
                       " = " + c.value + "; }";
    auto read = readBack<TestEveryKind>(text);
    ASSERT_TRUE(read) << c.value;
    // The first letter of the field name selects the member to compare: d is a plain double, c a
    // complex value. A complex field given as "7" gets the imaginary part 0.
    if (c.field[0] == 'd') {
      EXPECT_EQ(read->d, c.real) << c.value;
    } else {
      EXPECT_EQ(read->c, std::complex<double>(c.real, c.imag)) << c.value;
    }
  }
  // Has no blanks at all between tokens, and takes nan both as a single value and inside a list.
  auto nan = readBack<TestEveryKind>("test_EveryKind{i=1;u=2;ula=[];sub=test_Leaf{x=1;};d=nan;da=[nan,1];}");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(nan->d));
  EXPECT_TRUE(std::isnan(nan->da[0]));
  // Carriage returns and tabs separate tokens like blanks.
  auto crlf = readBack<TestLeaf>("test_Leaf\r\n  {\r\n\tx = 5;\r\n  }");
  ASSERT_TRUE(crlf);
  EXPECT_EQ(crlf->x, 5);
}

TEST_F(ObjectText, ReaderErrorsReachTheSink) {
  struct Case {
    // A std::string and not a plain pointer, because one case has a zero byte in the middle. Its
    // explicit length of 21 keeps the byte and the " }" after it, where a C string would end after
    // 18 characters.
    std::string text;
    const char* message;
  } cases[] = {
      {"test_Nothing { x = 1; }", "Unknown object."},
      {"test_Leaf { y = 1; }", "syntax error"},
      {"test_Leaf { x = 3.0; }", "syntax error"},
      {"test_Leaf { x = 1; } trailing", "syntax error"},
      {"test_Leaf { x = 1 }", "syntax error"},
      {"test_Leaf { x = 1;", "syntax error"},
      {"", "syntax error"},
      {"test_Leaf", "syntax error"},
      {"{ x = 1; }", "syntax error"},
      {"test_EveryKind { ia = [1, 2,]; }", "syntax error"},
      {"test_EveryKind { p = (1 2); }", "syntax error"},
      {"test_EveryKind { texts = [\"unterminated]; }", "syntax error"},
      {"test_EveryKind { label = \"a\\\nb\"; }", "syntax error"},
      {"test_EveryKind { label = \"a\\\r\nb\"; }", "syntax error"},
      {"test_EveryKind { d = -nan; }", "syntax error"},
      {"test_EveryKind { d = inf; }", "syntax error"},
      {std::string("test_Leaf { x = 1;\0 }", 21), "syntax error"},
      {"test_BadKind { odd = 1; }", "Unknown type.\n"},
      {"test_Refuser { good = 1; bad = 2; }", "Error in file"},
      {"test_Leaf { name = \"" + std::string(3000, 's') + "\"; x = 1; }", "Token too long."},
      {"test_Leaf { x = " + std::string(3000, '9') + "; }", "Token too long."},
      {std::string(3000, 'w') + " { x = 1; }", "Token too long."},
  };
  // Prints at most 60 characters of a failing text, since some cases are 3000 characters long.
  for (const Case& c : cases) EXPECT_EQ(readError(c.text), c.message) << c.text.substr(0, 60);
}

TEST_F(ObjectText, SyntaxErrorsArePrintedOnStandardOutput) {
  // The raised message is caught inside the capture, so the expected output is just the line that
  // the parser itself prints.
  std::string output = capturedOutput([] {
    std::string text = "test_Leaf { y = 1; }";
    raisedMessage([&] { delete Parse_IO_Object::readText(text.data(), text.size()); });
  });
  EXPECT_EQ(output, "syntax error\n");
}

TEST_F(ObjectText, FilesThatCannotBeRead) {
  // One reader serves all three calls, so a failed read must leave it usable. A missing file, a
  // folder and a null path give the same message.
  Parse_IO_Object reader;
  EXPECT_EQ(raisedMessage([&] { delete reader.readFile("~/missing.obj"); }), "File does not exist.\n");
  EXPECT_EQ(raisedMessage([&] { delete reader.readFile("~"); }), "File does not exist.\n");
  EXPECT_EQ(raisedMessage([&] { delete reader.readFile(nullptr); }), "File does not exist.\n");
}

// levels objects, each but the innermost holding the next between open and close.
std::string nested(int levels, const std::string& open, const std::string& close) {
  std::string text;
  // Starts at 1 because the innermost object counts as a level. For levels = 3 and the "next" form
  // the result is test_Chain { next = test_Chain { next = test_Chain { n = 7; }; }; }.
  for (int i = 1; i < levels; ++i) text += open;
  text += "test_Chain { n = 7; }";
  for (int i = 1; i < levels; ++i) text += close;
  return text;
}

// How many links deep a chain goes, through next or the last of its links.
int chainDepth(const IO_Object* object) {
  // Walks in a loop and not by recursion, so the depth costs no C++ stack. The last list element
  // is followed because in the "after an element" texts the nested link comes second. A null
  // pointer casts to null and ends the loop, so a single link gives 1 and a null object 0.
  int depth = 0;
  for (auto* link = dynamic_cast<const TestChain*>(object); link; ++depth) {
    const IO_Object* inner = link->next;
    if (!inner && link->links.count() > 0) inner = link->links[link->links.count() - 1];
    link = dynamic_cast<const TestChain*>(inner);
  }
  return depth;
}

// The parser's stack holds 10,000 entries: three for each open object, two
// for its open field, one more for fields before it, one for a list's "[" and
// two for elements before. Past that the read ends, whatever the depth, and
// never on the C++ stack.
TEST_F(ObjectText, DeepNestingIsBoundedByTheParserStack) {
  struct Case {
    const char* name;
    const char* open;
    const char* close;
    int levels;
    bool fits;
  };
  // The bounds follow from the cost of the levels around the innermost object. Object fields cost
  // 3 + 2 = 5 entries: 1999 * 5 = 9995 leaves room for the innermost object, 2000 * 5 = 10,000
  // does not. An earlier field or a list bracket makes it 6: 1666 * 6 = 9996 fits, 1667 * 6 =
  // 10,002 does not. A list with an element before costs 8: 1249 * 8 = 9992 fits, 1250 * 8 =
  // 10,000 does not.
  const Case cases[] = {
      {"object fields", "test_Chain { next = ", "; }", 1000, true},
      {"object fields at the bound", "test_Chain { next = ", "; }", 2000, true},
      {"object fields past the bound", "test_Chain { next = ", "; }", 2001, false},
      {"after another field", "test_Chain { n = 1; next = ", "; }", 1667, true},
      {"after another field, past", "test_Chain { n = 1; next = ", "; }", 1668, false},
      {"first in lists", "test_Chain { links = [", "]; }", 1667, true},
      {"first in lists, past", "test_Chain { links = [", "]; }", 1668, false},
      {"after an element", "test_Chain { links = [test_Chain { n = 1; }, ", "]; }", 1250, true},
      {"after an element, past", "test_Chain { links = [test_Chain { n = 1; }, ", "]; }", 1251, false},
      {"hostile", "test_Chain { next = ", "; }", 10001, false},
      {"hostile, far", "test_Chain { next = ", "; }", 100000, false},
      {"hostile lists, far", "test_Chain { links = [", "]; }", 100000, false},
  };
  for (const Case& c : cases) {
    const std::string text = nested(c.levels, c.open, c.close);
    if (!c.fits) {
      EXPECT_EQ(readError(text), "parser stack overflow") << c.name;
      continue;
    }
    auto chain = readBack<TestChain>(text);
    ASSERT_TRUE(chain) << c.name;
    EXPECT_EQ(chainDepth(chain.get()), c.levels) << c.name;
  }
}

// A chain of 1,000 links written and read back gives the same text.
TEST_F(ObjectText, ThousandLevelsRoundTrip) {
  TestChain top;
  TestChain* link = &top;
  // Adds 999 links to top, which makes 1000 in all. The written text puts n before the nested
  // link, so a level takes at most 3 + 2 + 1 + 1 = 7 parser stack entries and the whole chain
  // stays below 10,000.
  for (int i = 1; i < 1000; ++i) {
    auto* next = new TestChain;
    next->n = i;
    // Odd links hang on next and even ones in a list, so both kinds of nesting alternate. The
    // parent owns the new link either way.
    if (i % 2) link->next = next;
    else link->links.append(next);
    link = next;
  }
  const std::string text = written(top);
  auto back = readBack<TestChain>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(chainDepth(back.get()), 1000);
  EXPECT_EQ(written(*back), text);
}

TEST_F(ObjectText, MissingRequiredFieldsDropObjectsUpwards) {
  // A dropped object is not an error: the reader returns null and raises nothing.
  EXPECT_FALSE(readBack<TestLeaf>("test_Leaf { name = \"no x\"; }"));
  // A dropped required child drops the parent, up to the top.
  EXPECT_FALSE(readBack<TestStrict>("test_Strict { child = test_Leaf { name = \"\"; }; items = [ ]; }"));
  // One dropped element empties the list and counts as a missing field.
  EXPECT_FALSE(readBack<TestStrict>(
      "test_Strict { child = test_Leaf { x = 1; }; items = [test_Leaf { x = 1; }, test_Leaf { name = \"\"; }]; }"));
  // In an optional list the field ends empty and the object stays.
  auto chain = readBack<TestChain>("test_Chain { links = [test_Chain { n = 1; }, test_Strict { items = []; }]; }");
  ASSERT_TRUE(chain);
  // The test_Strict element lacks its required child and is dropped, and the valid first link goes
  // with it: a list is kept whole or not at all.
  EXPECT_EQ(chain->links.count(), 0u);
  // A list written as "[ ]" counts as given, so it satisfies the required field, unlike a list
  // emptied by a dropped element.
  auto strict = readBack<TestStrict>("test_Strict { child = test_Leaf { x = 1; }; items = [ ]; }");
  ASSERT_TRUE(strict);
  EXPECT_TRUE(strict->child);
}

TEST_F(ObjectText, RepeatedFieldsKeepTheLastValue) {
  auto chain = readBack<TestChain>(
      "test_Chain { n = 1; next = test_Chain { n = 2; }; next = test_Chain { n = 3; }; "
      "links = [test_Chain { n = 4; }]; links = [test_Chain { n = 5; }, test_Chain { n = 6; }]; n = 7; }");
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->n, 7);
  EXPECT_EQ(static_cast<TestChain*>(chain->next)->n, 3);
  // The second list replaces the first and is not appended to it; otherwise the count would be 3.
  ASSERT_EQ(chain->links.count(), 2u);
  EXPECT_EQ(static_cast<TestChain*>(chain->links[0])->n, 5);
  auto every = readBack<TestEveryKind>("test_EveryKind{i=1;u=2;ula=[7];ula=[];sub=test_Leaf{x=1;};unit=Volt;unit=Nonsense;}");
  ASSERT_TRUE(every);
  // An empty list also replaces earlier values, and the required field still counts as set.
  EXPECT_EQ(every->ula.count(), 0u);
  EXPECT_EQ(every->unit, btUnit::None);  // an unknown unit name gives kind 0
}

TEST_F(ObjectText, ObjectArraysHeldByValue) {
  TestHolder holder;
  holder.count = 2;
  holder.items.append(TestLeaf(1, "one"));
  holder.items.append(TestLeaf(2, "two"));
  std::string text = written(holder);
  // Writes the same object a second time and expects the same text.
  EXPECT_EQ(written(holder), text);  // the hooks leave nothing behind
  auto copy = readBack<TestHolder>(text);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->items.count(), 2u);
  EXPECT_EQ(copy->items[1], TestLeaf(2, "two"));

  RecordingSink sink;
  // Routes errors and warnings to the local sink while the scope lives. Declared after the sink,
  // it is destroyed first.
  stdErrorSinkScope scope(&sink);
  auto mixed = readBack<TestHolder>(
      "test_Holder { count = 3; Approximation = [test_Leaf { x = 1; }, test_Chain { n = 1; }, test_Leaf { x = 3; }]; }");
  ASSERT_TRUE(mixed);
  // Only the leaf before the foreign object is kept: reading the elements stops at the test_Chain,
  // so the third one is not taken either. The object itself survives with a warning, and its count
  // field of 3 is not checked against the list.
  EXPECT_EQ(mixed->items.count(), 1u);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].entry, "warning");
  EXPECT_EQ(sink.log[0].text, "Reading test_Holder: One item is not a test_Leaf");
  // A leaf under another class name that counts as a leaf is taken.
  auto pair = readBack<TestHolder>("test_Holder { count = 1; Approximation = [test_Pair<Leaf,2> { x = 9; }]; }");
  ASSERT_TRUE(pair);
  // TestPair::isKindOf also answers to "test_Leaf", which is what lets this element in.
  ASSERT_EQ(pair->items.count(), 1u);
  EXPECT_EQ(pair->items[0].x, 9);
}

TEST_F(ObjectText, WhatTheWriterLeavesOutOrRefuses) {
  TestChain empty;
  EXPECT_EQ(written(empty), "test_Chain\r\n  {\r\n  n = 0;\r\n  }");  // optional empty list and null object left out
  TestEmpty nothing;
  EXPECT_EQ(written(nothing), "test_Empty\r\n  {\r\n  }");
  EXPECT_TRUE(readBack<TestEmpty>(written(nothing)));

  TestEveryKind noSub;
  EXPECT_EQ(raisedMessage([&] { written(noSub); }), "Required field not set in writing.");
  TestBadKind bad;
  EXPECT_EQ(raisedMessage([&] { written(bad); }), "Error writing file: odd");
  TestEveryKind badUnit;
  // sub comes before unit in the declared order, so a null sub would raise its own error before
  // the unit is reached.
  badUnit.sub = new TestLeaf();
  badUnit.unit = static_cast<btUnit::Unit>(999);
  EXPECT_EQ(raisedMessage([&] { written(badUnit); }), "Unit not defined");
}

TEST_F(ObjectText, NestedLevelsIndentTwoBlanksEach) {
  TestChain top;
  auto* middle = new TestChain();
  middle->n = 2;
  middle->next = new TestChain();
  top.next = middle;
  // Fields stand at 2, 4 and 6 blanks for the three levels, the braces at 2, 2 and 4. The third
  // object also gets two extra blanks before its class name, after "next =". They are part of the
  // exact layout, and the reader skips them.
  EXPECT_EQ(written(top),
            "test_Chain\r\n  {\r\n  n = 0;\r\n  next = test_Chain\r\n  {\r\n    n = 2;\r\n"
            "    next =   test_Chain\r\n    {\r\n      n = 0;\r\n    };\r\n  };\r\n  }");
  auto copy = readBack<TestChain>(written(top));
  ASSERT_TRUE(copy);
  EXPECT_EQ(written(*copy), written(top));
}

TEST_F(ObjectText, WriteFileFailuresRaise) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  TestLeaf leaf(1, "x");
  EXPECT_THROW(leaf.writeFile("~/no/folder/leaf.obj"), stdError_Range);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_NE(sink.log[0].text.find("Error writing object to file ~/no/folder/leaf.obj: No such file or directory"),
            std::string::npos);  // the file and the reason

  TestEveryKind noSub;
  // Puts known content in place first, so the check below can tell whether a write that fails
  // halfway touched the file.
  writeFileBytes(user.file("partial.obj"), "old");
  EXPECT_THROW(noSub.writeFile("~/partial.obj"), stdError_Range);
  ASSERT_EQ(sink.log.size(), 3u);  // the inner error, then the file's
  EXPECT_EQ(readFileBytes(user.file("partial.obj")), "old");  // the old file stays whole
  EXPECT_NE(sink.log[1].text.find("Required field not set in writing."), std::string::npos);
  EXPECT_NE(sink.log[2].text.find("Error writing object to file ~/partial.obj"), std::string::npos);

  // On Linux writes to this device fail for lack of space. The log grows by one entry, from 3 to
  // 4.
  EXPECT_THROW(leaf.writeFile("/dev/full"), stdError_Range);
  EXPECT_EQ(sink.log.size(), 4u);
}

TEST_F(ObjectText, TextsOfOlderFilesKeepTheirBackslashes) {
  // A raw string, so the backslashes are literally in the text. Those before d and a stay as they
  // are, while the one before the quote is taken as an escape and disappears: C:\dir\a\"b reads as
  // C:\dir\a"b.
  auto leaf = readBack<TestLeaf>(R"(test_Leaf { x = 1; name = "C:\dir\a\"b"; })");
  ASSERT_TRUE(leaf);
  EXPECT_STREQ(leaf->name.c_str(), "C:\\dir\\a\"b");
}

TEST_F(ObjectText, FactoryAndClassTests) {
  EXPECT_EQ(IO_Object::create("test_Unregistered"), nullptr);
  EXPECT_EQ(IO_Object::create(nullptr), nullptr);
  std::unique_ptr<IO_Object> leaf(IO_Object::create("test_Leaf"));
  ASSERT_TRUE(leaf);
  EXPECT_TRUE(leaf->isKindOf("test_Leaf"));
  // The relation goes one way: a leaf is not a pair, but the pair below counts as a leaf.
  EXPECT_FALSE(leaf->isKindOf("test_Pair<Leaf,2>"));
  TestPair pair;
  EXPECT_TRUE(pair.isKindOf("test_Leaf"));
  char name[IO_Object::typeNameSize];
  EXPECT_STREQ(pair.getTypeName(name), "test_Pair<Leaf,2>");
  // Angle brackets, commas and digits are allowed within a name, but blanks, a leading digit and
  // the empty string are not.
  EXPECT_TRUE(IO_Object::isReadableName("btResSeries<double,1>"));
  EXPECT_FALSE(IO_Object::isReadableName("two words"));
  EXPECT_FALSE(IO_Object::isReadableName("1st"));
  EXPECT_FALSE(IO_Object::isReadableName(""));
}

}  // namespace

namespace {

// Every unit of the table is written so that it reads back, one-word names
// bare and the others ("d-Index", "Pop. Density") between double quotes.
TEST_F(ObjectText, EveryUnitReadsBack) {
  const btUnitStore& units = btUnitStore::instance();
  // Relies on the kinds being numbered without gaps from 0 to Photon_Density. A kind added after
  // that one is not covered until the bound is moved.
  for (int32_t kind = 0; kind <= btUnit::Photon_Density; ++kind) {
    TestEveryKind o;
    fillEveryKind(o);
    o.unit = static_cast<btUnit::Unit>(kind);
    std::string text = written(o);
    const char* name = units.find(o.unit).name;
    // The same rule that judges class names decides whether a unit name can stand bare or needs
    // quotes.
    bool oneWord = IO_Object::isReadableName(name);
    std::string line = std::string("unit = ") + (oneWord ? name : "\"" + std::string(name) + "\"") + ";";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    auto copy = readBack<TestEveryKind>(text);
    ASSERT_TRUE(copy) << name;
    EXPECT_EQ(copy->unit, o.unit) << name;
  }
}

// The kind given to a field must fit its member.
TEST_F(ObjectText, FieldKindsMustFitTheirMembers) {
  TestLeaf owner;
  double d = 0;
  strLabelSize<768> text;
  int32_t i = 0;
  EXPECT_EQ(IO_Object_Tag(&owner, "d", &d, true, ioDouble).kind, ioDouble);
  EXPECT_EQ(IO_Object_Tag(&owner, "t", &text, true, ioText).kind, ioText);
  // A unit may be stored in an int32_t member, so here the kind must be named: without it the
  // member type alone would not tell a unit from a number.
  EXPECT_EQ(IO_Object_Tag(&owner, "u", &i, true, ioUnit).kind, ioUnit);
  // The check sits in the tag's constructor, so a wrong kind raises when the field is declared and
  // not later in reading or writing. The message gives the kind as its number.
  EXPECT_EQ(raisedMessage([&] { IO_Object_Tag(&owner, "d", &d, true, ioInt); }),
            "Field d: kind 1 does not fit its member");
  EXPECT_EQ(raisedMessage([&] { IO_Object_Tag(&owner, "t", &text, true, ioTextArray); }),
            "Field t: kind 18 does not fit its member");
}

// A serialisable object that counts how many of it exist.
struct CountedLeaf {
  // Goes up in the default constructor and down in the destructor, so it is meant for instances
  // that are shared and not copied. A value of 0 at the end shows that the payload was destroyed.
  static inline int alive = 0;
  CountedLeaf() { ++alive; }
  virtual ~CountedLeaf() { --alive; }
};

// Elements of a two-key store over IO_Object are serialisable records: they
// are made, copied, sorted and destroyed with their shared payload counted
// right, and declare their keys.
TEST_F(ObjectText, StoreElementsOverIoObject) {
  using Store = ccStore<ccRefPtr<CountedLeaf>, uint32_t, uint32_t, IO_Object>;
  {
    // The inner block destroys the stores, the copied elements and this pointer before the final
    // check of the instance count.
    ccRefPtr<CountedLeaf> leaf(new CountedLeaf);
    Store store(2);
    for (uint32_t m : {5u, 1u, 3u, 2u}) store.add(m, 7, leaf);
    // One reference from the local pointer and four from the elements.
    EXPECT_EQ(leaf.useCount(), 5);
    EXPECT_EQ(store.elementAt(0).m, 1u);
    Store::ccStoreElem copy(store.elementAt(3));
    // The elements are sorted by m as 1, 2, 3, 5, so index 3 holds the 5 that was added first.
    EXPECT_EQ(copy.m, 5u);
    EXPECT_EQ(leaf.useCount(), 6);
    Store other(store);
    // Copying the store copies its four elements: 6 + 4 = 10. Deleting one from the first store
    // then gives 9, as the other store keeps its own.
    EXPECT_EQ(leaf.useCount(), 10);
    store.del(3, 7);
    EXPECT_EQ(leaf.useCount(), 9);
    char name[IO_Object::typeNameSize];
    EXPECT_STREQ(copy.getTypeName(name), "ccStoreElem_IO_Object");
    EXPECT_TRUE(copy.isKindOf("ccStoreElem_IO_Object"));
    Parse_IO_Object tags;
    copy.declareTags(tags);
    // The two tags are the keys m and n; the shared payload is not declared as a field.
    ASSERT_EQ(tags.tags.count(), 2u);
    EXPECT_EQ(tags.tags[0].kind, ioULong);
    EXPECT_STREQ(tags.tags[1].name.c_str(), "n");
    Store::ccStoreElem empty;
    EXPECT_TRUE(empty.data.isEmpty());
  }
  EXPECT_EQ(CountedLeaf::alive, 0);
}

}  // namespace
