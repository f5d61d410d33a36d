// Source positions as the scanner advances them through the script sources:
// columns over tabs and long lines, positions inside includes, the error list
// and the message sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"
#include "data/txtreadyoutputs.h"
#include "exprsrc_host.h"

namespace {

// Checks the places that scanning gives to tokens and errors. A text goes through the scanner with
// a host tied to one exprSrc, and each token comes back as its place followed by its text. The
// other tests pack source, line and column by hand and pass them to the error list or the message
// sink.
struct Scanned {
  Scanned() : src(ccRefOutput(&out)), host(src) {}
  std::vector<std::string> scan(const std::string& text) { return scanPlaces(src, host, text.c_str()); }
  // Must stay ahead of src, which is constructed with a reference to it.
  txtStringOutput out{256};
  exprSrc src;
  SourceScanHost host;
};

}  // namespace

// A tab moves to the next multiple of 8: from column 2 or 7 to 8, from 8 to 16. Columns stop at
// 1023, however long the line is.
TEST(SourcePositions, ColumnsOfTokens) {
  TempUserDir user;
  Scanned s;
  struct Case {
    std::string text;
    std::string last;  // the place of the last token
  } cases[] = {
      {"ab\tq", "line 1, 8 q"},
      {"abcdefg\tq", "line 1, 8 q"},
      {"abcdefgh\tq", "line 1, 16 q"},
      {"a\n\tq", "line 2, 8 q"},
      {"a\r\nq", "line 2, 0 q"},
      {std::string(1022, ' ') + "q", "line 1, 1022 q"},
      {std::string(1023, ' ') + "q", "line 1, 1023 q"},
      {std::string(3000, ' ') + "q r", "line 1, 1023 r"},
      {"/* one\n two */ q", "line 2, 8 q"},
      {"\"a\nb\" q", "line 2, 3 q"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> tokens = s.scan(c.text);
    ASSERT_FALSE(tokens.empty()) << c.last;
    EXPECT_EQ(tokens.back(), c.last);
  }
}

TEST(SourcePositions, InsideIncludesAndBackInTheMainScript) {
  TempUserDir user;
  writeFileBytes(user.file("inc.spt"), "a\n\n     x\n");
  Scanned s;
  s.src.addIncludeDirectories({user.path().string()});
  // The directive's own semicolon gives no token but its characters count: 2 blanks, 17 up to the
  // semicolon and one blank put n at column 20.
  EXPECT_EQ(s.scan("m;\n  #include inc.spt; n\nlast"),
            (std::vector<std::string>{"line 1, 0 m", "line 1, 1 ';'", "included file inc.spt, line 1, 0 a",
                                      "included file inc.spt, line 3, 5 x", "line 2, 20 n", "line 3, 0 last"}));
  // Positions that name no source print as the main script's.
  EXPECT_EQ(s.src.positionText(exprSrcPosition{5, 3, 5}.packed()), "line 3, 5");
}

TEST(SourcePositions, ErrorListAndMessages) {
  TempUserDir user;
  Scanned s;
  s.src.reset();
  const uint32_t here = exprSrcPosition{0, 4, 2}.packed();
  EXPECT_FALSE(s.src.addError(here));
  EXPECT_FALSE(s.src.addError(here));
  EXPECT_EQ(s.src.errorCount(), 1u) << "a repeated position is recorded once";
  EXPECT_FALSE(s.src.addError(exprSrcPosition{0, 4, 3}.packed()));
  EXPECT_FALSE(s.src.addError(here));
  EXPECT_EQ(s.src.errorCount(), 3u) << "only a repeat of the last entry is dropped";
  bool full = false;
  // Starting from 3 entries, 17 more are added; the twentieth answers true and ends the loop.
  for (uint32_t line = 10; line < 40 && !full; ++line) full = s.src.addError(exprSrcPosition{0, line, 0}.packed());
  EXPECT_EQ(s.src.errorCount(), 20u) << "more than 19 entries answer true";

  try {
    // The message is written before the level is thrown, so the output can be compared afterwards.
    s.src.message(250, "broken", exprSrcPosition{0, 7, 1}.packed());
    ADD_FAILURE() << "level 250 raises";
  } catch (stdError_Range level) {
    EXPECT_EQ(level, stdError_Interface::levelError);
  }
  EXPECT_EQ(s.out.text(), std::string(" == err @ 250 : broken == @ (line 7, 1)\n"));
}
