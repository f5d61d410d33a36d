#include "fileio/save_as_dialog.h"

#include "platform/fileutil.h"

namespace lom {
namespace {

constexpr size_t kMinPathForRename = 2, kMaxPathForRename = 127;

bool IsSaveAsFormat(int32_t f) { return f >= kFormatCif && f <= kFormatDxf; }

// The index of the dot that starts the extension of the path's last
// component, or npos.
size_t ExtensionDot(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

}  // namespace

const char* SaveAsExtension(int32_t format) {
  return format == kFormatGds ? "gds" : format == kFormatDxf ? "dxf" : "cif";
}

SaveAsDialogState::SaveAsDialogState(std::string fileName, int32_t lastFormat)
    : fileName_(std::move(fileName)), format_(IsSaveAsFormat(lastFormat) ? lastFormat : kFormatCif) {
  const int32_t byName = FileFormatCodeOf(fileName_);
  if (IsSaveAsFormat(byName)) format_ = byName;
}

std::array<SaveAsCheckBox, kSaveAsBoxes> SaveAsDialogState::Boxes() const {
  if (format_ == kFormatCif)
    return {{{remembered_.noExtensions, true},
             {remembered_.flatten, true},
             {remembered_.removeEmpty, true},
             {remembered_.removeUnused, true}}};
  // GDS-II and DXF keep the symbols and references: nothing is flattened.
  return {{{true, false}, {false, false}, {false, false}, {false, false}}};
}

void SaveAsDialogState::ChangeFormat(int32_t format) {
  if (!IsSaveAsFormat(format) || format == format_) return;
  format_ = format;
  const size_t dot = ExtensionDot(fileName_);
  if (fileName_.size() >= kMinPathForRename && fileName_.size() <= kMaxPathForRename &&
      dot != std::string::npos)
    fileName_ = fileName_.substr(0, dot + 1) + SaveAsExtension(format);
}

bool SaveAsDialogState::FollowTypedName(std::string name) {
  fileName_ = std::move(name);
  const int32_t byName = FileFormatCodeOf(fileName_);
  if (!IsSaveAsFormat(byName) || byName == format_) return false;
  format_ = byName;
  return true;
}

void SaveAsDialogState::SetOption(SaveAsBox box, bool checked) {
  if (format_ != kFormatCif) return;  // the boxes are disabled
  switch (box) {
    case kBoxNoExtensions: remembered_.noExtensions = checked; break;
    case kBoxFlatten: remembered_.flatten = checked; break;
    case kBoxRemoveEmpty: remembered_.removeEmpty = checked; break;
    case kBoxRemoveUnused: remembered_.removeUnused = checked; break;
    default: break;
  }
}

void SaveAsDialogState::Accept(SaveAsRequest& request) const {
  SaveAsDialogState s = *this;
  s.FollowTypedName(fileName_);
  request.fileName = s.fileName_;
  if (!s.fileName_.empty() && ExtensionDot(s.fileName_) == std::string::npos)
    request.fileName += std::string(".") + SaveAsExtension(s.format_);
  request.format = s.format_;
  // Boxes ticked while CIF was chosen do not follow the file into GDS-II or
  // DXF: such a save would be taken for an export and leave the layout
  // under its old name, still modified.
  request.options = s.format_ == kFormatCif ? remembered_ : SaveAsOptions{};
  request.options.fifth = false;
}

}  // namespace lom
