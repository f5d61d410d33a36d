// The Java applet output: the source it writes for report operations,
// pictures, forms and menus, and the finishing of cached applets. Compiling
// and archiving against btlib is checked by tr2l_java_output_build.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/tests/temp_userdir.h"
#include "data/stderror.h"
#include "data/txtoutputstream.h"
#include "html/htmlconvert.h"
#include "html/txthtmloutput.h"
#include "html/txtjavaoutput.h"
#include "html/txtmenusupport.h"

namespace {

// With this option the tests look at the generated source alone and need no JDK on the machine.
constexpr uint32_t kSourceOnly = txtJavaStream::optSourceOnly;

class JavaOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form test expects this path in its action, "/btcr/page.php?action=3". The file has to
    // exist before the settings are read again.
    writeFileBytes(user_.file("bt.ini"), "webDB.phppath=/btcr\n");
    htmlForgetSettings();
    txtJavaStream::forgetSettings();
  }
  void TearDown() override {
    htmlForgetSettings();
    txtJavaStream::forgetSettings();
  }
  // Moving on by one character counts overlapping matches too, so a result of 0 or 2 is exact.
  static size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  TempUserDir user_;
};

TEST_F(JavaOutput, StandAloneAppletHasAMainMethodWithTheWindowSize) {
  txtJavaOutput java("~/Appl", 400, 300, 0x14 | kSourceOnly);
  const std::string& source = java.source();
  EXPECT_NE(source.find("public class Appl extends btHtmlApplet {"), std::string::npos);
  // The window is larger than the 400 x 300 applet: 8 is added to the width and 28 to the height.
  EXPECT_NE(source.find("run_applet_main(args,\"Applet Appl\",new Appl(true),408,328,false);"), std::string::npos);
  EXPECT_NE(source.find(" public Appl() {\n  super(true);\n  }"), std::string::npos);
  EXPECT_NE(source.find("final btPageBox pageBox=new btPageBox();"), std::string::npos);
}

TEST_F(JavaOutput, PolygonWritesItsPointCountAsAStatement) {
  // The height of 50 matters below. Points are given with y growing upwards while Java's y grows
  // downwards, so each y is written as 50 - y: 0, 10, 50 become 50, 40, 0.
  txtJavaStream stream("~/Pic", 100, 50, kSourceOnly, nullptr, btColor{255, 255, 255});
  stream.openGraph(0, 100, 50);
  drawOutput::pointList xs, ys;
  for (int32_t v : {1, 20, 30}) xs.append(v);
  for (int32_t v : {0, 10, 50}) ys.append(v);
  stream.polygon(btColor{255, 0, 0}, true, xs, ys);
  EXPECT_NE(stream.source().find(" g2.setColor(new Color(255,0,0));\n"
                                 "   g2.fillPolygon(new int [] {1,20,30},new int [] {50,40,0},   3);\n"),
            std::string::npos)
      << stream.source();
  // Too few points or unmatched lists draw nothing.
  xs.append(5);
  // The lists now hold four and three points. The unchanged length shows that nothing at all is
  // written, not even the colour.
  const size_t before = stream.source().size();
  stream.polygon(btColor{255, 0, 0}, true, xs, ys);
  EXPECT_EQ(stream.source().size(), before);
}

TEST_F(JavaOutput, ReportTextIsEscapedForItsStringLiteral) {
  txtJavaOutput java("~/Esc", 200, 200, kSourceOnly);
  // The tab, newline, quote and backslash come out as Java escapes, and the carriage return is
  // dropped. A raw newline inside the literal would not compile.
  java.write("a\tb\nc\rd\"e\\f");
  // A heading is written through a different statement than running text, so its escaping is
  // checked separately.
  java.heading("say \"hi\" \\ now", 1);
  const std::string& source = java.source();
  EXPECT_NE(source.find("html_JHtmlArea genCN0=new html_JHtmlArea(pageBox);"), std::string::npos) << source;
  EXPECT_NE(source.find("  genCN0.append(\"a\\tb\\ncd\\\"e\\\\f\");\n"), std::string::npos) << source;
  EXPECT_NE(source.find("pageBox.add(new btHtmlApplet.html_h1(\"say \\\"hi\\\" \\\\ now\"));"), std::string::npos)
      << source;
}

TEST_F(JavaOutput, PicturesAreNumberedGraphObjects) {
  txtJavaOutput java("~/Pics", 200, 200, kSourceOnly);
  const uint8_t grey[3] = {200, 200, 200};
  for (int i = 0; i < 2; ++i) {
    // Each picture is destroyed at the end of its pass, before the next begins, so the two classes
    // do not interleave. The numbers run from 0 across the whole report.
    std::unique_ptr<drawOutput> picture(java.newPicture(34, 60, 40, grey, ""));
    picture->rectangle(btColor{0, 0, 255}, true, 1, 2, 3, 4);
  }
  const std::string& source = java.source();
  EXPECT_NE(source.find("class GraphObject_0 extends btPictureWindow"), std::string::npos);
  EXPECT_NE(source.find("class GraphObject_1 extends btPictureWindow"), std::string::npos);
  EXPECT_NE(source.find("pageBox.add(new GraphObject_1());"), std::string::npos);
  // The picture is 40 high, so the given y of 2 is written as 40 - 2 = 38. The x, width and height
  // pass unchanged.
  EXPECT_NE(source.find(" g2.fillRect(1,38,3,4);"), std::string::npos) << source;
}

// A picture of kind 32 on a page: the page's applet element names the
// archive the picture builds, CLASS.jar.
TEST_F(JavaOutput, StandAlonePictureNamesTheArchiveItBuilds) {
  txtStringOutputStream text(1024);
  {
    txtHtmlCSSOutput page(&text, false);
    // The picture is created in the call and the test keeps no pointer to it, so it is handed over
    // to the page. The class and the archive both take their name from the last part of the path,
    // page0001.
    page.endJavaPicture(new drawJavaOutput(&page, (user_.path() / "page0001").string().c_str(), 120, 80,
                                           btColor{255, 255, 255}, kSourceOnly));
  }
  const std::string written = text.text();
  EXPECT_NE(written.find("<APPLET code=\"page0001\" archive=\"/webapps/btlib.jar,/webapps/page0001.jar\" "
                         "width=\"120\" height=\"80\">"),
            std::string::npos)
      << written;
}

TEST_F(JavaOutput, CachedAppletWithAnArchiveCompilesNothing) {
  // A compiler that cannot run: any compile would raise.
  writeFileBytes(user_.file("bt.ini"), "java.javac=/nonexistent/javac\njava.tgtdir=bin\n");
  // SetUp has already prepared the settings for its own bt.ini, so they are forgotten once more
  // after the file is replaced.
  htmlForgetSettings();
  txtJavaStream::forgetSettings();
  std::filesystem::create_directories(user_.path() / "bin");
  // The content is no real archive. That is enough, because what counts for a cached applet is
  // that a file of this name exists in the target folder.
  writeFileBytes(user_.file("bin/Cached.jar"), "jar");
  auto java = std::make_unique<txtJavaOutput>("~/Cached", 100, 100, 0);
  java->setCached(true);
  java->write("text");
  EXPECT_NO_THROW(java->finish());
  // The destructor must not start a compile either, so the output is destroyed before the check
  // that no Java source was left behind.
  java.reset();
  EXPECT_FALSE(std::filesystem::exists(user_.path() / "Cached.java"));

  // Not cached: the compile is tried and fails through the error routine.
  txtJavaOutput fresh("~/Fresh", 100, 100, 0);
  // The first call fails because the compiler cannot be started. The second fails because an
  // output may be finished once only, even if the first attempt did not succeed.
  EXPECT_THROW(fresh.finish(), stdError_Range);
  EXPECT_THROW(fresh.finish(), stdError_Range);  // "No dual compile"
}

TEST_F(JavaOutput, MenuBarDeclaresItsMenusAndMenuOpenMakesOneCurrent) {
  txtJavaOutput java("~/Menus", 200, 200, kSourceOnly);
  txtMenuEntry entry("btdbMenu", 0, 0, 0, 0);
  // The entry's name gives the variable menuBar_btdbMenu, and each title adds its lower-case form,
  // so "File" becomes menuBar_btdbMenu_file. The null pointer ends the list of titles.
  java.menuBar(&entry, 0, "File", "Edit", static_cast<const char*>(nullptr));
  java.menuOpen("File", 0, "menu");
  // The "@" marks a link and is not part of it: "@page" is written as href("page", ...). The item
  // goes to the menu opened last, File.
  java.menuItem("@page", 1, nullptr, "Open \"x\"");
  java.menuSeparator();
  java.menuClose();
  // After menuClose no menu is current, so this item is added to the bar itself.
  java.menuItem("@other", 1, nullptr, "Top");
  const std::string& source = java.source();
  EXPECT_NE(source.find("JMenuBar menuBar_btdbMenu=getMainMenu();"), std::string::npos) << source;
  EXPECT_NE(source.find("getContentPane().add(\"North\",menuBar_btdbMenu);"), std::string::npos);
  EXPECT_NE(source.find("JMenu menuBar_btdbMenu_file=new JMenu(\"File\");\n   menuBar_btdbMenu.add(menuBar_btdbMenu_file);"),
            std::string::npos);
  EXPECT_NE(source.find("JMenu menuBar_btdbMenu_edit=new JMenu(\"Edit\");"), std::string::npos);
  EXPECT_NE(source.find("  menuBar_btdbMenu_file.add(href(\"page\",\"Open \\\"x\\\"\"));"), std::string::npos)
      << source;
  EXPECT_NE(source.find("  menuBar_btdbMenu_file.addSeparator();"), std::string::npos);
  EXPECT_NE(source.find("  menuBar_btdbMenu.add(href(\"other\",\"Top\"));"), std::string::npos);
}

TEST_F(JavaOutput, SelectionBoxAndOptionsFormOneStatement) {
  txtJavaOutput java("~/Sel", 200, 200, kSourceOnly);
  // With no selection box open there is no statement this option could join, so it must leave
  // nothing in the source.
  java.option("lost", "Lost", false);
  // Taken after the stray option, so the text searched below holds only what the form and its box
  // write.
  const size_t before = java.source().size();
  java.formOpen("page", 2, "", false, "");
  java.selectOpen("colour", 0, true);
  // Each option adds one ".addItem(...)" call to the unfinished statement and selectClose writes
  // the ";". Any other output between selectOpen and selectClose would land in the middle of that
  // statement.
  java.option("r", "Red \"1\"", true);
  java.option("g", "Green", false);
  java.selectClose();
  const std::string source = java.source().substr(before);
  EXPECT_EQ(java.source().find("lost"), std::string::npos);
  EXPECT_NE(source.find("btHtmlForm.html_JComboBox genCN0=btform0.get_html_JComboBox(\"colour\");\n"
                        "genCN0   .addItem(\"r\",\"Red \\\"1\\\"\",true)\n"
                        "   .addItem(\"g\",\"Green\",false)\n"
                        "   ;\n  pageBox.add(genCN0.getControl());"),
            std::string::npos)
      << source;
}

TEST_F(JavaOutput, FormFieldsNeedAnOpenFormAndGoStraightIntoTheTable) {
  txtJavaOutput java("~/Form", 200, 200, kSourceOnly);
  // A field is written as a call on the form object, and without an open form there is none, so
  // the output raises instead of naming an undeclared variable.
  EXPECT_THROW(java.checkBox(true, "x", true), stdError_Range);
  java.formOpen("page", 3, "", false, "");
  java.tableOpen(0, false, false);
  java.setColumnWidth(0, 20);
  java.setColumnWidth(1, 40);
  java.tableBegin();
  java.newRow();
  // No cellOpen comes first: the check box is passed straight to table0.cell. That is why the
  // search for "cell_" further down must find nothing.
  java.labelledCheckBox("Keep", true, "keep", nullptr, false, true, true);
  java.textField("Name", "a\"b", "name", 40, true, nullptr, 0, false, false, false);
  java.tableClose();
  const std::string& source = java.source();
  EXPECT_NE(source.find("final btHtmlForm btform0=new btHtmlForm(this,\"/btcr/page.php?action=3\");"),
            std::string::npos)
      << source;
  EXPECT_NE(source.find("btTableWindow table0=new btTableWindow(pageBox,2);"), std::string::npos);
  EXPECT_NE(source.find(" table0.setColumnWidth(new int[] {20,40});"), std::string::npos);
  EXPECT_NE(source.find("table0.cell(btform0.get_html_JCheckBox(\"keep\",true));"), std::string::npos) << source;
  EXPECT_EQ(count(source, "cell_"), 0u) << source;
  EXPECT_NE(source.find("btHtmlForm.html_JTextField genCN"), std::string::npos);
  EXPECT_NE(source.find("=btform0.get_html_JTextField(\"name\",\"a\\\"b\");"), std::string::npos) << source;
  EXPECT_NE(source.find(".setColumns(40);"), std::string::npos);
  // One container is left, the page box, so tableClose has taken the table off the stack again.
  EXPECT_EQ(java.containerDepth(), 1u);
}

TEST_F(JavaOutput, TableCellsAreNumberedPerTable) {
  txtJavaOutput java("~/Cells", 200, 200, kSourceOnly);
  java.tableOpen(1, false, false);
  java.setColumnWidth(0, 10);
  java.setColumnWidth(1, 10);
  java.tableBegin();
  java.newRow();
  // The span is set before the cell is opened and appears as the second argument of table0.cell,
  // here 2.
  java.setCellSpan(2, 0);
  java.cellOpen(0, 0, 3, 0);
  java.write("x");
  java.cellClose();
  java.newRow();
  // Cell numbers run on through the rows: this is the first cell of the second row, yet it is
  // named tab1cell_1. Style 1 makes it a header, where style 3 gave a green cell.
  java.cellOpen(0, 0, 1, 0);
  java.cellClose();
  java.tableClose();
  const std::string& source = java.source();
  EXPECT_NE(source.find("btCellColored tab1cell_0=new btCellColored(Color.green);\n    table0.cell(tab1cell_0,2);"),
            std::string::npos)
      << source;
  EXPECT_NE(source.find("btCellHeader tab1cell_1=new btCellHeader();"), std::string::npos);
  EXPECT_EQ(count(source, "table0.row();"), 2u);
  EXPECT_EQ(java.containerDepth(), 1u);
}

}  // namespace
