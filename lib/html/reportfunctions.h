// What the report functions of scripts (the display group, "dsp::Cell" and
// its kin) do with the run's current output, on arguments already decoded
// from script values: tables and cells, headings, anchors and links, menus,
// character styles, field-name indexes and XML elements. The runner's bodies
// decode the values and call these; the output's kind (HTML, XHTML, XML,
// text, Java) decides what is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class txtOutput;

namespace dspReport {

// The choice lists of the functions, tab-separated.
extern const char* const kAlign;     // "Left", "Right", "Center"
extern const char* const kVertical;  // "Top", "Bottom", "Middle"
extern const char* const kStyle;     // "Body", "Header", ... "Yellow"
extern const char* const kCharType;  // "Standard", "Bold", "Italics", "BoldItalics", "Small"
extern const char* const kLinkType;  // "standard", "anchor", "webdb"
// The address written when a link or menu item leaves out its link.
extern const char* const kDefaultLink;

// The arguments Span, Align, Vertical and Style of a cell; the vertical
// alignment and the style only when given.
struct cellLayout {
  int32_t span = 1;
  int32_t align = 0;
  bool vertical = false;
  int32_t verticalAlign = 2;
  bool styled = false;
  int32_t style = 0;
};

// The link target of a link or menu item by its type: 1 (anchor) "@#" and
// the link with every white-space character as "_"; 2 (webdb) the link
// unchanged; any other type "@" and the link.
std::string linkTarget(const char* link, int32_t type);

// Opens a table with the border flag as its kind and the column widths
// (first 255).
void tableOpen(txtOutput& out, bool border, const std::vector<int32_t>& widths);
// Opens a body cell (style 10 unless one is given) or a header cell.
void cellOpen(txtOutput& out, const cellLayout& layout);
void hdrOpen(txtOutput& out, const cellLayout& layout);
// A heading of level depth + 1 (level 1 when depth < 0: left out).
void header(txtOutput& out, const char* text, int32_t depth);
// An anchor whose name has every white-space character as "_".
void anchor(txtOutput& out, const char* name, const char* text);
void link(txtOutput& out, const char* text, const char* target, int32_t type, const char* popup, int32_t action,
          const char* extra);
// The character style: 0 standard ... 4 small; other values standard.
void textAttr(txtOutput& out, int32_t type);
// The menu bar "btdbMenu" with the first 100 items (each up to 767
// characters).
void menuBar(txtOutput& out, const std::vector<std::string>& items);
// given arguments: 0 a separator, 1 a header, more an item.
void menuItem(txtOutput& out, int32_t given, const char* text, const char* target, int32_t type, int32_t action);
// An element with attributes; none for an empty text or "-null-".
void xmlOpen(txtOutput& out, const char* name, const char* options);
// given indexes: 1 (x, -1, -1), 2 (x, y, -1), 3 (x, y, z); 0 answers false.
bool setCellIndex(txtOutput& out, int32_t given, int32_t x, int32_t y, int32_t z);

}  // namespace dspReport
