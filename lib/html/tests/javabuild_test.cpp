// A Java report compiled and archived with the JDK against a stand-in of the
// applet library (tests/btlib, compiled here), in a target folder whose name
// holds a blank, ";" and "$": the tools get it as an argument, never through
// a shell. Skips when javac or jar is missing. Applets cannot run headless, so
// the check stops at the archive.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/tests/temp_userdir.h"
#include "html/htmlconvert.h"
#include "html/txtjavaoutput.h"
#include "html/txtmenusupport.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// Walks PATH from colon to colon: "/a::/b" looks in /a, skips the empty entry and ends with /b. It
// tests that the file exists, not that it can be executed.
bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    if (!folder.empty() && fs::exists(fs::path(folder) / program)) return true;
    // The last folder has no colon after it. Without this exit, npos + 1 would wrap to 0 and the
    // loop would test the same folder forever.
    if (colon == std::string::npos) break;
    rest = rest.substr(colon + 1);
  }
  return false;
}

// The arguments travel as a list, so blanks and shell signs in a path need no quoting. A process
// that yields no status counts as a failure, just like a non-zero one.
bool run(const std::string& program, std::vector<std::string> arguments, const std::string& folder = "") {
  lom::ProcessStart start{program, std::move(arguments), folder};
  const std::optional<int> status = lom::RunProcess(start);
  return status && *status == 0;
}

// The listing of an archive (jar tf), through a file.
std::string listing(const fs::path& archive, const fs::path& scratch) {
  const fs::path out = scratch / "listing.txt";
  // This one command does use a shell, for the redirection. The single quotes keep the blank, ";"
  // and "$" of the target folder from being interpreted.
  const std::string command = "jar tf '" + archive.string() + "' > '" + out.string() + "'";
  // An empty result makes the callers' searches for class names fail, so a broken archive cannot
  // pass unnoticed.
  if (std::system(command.c_str()) != 0) return "";
  return readFileBytes(out.string());
}

class JavaBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, so it must cope with
    // a half-made fixture.
    if (!onPath("javac") || !onPath("jar")) GTEST_SKIP() << "javac or jar missing";
    const char* source = std::getenv("LOM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // In a shell the blank would split the path, ";" would end the command and "$HOME" would be
    // expanded. The build passes only if the path arrives whole.
    target_ = user_.path() / "x y;z$HOME";
    fs::create_directories(target_);
    const fs::path classes = user_.path() / "stub";
    fs::create_directories(classes);
    std::vector<std::string> arguments = {"-nowarn", "-Xlint:none", "-d", classes.string()};
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(source) / "lib/html/tests/btlib"))
      arguments.push_back(entry.path().string());
    ASSERT_TRUE(run("javac", arguments));
    // The -C option makes jar switch to the class folder first, so the entries begin with
    // "btlib/", as the package name requires.
    ASSERT_TRUE(run("jar", {"cf", (target_ / "btlib.jar").string(), "-C", classes.string(), "btlib"}));
    writeFileBytes(user_.file("bt.ini"), "java.tgtdir=" + target_.string() + "\nwebDB.phppath=/btcr\n");
    // The settings are forgotten after bt.ini is written, so values kept from an earlier test do
    // not hide the new target folder.
    htmlForgetSettings();
    txtJavaStream::forgetSettings();
  }
  void TearDown() override {
    htmlForgetSettings();
    txtJavaStream::forgetSettings();
  }

  // A report with a heading, a 3 x 3 table, a form with a text field and a
  // check box, a menu bar and one picture.
  static void writeReport(txtJavaOutput& java) {
    txtMenuEntry entry("btdbMenu", 0, 0, 0, 0);
    java.menuBar(&entry, 0, "File", "Edit", static_cast<const char*>(nullptr));
    java.menuOpen("File", 0, "menu");
    java.menuItem("@open", 1, "Opens \"it\"", "Open");
    java.menuClose();
    java.menuBarEnd();
    // Quotes and a backslash, which would break the generated Java source if they reached a string
    // literal unescaped. The cells and the text field below repeat the check in other places.
    java.heading("Results \"today\" \\ C:", 1);
    java.write("Some text\twith a tab\n");
    java.tableOpen(1, false, false);
    // The widths are given between tableOpen and tableBegin, so the table's columns are known
    // before its first row.
    for (int32_t column = 0; column < 3; ++column) java.setColumnWidth(column, 20);
    java.tableBegin();
    for (int row = 0; row < 3; ++row) {
      java.newRow();
      for (int column = 0; column < 3; ++column) {
        // Row 0 uses the header style 1. The other rows use styles 3, 4 and 5, one colour for each
        // column, so several cell classes have to compile.
        java.cellOpen(0, 0, row == 0 ? 1 : 3 + column, 0);
        java.printf("%d/%d \"q\"", row, column);
        java.cellClose();
      }
    }
    java.tableClose();
    java.formOpen("page", 2, "", false, "");
    java.textField("Name", "a \"b\"", "name", 30, true, nullptr, 0, false, false, false);
    java.labelledCheckBox("Keep", true, "keep", nullptr, false, false, true);
    java.button("Save", "submit", 0);
    java.formClose();
    const uint8_t grey[3] = {220, 220, 220};
    // The picture is owned here and destroyed when this function returns, while the report it
    // belongs to is still alive.
    std::unique_ptr<drawOutput> picture(java.newPicture(34, 80, 60, grey, ""));
    picture->rectangle(btColor{0, 0, 255}, true, 5, 50, 20, 10);
    drawOutput::pointList xs, ys;
    for (int32_t v : {1, 30, 60}) xs.append(v);
    for (int32_t v : {1, 50, 10}) ys.append(v);
    picture->polygon(btColor{255, 0, 0}, true, xs, ys);
  }

  TempUserDir user_;
  fs::path target_;
};

TEST_F(JavaBuild, StandAloneReportCompilesAndArchives) {
  {
    // No finish() is called: the compile and the archive come from the end of this block, so the
    // file checks must stand after it.
    txtJavaOutput java("~/Report", 400, 300, 0x14);
    writeReport(java);
  }
  const fs::path archive = target_ / "Report.jar";
  ASSERT_TRUE(fs::exists(archive));
  const std::string files = listing(archive, user_.path());
  EXPECT_NE(files.find("Report.class"), std::string::npos) << files;
  // The picture becomes a class of its own, so the archive must hold more than the report's class.
  EXPECT_NE(files.find("GraphObject_0.class"), std::string::npos) << files;

  const fs::path unpacked = user_.path() / "unpacked";
  fs::create_directories(unpacked);
  // jar unpacks into its working folder, so the call has to name the folder in which the manifest
  // should appear.
  ASSERT_TRUE(run("jar", {"xf", archive.string(), "META-INF/MANIFEST.MF"}, unpacked.string()));
  // The Main-Class entry is what lets the archive be started on its own.
  EXPECT_NE(readFileBytes((unpacked / "META-INF/MANIFEST.MF").string()).find("Main-Class: Report"),
            std::string::npos);
  EXPECT_NE(readFileBytes((target_ / "Report.html").string()).find("<APPLET code=\"Report\""), std::string::npos);

  // The intermediate files are gone; nothing ran in the user folder.
  EXPECT_FALSE(fs::exists(user_.path() / "Report.java"));
  EXPECT_FALSE(fs::exists(target_ / "Report.mf"));
  for (const fs::directory_entry& entry : fs::directory_iterator(target_))
    EXPECT_NE(entry.path().extension(), ".class") << entry.path();
}

TEST_F(JavaBuild, InPageAppletArchivesWithoutAPage) {
  {
    txtJavaOutput java("~/Inpage", 200, 100, 0);
    java.setWritePage(false);
    writeReport(java);
  }
  EXPECT_TRUE(fs::exists(target_ / "Inpage.jar"));
  // The archive alone is wanted here, because another page carries the applet element.
  EXPECT_FALSE(fs::exists(target_ / "Inpage.html"));
}

}  // namespace
