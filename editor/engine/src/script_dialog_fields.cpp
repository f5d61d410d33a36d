// Between the script dialog's fields and script records and runs.
#include "engine/script_dialog_fields.h"

#include <cmath>
#include <cstdio>

#include "database/transform_matrix.h"
#include "database/units.h"

namespace lom {
namespace {

// A number for an edit field, with up to six decimals and no trailing zeros.
std::string FieldNumber(double v) {
  char text[64];
  // Anything that would print as zero is made a plain 0 first, so -0.0000001 gives "0" and not
  // "-0". "%.6f" writes a decimal point even for whole numbers, and the trimming stops there: 100
  // goes "100.000000", "100.", "100".
  std::snprintf(text, sizeof text, "%.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

int ScriptDialogFields::PageOf(ObjectType kind) {
  for (int i = 0; i < 4; ++i)
    if (kPages[i] == kind) return i;
  // A kind that stands on no page gets the last page, so the result is a usable index in 0..3.
  return 3;
}

ScriptDialogFields NewScriptFields(int32_t x, int32_t y, int32_t textHeight, const LOGFONTA& font,
                                   int layer, const ScriptEngineFlags& present) {
  ScriptDialogFields f;
  f.x = DbUnitsToString(x);
  f.y = DbUnitsToString(y);
  f.size = DbUnitsToString(textHeight);
  f.font = font;
  f.layer = layer;
  // The first page whose engine is present wins. With none present, f.kind keeps its initial
  // value.
  for (ObjectType kind : ScriptDialogFields::kPages) {
    if (present.Available(kind)) {
      f.kind = kind;
      break;
    }
  }
  return f;
}

ScriptDialogFields FieldsOfScriptRecord(const ObjectRecord* r) {
  ScriptDialogFields f;
  f.kind = RecordType(r);
  f.Text() = RecordText(r);
  const DecomposedMatrix d = DecomposeMatrix(ReadMatrix(r, kScriptMatrix));
  f.x = DbUnitsToString(dtoi(d.tx));
  f.y = DbUnitsToString(dtoi(d.ty));
  f.xScale = FieldNumber(d.sx * 100);
  f.yScale = FieldNumber(d.sy * 100);
  // The texts are compared, not the doubles: scales that differ only beyond the sixth decimal
  // count as equal and lock the aspect.
  f.lockAspect = f.xScale == f.yScale;
  f.angle = FieldNumber(RadiansToDegrees(d.angle));
  f.layer = RecordLayer(r);
  f.size = DbUnitsToString(Int(r, kScriptHeight));
  f.font = ReadFont(r, kScriptFont);
  const std::string limit = std::to_string(Int(r, kScriptMaxObjects));
  (f.kind == ObjectType::MatlabScript ? f.bufSize : f.maxObjects) = limit;
  return f;
}

ScriptRun ScriptRunFromFields(const ScriptDialogFields& f, SymbolDescription* target) {
  ScriptRun run;
  run.kind = f.kind;
  run.target = target;
  run.text = f.Text();
  const double sx = TextToFraction(f.xScale);
  // With the aspect locked the y scale text is not read at all, whatever it holds.
  const double sy = TextToFraction(f.lockAspect ? f.xScale : f.yScale);
  // Degrees to nine decimals, so that quarter turns give exact sines and cosines.
  const double degrees = std::round(RadiansToDegrees(TextToRadians(f.angle)) * 1e9) / 1e9;
  double s = 0, c = 1;
  SinCosDegrees(degrees, s, c);
  int32_t x = 0, y = 0;
  TextToDbUnits(f.x, x);
  TextToDbUnits(f.y, y);
  // The scale comes before the rotation. Scales of 2 and 3 at 90 degrees (s = 1, c = 0) give {0,
  // 2, -3, 0, x, y}.
  run.placement = {sx * c, sx * s, -sy * s, sy * c, double(x), double(y)};
  run.layer = f.layer;
  TextToDbUnits(f.size, run.height);
  run.font = f.font;
  // The default goes with the field that is read: 50 for bufSize, 1000 for maxObjects.
  int32_t limit = f.kind == ObjectType::MatlabScript ? 50 : 1000;
  TextToInt(f.kind == ObjectType::MatlabScript ? f.bufSize : f.maxObjects, limit);
  run.maxObjects = limit;
  return run;
}

}  // namespace lom
