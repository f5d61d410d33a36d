// The polygon and wire operations on the selection: the booleans, invert,
// conversion into polygons, connecting wires, arc to wire, rounding.
#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {
namespace {

bool SingleOf(const SymbolDescription* s, ObjectType a, ObjectType b) {
  return s && s->SelectedCount() == 1 && (s->CurrentType() == a || s->CurrentType() == b);
}

}  // namespace

void TLomEngine::BooleanCommand(char op) {
  SymbolDescription* s = CommandSymbol();
  if (s && s->SelectedCount() >= 2)
    EditStep(*s, kLongEdit | kTreeEdit, [this, s, op] { BooleanSelection(*s, *boolEngine_, op); });
}

void TLomEngine::Merge() { BooleanCommand(kOpMerge); }
void TLomEngine::Intersect() { BooleanCommand(kOpIntersect); }
void TLomEngine::Xor() { BooleanCommand(kOpXor); }
void TLomEngine::Subtract() { BooleanCommand(kOpSubtract); }

// The selection inverted inside its box grown by a border that the user
// types; a text that is no number leaves the border at 0.
void TLomEngine::Invert() {
  SymbolDescription* s = CommandSymbol();
  BoundingBox box;
  if (!s || s->SelectedCount() < 1 || !s->SelectionBounds(box)) return;
  std::string text = "0";
  if (!Messages().InputBox("Invert...", "Input a border width in micrometers:", text)) return;
  int32_t b = 0;
  TextToDbUnits(text, b);
  const auto grow = [b](int32_t v, int sign) {
    return ClampCoordinate(int64_t{v} + int64_t{sign} * b);
  };
  EditStep(*s, kLongEdit | kTreeEdit, [&] {
    InvertSelection(*s, *boolEngine_, grow(box.xmin, -1), grow(box.ymin, -1), grow(box.xmax, 1),
                    grow(box.ymax, 1));
  });
}

void TLomEngine::ConvertIntoPolygons() {
  SymbolDescription* s = CommandSymbol();
  if (s && s->SelectedCount() >= 1)
    EditStep(*s, kLongEdit | kTreeEdit,
             [this, s] { ConvertSelectionToPolygons(*s, *boolEngine_); });
}

void TLomEngine::ConnectWires() {
  SymbolDescription* s = CommandSymbol();
  if (s && s->SelectedCount() >= 1)
    EditStep(*s, kPlainEdit, [this, s] { s->ConnectWires(s_.ConnectWiresTol); });
}

void TLomEngine::ConvertArcIntoWire() {
  SymbolDescription* s = CommandSymbol();
  if (SingleOf(s, ObjectType::Ring, ObjectType::ArcWire))
    EditStep(*s, kPlainEdit, [s] { s->ConvertArcToWire(); });
}

// The radius is the RoundingRadius setting, asked by the action beforehand.
void TLomEngine::RoundNodes(bool allCorners) {
  SymbolDescription* s = CommandSymbol();
  if (s && (allCorners || SingleOf(s, ObjectType::Polygon, ObjectType::Wire)))
    EditStep(*s, kPlainEdit, [s, allCorners] { s->RoundNodes(allCorners); });
}

}  // namespace lom
