// The component library's runner: cross sections, width queries, node ids
// from scripts, group instances and owners, driven through scripts where the
// language reaches them and through the runner's operations elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "script_run_fixture.h"

namespace {

// Gives the function's text form, or an empty string when there is no function or it has no text
// form. A missing profile then fails the comparison instead of being dereferenced. The characters
// are copied into the result before the local buffer goes away.
std::string textOf(const refStdFunction& f) {
  strLabelSize<128> text;
  return f.get() && f.get()->textForm(text) ? text.c_str() : "";
}

// Creating a cross section also makes it current. A failed selection is not without effect: it
// drops "wg" and leaves "_bt_None" current, which the next placed component then takes.
TEST(ScriptRunner, UnknownCrossSectionFallsBackToTheDefaultOne) {
  ScriptRun r;
  mlCS_Def* wg = r.runner.createCrossSection("wg");
  EXPECT_EQ(wg->number, 1);
  EXPECT_EQ(r.runner.currentCrossSection(), wg);
  EXPECT_FALSE(r.runner.selectCrossSection("rib"));
  EXPECT_NE(r.text().find(" == err @ 40 : CS selection of 'rib' failed, not found =="), std::string::npos)
      << r.text();
  EXPECT_STREQ(r.runner.currentCrossSection()->name.c_str(), "_bt_None");
  ASSERT_TRUE(r.script("ml::Straight(cin -> [0, 0] : wfix(1), 10);")) << r.text();
  EXPECT_STREQ(r.net().componentAt(1)->crossSection->name.c_str(), "_bt_None");
  EXPECT_EQ(r.text().find("CrossSection unknown"), std::string::npos) << "a cross section is current";

  // Attributes of the default cross section stay; those of a selected one change.
  const double step = r.runner.defaultCrossSection().dAlpha;
  // Attribute 1 is dAlpha and 2 is dPath, as the checks on wg show. The same call is made twice:
  // with the default current it changes nothing, with "wg" selected it writes.
  r.runner.setCrossSectionAttribute(1, 0.5);
  EXPECT_EQ(r.runner.defaultCrossSection().dAlpha, step);
  EXPECT_TRUE(r.runner.selectCrossSection("wg"));
  r.runner.setCrossSectionAttribute(1, 0.5);
  r.runner.setCrossSectionAttribute(2, 0.25);
  EXPECT_EQ(wg->dAlpha, 0.5);
  EXPECT_EQ(wg->dPath, 0.25);
  ASSERT_TRUE(r.script("ml::Straight(cin -> [0, 0] : wfix(1), 10);")) << r.text();
  // The second script adds to the same network, so the new straight is found through
  // lastComponent() and not by a fixed id. The selection made on the runner is still in force
  // while the script runs.
  EXPECT_EQ(r.net().componentAt(r.net().lastComponent())->crossSection, wg);
}

TEST(ScriptRunner, WidthQueryOfAMissingComponentGivesTheDefaultProfile) {
  ScriptRun r;
  ASSERT_TRUE(r.script("ml::Straight(cin -> [0, 0] : wfix(2), 10);")) << r.text();
  // Component 1 is the sole one placed: 0 and -1 lie below the first id, 2 is just past the last
  // and 1000 far beyond.
  for (int32_t number : {0, 2, 1000, -1}) {
    const refStdFunction w = r.runner.widthOfValue(exprValue(number));
    EXPECT_EQ(textOf(w), "wref(-1)") << number;
    // Three samples pin the default profile: 2 * exp(0) + 1 = 3 at the start, about 3.363 at t =
    // 1/6, and a dip to 1 at t = 1/12 between them. A constant width could not meet them all.
    EXPECT_NEAR(w.value(0), 3, 1e-15) << number;
    EXPECT_NEAR(w.value(1.0 / 6), 2 * std::exp(1.0 / 6) + 1, 1e-12);
    EXPECT_NEAR(w.value(1.0 / 12), 1, 1e-12);
  }
  EXPECT_NE(r.text().find("Element not found in query-width. Using default width profile.\n"), std::string::npos);
  EXPECT_NEAR(r.runner.widthOfValue(exprValue(1)).value(0.5), 2, 1e-15) << "the straight's own profile";
}

// Components that keep no width profile of their own used to answer a width
// of 1 (polygons, triangles, port positioning) or nothing at all (circles,
// donuts, ellipses: a straight placed with their wref was refused).
TEST(ScriptRunner, WidthQueryOfAComponentWithoutProfileGivesTheSharedDefault) {
  const char* const placements[] = {
      "ml::Circle(C -> [0, 0] : 10)",          "ml::Donut(C -> [0, 0] : 10, 4)",
      "ml::Ellipse(C -> [0, 0] : 10, 4)",      "ml::Polygon(C -> [0, 0] : {[0, 0], [6, 0], [3, 9]})",
      "ml::Offset(cin -> [0, 0] : 1, 2, 3)",   "ml::PositionDivider(cout -> [0, 0] : 0.5)",
      "ml::Triangle3L(Ref -> [0, 0] : 3, 4, 5)",
  };
  for (const char* placement : placements) {
    ScriptRun r;
    // The script asks for the width through wref(c) and places a straight with it; the runner is
    // then asked directly for component 1. Both routes have to cope with an element that has no
    // profile.
    ASSERT_TRUE(r.script((std::string("var c = ") + placement + ";\n"
                          "var s = ml::Straight(cin -> [0, 100] : wref(c), 10);\n")
                             .c_str()))
        << placement << r.text();
    const refStdFunction w = r.runner.widthOfValue(exprValue(1));
    EXPECT_EQ(textOf(w), "wref(-1)") << placement;
    EXPECT_NEAR(w.value(0), 3, 1e-15) << placement;
    EXPECT_NE(r.net().componentAt(2), nullptr) << placement << ": the straight is placed " << r.text();
    EXPECT_EQ(r.text().find("No width function"), std::string::npos) << placement << r.text();
  }
}

TEST(ScriptRunner, NodeIdsFromTheScriptMustBeTheNetworks) {
  ScriptRun r;
  ASSERT_TRUE(r.script("ml::Straight(cin -> [0, 0] : wfix(1), 10) a; ml::Straight(last : wfix(1), 10);"))
      << r.text();
  // The id issued last, so handedOut + 1 is one the network has not given out. The refusals are
  // tried with and without a transform, since the node check must not depend on it.
  const int32_t handedOut = r.net().newNodeId();
  const affineTransform moved = afTranslation(1, 2);
  for (const affineTransform* at : {static_cast<const affineTransform*>(nullptr), &moved}) {
    for (int32_t node : {0, -1, handedOut + 1, 1 << 30})
      EXPECT_FALSE(r.runner.assignPort(1, "lin", node, at, 0)) << node;
  }
  // The second straight starts where the first ends and reaches x = 20. The port's node therefore
  // lands at (20 + 1, 0 + 2) = (21, 2), and giving it a transform makes its state absolute.
  EXPECT_TRUE(r.runner.assignPort(2, "cout", handedOut, &moved, 0));
  int32_t state = 0;
  const affineTransform frame = r.net().nodeTransform(handedOut, state);
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  EXPECT_NEAR(frame.tx, 21, 1e-12);
  EXPECT_NEAR(frame.ty, 2, 1e-12);
  // A name longer than a port code names the port of its first four characters.
  const int32_t other = r.net().newNodeId();
  EXPECT_TRUE(r.runner.assignPort(1, "linear", other, nullptr, 0));
  // Asking for port "line" returns the node that was assigned under "linear", which shows that
  // both names lead to one port.
  EXPECT_EQ(r.net().setPort(1, mlPortCode("line"), false, false), other);
}

TEST(ScriptRunner, GroupInstancePortsByNameOrderAndClosing) {
  ScriptRun r;
  exprValue result;
  exprWidthProfiles profiles;
  // The new group's component id comes back in result; the same value is handed to completeElement
  // later to close the group.
  ASSERT_NE(r.runner.placeLayoutGroup("pad", result, profiles, 0), nullptr);
  const int32_t g = result.asInt();
  mlNetlistObj* group = r.net().componentAt(g);
  EXPECT_EQ(std::string(mlPortText(group->inputPort())), "inp");
  EXPECT_EQ(std::string(mlPortText(group->outputPort())), "out");
  // Until ports exist the group answers "inp" and "out". Afterwards the first and last names in
  // sorted order count, not the order of creation: b1 is added first, yet a2 becomes the input.
  for (const char* port : {"b1", "a2", "c0"}) ASSERT_NE(r.net().setPort(g, mlPortCode(port), true, true), 0);
  EXPECT_EQ(std::string(mlPortText(group->inputPort())), "a2");
  EXPECT_EQ(std::string(mlPortText(group->outputPort())), "c0");
  EXPECT_TRUE(group->hasPortName(mlPortCode("zz"))) << "open: any name";
  EXPECT_EQ(r.text().find("does not exist"), std::string::npos);
  r.runner.completeElement(result);
  EXPECT_FALSE(group->hasPortName(mlPortCode("zz")));
  EXPECT_TRUE(group->hasPortName(mlPortCode("b1")));
  // Once closed, the group keeps the ports it has, and asking for another one is reported as an
  // error naming the group.
  r.net().setPort(g, mlPortCode("zz"), true, true);
  EXPECT_NE(r.text().find("Port 'zz' does not exist for this element: group"), std::string::npos) << r.text();

  std::string label;
  EXPECT_TRUE(group->labelText(label));
  EXPECT_EQ(label, "Layout<pad> ");
  EXPECT_FALSE(group->isLeaf());
}

// Ids follow the order of placement and a group takes its id before its members do, so an owner's
// id is lower than those of its members. Owner 0 means top level.
TEST(ScriptRunner, MembersOfLayoutRoutinesAreOwnedAndDeletedWithTheirGroup) {
  ScriptRun r;
  ASSERT_TRUE(r.script(
      "layout In() { ml::Straight(cin -> [0, 0] : wfix(1), 1); }\n"
      "layout Out() { ml::Straight(cin -> [0, 0] : wfix(1), 2); ml::In(: ); ml::Straight(last : wfix(1), 3); }\n"
      "ml::Out(: ) o;\n"
      "ml::Straight(cin -> [0, 0] : wfix(1), 4);\n"))
      << r.text();
  // 1 Out, 2 its straight, 3 In, 4 In's straight, 5 Out's last, 6 top level.
  const int32_t owners[] = {0, 1, 1, 3, 1, 0};
  for (int32_t c = 1; c <= 6; ++c) {
    ASSERT_NE(r.net().componentAt(c), nullptr) << c;
    EXPECT_EQ(r.net().componentAt(c)->owner, owners[c - 1]) << c;
  }
  // Both layout calls have returned, so the current owner must be back at top level, or later
  // components would join a finished group.
  EXPECT_EQ(r.runner.currentOwner(), 0);
  // Deletion goes down through nested groups: removing 1 takes In (3) and with it In's straight
  // (4). Component 6 keeps its id, as nothing is renumbered.
  ASSERT_TRUE(r.net().deleteComponent(1));
  for (int32_t c = 1; c <= 5; ++c) EXPECT_EQ(r.net().componentAt(c), nullptr) << c;
  EXPECT_NE(r.net().componentAt(6), nullptr);
}

// Port names longer than four characters are cut to the four a port code
// keeps, also very long ones made at run time; two own ports of one element
// that the cut makes one are warned about once.
TEST(ScriptRunner, LongPortNamesAreCutToFourCharacters) {
  ScriptRun r;
  // Sixteen doublings make a name of 65536 characters, which is cut to "cccc", a port Straight
  // lacks. Both "coutput" and "coutxyz" become "cout", so the query finds the port placed at [10,
  // 20].
  ASSERT_TRUE(r.script(
      "var big = \"c\"; for (var i = 0; i < 16; i++) { big = big + big; }\n"
      "ml::Straight(\"\" + big -> [0, 0] : wfix(1), 10);\n"
      "ml::Straight(coutput -> [10, 20] : wfix(1), 10) s;\n"
      "printf(ml::getPort(s @ coutxyz), \"\\n\");"))
      << r.text().substr(0, 300);
  EXPECT_NE(r.text().find("Port 'cccc' does not exist for this element: Straight"), std::string::npos)
      << r.text().substr(0, 300);
  EXPECT_NE(r.text().find("[10,20,0]"), std::string::npos) << r.text();
  // The message must quote the cut name; printing the long one would exceed this bound many times
  // over.
  EXPECT_LT(r.text().size(), 1000u);

  ScriptRun twice;
  // Three names collapse to "cout", while "cinA" has just four characters and stays distinct. The
  // messages alone are examined, not whether the script succeeds.
  twice.script("ml::Straight(coutA -> [0, 0], coutB -> [5, 0], coutC -> [9, 0], cinA -> [1, 1] : wfix(1), 10);");
  const std::string warning = "Port names \"coutA\" and \"coutB\" are the same in their first 4 characters";
  const size_t at = twice.text().find(warning);
  EXPECT_NE(at, std::string::npos) << twice.text();
  // The search resumes behind the first warning, so a second one caused by "coutC" would be found.
  EXPECT_EQ(twice.text().find("are the same", at + warning.size()), std::string::npos) << "once per element";
}

TEST(ScriptRunner, ElementUnknownPlacesNothing) {
  ScriptRun r;
  // An unknown element is reported but does not stop the script, which still runs to its end. A
  // last component of 0 means that the network is empty.
  ASSERT_TRUE(r.script("var e = ml::NoSuchThing(: 1); printf(\"[\", e, \"]\\n\");")) << r.text();
  EXPECT_NE(r.text().find(" == err @ 5 : Element unknown =="), std::string::npos) << r.text();
  EXPECT_EQ(r.net().lastComponent(), 0);
}

}  // namespace
