// The script dialog's fields: a new object's defaults, a record shown again, and the run
// the fields ask for.
#include <gtest/gtest.h>

#include "database/layout.h"
#include "database/symbol.h"
#include "engine/script_dialog_fields.h"

namespace lom {
namespace {

// Record lengths are in thousandths of the unit the fields show, so 1500 appears as 1.5 and 3000
// as 3.
TEST(ScriptDialogFields, NewObjectStartsOnTheFirstPresentKind) {
  // The first two engine flags are off, so the kind must fall through to the first one that is on.
  const ScriptDialogFields f =
      NewScriptFields(1500, -250, 3000, DefaultTextFont(), 4, ScriptEngineFlags{false, false, true, true});
  EXPECT_EQ(f.kind, ObjectType::TrellisScript);
  EXPECT_EQ(f.x, "1.5");
  EXPECT_EQ(f.y, "-0.250");
  EXPECT_EQ(f.size, "3");
  EXPECT_EQ(f.xScale, "100");
  EXPECT_EQ(f.maxObjects, "1000");
  EXPECT_EQ(f.time, "30");
  EXPECT_EQ(f.bufSize, "50");
  EXPECT_TRUE(f.lockAspect);
}

TEST(ScriptDialogFields, PlacementFromTheFields) {
  ScriptDialogFields f;
  f.Text() = "rectangle(0,0,1,1)";
  f.x = "1,5";  // a decimal comma is accepted
  f.y = "-2";
  f.xScale = "250";
  f.yScale = "50";  // ignored while the aspect is locked
  f.angle = "90";
  // A null target is enough here, since the fields are only converted and nothing is run.
  const ScriptRun locked = ScriptRunFromFields(f, nullptr);
  // With the aspect locked, 250 % scales both axes by 2.5; the 90 degree turn moves those factors
  // off the diagonal, the second one negated.
  EXPECT_EQ(locked.placement, (TransformMatrix{0, 2.5, -2.5, 0, 1500, -2000}));
  EXPECT_EQ(locked.text, "rectangle(0,0,1,1)");
  // The test never sets this field, so 1000 is the struct's own default.
  EXPECT_EQ(locked.maxObjects, 1000);
  f.lockAspect = false;
  f.angle = "x";  // no number: no rotation
  // Unlocked, the 50 % counts as 0.5, and without a turn both factors lie on the diagonal.
  EXPECT_EQ(ScriptRunFromFields(f, nullptr).placement, (TransformMatrix{2.5, 0, 0, 0.5, 1500, -2000}));
}

TEST(ScriptDialogFields, RecordShownAgainGivesTheSameRun) {
  Layout layout;
  SymbolDescription* s = layout.MainSymbol();
  ObjectRecord* r = s->InsertScriptObject(ObjectType::CScript, 0, 0, 0, 0, 77, "int main(void){}",
                                          4000, DefaultTextFont(), 6);
  ASSERT_NE(r, nullptr);
  const TransformMatrix placed{0, -3, 3, 0, 12000, 500};  // 300 %, -90 degrees
  // Scale and angle are not stored as such: they must be recovered from this matrix.
  WriteMatrix(r, kScriptMatrix, placed);
  const ScriptDialogFields f = FieldsOfScriptRecord(r);
  EXPECT_EQ(f.kind, ObjectType::CScript);
  EXPECT_EQ(f.texts[0], "int main(void){}");
  EXPECT_EQ(f.xScale, "300");
  EXPECT_EQ(f.angle, "-90");
  EXPECT_EQ(f.maxObjects, "77");
  EXPECT_EQ(f.layer, 6);
  const ScriptRun run = ScriptRunFromFields(f, s);
  // The placement passes through text and back, so any loss there would shift the object on a
  // re-run.
  EXPECT_EQ(run.placement, placed);
  EXPECT_EQ(run.height, 4000);
  EXPECT_EQ(run.maxObjects, 77);
  EXPECT_EQ(run.layer, 6);
}

}  // namespace
}  // namespace lom
