/*
 * Implements what every result shares, whatever its element type: copying, the stored fields,
 * neutral answers for operations a shape does not support, and the short texts of listings. The
 * texts build on each other: briefText starts from shortName and then asks the derived item for
 * its sizes and element texts. Those come through virtual calls, so nothing here touches element
 * storage. The nested axis class adds positions, a unit and a label, and is stored through the
 * same tag mechanism.
 */
#include "result/result.h"

#include <cstdarg>
#include <cstring>

#include "data/cformat.h"
#include "result/exprvalue.h"

namespace {

// Appends to a text of resultTextSize bytes, cut at its end.
void appendText(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The buffer must already hold a terminated text, since the new part is added behind it.
void appendText(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  strLabelText::appendFormatV(buffer, resultTextSize, format, args);
  va_end(args);
}

}  // namespace

// ---------------------------------------------------------------------------
// btResult

btResult::btResult(const char* name, int32_t unit) : unit(unit), name(name) {}

btResult::btResult(const btResult& other)
    : IO_Base(), IO_Object(other), ccDataND(other), unit(other.unit), caption(other.caption), name(other.name) {}

// Only the unit and the two texts are taken over; the base classes are default-constructed, unlike
// in the reference copy above.
btResult::btResult(const btResult* other) {
  if (!other) return;
  unit = other->unit;
  caption = other->caption;
  name = other->name;
}

char* btResult::getTypeName(char* buffer) const { return putTypeName(buffer, "btResult"); }

bool btResult::isKindOf(const char* tag) const { return tag && std::strcmp(tag, "btResult") == 0; }

// Each tag keeps the address of a member, so reading fills this object directly. Derived items
// call this first, which puts these fields ahead of their own, and treat a non-zero answer as
// failure.
int btResult::declareTags(Parse_IO_Object& tags) {
  tags.addTag(IO_Object_Tag(this, "type", &unit, true, ioUnit));
  tags.addTag(IO_Object_Tag(this, "text", &name, true, ioText));
  tags.addTag(IO_Object_Tag(this, "Axis", &caption, false, ioText));
  return 0;
}

regression& btResult::makeRegression(regression& record, int32_t, uint32_t, const exprValue*) const {
  record = regression();
  return record;
}

spcData& btResult::makeSpcData(spcData& record, uint32_t, double limit0, double limit1, double limit2,
                               double limit3, const exprValue*) const {
  record = spcData(limit0, limit1, limit2, limit3);
  return record;
}

// The integer 0 is also what array items answer for element types that do not interpolate.
exprValue btResult::interpolate2D(double, double) const { return exprValue(int32_t{0}); }
exprValue btResult::interpolate(double) const { return exprValue(int32_t{0}); }

bool btResult::setElementFromResult(btResult*, uint32_t) { return false; }

// Axes are found through the virtual axis(k), so a constructor may call this only from the class
// that implements axis or one derived from it. Five points give 0, 0.25, 0.5, 0.75 and 1; a single
// point is set apart because n - 1 would divide by zero.
void btResult::setDefaultAxisValues() {
  for (uint32_t k = 0;; ++k) {
    Axis* positions = axis(k);
    if (!positions) return;
    uint32_t n = positions->count();
    if (n == 1) (*positions)[0] = 0.0;
    for (uint32_t i = 0; n >= 2 && i < n; ++i) (*positions)[i] = static_cast<double>(i) / static_cast<double>(n - 1);
  }
}

// One comma fewer than there are dimensions is written, so a three-dimensional result ends in
// "[,,]".
char* btResult::shortName(char* buffer) const {
  const char* shown = name.empty() ? caption.c_str() : name.c_str();
  strLabelText::assign(buffer, resultTextSize, shown, resultCaptionSize - 1);
  uint32_t dimensions = dimensionCount();
  if (dimensions == 0) return buffer;
  appendText(buffer, "[");
  for (uint32_t k = 1; k < dimensions; ++k) appendText(buffer, ",");
  appendText(buffer, "]");
  return buffer;
}

int32_t valueTypeCode(int32_t typeNumber) {
  // Entry 0 only fills the place of the unused number 0. The order shifts from 8 on: 8 gives 9,
  // while 11 gives 8.
  static constexpr int32_t kCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 8, 11};
  return typeNumber >= 1 && typeNumber <= 12 ? kCodes[typeNumber] : 0;
}

const char* valueTypeChoices() {
  return "Integer\tDouble\tComplex\tx,y point\tVector (6 complexes)\tReadable text\tDate\tEnumerated (list)\t"
         "Boolean (yes/no, true/false, on/off)";
}

// Field vectors (5) and durations (11) have no letter of their own and get "-X-:".
const char* btResult::typeLetter(int32_t code) {
  switch (code) {
    case resultNone: return "U:";
    case resultInt: return "I:";
    case resultDouble: return "D:";
    case resultComplex: return "C:";
    case resultPoint: return "P:";
    case resultText: return "S:";
    case resultTime: return "T:";
    case resultObject: return "G:";
    case 12: return "-L-:";
    default: return "-X-:";
  }
}

char* btResult::briefText(char* buffer) const {
  shortName(buffer);
  char element[resultTextSize];
  if (dimensionCount() == 0) {
    element[0] = '\0';
    appendText(buffer, "%s", elementText(element, 0));
    return buffer;
  }
  appendText(buffer, "##");
  uint64_t product = 1;
  for (uint32_t k = 0; k < dimensionCount(); ++k) {
    appendText(buffer, "%s%u", k == 0 ? "" : "*", dimensionSize(k));
    product *= dimensionSize(k);
  }
  // A 3*4 result has 12 elements and is listed in full; 4*4 reaches 16 and is not.
  if (product >= 16) {
    appendText(buffer, "[--large--]");
    return buffer;
  }
  appendText(buffer, product == 0 ? "[]" : "[");  // an empty array has no element 0 to show
  for (uint32_t e = 0; e < product; ++e) {
    element[0] = '\0';
    appendText(buffer, "%s%s", elementText(element, e), e + 1 < product ? " " : "]");
  }
  return buffer;
}

// ---------------------------------------------------------------------------
// btResult::Axis

// The buffer of n positions comes zeroed: all of it is counted at once.
btResult::Axis::Axis(uint32_t n, int32_t unit, const char* label) : ccVarArray<double>(n), unit(unit) {
  setFull(false);
  this->label.assign(label);
}

btResult::Axis::Axis(const Axis& other)
    : ccGenericStore<double>(), IO_Base(), ccVarArray<double>(other), IO_Object(other), unit(other.unit),
      label(other.label) {}

btResult::Axis::Axis(const ccGenericStore<double>& positions, int32_t unit, const char* label)
    : ccVarArray<double>(positions), unit(unit), label(label) {}

btResult::Axis& btResult::Axis::assign(const Axis& other) {
  if (&other == this) return *this;
  // The self-check above keeps the positions from being copied onto themselves.
  ccVarArray<double>::operator=(other);
  unit = other.unit;
  label = other.label;
  return *this;
}

char* btResult::Axis::getTypeName(char* buffer) const { return putTypeName(buffer, "btResult_Axis"); }

bool btResult::Axis::isKindOf(const char* tag) const { return tag && std::strcmp(tag, "btResult_Axis") == 0; }

int btResult::Axis::declareTags(Parse_IO_Object& tags) {
  tags.addTag(IO_Object_Tag(this, "type", &unit, true, ioUnit));
  tags.addTag(IO_Object_Tag(this, "text", &label, true, ioText));
  // The cast selects the array part of the object, whose address can differ from that of the axis
  // because there are several bases.
  tags.addTag(IO_Object_Tag(this, "Axis", static_cast<ccVarArray<double>*>(this), true, ioDoubleArray));
  return 0;
}

char* btResult::Axis::labelText(char* buffer, size_t size) const {
  char symbol[64];
  btUnitStore::instance().symbolText(static_cast<btUnit::Unit>(unit), symbol, sizeof symbol);
  // A unit without a symbol leaves out the brackets; "Length" with the symbol "nm" becomes "Length
  // [nm]".
  if (symbol[0] == '\0') {
    tr2lFormat(buffer, size, "%s", label.c_str());
  } else {
    tr2lFormat(buffer, size, "%s [%s]", label.c_str(), symbol);
  }
  return buffer;
}
