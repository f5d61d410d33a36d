// The conversion of report text into HTML, and the web-database addresses
// that every page links to.
//
// htmlConvertTable is process-wide: one replacement per character code,
// shared by every HTML output. Its entity entries ("&amp;", "&lt;", "&gt;",
// "&quot;") are always installed, whatever comes first in a process (a
// conversion or a switch of preformatted mode); the newline and space entries
// start as "<br/>\n" and "&nbsp;" and follow setPreformatted and setSpaceText.
// Outputs are used from the script thread only: the table is not guarded.
#pragma once

#include <cstddef>
#include <string>

class txtConvertBuffer;

class htmlConvertTable {
 public:
  static htmlConvertTable& instance();

  // The replacement of a character; null when it is copied unchanged.
  const char* entry(unsigned char c) const { return entries_[c].empty() ? nullptr : entries_[c].c_str(); }
  // Sets a replacement (null or "" removes it).
  void set(unsigned char c, const char* replacement);
  // Preformatted on: newline "<p><br/></p>", space "&nbsp; "; off: newline
  // "<br/>", spaces unchanged. Answers whether spaces were replaced before.
  bool setPreformatted(bool on);

  // Appends the converted text to out, sized from the input (one character
  // may become several): no text is cut. With convertNewlines false a newline
  // is copied unchanged; a carriage return without an entry is dropped.
  void convert(txtConvertBuffer& out, const char* text, size_t length, bool convertNewlines) const;

 private:
  htmlConvertTable();
  std::string entries_[256];
};

// The base address of every script, style-sheet and icon address: the key
// webDB.filepath of "~/bt.ini", read once; empty by default (relative links).
const char* webDbBaseAddress();
// The folder of the web database's PHP pages: webDB.phppath, default "/btcr";
// the empty text while "~/bt.ini" cannot be read (the next use tries again).
const char* webDbPhpPath();
// A value of "~/bt.ini" with its default (not written back); the default when
// the file cannot be read.
std::string htmlSetting(const char* key, const char* defaultValue);
// Forgets the values read, for tests that change "~/bt.ini".
void htmlForgetSettings();

// Text for an attribute value or element content in XML: the four entities.
std::string htmlAttribute(const char* text);
