// Delete, delete duplicates and duplicate, and the frame every editing
// command shares: the current symbol of the active window.
#include <algorithm>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {
namespace {

// The values of the duplicate dialog once they all parsed and passed.
struct DuplicateValues {
  // The steps stay 0 for a count of 1, because ReadArrayPage then leaves the spacing field unread;
  // CountRule may have put "-" there.
  int32_t rows = 1, columns = 1, rowStep = 0, columnStep = 0;
  int32_t cx = 0, cy = 0, instances = 0;
  double step = 0;
};

// The difference is taken in 64 bits: from -2000000000 to 2000000000 is 4000000000, which is then
// limited to 2147483647 instead of wrapping.
std::string Width(int32_t from, int32_t to) {
  return DbUnitsToString(SaturateToInt32(static_cast<int64_t>(to) - from));
}

bool ReadArrayPage(const DuplicateRequest& d, int64_t words, DuplicateValues& v) {
  // The TextTo functions return true on failure. False from this function makes Duplicate show the
  // dialog again.
  if (TextToInt(d.rows, v.rows) || TextToInt(d.columns, v.columns)) return false;
  if (v.rows > 1 && TextToDbUnits(d.rowSpacing, v.rowStep)) return false;
  if (v.columns > 1 && TextToDbUnits(d.colSpacing, v.columnStep)) return false;
  // The counts are checked before they are multiplied, and the product is formed in 64 bits:
  // 100000 rows by 100000 columns would overflow 32.
  std::string problem = CheckArrayCounts(v.rows, v.columns);
  // An array record is one object whatever its counts; copies fill the buffer.
  if (problem.empty() && !d.createArray)
    problem = CheckCopyCount(static_cast<int64_t>(v.rows) * v.columns, words);
  if (problem.empty()) return true;
  ShowError(problem);
  return false;
}

bool ReadRadialPage(const DuplicateRequest& d, int64_t words, DuplicateValues& v) {
  // These four fields must parse whatever the other options are, even the angle when the full
  // circle is chosen.
  if (TextToDbUnits(d.rotX, v.cx) || TextToDbUnits(d.rotY, v.cy) ||
      TextToInt(d.rotNum, v.instances) || TextToDouble(d.rotAngle, v.step))
    return false;
  const std::string problem = CheckRadialCounts(v.instances, v.step, d.fullCircle, words);
  if (problem.empty()) return true;
  ShowError(problem);
  return false;
}

}  // namespace

SymbolDescription* TLomEngine::CommandSymbol() {
  if (!CurrentLayoutWindow()) return nullptr;
  return owner_->CurrentSymbol();
}

// BeginStep must come before the edit so that undo returns to the state before it. The edit runs
// before this function returns, so callers may capture their locals by reference, as Duplicate
// does.
void TLomEngine::EditStep(SymbolDescription& s, unsigned frame, const std::function<void()>& edit) {
  if (frame & kLongEdit) Messages().SetProgress(0);
  s.UndoList().BeginStep();
  edit();
  if (frame & kLongEdit) Messages().SetProgress(100);
  if (frame & kTreeEdit) owner_->RefreshSymbolTree();
  owner_->InvalidateCurrentView();
}

void TLomEngine::Delete() {
  SymbolDescription* s = CommandSymbol();
  if (!s) return;
  // The node edit mode fills the selected handles of the current object.
  const bool nodes =
      editMode_ == 1 && !s->SelectedHandles().empty() &&
      (s->CurrentType() == ObjectType::Polygon || s->CurrentType() == ObjectType::Wire);
  // The choice between nodes and objects is made before the undo step and captured by value, so
  // nothing the step does can change it.
  EditStep(*s, kLongEdit | kTreeEdit,
           [s, nodes] { nodes ? s->RemoveSelectedNodes() : s->DeleteSelection(); });
}

void TLomEngine::DeleteDuplicates() {
  SymbolDescription* s = CommandSymbol();
  if (!s) return;
  Messages().SetProgress(0);
  s->UndoList().BeginStep();
  s->DeleteDuplicates(false);
  Messages().SetProgress(100);
}

void TLomEngine::Duplicate() {
  SymbolDescription* s = CommandSymbol();
  BoundingBox box;
  if (!s || !s->SelectionBounds(box)) return;
  // The request is a member, so counts and angles from the last use remain; the spacings and the
  // array option are set anew from the selection.
  DuplicateRequest& d = duplicateDlg_;
  d.rowSpacing = Width(box.ymin, box.ymax);
  d.colSpacing = Width(box.xmin, box.xmax);
  d.rowSpacingEnabled = d.colSpacingEnabled = true;
  d.createArray = d.createArrayEnabled =
      s->SelectedCount() == 1 && s->CurrentType() == ObjectType::Reference;
  const bool showCoordinates = s_.ShowCoordinates;
  // Turning the setting off also hides the coordinates panel while the dialog is up. The old value
  // is put back after OK and after cancel alike.
  SetShowCoordinates(false);
  // At least 1, because CheckCopyCount skips its limit when the word count is 0.
  const int64_t words = std::max<int64_t>(s->SelectedWords(), 1);
  DuplicateValues v;
  bool accepted = false;
  // A page that fails its checks brings the dialog back with the texts as typed; cancelling ends
  // the loop with accepted still false.
  while (!accepted && Messages().ShowDialog(d))
    accepted = d.page == DuplicateRequest::kRadial ? ReadRadialPage(d, words, v)
                                                   : ReadArrayPage(d, words, v);
  SetShowCoordinates(showCoordinates);
  if (!accepted) return;
  EditStep(*s, kLongEdit | kTreeEdit, [s, &d, &v] {
    if (d.page == DuplicateRequest::kRadial)
      s->DuplicateRadial(v.cx, v.cy, v.instances, v.step, d.rotate, d.fullCircle);
    else
      s->DuplicateArray(v.rows, v.columns, v.rowStep, v.columnStep, d.createArray);
  });
}

}  // namespace lom
