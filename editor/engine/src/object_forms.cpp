/*
 * Translates between object records and the texts of the property dialogs: the Fill functions turn
 * a record's words into a request, and the Read functions parse the request back into a work
 * record. Work must already hold the edited object, because old positions, symbol numbers and
 * array steps serve as starting values or fallbacks. Some Read functions return false after part
 * of the words has been written, so work should be a copy that is dropped on failure. The layer is
 * filled into requests but not written back here.
 */
#include "engine/object_forms.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/units.h"
#include "lists/layout_lists.h"
#include "platform/angles.h"
#include "platform/cnumber.h"
#include "platform/messages.h"

namespace lom {
namespace {

std::string Um(int32_t v) { return DbUnitsToString(v); }
// Thousandths of a degree as degrees text.
std::string Degrees(int32_t thousandths) { return DbUnitsToOtherText(thousandths); }

// Parses the texts in order straight into their words; false at the first
// that is no number (after its message).
bool ReadWords(ObjectRecord* work, std::initializer_list<std::pair<const std::string*, int>> fields) {
  // Int yields a reference, so each value lands in the record at once. If the third text fails,
  // the first two words have already changed.
  for (const auto& [text, word] : fields)
    if (TextToDbUnits(*text, Int(work, word)) != 0) return false;
  return true;
}

struct Placement {
  double sx, sy, angle, tx, ty;
};

void FillPlacement(const TransformMatrix& m, ScaledPlacement& q) {
  const DecomposedMatrix d = DecomposeMatrix(m);
  q.x = Um(TruncateCoordinate(d.tx));
  q.y = Um(TruncateCoordinate(d.ty));
  // Scales are shown in percent: a factor of 0.5 becomes 50.
  q.xscale = GeneralText(d.sx * 100);
  q.yscale = GeneralText(d.sy * 100);
  // The lock starts on only when both factors are exactly equal, so unequal scales are not forced
  // together on reading back.
  q.lockAspect = d.sx == d.sy;
  // Goes from radians to whole thousandths of a degree: a quarter turn becomes 90000.
  q.angle = Degrees(dtoi(RadiansToDegrees(d.angle) * 1000));
}

// The matrix of the fields; the old offsets are the fallback of the position.
TransformMatrix ReadPlacement(const ScaledPlacement& q, const TransformMatrix& old) {
  const double sx = TextToFraction(q.xscale);
  const double sy = TextToFraction(LockedYScale(q.xscale, q.yscale, q.lockAspect));
  // Degrees to nine decimals, so that quarter turns give exact sines and cosines.
  const double degrees = std::round(RadiansToDegrees(TextToRadians(q.angle)) * 1e9) / 1e9;
  double sine = 0, cosine = 1;
  SinCosDegrees(degrees, sine, cosine);
  int32_t x = dtoi(old.tx), y = dtoi(old.ty);
  TextToDbUnits(q.x, x);
  TextToDbUnits(q.y, y);
  // The x scale multiplies the first two elements and the y scale the next two. With scales 2 and
  // 1 at 90 degrees they are 0, 2, -1, 0.
  return {sx * cosine, sx * sine, -sy * sine, sy * cosine, static_cast<double>(x), static_cast<double>(y)};
}

// The chosen symbol's number, or the old one without a (known) choice.
int32_t ChosenSymbol(const Layout& layout, const std::string& name, int32_t old) {
  if (name.empty()) return old;
  const SymbolDescription* s = layout.FindSymbolByNameString(name);
  return s ? s->Number() : old;
}

// An unknown number gives an empty name, which ChosenSymbol takes as no choice, so such a
// reference keeps its number through the dialog.
std::string SymbolName(const Layout& layout, int32_t number) {
  const SymbolDescription* s = layout.FindSymbolByNumber(number);
  return s ? s->Name() : std::string();
}

// The column and row steps of an array record (0 for a count below 1).
struct ArraySteps {
  double cx = 0, cy = 0, rx = 0, ry = 0;
};
// An end point lies a full count of steps from the origin, not count - 1: origin 0 and end 3000
// with 3 columns give a step of 1000. The cast to double keeps the difference from overflowing.
ArraySteps StepsOf(const ArrayView& v) {
  ArraySteps s;
  if (v.Columns() > 0) {
    s.cx = (static_cast<double>(v.ColumnEndX()) - v.OriginX()) / v.Columns();
    s.cy = (static_cast<double>(v.ColumnEndY()) - v.OriginY()) / v.Columns();
  }
  if (v.Rows() > 0) {
    s.rx = (static_cast<double>(v.RowEndX()) - v.OriginX()) / v.Rows();
    s.ry = (static_cast<double>(v.RowEndY()) - v.OriginY()) / v.Rows();
  }
  return s;
}

}  // namespace

// Fifteen significant digits hide the binary rest of a double: 0.1 + 0.2 is shown as 0.3.
std::string GeneralText(double v) { return CFormat("%.15g", v); }

void FillRectangle(const ObjectRecord* r, RectanglePropsRequest& q) {
  const RectangleView v(r);
  q.xmin = Um(v.X1()), q.ymin = Um(v.Y1()), q.xmax = Um(v.X2()), q.ymax = Um(v.Y2());
  q.layer = v.Layer();
}

bool ReadRectangle(const RectanglePropsRequest& q, ObjectRecord* work) {
  return ReadWords(work, {{&q.xmin, 1}, {&q.ymin, 2}, {&q.xmax, 3}, {&q.ymax, 4}});
}

void FillBox(const ObjectRecord* r, BoxPropsRequest& q) {
  const BoxView v(r);
  q.x = Um(v.Cx()), q.y = Um(v.Cy()), q.length = Um(v.BoxLength()), q.width = Um(v.Width());
  q.angle = Degrees(v.Angle());
  q.layer = v.Layer();
}

bool ReadBox(const BoxPropsRequest& q, ObjectRecord* work) {
  if (!ReadWords(work, {{&q.x, kBoxCx}, {&q.y, kBoxCy}, {&q.length, kBoxLength}, {&q.width, kBoxWidth}}))
    return false;
  // The length parser also serves the angle because its whole units are thousandths: "45.5"
  // becomes 45500. Unlike the four fields above, a bad angle does not refuse the form.
  Int(work, kBoxAngle) = TextToDbUnitsOrZero(q.angle);
  return true;
}

void FillCircle(const ObjectRecord* r, CirclePropsRequest& q) {
  const CircleView v(r);
  q.x = Um(v.Cx()), q.y = Um(v.Cy()), q.radius = Um(v.Radius());
  q.layer = v.Layer();
}

bool ReadCircle(const CirclePropsRequest& q, ObjectRecord* work) {
  return ReadWords(work, {{&q.x, kCircleCx}, {&q.y, kCircleCy}, {&q.radius, kCircleRadius}});
}

void FillRing(const ObjectRecord* r, RingPropsRequest& q) {
  const RingView v(r);
  q.x = Um(v.Cx()), q.y = Um(v.Cy()), q.radius = Um(v.Radius()), q.width = Um(v.Width());
  q.layer = v.Layer();
}

bool ReadRing(const RingPropsRequest& q, ObjectRecord* work) {
  return ReadWords(work, {{&q.x, kRingCx}, {&q.y, kRingCy}, {&q.radius, kRingRadius}, {&q.width, kRingWidth}});
}

void FillArcWire(const ObjectRecord* r, ArcWirePropsRequest& q) {
  const ArcWireView v(r);
  q.xstart = Um(v.StartX()), q.ystart = Um(v.StartY());
  q.xc = Um(v.CentreX()), q.yc = Um(v.CentreY());
  q.xstop = Um(v.StopX()), q.ystop = Um(v.StopY());
  q.width = Um(v.Width());
  // An end style above 2 has no choice in the dialog and is shown as 0.
  q.endStyle = v.EndStyle() <= 2 ? v.EndStyle() : 0;
  q.layer = v.Layer();
}

// The six coordinates are written before the width is tested, so a refused width leaves them
// changed in work.
bool ReadArcWire(const ArcWirePropsRequest& q, ObjectRecord* work) {
  if (!ReadWords(work, {{&q.xc, kArcCentreX}, {&q.yc, kArcCentreY}, {&q.xstart, kArcStartX},
                        {&q.ystart, kArcStartY}, {&q.xstop, kArcStopX}, {&q.ystop, kArcStopY}}))
    return false;
  ArcWireEdit v(work);
  int32_t width = v.Width();
  if (TextToDbUnits(q.width, width) != 0) return false;
  // The width shares its word with the end style and the direction, so it must fit into the bits
  // of kWidthMask. The sign is tested first because the cast would turn a negative width into a
  // large one.
  if (width < 0 || static_cast<uint32_t>(width) > kWidthMask) {
    ShowError("The width must lie between 0 and " + DbUnitsToString(static_cast<int32_t>(kWidthMask)) + " um");
    return false;
  }
  const int style = q.endStyle >= 0 && q.endStyle <= 2 ? q.endStyle : 1;
  // The request has no field for the direction, so it is carried over from the old word.
  v.WidthWord() = MakeArcWidthWord(width, style, v.Clockwise());
  return true;
}

void FillReference(const Layout& layout, const SymbolDescription* edited, const ObjectRecord* r,
                   SymbolPropsRequest& q) {
  const ReferenceView v(r);
  q.symbols = SymbolComboBoxNames(layout, edited);
  q.symbol = SymbolName(layout, v.Symbol());
  FillPlacement(v.Matrix(), q);
}

// Has no failure result: an unknown symbol name keeps the old number, and the old matrix backs up
// the position.
void ReadReference(const Layout& layout, const SymbolPropsRequest& q, ObjectRecord* work) {
  ReferenceEdit v(work);
  v.Symbol() = ChosenSymbol(layout, q.symbol, v.Symbol());
  v.SetMatrix(ReadPlacement(q, v.Matrix()));
}

void FillArray(const Layout& layout, const SymbolDescription* edited, const ObjectRecord* r,
               ArrayPropsRequest& q) {
  const ArrayView v(r);
  q.symbols = SymbolComboBoxNames(layout, edited);
  q.symbol = SymbolName(layout, v.Symbol());
  q.x = Um(v.OriginX()), q.y = Um(v.OriginY());
  // The sign of the magnification holds the mirroring: -2 is shown as 200 with mirror set.
  q.size = GeneralText(std::fabs(v.Magnification()) * 100);
  q.mirror = v.Magnification() < 0;
  q.angle = Degrees(dtoi(v.Rotation() * 1000));
  q.rows = std::to_string(v.Rows());
  q.columns = std::to_string(v.Columns());
  const ArraySteps s = StepsOf(v);
  // The spacing is the length of the step vector and so does not depend on the rotation: a step of
  // (600, 800) is shown as 1000 units.
  q.colSpacing = Um(dtoi(std::hypot(s.cx, s.cy)));
  q.rowSpacing = Um(dtoi(std::hypot(s.rx, s.ry)));
}

double NormaliseDegrees(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  // The remainder lies between -360 and 360, so each loop runs at most once. 270 becomes -90,
  // while 180 and -180 both stay as they are.
  degrees = std::fmod(degrees, 360.0);
  while (degrees < -180) degrees += 360;
  while (degrees > 180) degrees -= 360;
  return degrees;
}

// Builds the array anew from origin, counts, spacings and rotation, then stores both end points.
// The counts are tested before the first write, so a refused request leaves work untouched.
bool ReadArray(const Layout& layout, const ArrayPropsRequest& q, ObjectRecord* work) {
  ArrayEdit v(work);
  // The old steps depend on the old counts and end points, so they are taken before those are
  // overwritten.
  const ArraySteps old = StepsOf(ArrayView(work));
  int32_t rows = v.Rows(), columns = v.Columns();
  TextToInt(q.rows, rows);
  TextToInt(q.columns, columns);
  if (rows < 1 || columns < 1) {
    ShowError("An array needs at least one row and one column");
    return false;
  }
  int32_t ox = v.OriginX(), oy = v.OriginY();
  TextToDbUnits(q.x, ox);
  TextToDbUnits(q.y, oy);
  // The sign of a typed size is ignored; the mirror field alone decides it.
  double mag = std::fabs(TextToFraction(q.size));
  const double rotation = NormaliseDegrees(TextToDbUnitsOrZero(q.angle) * 0.001);
  if (q.mirror) mag = -mag;
  int32_t r = dtoi(std::hypot(old.rx, old.ry)), c = dtoi(std::hypot(old.cx, old.cy));
  TextToDbUnits(q.rowSpacing, r);
  TextToDbUnits(q.colSpacing, c);
  // In 64 bits the products of count and spacing cannot overflow before ClampCoordinate limits
  // them.
  int64_t x = ox, y = oy;
  // A negative spacing becomes a positive one from the other end. Without rotation, 3 columns at
  // -1000 from 5000 become 3 columns at 1000 from 3000 and cover the same places.
  if (c < 0) {
    x += static_cast<int64_t>(columns - 1) * c;
    c = -c;
  }
  if (r < 0) {
    // Rows of a mirrored array run towards negative y, so the shift changes its sign with the
    // mirroring, as the row end does below.
    y += (q.mirror ? -1 : 1) * static_cast<int64_t>(rows - 1) * r;
    r = -r;
  }
  v.Symbol() = ChosenSymbol(layout, q.symbol, v.Symbol());
  v.Rows() = rows, v.Columns() = columns;
  v.OriginX() = ClampCoordinate(x), v.OriginY() = ClampCoordinate(y);
  // The end lies a full count of steps away, as StepsOf expects: 3 columns at 1000 from 0 end at
  // 3000.
  int32_t cx = ClampCoordinate(x + static_cast<int64_t>(c) * columns), cy = v.OriginY();
  int32_t rx = v.OriginX();
  int32_t ry = ClampCoordinate(y + (q.mirror ? -1 : 1) * static_cast<int64_t>(r) * rows);
  // Both ends are first laid out along the axes and then turned in place about the new origin,
  // which must therefore be stored already.
  SymbolDescription::RotatePoint(cx, cy, v.OriginX(), v.OriginY(), rotation);
  SymbolDescription::RotatePoint(rx, ry, v.OriginX(), v.OriginY(), rotation);
  v.ColumnEndX() = cx, v.ColumnEndY() = cy, v.RowEndX() = rx, v.RowEndY() = ry;
  v.SetMagnification(mag);
  v.SetRotation(rotation);
  return true;
}

void FillText(const ObjectRecord* r, TextPropsRequest& q) {
  const TextView v(r);
  q.text = v.Text();
  q.height = Um(v.Height());
  FillPlacement(v.Matrix(), q);
  q.layer = v.Layer();
}

// Takes height and placement only; the text itself is not read back here.
void ReadTextPlacement(const TextPropsRequest& q, ObjectRecord* work) {
  TextEdit v(work);
  TextToDbUnits(q.height, v.Height());
  const TransformMatrix m = ReadPlacement(q, v.Matrix());
  v.SetMatrix(m);
  // The record holds the position twice, in the matrix and in these words, so both are set from
  // the same matrix.
  v.X() = static_cast<int32_t>(m.tx);
  v.Y() = static_cast<int32_t>(m.ty);
}

void FillWireSettings(int32_t width, int endStyle, WireSettingsRequest& q) {
  q.width = Um(width);
  q.endStyle = endStyle;
}

// The width is assigned only after it has passed both tests, so the caller's value survives a
// refusal. The end style is set in any case, and a width out of range gives no message here.
bool ReadWireSettings(const WireSettingsRequest& q, int32_t& width, int& endStyle) {
  endStyle = q.endStyle >= 0 && q.endStyle <= 2 ? q.endStyle : 0;
  int32_t w = width;
  if (TextToDbUnits(q.width, w) != 0) return false;
  if (w < 0 || static_cast<uint32_t>(w) > kWidthMask) return false;
  width = w;
  return true;
}

void TakeChosenFont(LOGFONTA& font, const std::string& face, bool bold, bool italic) {
  // An empty face keeps the old one, while weight, slant and height are still set.
  if (!face.empty()) {
    // Clearing the whole field leaves nothing of a longer old name, and copying at most size - 1
    // bytes keeps the final NUL.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.data(), std::min(face.size(), sizeof font.lfFaceName - 1));
  }
  // 700 and 400 are the LOGFONT weights for bold and normal.
  font.lfWeight = bold ? 700 : 400;
  font.lfItalic = italic ? 1 : 0;
  // The height is the fixed glyph height, not a chosen size; a text's own height is kept in its
  // record.
  font.lfHeight = kGlyphFontHeight;
}

// Opens the file-local ReadPlacement to callers outside this file.
TransformMatrix ReadScaledPlacement(const ScaledPlacement& q, const TransformMatrix& old) {
  return ReadPlacement(q, old);
}

}  // namespace lom
