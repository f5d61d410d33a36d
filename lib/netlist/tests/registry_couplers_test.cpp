// The registration of the splitter and coupler unit: its 132 definitions in
// order with their generated names, groups, kind flags and listing answers;
// and the whole runner registry, built in unit order, finding every name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "netlist/couplers.h"
#include "netlist/scriptrunner.h"

namespace {

// Builds the expected list by the same nesting the registration must follow, so position matters
// as much as spelling. The total is 9 fixed names, 9 x 2 = 18 half-open star couplers, 9 x 8 = 72
// sized ones, 3 open MMI names and 15 x 2 = 30 sized MMIs, which makes 132.
std::vector<std::string> expectedNames() {
  const int sides[] = {1, 2, 4, 8, 16, 20, 32, 40, 64};
  const int arrays[] = {32, 50, 64, 100, 128, 150, 200, 400};
  // "Sjunction" stands here twice on purpose: positions 1 and 2 hold two separate definitions
  // under one name.
  std::vector<std::string> names = {"Yblunt",     "Sjunction",          "Sjunction",   "Yjunction",
                                    "ModeSplitter", "DirectionalCoupler", "StarBase", "StarCoupler",
                                    "StarCouplerMxN"};
  for (int k : sides) {
    names.push_back("StarCoupler" + std::to_string(k) + "xN");
    names.push_back("StarCouplerNx" + std::to_string(k));
  }
  // The input side is the outer loop, so all eight array sizes of one side are adjacent:
  // StarCoupler1x32 is at position 27 and StarCoupler64x400 at 98.
  for (int m : sides)
    for (int n : arrays) names.push_back("StarCoupler" + std::to_string(m) + "x" + std::to_string(n));
  for (const char* open : {"MMI1xN", "MMI2xN", "MMI_MxN"}) names.push_back(open);
  // The two MMI families alternate for each size, from MMI1x2 at position 102 to MMI2x16 at 131.
  for (int n = 2; n <= 16; ++n) {
    names.push_back("MMI1x" + std::to_string(n));
    names.push_back("MMI2x" + std::to_string(n));
  }
  return names;
}

TEST(RegistryCouplers, OrderAndGeneratedNames) {
  mlElementRegistry registry;
  registerElement_Couplers(registry, nullptr);
  const std::vector<std::string> names = expectedNames();
  ASSERT_EQ(names.size(), 132u);
  // Both sizes are asserted, not just expected, because the loop below indexes names by registry
  // position and would read past its end if the registry were longer.
  ASSERT_EQ(registry.count(), 132u);
  for (uint32_t i = 0; i < registry.count(); ++i) EXPECT_EQ(registry.at(i)->name(), names[i]) << i;
}

// One row of expected answers for a definition looked up by name. The group of a sized coupler
// equals the family code of its open form: MMI1xN answers family 22 and MMI1x16 is in group 22,
// and likewise 23 for MMI2xN and 24 for StarCouplerMxN.
struct Listing {
  const char* name;
  int32_t group;
  uint32_t kind;
  int family;
  bool variant, portName;
  int32_t inputs, outputs;
};

TEST(RegistryCouplers, GroupsKindsAndListingAnswers) {
  const Listing rows[] = {
      {"Yblunt", 2, 3, 29, false, false, 1, 2},
      {"Sjunction", 11, 3, 29, true, false, 1, 2},
      {"Yjunction", 11, 3, 29, false, false, 1, 2},
      {"ModeSplitter", 9, 3, 29, false, false, 1, 2},
      {"DirectionalCoupler", 7, 1, 29, false, false, 2, 2},
      {"StarBase", 9, 1, 29, false, false, 1, 1},
      {"StarCoupler", 7, 1, 29, false, false, 1, 1},
      {"StarCouplerMxN", 7, 1, 24, false, false, 99, 99},
      {"StarCoupler16xN", 24, 1, 29, true, false, 16, 99},
      {"StarCouplerNx40", 24, 0, 29, true, false, 99, 40},
      {"StarCoupler16x32", 24, 1, 29, true, false, 16, 32},
      {"StarCoupler32x50", 24, 0, 29, true, false, 32, 50},
      {"StarCoupler1x100", 24, 0, 29, true, true, 1, 100},
      {"StarCoupler64x400", 24, 0, 29, true, true, 64, 400},
      {"MMI1xN", 7, 1, 22, false, false, 1, 99},
      {"MMI2xN", 7, 1, 23, false, false, 2, 0},
      {"MMI_MxN", 7, 1, 29, false, false, 0, 0},
      {"MMI1x16", 22, 1, 29, true, false, 1, 16},
      {"MMI2x7", 23, 1, 29, true, false, 2, 7},
  };
  mlElementRegistry registry;
  registerElement_Couplers(registry, nullptr);
  for (const Listing& r : rows) {
    const mlElmDef* def = registry.findElement(r.name, false);
    // Stops the test at a missing name, since the lines below dereference the pointer.
    ASSERT_NE(def, nullptr) << r.name;
    EXPECT_EQ(def->group, r.group) << r.name;
    EXPECT_EQ(def->kindFlags(), r.kind) << r.name;
    EXPECT_EQ(def->familyCode(), r.family) << r.name;
    EXPECT_EQ(def->isVariant(), r.variant) << r.name;
    char buffer[mlElmDef::defaultPortNameSize];
    EXPECT_EQ(def->defaultPortName(buffer), r.portName) << r.name;
    // The buffer starts uninitialised and must read "last" for each row, whether the call returned
    // true or false.
    EXPECT_STREQ(buffer, "last");
    EXPECT_EQ(def->inputCount, r.inputs) << r.name;
    EXPECT_EQ(def->outputCount, r.outputs) << r.name;
  }
  // The group-9 copy of "Sjunction" is found only by position.
  EXPECT_FALSE(registry.at(2)->isVariant());
  EXPECT_EQ(registry.at(2)->group, 9);
}

TEST(RegistryCouplers, PortsOfTheSizedAndOpenCouplers) {
  mlElementRegistry registry;
  registerElement_Couplers(registry, nullptr);
  const mlElmDef* big = registry.findElement("StarCoupler64x400", false);
  // Six ports come before the numbered ones, so the inputs take 6 to 69 (6 + 63) and the outputs
  // 70 to 469 (70 + 399), 470 in all. The checks below probe both ends of each run.
  ASSERT_EQ(big->portCount(), 4u + 2 + 64 + 400);
  EXPECT_STREQ(big->portName(6), "ci0");
  EXPECT_STREQ(big->portName(69), "ci63");
  EXPECT_STREQ(big->portName(70), "o0");
  EXPECT_STREQ(big->portName(469), "o399");
  std::string line, ports;
  big->writeExportLine(line, ports);
  EXPECT_EQ(line, ",64,400,BaseType.BTMASK");
  const mlElmDef* open = registry.findElement("MMI2xN", false);
  const mlElmDef* fixed = registry.findElement("MMI2x4", false);
  // The open form matches port names by pattern: a bare "co" passes, as do two digits after "co"
  // and three after "o". One digit more, an unknown prefix or a trailing letter fails. The fixed
  // MMI2x4 accepts "co3" but not "co12".
  for (const char* name : {"co12", "ci0", "o999", "i7", "co", "co3"}) EXPECT_TRUE(open->hasPort(name)) << name;
  for (const char* name : {"co123", "o1000", "cx1", "co1a"}) EXPECT_FALSE(open->hasPort(name)) << name;
  EXPECT_FALSE(fixed->hasPort("co12"));
  EXPECT_TRUE(fixed->hasPort("co3"));
  const mlElmDef* yblunt = registry.findElement("Yblunt", false);
  std::string names;
  for (uint32_t i = 0; i < yblunt->portCount(); ++i) names += std::string(yblunt->portName(static_cast<int32_t>(i))) + "|";
  EXPECT_EQ(names, "Bil|Bir|Bol|Bor|cout|cin|co0|co1|");
}

// The runner's registry holds every unit in order; each name finds its
// first definition, and the handles stay within their 10 bits.
TEST(RegistryCouplers, WholeRunnerRegistryFindsEveryName) {
  txtStringOutput out{4096};
  mlScriptRunner runner(ccRefOutput(&out), 64);
  mlElementRegistry& registry = runner.registry();
  ASSERT_LT(registry.count(), 1024u);
  std::set<std::string> seen;
  for (uint32_t i = 0; i < registry.count(); ++i) {
    const mlElmDef* def = registry.at(i);
    const mlElmDef* found = registry.findElement(def->name(), false);
    // The insert succeeds only at the first sight of a name, and there the lookup must return this
    // very definition. A later duplicate must resolve to a different one, the earlier holder of
    // the name.
    if (seen.insert(def->name()).second) {
      EXPECT_EQ(found, def) << def->name();
    } else {
      EXPECT_NE(found, def) << def->name();
    }
    // Compares with the handle of the found definition, not of the one at position i, so the check
    // holds for duplicates too.
    EXPECT_EQ(runner.elementDefinitionNumber(def->name()), registry.handleOf(found)) << def->name();
  }
  // The units in the runner's order: waveguides, couplers, lenses, ...,
  // spirals, ..., and the customer unit last.
  auto index = [&](const char* name) { return registry.handleOf(registry.findElement(name, false)); };
  // Handles count from 1, so the last definition's handle equals count(). With count() below 1024
  // the largest possible handle is 1023, which just fits 10 bits.
  EXPECT_EQ(index("Offset"), 1);
  EXPECT_LT(index("Wire"), index("Yblunt"));
  EXPECT_LT(index("MMI2x16"), index("EllipseSliced"));
  EXPECT_LT(index("HyperbolicLens"), index("SpiralSegment"));
  EXPECT_EQ(index("Orvel_Spiral"), static_cast<int32_t>(registry.count()));
  // A hidden definition is still found by name.
  EXPECT_TRUE(registry.findElement("Orvel_Spiral", false)->isHidden());
}

}  // namespace
