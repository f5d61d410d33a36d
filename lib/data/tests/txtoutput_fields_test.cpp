// Form fields, dates, anchors, sub-documents and pictures of the text output.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"
#include "data/timevalues.h"
#include "data/txtreadyoutputs.h"
#include "test_support.h"
#include "data/txtoutputkinds.h"

namespace {

// A null dateTime makes the loop leave out the dateTimeField check for that row; date is checked
// for each row.
struct DateCase {
  const char* value;
  bool useToday;
  const char* date;      // dateField
  const char* dateTime;  // dateTimeField
};

// The two fields treat short values differently: "2006" alone gives 00-00-0000 as a date, but
// keeps its year as 00-00-2006 with a time. A time cut short is filled with zeros, so "08:0" reads
// as 08:00:00. Null and empty values give the same zero date.
const DateCase kDates[] = {
    {"2006-03-14", false, "14-03-2006", "14-03-2006,00:00:00"},
    {"2006", false, "00-00-0000", "00-00-2006,00:00:00"},
    {"", false, "00-00-0000", "00-00-0000,00:00:00"},
    {nullptr, false, "00-00-0000", "00-00-0000,00:00:00"},
    {"2006-03-14 08:09:10", false, "14-03-2006", "14-03-2006,08:09:10"},
    {"2006-03-14 08:0", false, "14-03-2006", "14-03-2006,08:00:00"},
    {"2006-03-14", true, "14-03-2006", "14-03-2006,00:00:00"},
    {"abcde", true, "00-00-0000", nullptr},
};

TEST(TxtFields, Dates) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    txtStringOutput date(0);
    date.dateField(c.value, "day", c.useToday, false);
    EXPECT_STREQ(date.text(), c.date);
    if (!c.dateTime) continue;
    // text() returns everything written so far, so the second field needs an output of its own.
    txtStringOutput dateTime(0);
    dateTime.dateTimeField(c.value, "at", c.useToday, false);
    EXPECT_STREQ(dateTime.text(), c.dateTime);
  }
}

TEST(TxtFields, TodayFillsShortValues) {
  // A default lowTime holds the current day. The four characters of "2006" with useToday set give
  // way to it, while the five of "abcde" in the table above do not and yield the zero date.
  lowTime today;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%02d-%02d-%04d", today.day, today.month, today.year);
  txtStringOutput out(0);
  out.dateField("2006", "day", true, false);
  EXPECT_STREQ(out.text(), expected);  // fails only across midnight
  txtStringOutput stamp(0);
  stamp.timeStampField("2006-03-14 08:09:10", "t", false);
  stamp.timeStampField("", "t", false);
  // Both stamps land in one text without a separator: the first ends at 08:09:10 and the zero
  // stamp of the empty value follows directly.
  EXPECT_STREQ(stamp.text(), "2006-03-14 08:09:100000-00-00 00:00:00");
}

TEST(TxtFields, FormControls) {
  txtStringOutput out(0);
  out.checkBox(true, "a", true);
  out.checkBox(false, "a", true);
  out.selectOpen("s", 0, true);
  // Just the option marked as selected reaches plain text, so the expected string holds "two" and
  // not "one".
  out.option("1", "one", false);
  out.option("2", "two", true);
  out.selectClose();
  out.button("OK", "submit", 0);
  EXPECT_STREQ(out.text(), "[*][ ]two [V] [OK] ");
}

// A labelled check box is a form row: label and box in cells of one row,
// wrapped in the elements cell, label and content.
TEST(TxtFields, LabelledRowsKeepTheXmlStructure) {
  txtStringOutputStream stream(0);
  {
    // The inner block destroys the output before the text is compared, while the stream it writes
    // to lives on outside.
    txtXmlOutput xml(&stream);
    xml.labelledCheckBox("Enabled", true, "on", nullptr, true, true, true);
    // The row written after this call expects an extra "[ ]" in front of its label; the first row
    // has none.
    xml.setMultiEdit(true);
    xml.labelledCheckBox("Second", false, "two", nullptr, false, false, true);
    // A zero depth shows that cell, label and content were each closed again. A leftover element
    // would indent whatever is written next.
    EXPECT_EQ(xml.xmlDepth(), 0u);
  }
  EXPECT_STREQ(stream.text(),
               "<cell>\n  <label>\nEnabled  </label>\n  <content>\n\t[*]  </content>\n</cell>\n"
               "<cell>\n  <label>\n[ ]Second  </label>\n  <content>\n[ ]  </content>\n</cell>\n");
}

TEST(TxtFields, TextFieldsPlain) {
  txtStringOutput out(0);
  out.textField("Name", "chip", "name", 20, true, nullptr, 0, false, false, false);
  // "Size" is followed by six spaces, so its value starts after ten characters (4 + 6), whereas
  // "chip" follows "Name" directly.
  out.textField("Size", "5", "size", 20, true, nullptr, 0, true, true, false);
  // The first row of a table starts without a line end.
  EXPECT_STREQ(out.text(), "NamechipSize      5");
  // Elements are counted in plain text too, although no tags appear there, so the count must
  // return to zero.
  EXPECT_EQ(out.xmlDepth(), 0u);
}

// An output that writes links, recording what it was asked to link.
class LinkingOutput : public txtStringOutput {
 public:
  LinkingOutput() : txtStringOutput(0) {}
  // This answer makes anchor and linkTo write markup; the plain output at the end of the Anchors
  // test shows the same calls giving bare text.
  bool supportsLinks() override { return true; }
  // Each call is kept as "target|action|extra". Both target and extra go into a std::string, so
  // neither may be null.
  void linkOpen(const char* target, int32_t action, const char* extra, const char*) override {
    links.push_back(std::string(target) + "|" + std::to_string(action) + "|" + extra);
  }
  std::vector<std::string> links;
};

TEST(TxtFields, Anchors) {
  LinkingOutput out;
  // The blank and each bracket become one underscore, which turns "Port list (2)" into
  // Port_list__2_ with two underscores before the 2.
  out.anchor("Port list (2)", "Ports", 2);
  // No address is registered for this name, so the link falls back to "#" plus the converted name
  // and thereby meets the anchor above.
  out.linkTo("Port list (2)", "see ports");
  // A registered address replaces the fallback: the link below uses known.html#k as it stands.
  out.setAnchorAddress("Known", "known.html#k");
  out.linkTo("Known", "k");
  strLabelSize<768> address;
  EXPECT_STREQ(out.anchorAddress(address, "Known"), "known.html#k");
  // An unknown name yields an empty text, not null, so the result can be used as a string without
  // a check.
  EXPECT_STREQ(out.anchorAddress(address, "Unknown"), "");
  EXPECT_STREQ(out.text(),
               "<h2><a name=\"Port_list__2_\">Ports</a>\n</h2>\n"
               "<a href=\"#Port_list__2_\">see ports</a>\n<a href=\"known.html#k\">k</a>\n");
  txtStringOutput plain(0);
  plain.anchor("Port list (2)", "Ports", 2);
  plain.linkTo("Port list (2)", " here");
  EXPECT_STREQ(plain.text(), "Ports here");
}

TEST(TxtFields, SubDocumentsAreNumberedBesideTheOutput) {
  TempUserDir user;
  std::filesystem::create_directory(user.path() / "rep");
  // Held by pointer so that the test can end the main output with reset() before it reads the file
  // back.
  auto out = std::make_unique<txtFileOutput>("~/rep/result.txt", "w");
  std::unique_ptr<txtOutput> first(out->newSubDocument(subDocumentText, "first part", nullptr, nullptr));
  std::unique_ptr<txtOutput> second(out->newSubDocument(subDocumentText, "second part", "&x=1", nullptr));
  ASSERT_TRUE(first && second);
  // A dynamic_cast to a reference throws on a wrong type, so this line checks the concrete class
  // as well as the file name.
  EXPECT_STREQ(dynamic_cast<txtFileOutput&>(*first).name(), user.file("rep/result.0001.txt").c_str());
  EXPECT_STREQ(dynamic_cast<txtFileOutput&>(*second).name(), user.file("rep/result.0002.txt").c_str());
  first->write("one");
  // The sub-documents are destroyed before their files are read. The expected contents end in a
  // line end that the test did not write itself, even in the second file, which got no text.
  first.reset();
  second.reset();
  // An unknown kind returns null and uses up no number: the XML document that follows is 0003, not
  // 0004.
  EXPECT_EQ(out->newSubDocument(7, "x", nullptr, nullptr), nullptr);
  std::unique_ptr<txtOutput> xml(out->newSubDocument(subDocumentXml, "data", nullptr, nullptr));
  EXPECT_STREQ(dynamic_cast<txtFileXmlOutput&>(*xml).name(), user.file("rep/result.0003.xml").c_str());
  xml.reset();
  out.reset();
  // The main file holds one line per sub-document title in order of creation, and one more line
  // end. The extra text "&x=1" does not show up in it.
  EXPECT_EQ(readFileBytes(user.file("rep/result.txt")), "first part\r\nsecond part\r\ndata\r\n\r\n");
  EXPECT_EQ(readFileBytes(user.file("rep/result.0001.txt")), "one\r\n");
  EXPECT_EQ(readFileBytes(user.file("rep/result.0002.txt")), "\r\n");
  // A memory output has no folder to put a sub-document in.
  txtStringOutput memory(0);
  EXPECT_EQ(memory.newSubDocument(subDocumentText, "x", nullptr, nullptr), nullptr);
}

// The link of a sub-document names the new file without its folder.
TEST(TxtFields, SubDocumentLinks) {
  TempUserDir user;
  // Unlike LinkingOutput, this class leaves supportsLinks alone; newSubDocument still reaches its
  // linkOpen.
  class FileLinking : public txtFileOutput {
   public:
    FileLinking(const char* name) : txtFileOutput(name, "w") {}
    void linkOpen(const char* target, int32_t action, const char* extra, const char*) override {
      links.push_back(std::string(target) + "|" + std::to_string(action) + "|" + extra);
    }
    std::vector<std::string> links;
  } out("~/result.txt");
  // The caller owns the returned output, so it is deleted at once. The number still advances, and
  // the next file is 0002.
  delete out.newSubDocument(subDocumentText, "a", nullptr, nullptr);
  delete out.newSubDocument(subDocumentText, "b", "&x=1", nullptr);
  // Targets carry a leading "@" and no folder. The null extra of the first call arrives as an
  // empty text, which linkOpen relies on when it builds its string.
  EXPECT_EQ(out.links, (std::vector<std::string>{"@result.0001.txt|0|", "@result.0002.txt|0|&x=1"}));
}

TEST(TxtFields, PicturesAreNotMadeYet) {
  txtStringOutput out(0);
  const uint8_t white[3] = {255, 255, 255};
  // These kinds give null and leave no text behind, as the empty output checked below confirms.
  for (int kind : {0, 1, 2, 4, 10, 32, 34, 99}) EXPECT_EQ(out.newPicture(kind, 10, 10, white, nullptr), nullptr);
  for (int kind : {0, 1, 4, 10, 33}) out.pictureEnd(kind);
  EXPECT_STREQ(out.text(), "");
  // Kinds 2 and 3 end with one line end each, while the kinds in the loop above end silently.
  out.pictureEnd(2);
  out.pictureEnd(3);
  EXPECT_STREQ(out.text(), "\n\n");
  // This kind is reported as a message of level 0, which adds text to the output but does not
  // throw.
  out.pictureEnd(11);
  EXPECT_STREQ(out.text(), "\n\n==Error handler==, level=0\nUnexpected graphics format end\n");
}

}  // namespace
