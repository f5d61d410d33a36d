// The rules the transform and duplicate dialogs keep between their fields,
// the duplicate dialog's settings section, and the checks of its values.
#include "engine/edit_dialogs.h"

#include <cmath>
#include <cstdio>

#include "database/units.h"
#include "platform/settingsio.h"

namespace lom {
namespace {

constexpr const char* kDuplicateSection = "Duplicate";
constexpr size_t kIniTextChars = 30;

// One count rule: the spacing field follows whether its count is above 1.
void CountRule(const std::string& count, std::string& spacing, bool& enabled, int32_t& last) {
  // While the count is 1 or less the field shows "-" and last holds the spacing in database units.
  // Going from 3 to 1 saves the spacing, and going back to 3 writes it out again from last.
  int32_t n = 0;
  const bool number = !TextToIntQuiet(count, n);
  // An unparsable count also disables the field. A count of 1 with the field already disabled
  // matches neither branch and changes nothing.
  if (!number || (n <= 1 && enabled)) {
    if (enabled) TextToDbUnitsQuiet(spacing, last);  // kept when unparsable
    spacing = "-";
    enabled = false;
  } else if (n > 1 && !enabled) {
    spacing = DbUnitsToString(last);
    enabled = true;
  }
}

std::string IniText(const IniFile& ini, const char* key, const char* fallback) {
  std::string text = ini.Find(kDuplicateSection, key).value_or(fallback);
  if (text.size() > kIniTextChars) text.resize(kIniTextChars);
  return text;
}

}  // namespace

void TransformRequest::MoveRelativeClicked(bool on) {
  // Turning this on clears the centre option and disables it; turning it off enables the option
  // again but does not restore its tick.
  moveRelative = on;
  if (on) moveCenter = false;
  moveCenterEnabled = !on;
}

void TransformRequest::KeepAspectClicked(bool on) {
  keepAspect = on;
  // Y takes over the text of X at once, and ScaleXChanged keeps the two equal from then on. The
  // text is copied as typed, even if it is not a number.
  if (on) scaleY = scaleX;
}

void TransformRequest::ScaleXChanged(const std::string& text) {
  scaleX = text;
  if (keepAspect) scaleY = text;
}

void DuplicateRequest::RowsChanged() {
  CountRule(rows, rowSpacing, rowSpacingEnabled, lastRowSpacing);
}

void DuplicateRequest::ColumnsChanged() {
  CountRule(columns, colSpacing, colSpacingEnabled, lastColSpacing);
}

void DuplicateRequest::CircleClicked(bool on) {
  fullCircle = on;
  if (on) RotNumChanged();
}

void DuplicateRequest::RotNumChanged() {
  if (!fullCircle) return;
  double v;
  if (!ParseUserNumber(rotNum, v)) return;
  // Rounds to the nearest whole count: "2.5" gives 3 and an angle of 120, while "1.4" gives 1 and
  // leaves the angle as it was.
  const double n = std::trunc(v + 0.5);
  if (n < 2) return;
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", 360.0 / n);
  rotAngle = text;
}

// The spacings are not read, since the Duplicate command fills them from the selection.
void DuplicateRequest::Read(const IniFile& ini) {
  rows = IniText(ini, "Rows", "2");
  columns = IniText(ini, "Cols", "1");
  rotNum = IniText(ini, "RotNum", "2");
  rotAngle = IniText(ini, "RotAngle", "45.0");
}

void DuplicateRequest::Write(IniFile& ini) const {
  WriteIniString(ini, kDuplicateSection, "Rows", rows);
  WriteIniString(ini, kDuplicateSection, "Cols", columns);
  WriteIniString(ini, kDuplicateSection, "RotNum", rotNum);
  WriteIniString(ini, kDuplicateSection, "RotAngle", rotAngle);
}

std::string CheckArrayCounts(int32_t rows, int32_t columns) {
  if (rows <= 0 || columns <= 0) return "Number of rows or columns cannot be smaller than 1";
  // One row or one column alone is allowed, so 1 by 5 passes; 1 by 1 would add no copy.
  if (rows == 1 && columns == 1) return "Number of rows and columns cannot both be equal to 1";
  return {};
}

std::string CheckRadialCounts(int32_t instances, double step, bool fullCircle, int64_t words) {
  if (instances <= 1) return "Number of instances should be at least 2";
  if (fullCircle && instances > 360000) return "Too many instances";
  // The sign of the step does not matter. 8 steps of 45 give 360 and pass, 9 give 405 and fail.
  // The extra 0.001 admits rounded steps: 7 times 51.4286 is 360.0002.
  if (!fullCircle && std::fabs(step) * instances > 360.001)
    return "Total angle is more than 360 degrees";
  return CheckCopyCount(instances, words);
}

std::string CheckCopyCount(int64_t instances, int64_t words) {
  // What one symbol's buffer can address, in 32-bit words.
  constexpr int64_t kMaxWords = int64_t{1} << 31;
  // Dividing the limit avoids an overflow that multiplying could cause. With 1000 words per copy,
  // 2147483 instances pass and one more is refused.
  if (words > 0 && instances > kMaxWords / words) return "Too many instances";
  return {};
}

}  // namespace lom
