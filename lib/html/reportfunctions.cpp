// The report operations of the display-group script functions.
#include "html/reportfunctions.h"

#include <cctype>
#include <cstring>

#include "data/textfunc.h"
#include "data/txtoutput.h"
#include "html/txtmenusupport.h"

namespace dspReport {

// Turns decoded script arguments into calls on a txtOutput, replacing null texts, mapping numbers
// to choices and limiting lengths and counts on the way. Apart from one constant menu entry
// nothing is kept between calls, so an open table, cell or menu is known to the output alone.
// Links and menu items share one path: linkTarget puts the type's prefix before the address,
// attributeText escapes the result, and then the output receives it.
const char* const kAlign = "Left\tRight\tCenter";
const char* const kVertical = "Top\tBottom\tMiddle";
const char* const kStyle = "Body\tHeader\tSubHeader\tGreen\tOrange\tRed\tBlue\tCyan\tMagenta\tYellow";
const char* const kCharType = "Standard\tBold\tItalics\tBoldItalics\tSmall";
const char* const kLinkType = "standard\tanchor\twebdb";
const char* const kDefaultLink = "http://www.lomira.org/";

namespace {

std::string underscoredBlanks(std::string text) {
  for (char& c : text) {
    // The cast is needed because std::isspace is undefined for negative values, which bytes above
    // 127 become where char is signed.
    if (std::isspace(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

// An XML element name: letters, digits, "_", "-" and "." kept, anything
// else "_", and "_" before a first character that cannot start a name.
std::string elementName(const char* text) {
  std::string name = std::string(text ? text : "").substr(0, 767);
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_' && c != '-' && c != '.') c = '_';
  }
  // An empty name counts as a bad start, so null gives "_". "2nd row" is first "2nd_row", then
  // "_2nd_row". The prefix comes after the cut, so a result can reach 768 characters.
  const bool startsBadly =
      name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-' || name[0] == '.';
  return startsBadly ? std::string(1, '_').append(name) : name;
}

// A text from a script for a link's address, which the link writers put
// between double quotes or apostrophes unchanged.
std::string attributeText(const char* text) {
  std::string out;
  for (char c : xmlEscape(text)) {
    // Apostrophes are replaced after xmlEscape has run, so the ampersand of "&#39;" is not escaped
    // a second time.
    if (c == '\'') {
      out += "&#39;";
    } else {
      out += c;
    }
  }
  return out;
}

// Called before the cell is opened, because the open calls themselves are given neither span nor
// alignment.
void layout(txtOutput& out, const cellLayout& cell) {
  out.setCellSpan(cell.span, cell.align);
  if (cell.vertical) out.setCellVAlign(cell.verticalAlign);
}

}  // namespace

std::string linkTarget(const char* link, int32_t type) {
  // For "my part", type 1 gives "@#my_part", type 2 "my part" and type 0 "@my part". A null link
  // leaves the bare prefix.
  std::string target = type == 1 ? "@#" : type == 2 ? "" : "@";
  target.append(link ? link : "");
  return type == 1 ? underscoredBlanks(target) : target;
}

void tableOpen(txtOutput& out, bool border, const std::vector<int32_t>& widths) {
  out.tableOpen(border ? 1 : 0, false, false);
  // Columns count from 0, so the last width set is that of column 254.
  for (size_t i = 0; i < widths.size() && i < 255; ++i) out.setColumnWidth(static_cast<int32_t>(i), widths[i]);
  out.tableBegin();
}

void cellOpen(txtOutput& out, const cellLayout& cell) {
  layout(out, cell);
  // The 0 in an unset style field is not used: without the styled flag styleBody is passed.
  out.cellOpen(0, 0, cell.styled ? cell.style : txtOutput::styleBody, 0);
}

// The style of the cell is ignored here.
void hdrOpen(txtOutput& out, const cellLayout& cell) {
  layout(out, cell);
  out.hdrOpen(0, 0);
}

void header(txtOutput& out, const char* text, int32_t depth) { out.heading(text ? text : "", depth < 0 ? 1 : depth + 1); }

void anchor(txtOutput& out, const char* name, const char* text) {
  // Blanks are replaced just as linkTarget does for type 1, so a link to "my part" finds the
  // anchor "my_part".
  out.anchor(underscoredBlanks(name ? name : "").c_str(), text ? text : "", -1);
}

void link(txtOutput& out, const char* text, const char* target, int32_t type, const char* popup, int32_t action,
          const char* extra) {
  const std::string address = attributeText(linkTarget(target, type).c_str());
  const std::string arguments = attributeText(extra);
  // Empty arguments and an empty popup are passed as null, the same as when they are left out.
  out.link(address.c_str(), action, text ? text : "", arguments.empty() ? nullptr : arguments.c_str(),
           popup && popup[0] ? popup : nullptr);
}

void textAttr(txtOutput& out, int32_t type) { out.textStyle = type >= 0 && type <= 4 ? type : 0; }

void menuBar(txtOutput& out, const std::vector<std::string>& items) {
  // No margins, 75 em wide, at the left of the page.
  static const txtMenuEntry kEntry = [] {
    txtMenuEntry entry("btdbMenu", 0, 0, 0, 0);
    entry.setWidth(75);
    entry.clearCentred();
    return entry;
  }();
  std::vector<std::string> kept;
  for (size_t i = 0; i < items.size() && i < 100; ++i) kept.push_back(items[i].substr(0, 767));
  if (auto* menus = dynamic_cast<txtMenuSupport*>(&out)) {
    menus->menuBarList(&kEntry, 0, kept);
  } else {
    // Other outputs get the bar without items, as the null stands where the first one would.
    out.menuBar(&kEntry, 0, static_cast<const char*>(nullptr));
  }
}

void menuItem(txtOutput& out, int32_t given, const char* text, const char* target, int32_t type, int32_t action) {
  if (given <= 0) {
    out.menuSeparator();
  } else if (given == 1) {
    out.menuHeader(nullptr, text ? text : "");
  } else {
    out.menuItem(attributeText(linkTarget(target, type).c_str()).c_str(), action, nullptr, text ? text : "");
  }
}

void xmlOpen(txtOutput& out, const char* name, const char* options) {
  const bool none = !options || !options[0] || std::strcmp(options, "-null-") == 0;
  out.xmlOpen(elementName(name).c_str(), none ? nullptr : options);
}

bool setCellIndex(txtOutput& out, int32_t given, int32_t x, int32_t y, int32_t z) {
  // On false the output keeps the indexes it had.
  if (given <= 0) return false;
  out.setFieldIndexes(x, given >= 2 ? y : -1, given >= 3 ? z : -1);
  return true;
}

}  // namespace dspReport
