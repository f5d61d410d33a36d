// Include directories from the settings file, the include search order,
// include texts and their cache, the include directive through the sources,
// and the source specifiers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"
#include "expr/expression.h"
#include "exprsrc_host.h"

namespace fs = std::filesystem;

namespace {

// Checks how the script sources find and read include files. Each test makes a temporary user
// folder first and then a Sources object, which writes the wanted setting into that folder's
// bt.ini before its exprSrc is built. The tests then add folders through the main script's path,
// the include builtin or a direct call, and compare the folder list or the text that comes back.
// The directive tests push script text through the scanner and compare tokens with their places,
// while the specifier tests replace the database, text and model operations with recording ones.
std::vector<std::string> directories(const exprSrc& src) {
  std::vector<std::string> out;
  for (const strLabelSize<768>& d : src.includeDirectories()) out.emplace_back(d.c_str());
  return out;
}

// A fresh folder in the test's temporary folder.
std::string makeFolder(const TempUserDir& user, const std::string& name) {
  // Missing parents such as "work" are created too, and a folder that already exists is no error,
  // so one test can ask for several folders.
  fs::create_directories(user.path() / "work" / name);
  return (user.path() / "work" / name).string();
}

// Sources over a settings file that holds value for "appl.include" (none:
// no settings file).
struct Sources {
  // The comma expression runs prepare before src is constructed, so the settings file is already
  // on disk when exprSrc starts. Moving the call into the constructor body would write the file
  // too late.
  explicit Sources(const std::optional<std::string>& value = std::nullopt) : src((prepare(value), ccRefOutput())) {}
  // Static because it runs while src is still unconstructed. No value leaves the user folder
  // untouched, whereas an empty string still writes the line "appl.include=".
  static void prepare(const std::optional<std::string>& value) {
    if (value) writeFileBytes(userFolder() + std::string("/bt.ini"), "appl.include=" + *value + "\n");
  }
  exprSrc src;
};

// Calls the include builtin directly, without compiling a script. The definition is fetched by
// packing the registered index into a call id and unpacking it again, and the callback's own
// answer is returned.
bool callInclude(exprSrc& src, const std::vector<std::string>& paths) {
  std::vector<exprValue> args;
  for (const std::string& p : paths) args.emplace_back(p.c_str());
  exprValue result;
  exprWidthProfiles profiles;
  int32_t count = 0;
  // The id is packed for one argument even when more paths are passed; the callback gets the real
  // number from args.size(), and the unpacked count is not used.
  exprArgChecker::sptGlbDef* definition =
      exprArgChecker::decodeCallId(exprArgChecker::encodeCallId(exprSrc::registerSetIncl(), 1), count);
  return definition->callback(src, result, args.data(), profiles, static_cast<int32_t>(args.size()));
}

}  // namespace

// --- the settings file

TEST(IncludeSettings, DefaultIsWrittenIntoTheSettingsFile) {
  // Declared before the sources so that it exists when they look for bt.ini and is destroyed after
  // them.
  TempUserDir user;
  Sources s;
  EXPECT_EQ(directories(s.src), std::vector<std::string>{exprSrc::defaultIncludePath});
  EXPECT_NE(readFileBytes(user.file("bt.ini")).find(std::string("appl.include=") + exprSrc::defaultIncludePath),
            std::string::npos);
}

// The file starts with a foreign key and a CRLF line end. Storing the default must add to this
// content and not replace it.
TEST(IncludeSettings, RunnerStoresTheDefaultAndKeepsOtherKeys) {
  TempUserDir user;
  writeFileBytes(user.file("bt.ini"), "mask.grid=5\r\n");
  exprRunnerBase runner(0, ccRefOutput(), nullptr, 64);
  const std::string stored = readFileBytes(user.file("bt.ini"));
  EXPECT_NE(stored.find("mask.grid=5"), std::string::npos) << stored;
  EXPECT_NE(stored.find(std::string("appl.include=") + exprSrc::defaultIncludePath), std::string::npos) << stored;
  EXPECT_EQ(directories(runner), std::vector<std::string>{exprSrc::defaultIncludePath});
}

// Each row gives the four home variables, the setting and the expected list. With HOME=/h the
// value "~/inc;~;x~" becomes /h/inc, /h and x~, since a tilde counts only at the start of an
// entry. The last row's value has 3 + 2100 = 2103 characters, and even its short first entry "/a"
// is dropped.
TEST(IncludeSettings, EntriesAndTheHomeFolder) {
  struct Case {
    const char* what;
    std::optional<std::string> home, share, drive, path;
    std::string value;
    std::vector<std::string> expected;
  } cases[] = {
      {"stored order, empty entries skipped", "/h", {}, {}, {}, "/a;;/b", {"/a", "/b"}},
      {"~ entries under HOME", "/h", "/s", "D:", "/p", "~/inc;~;x~", {"/h/inc", "/h", "x~"}},
      {"HOMESHARE without HOME", {}, "/s", "D:", "/p", "~/inc", {"/s/inc"}},
      {"HOMEDRIVE and HOMEPATH", {}, {}, "D:", "/p", "~/inc", {"D:/p/inc"}},
      {"HOMEDRIVE alone", {}, {}, "D:", {}, "~/inc", {"D:/inc"}},
      {"no home folder: unchanged", {}, {}, {}, {}, "~/inc", {"~/inc"}},
      {"a value over 2047 characters adds nothing", "/h", {}, {}, {}, "/a;" + std::string(2100, 'b'), {}},
  };
  // Every row gets a fresh user folder, so no settings file is carried over from the row before.
  for (const Case& c : cases) {
    TempUserDir user;
    // All four variables are controlled in every row, and before the sources are built; otherwise
    // the home folder of the machine running the test could decide the result.
    EnvVarScope home("HOME", c.home), share("HOMESHARE", c.share), drive("HOMEDRIVE", c.drive),
        path("HOMEPATH", c.path);
    Sources s(c.value);
    EXPECT_EQ(directories(s.src), c.expected) << c.what;
  }
}

// --- the search

TEST(IncludeSearch, OrderOfNameIncludeCallsMainFolderAndSettings) {
  TempUserDir user;
  const std::string settings = makeFolder(user, "settings"), main = makeFolder(user, "main"),
                    first1 = makeFolder(user, "first1"), first2 = makeFolder(user, "first2"),
                    second = makeFolder(user, "second");
  Sources s(settings);
  // Takes the path of the script and lists its folder. The script file itself is never created
  // here.
  s.src.addMainDirectory((main + "/script.spt").c_str());
  EXPECT_TRUE(callInclude(s.src, {first1, first2}));
  EXPECT_TRUE(callInclude(s.src, {second}));
  // A later include call goes in front of an earlier one, but the paths of one call keep their
  // order: first1, first2 after the first call, then second ahead of both. The main script's
  // folder and the settings follow.
  EXPECT_EQ(directories(s.src), (std::vector<std::string>{second, first1, first2, main, settings}));

  // The same name in every folder: each removal uncovers the next one.
  for (const std::string& folder : {second, first1, first2, main, settings})
    writeFileBytes(folder + "/lib.spt", folder);
  // Each file holds its own folder's path, so the text tells which folder answered. Removing it
  // also shows that a text read before is not served once its file is gone.
  for (const std::string& folder : {second, first1, first2, main, settings}) {
    std::string text;
    ASSERT_TRUE(s.src.includeText("lib.spt", text));
    EXPECT_EQ(text, folder);
    fs::remove(folder + "/lib.spt");
  }
  // The preset value shows that a failed search clears the caller's string and does not just leave
  // it alone.
  std::string text = "stale";
  EXPECT_FALSE(s.src.includeText("lib.spt", text));
  EXPECT_EQ(text, "");

  // A name that exists as written comes before every folder, "~" meaning
  // the user folder.
  writeFileBytes(second + "/own.spt", "folder");
  writeFileBytes(user.file("own.spt"), "user folder");
  ASSERT_TRUE(s.src.includeText("~/own.spt", text));
  EXPECT_EQ(text, "user folder");
  ASSERT_TRUE(s.src.includeText(user.file("own.spt").c_str(), text));
  EXPECT_EQ(text, "user folder");
  // The bare name does not exist relative to the current folder, so the folder list is searched
  // and the copy in second is found.
  ASSERT_TRUE(s.src.includeText("own.spt", text));
  EXPECT_EQ(text, "folder");
  // A folder of that name is no include file; include names are case-sensitive.
  fs::create_directories(second + "/dir.spt");
  EXPECT_FALSE(s.src.includeText("dir.spt", text));
  EXPECT_FALSE(s.src.includeText("OWN.spt", text));
}

TEST(IncludeSearch, IncludeBuiltinIsRegisteredForCompileTime) {
  // Registering again must return the same index, because callers use this function to look the
  // index up as well as to register.
  const int32_t index = exprSrc::registerSetIncl();
  EXPECT_EQ(exprSrc::registerSetIncl(), index);
  EXPECT_EQ(exprArgChecker::findDefinition(groupSys, "include"), index);
  const exprArgChecker::sptGlbDef* definition = exprArgChecker::registry()[static_cast<uint32_t>(index)];
  EXPECT_TRUE(definition->compileTime);
  // An assertion and not an expectation, since the next line reads args[0].
  ASSERT_EQ(definition->args.count(), 1u);
  EXPECT_STREQ(definition->args[0].name.c_str(), "Path");
  // An empty path (the default) adds no folder.
  TempUserDir user;
  Sources s("/only");
  // The call still succeeds with an empty path; only the folder list stays as it was.
  EXPECT_TRUE(callInclude(s.src, {""}));
  EXPECT_EQ(directories(s.src), std::vector<std::string>{"/only"});
}

// --- the cache

TEST(IncludeCache, EditedFileIsReadAgainAndFoldersStayApart) {
  TempUserDir user;
  const std::string one = makeFolder(user, "one"), two = makeFolder(user, "two");
  writeFileBytes(one + "/inc.spt", "first");
  writeFileBytes(two + "/inc.spt", "other folder");
  // Both sources ask for the same bare name but have different main folders. A text kept under the
  // bare name alone could hand "first" to b.
  Sources a(""), b("");
  a.src.addMainDirectory((one + "/main.spt").c_str());
  b.src.addMainDirectory((two + "/main.spt").c_str());
  std::string text;
  ASSERT_TRUE(a.src.includeText("inc.spt", text));
  EXPECT_EQ(text, "first");
  ASSERT_TRUE(b.src.includeText("inc.spt", text));
  EXPECT_EQ(text, "other folder") << "same name, other folder";

  // Edited: another size.
  writeFileBytes(one + "/inc.spt", "second version");
  // The new text has 14 bytes instead of 5, so the change shows even if both writes got the same
  // modification time.
  ASSERT_TRUE(a.src.includeText("inc.spt", text));
  EXPECT_EQ(text, "second version");

  // Rewritten in place with the same size and modification time: the cache
  // serves what it read, so the text above came from it and not the disk.
  struct stat before {};
  // The times must be taken before the rewrite, which changes them.
  ASSERT_EQ(::stat((one + "/inc.spt").c_str(), &before), 0);
  // Also 14 bytes, differing only in case, so that neither size nor restored time gives the edit
  // away and the expected lower-case text can only be the kept one.
  writeFileBytes(one + "/inc.spt", "SECOND VERSION");
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (one + "/inc.spt").c_str(), times, 0), 0);
  ASSERT_TRUE(a.src.includeText("inc.spt", text));
  EXPECT_EQ(text, "second version");
}

TEST(IncludeCache, UnreadableFileGivesNoText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempUserDir user;
  writeFileBytes(user.file("locked.spt"), "x");
  // The file is there and its full name is given, so the search succeeds and it is the reading
  // that fails.
  fs::permissions(user.file("locked.spt"), fs::perms::none);
  Sources s("");
  std::string text;
  EXPECT_FALSE(s.src.includeText(user.file("locked.spt").c_str(), text));
}

// --- the include directive through the sources

class IncludeDirective : public ::testing::Test {
 protected:
  // Building s calls folder(), which creates the include folder and returns it as the value for
  // the settings file.
  IncludeDirective() : s(folder()), host(s.src) {}
  std::string folder() {
    dir = makeFolder(user, "inc");
    return dir;
  }
  void file(const std::string& name, const std::string& text) { writeFileBytes(dir + "/" + name, text); }
  std::vector<std::string> scan(const char* text) { return scanPlaces(s.src, host, text); }

  // The order of these members matters: folder() uses user and assigns dir while s is being
  // initialized, and host refers to s.src.
  TempUserDir user;
  std::string dir;
  Sources s;
  SourceScanHost host;
};

// A quoted name may hold blanks. An unquoted one runs up to the semicolon with its trailing blank,
// so "tail.spt " is found although "tail.spt" exists as well.
TEST_F(IncludeDirective, NamesAsWritten) {
  file("my lib.spt", "spaced");
  file("tail.spt ", "trailing");
  file("tail.spt", "trimmed");
  EXPECT_EQ(scan("#include \"my lib.spt\";\n#include tail.spt ;\nend"),
            (std::vector<std::string>{"included file my lib.spt, line 1, 0 spaced",
                                      "included file tail.spt , line 1, 0 trailing", "line 3, 0 end"}));
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(IncludeDirective, FileIncludedTwiceIsReadOnce) {
  file("a.spt", "x");
  EXPECT_EQ(scan("#include a.spt;\n#include a.spt;\ny"),
            (std::vector<std::string>{"included file a.spt, line 1, 0 x", "line 3, 0 y"}));
  // The main script is source 0 and the two directives are 1 and 2. The second is listed by name
  // although it gives no tokens.
  ASSERT_EQ(s.src.sourceCount(), 3u) << "each directive is a source";
  EXPECT_STREQ(s.src.sourceName(2), "a.spt");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(IncludeDirective, MissingFileAndNestingTooDeep) {
  scan("a\n#include none.spt;\nb");
  // The error is placed at the start of the missing file and not at the directive, so the source
  // must be entered before its text is read.
  EXPECT_EQ(host.errors, std::vector<std::string>{"included file none.spt, line 1, 0: Error reading include file: none.spt"});
  EXPECT_TRUE(s.src.hasErrors());

  // n0 includes n1 ... n20; the twenty-first directive is refused.
  for (int i = 0; i <= 21; ++i)
    file("n" + std::to_string(i) + ".spt", "#include n" + std::to_string(i + 1) + ".spt;\nv" + std::to_string(i));
  host.errors.clear();
  // The main script's directive is the first and n18's, naming n19, the twentieth. The one in n19
  // is refused, but n19 itself is scanned on to v19. As each directive stands before its file's
  // own token, the innermost token comes first.
  std::vector<std::string> tokens = scan("#include n0.spt;");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("Includes nested too deeply"), std::string::npos) << host.errors[0];
  EXPECT_EQ(tokens.size(), 20u) << "v0 .. v19";
  EXPECT_EQ(tokens.front(), "included file n19.spt, line 2, 0 v19");
}

// --- specifiers

class RecordingSources : public exprSrc {
 public:
  RecordingSources() : exprSrc(ccRefOutput()) {}
  // Notes host, database and user but not the password, then refuses.
  bool acceptDatabase(const sqlDatabaseAddress& address) override {
    seen.push_back("db " + address.host + "/" + address.database + "/" + address.user);
    return false;  // no server is reached
  }
  // Joins the kind and its fields with bars, so "option:a:b" is noted as "option|a|b".
  bool sourceText(const std::string& kind, const std::vector<std::string>& fields, std::string& text) override {
    std::string joined = kind;
    for (const std::string& f : fields) joined += "|" + f;
    seen.push_back(joined);
    text = "from " + kind;
    return true;
  }
  // Notes the file name as it arrives, which shows whether it was already resolved against the
  // include folders.
  bool xmlSourceText(const char* file, const char* argument, std::string& text) override {
    seen.push_back(std::string("xml ") + file + " " + argument);
    text = "model";
    return true;
  }
  std::vector<std::string> seen;
};

// A model file found in an include folder is passed on with its full path, one that is not found
// as written. Database parameters need all four parts: "host/base" alone never reaches
// acceptDatabase. Kinds are case-sensitive, so "Option" gives nothing.
TEST(SourceSpecifiers, KindsAndTheirTexts) {
  TempUserDir user;
  const std::string dir = makeFolder(user, "models");
  writeFileBytes(dir + "/m.xml", "<x/>");
  RecordingSources src;
  src.addIncludeDirectories({dir});
  struct Case {
    const char* specifier;
    bool hasText;
    const char* text;
    std::string seen;  // what the source operations were asked ("" nothing)
  } cases[] = {
      {"option:a:b", true, "from option", "option|a|b"},
      {"structure:s", true, "from structure", "structure|s"},
      {"cmd", true, "from cmd", "cmd"},
      {"result:r", true, "from result", "result|r"},
      {"oda:o", true, "from oda", "oda|o"},
      {"xml:ptII:m.xml:arg", true, "model", "xml " + dir + "/m.xml arg"},
      {"xml:ptII:gone.xml", true, "model", "xml gone.xml "},
      {"xml:other:m.xml", false, "", ""},
      {"db:host/base/user/secret:t:c:1=1", false, "", "db host/base/user"},
      {"sql:host/base/user/secret:SELECT 1", false, "", "db host/base/user"},
      {"db:host/base:t:c", false, "", ""},
      {"sql:host", false, "", ""},
      {"coredb:a:b:c:d", false, "", ""},
      {"material:m", false, "", ""},
      {"Option:a", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    src.seen.clear();
    std::string text = "stale";
    EXPECT_EQ(src.resolveSpecifier(c.specifier, text), c.hasText) << c.specifier;
    EXPECT_EQ(text, c.text) << c.specifier;
    // An empty entry in the table means that no operation was called, which is an empty list and
    // not a list with one empty string.
    EXPECT_EQ(src.seen, c.seen.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.seen})
        << c.specifier;
  }
  // Refused parameters are not kept.
  EXPECT_EQ(src.databaseAddress().host, "");
}

TEST(SourceSpecifiers, MaskLayerFileOrTheInternalDefinition) {
  TempUserDir user;
  Sources s("");
  std::string text;
  ASSERT_TRUE(s.src.resolveSpecifier("masklayer", text));
  // The exact length is part of the check, so any edit of the built-in text has to be followed
  // here.
  EXPECT_EQ(text.size(), 870u);
  EXPECT_EQ(text, exprSrc::internalMaskSet());
  EXPECT_EQ(text.rfind("string MaskSet=\"Internal mask definition\";\nif(1) {\n", 0), 0u);
  EXPECT_NE(text.find("// Buried single\nsys::varAttrSet(&MaskSet,\"bs1\",{-0.2, 0.2});\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), ");\n}\n");

  const std::string dir = makeFolder(user, "masks");
  writeFileBytes(dir + "/masklayer.spt", "own mask set");
  s.src.addIncludeDirectories({dir});
  // The same object now finds the file, so the earlier fallback to the built-in text was not
  // remembered.
  ASSERT_TRUE(s.src.resolveSpecifier("masklayer", text));
  EXPECT_EQ(text, "own mask set");
}

// The include folder holds no masklayer file, so the built-in definition is scanned. Its first
// word is "string", and the source is named by the specifier with its @ sign.
TEST_F(IncludeDirective, SpecifierIncludeScansItsText) {
  EXPECT_EQ(scan("#include @masklayer;").front(), "included file @masklayer, line 1, 0 string");
  EXPECT_TRUE(host.errors.empty());
}
