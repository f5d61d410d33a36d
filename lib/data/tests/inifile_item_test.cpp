/*
 * Checks where a typed setting takes its value from: the default given to the constructor, the
 * line in bt.ini, or a settings object shared by several items. GoogleTest builds the fixture anew
 * for each test, so each gets its own user folder, where "~/bt.ini" is the file the helpers read
 * and write. A test fills the file before the first get, because an item keeps that first answer.
 */
#include "data/inifile_item.h"

#include <gtest/gtest.h>

#include <string>

#include "data/tests/temp_userdir.h"
#include "data/tests/test_support.h"

namespace {

class SettingsItem : public ::testing::Test {
 protected:
  std::string iniText() const { return readFileBytes(user.file("bt.ini")); }
  void setIniText(const std::string& text) const { writeFileBytes(user.file("bt.ini"), text); }

  TempUserDir user;
};

TEST_F(SettingsItem, WriteBackStoresTheDefault) {
  iniFileItem<int32_t> item("k", 3, true);
  EXPECT_EQ(item.get(), 3);
  EXPECT_EQ(iniText(), "k=3\r\n");
}

TEST_F(SettingsItem, TheFileValueWinsAndStays) {
  setIniText("k=7\n");
  iniFileItem<int32_t> item("k", 3, true);
  EXPECT_EQ(item.get(), 7);
  // The write-back rewrites the file even when the file's value won; the LF put in above comes
  // back as CR LF.
  EXPECT_EQ(iniText(), "k=7\r\n");
}

TEST_F(SettingsItem, WithoutWriteBackNothingIsAdded) {
  iniFileItem<double> item("graph.scale", 1.5, false);
  EXPECT_EQ(item.get(), 1.5);
  EXPECT_FALSE(fileExists("~/bt.ini"));
}

TEST_F(SettingsItem, LaterGetsKeepTheFirstValue) {
  setIniText("graph.svg.printable=true\n");
  iniFileItem<bool> item("graph.svg.printable", false, false);
  EXPECT_TRUE(item.get());
  // A get that read the file again would now answer false.
  setIniText("graph.svg.printable=false\n");
  EXPECT_TRUE(item.get());
}

TEST_F(SettingsItem, TextItemsShareOneSettingsObject) {
  setIniText("java.javac=/usr/bin/javac\n");
  IniFile settings("~/bt.ini");
  iniFileItem<strLabelSize<768>> javac(&settings, "java.javac", "javac", true);
  iniFileItem<strLabelSize<768>> css(&settings, "cgi.default_css", "style.css", true);
  EXPECT_STREQ(javac.get().c_str(), "/usr/bin/javac");
  EXPECT_STREQ(css.get().c_str(), "style.css");
  // The default "javac" leaves no trace, and the line for css goes after the one that was there.
  EXPECT_EQ(iniText(), "java.javac=/usr/bin/javac\r\ncgi.default_css=style.css\r\n");
  // The settings object already holds this key, so the constructor itself raises, whatever the
  // default or write-back flag.
  EXPECT_EQ(raisedMessage([&] { iniFileItem<strLabelSize<768>> again(&settings, "java.javac", "x", false); }),
            "Ini file fail: \"java.javac\" is defined twice or is not a dotted key");
}

// Each refusal says what is wrong with the key or the value.
TEST_F(SettingsItem, Failures) {
  EXPECT_EQ(raisedMessage([] { iniFileItem<int32_t> bad("", 1, false); }), "Ini file fail: the setting has no key");
  EXPECT_EQ(raisedMessage([] { iniFileItem<bool> bad(nullptr, true, false); }),
            "Ini file fail: the setting has no key");
  EXPECT_EQ(raisedMessage([] { iniFileItem<double> bad("user.a=b", 1.0, false); }),
            "Ini file fail: the key \"user.a=b\" holds '='");
  EXPECT_EQ(raisedMessage([] { iniFileItem<strLabelSize<768>> bad("user.t", "two\nlines", false); }),
            "Ini file fail: the text for \"user.t\" holds a line break");
  // Keys are cut to 255 characters, which a key-text block still holds.
  iniFileItem<int32_t> longKey(std::string(300, 'k').c_str(), 4, false);
  EXPECT_EQ(std::string(longKey.key()).size(), 255u);
  EXPECT_EQ(longKey.get(), 4);
  // A null settings object passes the constructor; the first get reports it.
  iniFileItem<int32_t> unlinked(nullptr, "k", 1, false);
  EXPECT_EQ(raisedMessage([&] { unlinked.get(); }), "no ini link");

  // A text of the file that is too long for the item fails the fetch once;
  // later gets answer the default.
  setIniText("t=" + std::string(1000, 'x') + "\n");
  iniFileItem<strLabelSize<768>> text("t", "default", false);
  EXPECT_EQ(raisedMessage([&] { text.get(); }), "Ini get error");
  EXPECT_STREQ(text.get().c_str(), "default");
}

}  // namespace
