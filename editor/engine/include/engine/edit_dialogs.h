// The transform, duplicate and clip dialogs as data, shown through
// Messages().ShowDialog. The engine keeps one of each for the program run,
// so every field keeps what the user left in it; the commands overwrite
// only the fields they prefill. The rules that keep the fields consistent
// (the dialogs' own click and change handlers) are methods here, so that the
// windows and the tests run the same code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/messages.h"
#include "platform/profile.h"

namespace lom {

struct TransformRequest : DialogRequest {
  const char* DialogName() const override { return "TTransformDlg"; }
  enum Page { kMove, kScale, kRotate, kMirror, kGrowShrink };
  int page = kMove;
  bool leaveOriginal = false;  // CheckBoxLeaveOriginal
  // Move
  std::string moveToX = "0.00", moveToY = "0.00";
  bool moveRelative = false, moveCenter = false, moveCenterEnabled = true;
  // Scale (percent)
  std::string scaleX = "100", scaleY = "100";
  bool keepAspect = false;
  // Rotate
  std::string angle = "0.000", rotX = "0.00", rotY = "0.00";
  // Mirror
  bool mirrorHorizontal = true;  // RadioButtonH, else RadioButtonV
  std::string mirrorOrigin = "0.00";
  // Grow/shrink
  std::string amount = "0.00";
  bool roundCorners = false;

  // "Move relative" clears and disables "Center at new position".
  void MoveRelativeClicked(bool on);
  // "Keep aspect ratio" makes the vertical factor follow the horizontal one.
  void KeepAspectClicked(bool on);
  void ScaleXChanged(const std::string& text);
};

struct DuplicateRequest : DialogRequest {
  const char* DialogName() const override { return "TDuplicateDlg"; }
  enum Page { kArray, kRadial };
  int page = kArray;
  // Array
  std::string rows = "2", columns = "1", rowSpacing = "1", colSpacing = "1";
  bool rowSpacingEnabled = true, colSpacingEnabled = true;
  bool createArray = false, createArrayEnabled = false;
  // Radial
  std::string rotX = "0.00", rotY = "0.00", rotNum = "2", rotAngle = "45";
  bool rotate = true, fullCircle = false;
  // The spacings a field emptied to "-" comes back with (database units).
  int32_t lastRowSpacing = 0, lastColSpacing = 0;

  // A count of 1 or less (or no number) shows "-" in its spacing field and
  // disables it; a count above 1 brings the remembered spacing back.
  void RowsChanged();
  void ColumnsChanged();
  // "Full circle" disables the step angle and fills it from the count.
  void CircleClicked(bool on);
  void RotNumChanged();

  // [Duplicate] of the settings file (Rows, Cols, RotNum, RotAngle).
  void Read(const IniFile& ini);
  void Write(IniFile& ini) const;
};

struct ClipSliceRequest : DialogRequest {
  const char* DialogName() const override { return "TClipSliceDlg"; }
  enum Page { kClip, kSlice };
  int page = kClip;
  bool leaveOriginal = false;
  // Clip: left, right, top, bottom; an edit is enabled while its box is on.
  bool clip[4] = {false, false, false, false};
  std::string clipAt[4] = {"0.00", "0.00", "0.00", "0.00"};
  // Slice
  bool sliceHorizontal = true;
  std::string slicePos = "0.00";
};

// The checks of the duplicate dialog's values; the message, or empty.
std::string CheckArrayCounts(int32_t rows, int32_t columns);
// words: the words of the selection with its members; a radial copy that
// would pass what one symbol's record buffer can address is refused.
std::string CheckRadialCounts(int32_t instances, double step, bool fullCircle, int64_t words);
// "Too many instances" when that many instances of a selection of that many
// words (with members) would not fit one symbol's buffer; empty otherwise.
std::string CheckCopyCount(int64_t instances, int64_t words);

}  // namespace lom
