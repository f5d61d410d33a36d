/*
 * Keeps an editable copy of a polygon or wire record as a table of nodes, and gives its cells, the
 * whole table, its area and its length as text. The number of nodes is not stored apart but
 * follows from the record length, so inserting, deleting, adding and pasting all go through
 * SetCount. Edits leave the bounding box words as they were; UpdateBounds has to run after them
 * before the box is used.
 */
#include "engine/node_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/geometry.h"
#include "database/symbol_bounds.h"
#include "database/units.h"
#include "engine/object_forms.h"
#include "engine/properties_requests.h"
#include "platform/messages.h"

namespace lom {

// A request without a table gets the polygon dialog.
const char* NodeTableRequest::DialogName() const {
  return table && table->IsWire() ? "TWirePropDlg" : "TPolygonPropDlg";
}

NodeTable::NodeTable(const ObjectRecord* r)
    : words_(r, r + RecordLength(r)), wire_(RecordType(r) == ObjectType::Wire) {
  // The spare words let 50 nodes be added before the buffer has to grow. The length in the header
  // is not changed by this.
  words_.resize(words_.size() + 100, 0);
}

// A record shorter than its first point counts as empty instead of giving a negative number.
int NodeTable::Count() const {
  return std::max(0, (static_cast<int>(RecordLength(words_.data())) - FirstPoint()) / 2);
}

bool NodeTable::SetCount(int n) {
  if (n < 0 || n > MaxCount()) return false;
  const size_t length = static_cast<size_t>(FirstPoint() + 2 * n);
  // Growing may move the buffer, so a pointer from Point taken before this call must not be used
  // after it. Shrinking keeps the buffer, and later growth can bring old values back, so callers
  // fill the new nodes.
  if (length > words_.size()) words_.resize(length + 100, 0);
  SetRecordLength(words_.data(), static_cast<uint32_t>(length));
  return true;
}

// Column 0 is the row number counted from 0, column 1 is x, and any other column gives y.
std::string NodeTable::Cell(int row, int column) const {
  if (row < 0 || row >= Count()) return {};
  if (column == 0) return std::to_string(row);
  return DbUnitsToString(column == 1 ? X(row) : Y(row));
}

bool NodeTable::SetCell(int row, int column, std::string_view text) {
  if (row < 0 || row >= Count() || (column != 1 && column != 2)) return false;
  // Columns 1 and 2 map to words 0 and 1 of the point. Column 0 is refused above because it is
  // only the row number.
  return TextToDbUnits(text, Point(row)[column - 1]) == 0;
}

bool NodeTable::Delete(int row) {
  if (!CanDelete(row)) return false;
  int32_t* p = Point(row);
  // Closes the gap before the count drops: deleting row 1 of 5 moves the 5 - 1 - 1 = 3 nodes
  // behind it.
  std::memmove(p, p + 2, static_cast<size_t>(Count() - row - 1) * 2 * sizeof(int32_t));
  return SetCount(Count() - 1);
}

// Row itself is moved down but also stays in place, so the new node starts as its duplicate. A row
// equal to the count is refused; Add extends the end.
bool NodeTable::Insert(int row) {
  const int n = Count();
  if (row < 0 || row >= n || !SetCount(n + 1)) return false;
  // Taken after SetCount, which may have moved the buffer. The move uses the old count n: row 1 of
  // 4 shifts 3 nodes.
  int32_t* p = Point(row);
  std::memmove(p + 2, p, static_cast<size_t>(n - row) * 2 * sizeof(int32_t));
  return true;
}

// Repeats the last node. An empty table has none to repeat and is refused.
bool NodeTable::Add() {
  const int n = Count();
  return n > 0 && AddNode(X(n - 1), Y(n - 1));
}

bool NodeTable::AddNode(int32_t x, int32_t y) {
  const int n = Count();
  if (!SetCount(n + 1)) return false;
  Point(n)[0] = x, Point(n)[1] = y;
  return true;
}

// Puts one tab in each row and no line end after the last, the form that IsTableText asks for.
std::string NodeTable::CopyText() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += DbUnitsToString(X(i));
    text += '\t';
    text += DbUnitsToString(Y(i));
  }
  return text;
}

namespace {

// Calls f(line) for each line of a table text (CR LF or LF ends; a last
// empty line is none) until f returns false; the number of lines visited.
template <typename F>
int64_t ForEachLine(std::string_view text, F f) {
  int64_t count = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Counted before the call, so the line at which f stops is included.
    ++count;
    if (!f(line)) break;
    start = end + 1;
  }
  return count;
}

bool HasOneTab(std::string_view line) { return std::count(line.begin(), line.end(), '\t') == 1; }

// A value of a table cell: up to a tab, CR, LF or blank; the quoted text of
// the message loses tabs and line ends.
bool CellValue(std::string_view cell, int32_t& value) {
  // Without a stop character the whole cell is taken; "1.5 um" passes on just "1.5".
  const size_t end = cell.find_first_of("\t\r\n ");
  return !TableTextToDbUnits(cell.substr(0, end), value);
}

}  // namespace

// Tests only the tabs and the least number of rows, not whether the cells are numbers. The first
// bad line ends the scan.
bool NodeTable::IsTableText(std::string_view text) const {
  bool valid = true;
  const int64_t lines = ForEachLine(text, [&](std::string_view l) { return valid = HasOneTab(l); });
  return valid && lines >= MinCount();
}

bool NodeTable::Paste(std::string_view text) {
  if (!IsTableText(text)) return false;
  const int64_t lines = ForEachLine(text, [](std::string_view) { return true; });
  // Tested before SetCount(0), so a table that is too long leaves the old nodes in place.
  if (lines > MaxCount()) {
    ShowError("The table has " + std::to_string(lines) + " nodes; a record holds at most " +
              std::to_string(MaxCount()));
    return false;
  }
  SetCount(0);
  ForEachLine(text, [&](std::string_view line) {
    const size_t tab = line.find('\t');
    int32_t x = 0, y = 0;
    if (!CellValue(line.substr(0, tab), x) || !CellValue(line.substr(tab + 1), y)) return false;
    AddNode(x, y);
    return true;
  });
  return true;
}

double NodeTable::SignedAreaUm2() const {
  if (wire_) return 0;
  int n = Count();
  // Dropped only when more than three nodes are there, so at least three remain for the area.
  if (n > 3 && X(0) == X(n - 1) && Y(0) == Y(n - 1)) --n;  // a closing node
  return n < 3 ? 0.0 : SignedArea(Point(0), n);
}

std::string NodeTable::AreaText(double area, int unit, int count) {
  static constexpr double kFactor[] = {1, 1e-6, 1e-8, 1e-12};
  if (count <= 2) return "-";
  if (area == 0) return "--";
  // A unit outside 0 to 3 takes the nearest factor. The sign is dropped here; OrientationText
  // reports it.
  return GeneralText(std::fabs(area) * kFactor[std::clamp(unit, 0, 3)]);
}

std::string NodeTable::OrientationText(double area, int count) {
  if (count <= 2) return "";
  if (area == 0) return "self intersecting";
  return area < 0 ? "clockwise" : "counterclockwise";
}

std::string NodeTable::TotalLengthText() const {
  int64_t total = 0;
  for (int i = 1; i < Count(); ++i) {
    // The differences are formed in double, since two far apart int32 coordinates could overflow.
    const double dx = static_cast<double>(X(i)) - X(i - 1), dy = static_cast<double>(Y(i)) - Y(i - 1);
    // Each segment becomes a whole number before it is added: dx 3 and dy 4 add 5. The 64-bit sum
    // is limited to int32 only at the end.
    total += dtoi(std::sqrt(dx * dx + dy * dy));
  }
  return DbUnitsToString(SaturateToInt32(total)) + " um";
}

void NodeTable::UpdateBounds() {
  if (wire_)
    UpdateWireBounds(words_.data());
  else
    UpdatePolygonBounds(words_.data());
}

}  // namespace lom
