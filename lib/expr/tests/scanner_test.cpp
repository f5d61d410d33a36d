// The scanner through its token dump: kinds, texts, lines and columns of
// small fixtures, the include directive, the end of input and the
// classification order of identifiers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/tests/temp_userdir.h"
#include "scanner_dump.h"

namespace {

namespace fs = std::filesystem;

// The scanner is new on each call but the host is the caller's, so its position, sources, errors
// and captured text carry over from one call to the next. A test that dumps twice with one host
// must allow for that or put the fields back.
std::string dumpText(ScanTestHost& host, const std::string& text) {
  exScanner scanner(host);
  scanner.reset();
  scanner.startText(text.c_str());
  return dumpTokens(scanner);
}

std::string dumpText(const std::string& text) {
  ScanTestHost host;
  return dumpText(host, text);
}

// Binary mode keeps the bytes as given; a text stream could translate line ends on some platforms
// and spoil the carriage return fixtures.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

struct DumpCase {
  const char* name;
  const char* input;
  const char* dump;
};

const DumpCase kDumpCases[] = {
    {"keyword only as a whole word", "ifx if iff", "1:0 NAME ifx\n1:4 if\n1:7 NAME iff\n"},
    {"keywords are case-sensitive", "Max max", "1:0 Max\n1:4 NAME max\n"},
    {"both power spellings are one token", "a**b^c", "1:0 NAME a\n1:1 **\n1:3 NAME b\n1:4 **\n1:5 NAME c\n"},
    {"hex and bare exponent split", "0x1F 1e", "1:0 INTEGER 0\n1:1 NAME x1F\n1:5 INTEGER 1\n1:6 NAME e\n"},
    {"point and e is no number", ".e5 .5 1. 2.5e-3 7E+2", "1:0 '.'\n1:1 NAME e5\n1:4 REAL .5\n1:7 REAL 1.\n"
                                                          "1:10 REAL 2.5e-3\n1:17 REAL 7E+2\n"},
    {"sign without exponent digits", "1e+", "1:0 INTEGER 1\n1:1 NAME e\n1:2 '+'\n"},
    {"complex only without blanks and with plus", "1.5+I2.5 0+I0 1.5 +I2 1-I2 3+Ix",
     "1:0 COMPLEX 1.5+I2.5\n1:9 COMPLEX 0+I0\n1:14 REAL 1.5\n1:18 '+'\n1:19 NAME I2\n1:22 INTEGER 1\n1:23 '-'\n"
     "1:24 NAME I2\n1:27 INTEGER 3\n1:28 '+'\n1:29 NAME Ix\n"},
    {"quoted name holds what an identifier cannot", "'a b-c' x", "1:0 NAME a b-c\n1:8 NAME x\n"},
    {"a double quote ends no quoted name", "'a\"b'", "1:0 '''\n1:1 NAME a\n1:2 '\"'\n1:3 NAME b\n1:4 '''\n"},
    {"string over two lines counts the line", "\"ab\ncd\" x", "1:0 STRING ab\ncd\n2:4 NAME x\n"},
    {"backslash is an ordinary character", "\"a\\\" b", "1:0 STRING a\\\n1:5 NAME b\n"},
    {"form feed and vertical tab are character tokens", "a\fb\vc", "1:0 NAME a\n1:1 '\\x0C'\n1:2 NAME b\n"
                                                                   "1:3 '\\x0B'\n1:4 NAME c\n"},
    {"tabs move to the next multiple of eight", "ab\tx\t\ty", "1:0 NAME ab\n1:8 NAME x\n1:24 NAME y\n"},
    {"operators", "a>=b<c||d&&e!=f==g++--h+=1-=2*=3/=4::k->m>n<=o",
     "1:0 NAME a\n1:1 >=\n1:3 NAME b\n1:4 <\n1:5 NAME c\n1:6 ||\n1:8 NAME d\n1:9 &&\n1:11 NAME e\n1:12 !=\n"
     "1:14 NAME f\n1:15 ==\n1:17 NAME g\n1:18 ++\n1:20 --\n1:22 NAME h\n1:23 +=\n1:25 INTEGER 1\n1:26 -=\n"
     "1:28 INTEGER 2\n1:29 *=\n1:31 INTEGER 3\n1:32 /=\n1:34 INTEGER 4\n1:35 ::\n1:37 NAME k\n1:38 ->\n"
     "1:40 NAME m\n1:41 >\n1:42 NAME n\n1:43 <=\n1:45 NAME o\n"},
    {"comments are skipped with their lines", "a // c /* d\nb /* x\n y */ c /**/ d",
     "1:0 NAME a\n2:0 NAME b\n3:6 NAME c\n3:13 NAME d\n"},
    {"the star of /* does not close the comment", "/*/ a */ b", "1:9 NAME b\n"},
    {"a line comment may end the input", "a // end", "1:0 NAME a\n"},
    {"unclosed string and quote are characters", "x \"y", "1:0 NAME x\n1:2 '\"'\n1:3 NAME y\n"},
    {"a text ends at its end", "", ""},
};

TEST(ScannerDump, TokensWithPlaces) {
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
  // says which one failed.
  for (const DumpCase& c : kDumpCases) {
    EXPECT_EQ(dumpText(c.input), c.dump) << c.name;
  }
}

TEST(ScannerDump, CrLfFileDumpsLikeItsLfCopy) {
  const std::string lf = "var x = 1;\n/* two\nlines */ y = \"a\nb\";\r z\n";
  std::string crlf;
  // Only line feeds gain a carriage return, including those inside the comment and the string. The
  // lone \r before z is copied unchanged, so both files contain it.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  fs::path dir = fs::temp_directory_path();
  writeFile(dir / "lf.spt", lf);
  writeFile(dir / "crlf.spt", crlf);
  std::string dumps[2];
  const char* files[2] = {"lf.spt", "crlf.spt"};
  for (int k = 0; k < 2; ++k) {
    // A fresh host per file starts both dumps at 1:0 of the main source; a shared one would shift
    // the second dump's places.
    ScanTestHost host;
    exScanner scanner(host);
    scanner.reset();
    ASSERT_TRUE(scanner.startFile((dir / files[k]).c_str()));
    dumps[k] = dumpTokens(scanner);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  // A lone carriage return stays a character of the line.
  EXPECT_NE(dumps[0].find("4:5 NAME z"), std::string::npos) << dumps[0];
}

TEST(ScannerDump, FileUnderTheUserFolder) {
  TempUserDir home;
  writeFile(home.path() / "main.spt", "if");
  ScanTestHost host;
  exScanner scanner(host);
  scanner.reset();
  ASSERT_TRUE(scanner.startFile("~/main.spt"));
  EXPECT_EQ(dumpTokens(scanner), "1:0 if\n");
}

// The refusal shows only in the return value. A missing include differs: it records a compile
// error and scanning goes on.
TEST(ScannerDump, MissingFileIsRefusedQuietly) {
  ScanTestHost host;
  exScanner scanner(host);
  scanner.reset();
  EXPECT_FALSE(scanner.startFile("/nonexistent/folder/x.spt"));
  EXPECT_TRUE(host.errors.empty());
}

TEST(ScannerDump, OpenBlockCommentReportsStartAndEnd) {
  ScanTestHost host;
  EXPECT_EQ(dumpText(host, "a\n  /* open\nxx"), "1:0 NAME a\n");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "3:2 EOF in comment starting at line 2, 2, end at 3,2");
}

TEST(ScannerDump, LongTextsAreCutAndColumnsStopAt1023) {
  const std::string longName(2000, 'n');
  const std::string longString(3000, 's');
  ScanTestHost host;
  exScanner scanner(host);
  scanner.reset();
  std::string text = longName + " \"" + longString + "\" 12345678901234567890 x";
  scanner.startText(text.c_str());
  ASSERT_EQ(scanner.next(), NAME);
  // Text beyond 767 characters is dropped, not returned as a further token: the next token is
  // already the string, and after it comes the number.
  EXPECT_EQ(std::string(scanner.identifierText()), longName.substr(0, 767));
  ASSERT_EQ(scanner.next(), STRING);
  EXPECT_EQ(std::string(scanner.tokenText()), longString.substr(0, 767));
  // The twenty digits exceed a signed 64-bit integer, yet the token is still an INTEGER.
  ASSERT_EQ(scanner.next(), INTEGER);
  ASSERT_EQ(scanner.next(), NAME);
  EXPECT_EQ(scanner.tokenPlace().column, 1023);
  EXPECT_EQ(scanner.next(), exTokenEnd);
  // Asking again after the end gives the end token again.
  EXPECT_EQ(scanner.next(), exTokenEnd);
}

TEST(ScannerDump, DeclarationWordsAndCommentsAreNotCaptured) {
  ScanTestHost host;
  dumpText(host, "var x = 1; // c\nfunction f() { return 2; } /* d */ printf(\"e\");");
  // The words var, function and return are left out, but the blanks around them stay. The two
  // blanks before f are the one ahead of the line comment and the one after function; the newline
  // ending that comment is not captured.
  EXPECT_EQ(host.captured, " x = 1;  f() {  2; }  printf(\"e\");");
}

// --- classification

TEST(ScannerClassify, OrderOfTheLookups) {
  // Names are put in several tables on purpose, so the dump shows which lookup wins: Linear is a
  // choice before it is a standard function, and cos is a standard function before it is a
  // variable, even when quoted. G is a constant only after physics and ::.
  ScanTestHost host;
  host.stdFunctions["cos"] = {401, 1, 1};
  host.stdFunctions["Linear"] = {402, 1, 1};
  host.choices["Linear"] = 3;
  host.physConstants["G"] = 77;
  exVariableFound object;
  object.what = exVariableFound::object;
  object.kind = 10;
  host.variables["cos"] = object;
  host.variables["obj"] = object;
  object.kind = 7;
  host.variables["loose"] = object;
  // The map entries are copies, so loose stays unattached while held, m and lay, stored after this
  // line, are attached. Of the two variables of kind 7, only the attached one becomes an
  // OBJECT_NAME.
  object.attached = true;
  host.variables["held"] = object;
  object.kind = 12;
  host.variables["m"] = object;
  object.kind = 15;
  host.variables["lay"] = object;
  exVariableFound etchant;
  etchant.what = exVariableFound::etchant;
  host.variables["etch"] = etchant;
  EXPECT_EQ(dumpText(host, "cos Linear physics::G G physics x G obj loose held m lay etch 'cos'"),
            "1:0 STD_FUNCTION cos =401\n"
            "1:4 ARG_CHOICE Linear =3\n"
            "1:11 physics\n1:18 ::\n1:20 PHYS_CONSTANT G =77\n"
            "1:22 NAME G\n"
            "1:24 physics\n1:32 NAME x\n1:34 NAME G\n"
            "1:36 OBJECT_NAME obj\n1:40 NAME loose\n1:46 OBJECT_NAME held\n1:51 MATERIAL_VAR m\n"
            "1:53 LAYOUT_NAME lay\n1:57 ETCHANT_VAR etch\n1:62 STD_FUNCTION cos =401\n");
}

TEST(ScannerClassify, TypeRegistryOnlyOutsideAMemberContext) {
  ScanTestHost host;
  // Kind 11 is the counterexample: the name is registered, but its kind has no token of its own
  // and it stays a NAME.
  host.typeKinds = {{"Cls", 10}, {"Mat", 12}, {"K14", 14}, {"Lay", 15}, {"Etc", 16}, {"Other", 11}};
  EXPECT_EQ(dumpText(host, "Cls Mat K14 Lay Etc Other"),
            "1:0 CLASS_NAME Cls\n1:4 MATERIAL_NAME Mat\n1:8 KIND14_NAME K14\n1:12 LAYOUT_NAME Lay\n"
            "1:16 ETCHANT_NAME Etc\n1:20 NAME Other\n");
  host.memberContext = true;
  // The first dump left the position at the end of its text; without this the second would not
  // begin at 1:0.
  host.place = {0, 1, 0};
  EXPECT_EQ(dumpText(host, "Cls"), "1:0 NAME Cls\n");
}

// --- the include directive

class ScannerInclude : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the running test keeps the fixtures of different tests apart, as
    // several use the same short file names.
    folder = fs::temp_directory_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    host.includeFolder = folder.string();
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
  ScanTestHost host;
};

TEST_F(ScannerInclude, QuotedAndUnquotedNames) {
  writeFile(folder / "with space.spt", "a");
  writeFile(folder / "trail ", "b");
  writeFile(folder / "trail", "wrong");
  // An unquoted name runs up to the semicolon, blanks included, so the second directive opens the
  // file "trail " and not "trail". After a quoted name, the rest up to the semicolon is skipped.
  EXPECT_EQ(dumpText(host, "#include \"with space.spt\" ignored;\n#include trail ;\n  c"),
            "1/1:0 NAME a\n2/1:0 NAME b\n3:2 NAME c\n");
  EXPECT_EQ(host.sources, (std::vector<std::string>{"<mainfile>", "with space.spt", "trail "}));
  EXPECT_TRUE(host.errors.empty());
  // The directives themselves are not captured, while the included texts are, in the order they
  // are scanned.
  EXPECT_EQ(host.captured, "a\nb\n  c");
}

TEST_F(ScannerInclude, IncludedFilesAreReadInTextModeSpecifiersAsGiven) {
  writeFile(folder / "crlf", "\"a\r\nb\"\r\n x\r");
  host.specifiers["s"] = "\"c\r\nd\"";
  ScanTestHost lf;
  lf.includeFolder = host.includeFolder;
  writeFile(folder / "lf", "\"a\nb\"\n x\r");
  // In the file, \r\n becomes \n, even inside the string, but the final lone \r remains. The
  // specifier's text is not converted, so its string keeps the \r.
  EXPECT_EQ(dumpText(host, "#include crlf; #include @s;"),
            "1/1:0 STRING a\nb\n1/3:1 NAME x\n2/1:0 STRING c\r\nd\n");
  EXPECT_EQ(dumpText(lf, "#include lf;"), "1/1:0 STRING a\nb\n1/3:1 NAME x\n");
}

TEST_F(ScannerInclude, FileIncludedTwiceIsReadOnceButCountsAsSource) {
  writeFile(folder / "inc.spt", "x\n  y");
  // The second directive yields no tokens, yet still adds a source, which makes three with the
  // main one. The 17 characters of the directive and a blank put z at column 18.
  EXPECT_EQ(dumpText(host, "#include inc.spt;\n#include inc.spt; z"), "1/1:0 NAME x\n1/2:2 NAME y\n2:18 NAME z\n");
  EXPECT_EQ(host.includeReads, std::vector<std::string>{"inc.spt"});
  EXPECT_EQ(host.sources.size(), 3u);
}

TEST_F(ScannerInclude, MissingFileIsReportedAndScanningGoesOn) {
  EXPECT_EQ(dumpText(host, "#include nope.spt; a #include ; b"), "1:19 NAME a\n1:32 NAME b\n");
  // The source is added before the read fails, so the errors carry the places 1/1:0 and 2/1:0, not
  // those of the directives. An empty name is reported in the same way.
  EXPECT_EQ(host.errors, (std::vector<std::string>{"1/1:0 Error reading include file: nope.spt",
                                                  "2/1:0 Error reading include file: "}));
}

TEST_F(ScannerInclude, TwentyFirstNestedDirectiveIsRefused) {
  for (int k = 1; k <= 22; ++k) {
    writeFile(folder / ("n" + std::to_string(k)), "#include n" + std::to_string(k + 1) + ";\nk" + std::to_string(k));
  }
  std::string dump = dumpText(host, "#include n1; main");
  ASSERT_EQ(host.errors.size(), 1u);
  // The directive refused is the one in n20, and column 13 is just past its "#include n21;".
  // Neither n21 nor n22 is read, leaving the main source and twenty files.
  EXPECT_EQ(host.errors[0], "20/1:13 Includes nested too deeply");
  EXPECT_EQ(host.sources.size(), 21u);
  // The innermost file read is the twentieth; every level then ends in order.
  EXPECT_EQ(dump.substr(0, 12), "20/2:0 NAME ") << dump;
  EXPECT_NE(dump.find("1/2:0 NAME k1\n1:13 NAME main\n"), std::string::npos) << dump;
}

TEST_F(ScannerInclude, SpecifiersComeFromTheHost) {
  host.specifiers["masklayer"] = "m1 m2";
  // The host is asked for the name without its @. An unknown specifier gives no tokens and no
  // error, but still counts as a source.
  EXPECT_EQ(dumpText(host, "#include @masklayer; #include @unknown:x; a"), "1/1:0 NAME m1\n1/1:3 NAME m2\n1:42 NAME a\n");
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.sources.size(), 3u);
}

TEST_F(ScannerInclude, DatabaseSpecifierNamesHideThePassword) {
  host.specifiers["sql:h/d/u/secret:SELECT 1"] = "1";
  EXPECT_EQ(dumpText(host, "#include @sql:h/d/u/secret:SELECT 1;"), "1/1:0 INTEGER 1\n");
  // The lookup succeeded under the full text, so the host gets the specifier unmasked; only the
  // source name has the stars.
  EXPECT_EQ(host.sources[1], "@sql:h/d/u/***:SELECT 1");
}

TEST_F(ScannerInclude, TextThatBeginsNoNameIsEchoed) {
  writeFile(folder / "i", "inside");
  EXPECT_EQ(dumpText(host, "#includeX i; a #include"), "1/1:0 NAME inside\n1:13 NAME a\n");
  EXPECT_EQ(host.echoed, "X");
  // A directive cut off by the end of input adds no source, which is why the next include is
  // numbered 2 and not 3.
  EXPECT_EQ(dumpText(host, "#include"), "");
  // A long run of such characters is skipped in one pass, not once per character.
  host.echoed.clear();
  const std::string run(1 << 20, 'x');
  // The file is read again here, since the rule of reading it once does not reach across dumpText
  // calls. The run is 1048576 characters long, so the column has long stopped at 1023 when a is
  // reached.
  EXPECT_EQ(dumpText(host, "#include" + run + " i; a"), "2/1:0 NAME inside\n1:1023 NAME a\n");
  EXPECT_EQ(host.echoed, run);
}

TEST_F(ScannerInclude, OpenCommentInAnIncludeEndsTheWholeInput) {
  writeFile(folder / "c", "a /* open");
  // The b after the directive never appears: the scanner does not return to the including text
  // once a comment is left open.
  EXPECT_EQ(dumpText(host, "#include c; b"), "1/1:0 NAME a\n");
  EXPECT_EQ(host.errors, std::vector<std::string>{"1/1:9 EOF in comment starting at line 1, 2, end at 1,9"});
}

TEST_F(ScannerInclude, LongIncludeNameIsCut) {
  std::string name(900, 'q');
  dumpText(host, "#include " + name + ";");
  ASSERT_EQ(host.sources.size(), 2u);
  // No such file exists, but the source is added all the same, which lets the test read the cut
  // name from there.
  EXPECT_EQ(host.sources[1], name.substr(0, 767));
}

}  // namespace
