// Element definitions: port declarations of the three refinements, the width
// checks, the export line, the registry's lookups and the group table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "expr/expression.h"
#include "netlist/elmdef.h"
#include "netlist/netobj.h"
#include "netlist/portpositioning.h"
#include "netlist/registry.h"
#include "netlist_fixture.h"
#include "num/elementary.h"

namespace {

// Makes a refinement instantiable by filling in the two virtuals these tests need. The factory
// builds nothing and answers null, so these definitions serve declarations, checks and export
// text, not instances. The kind flags are read from a plain field at call time, so a test can
// change them after construction.
template <class Base>
struct Def : Base {
  using Base::Base;
  uint32_t kinds = 0;
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
  uint32_t kindFlags() const override { return kinds; }
};

// Reads the names back through the public index interface. The loop must stop at the port count:
// beyond it portName answers null, which a std::string cannot be made from.
std::vector<std::string> portsOf(const mlElmDef& d) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < d.portCount(); ++i) names.push_back(d.portName(static_cast<int32_t>(i)));
  return names;
}

// Builds the expected names with indices from 0: prefix "ci" and count 3 give ci0, ci1, ci2.
std::vector<std::string> numbered(const char* prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

// The first list is taken by value, so the caller's list stays unchanged and calls can be nested.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Both definitions share the nine centre and side ports. Flags 7 instead of 6 put four corner
// ports in front, which makes 4 + 9 = 13 names. The order is part of the contract, because ports
// are also addressed by index.
TEST(NetlistDefs, CenterPortsInDeclarationOrder) {
  const std::vector<std::string> center = {"cin", "lin", "rin", "ccen", "lcen", "rcen", "cout", "lout", "rout"};
  Def<mlBoundCenter> six(nullptr, "Six", 0, 0, groupBend, 6);
  Def<mlBoundCenter> seven(nullptr, "Seven", 0, 0, groupBend, 7);
  EXPECT_EQ(portsOf(six), center);
  EXPECT_EQ(portsOf(seven), join({"Bil", "Bir", "Bol", "Bor"}, center));
  EXPECT_EQ(seven.inputCount, 1);
  EXPECT_EQ(seven.outputCount, 1);
  // The capacity is exact: one more port is a container overrun.
  EXPECT_EQ(seven.ports.capacity(), 13u);
}

TEST(NetlistDefs, NumberedPortsOfMxN) {
  struct Case {
    int32_t m, n, flags;
    std::vector<std::string> ports;
  };
  // Flag 4 adds a plain cin or cout for a side that has several ports; with one port on both sides
  // it changes nothing. At 101 ports the prefix shrinks from "ci" to "i": a port code holds four
  // characters, so "i100" fits where "ci100" would not. In the last row cout precedes cin, so the
  // plain names have no single fixed order.
  const Case cases[] = {
      {1, 1, 0, {"cin", "cout"}},
      {1, 1, 4, {"cin", "cout"}},
      {3, 1, 0, join(numbered("ci", 3), {"cout"})},
      {3, 1, 4, join(join({"cin"}, numbered("ci", 3)), {"cout"})},
      {3, 2, 4, join(join({"cin", "cout"}, numbered("ci", 3)), numbered("co", 2))},
      {101, 1, 0, join(numbered("i", 101), {"cout"})},
      {1, 101, 4, join(join({"cout", "cin"}, {}), numbered("o", 101))},
  };
  for (const Case& c : cases) {
    Def<mlBound_MN> d(nullptr, "MN", 0, c.m, c.n, groupSplitters, 0, c.flags);
    EXPECT_EQ(portsOf(d), c.ports) << c.m << "x" << c.n << " flags " << c.flags;
    EXPECT_EQ(d.inputCount, c.m);
    EXPECT_EQ(d.outputCount, c.n);
  }
}

// Name lookup compares whole names and respects case, so a prefix, a longer name and a null
// pointer are all refused. Nine ports give the valid indices 0 to 8; either side of that range
// answers null.
TEST(NetlistDefs, PortQueries) {
  Def<mlBoundCenter> d(nullptr, "Q", 0, 0, groupBend, 6);
  EXPECT_TRUE(d.hasPort("cin"));
  EXPECT_FALSE(d.hasPort("CIN"));
  EXPECT_FALSE(d.hasPort("ci"));
  EXPECT_FALSE(d.hasPort("cinx"));
  EXPECT_FALSE(d.hasPort(nullptr));
  EXPECT_EQ(d.portName(-1), nullptr);
  EXPECT_EQ(d.portName(9), nullptr);
  EXPECT_STREQ(d.portName(8), "rout");
  char buffer[mlElmDef::defaultPortNameSize];
  // A false result still leaves text in the buffer, so callers cannot take false to mean that it
  // was left untouched.
  EXPECT_FALSE(d.defaultPortName(buffer));
  EXPECT_STREQ(buffer, "last");
}

TEST(NetlistDefs, WidthChecksReportWithTheirLevels) {
  RecordingSink sink;
  Def<mlBoundCenter> d(&sink, "W", 0, 0, groupBend, 6);
  // The first argument of stdLin is the slope and the second the offset, so the profile at index 1
  // is 1 - t. The position in this list is the index used by the checks below.
  exprWidthProfiles profiles;
  profiles.append(refStdFunction());                      // no function
  profiles.append(refStdFunction(new stdLin(-1.0, 1.0))); // 0 at t = 1
  profiles.append(refStdFunction(new stdLin(1.0, 0.5))); // 0.5 .. 1.5
  profiles.append(refStdFunction(new stdCos(2 * M_PI, 0.0, 1.0)));  // 1 at both ends, -1 between

  // A missing function is reported but not fatal: the caller gets the definition's own fallback
  // object, which returns 0.25 at 0.25.
  const refStdFunction fallback = d.widthProfile(profiles, 0);
  ASSERT_EQ(sink.entries.size(), 1u);
  EXPECT_EQ(sink.entries[0].level, 250);
  EXPECT_EQ(sink.entries[0].text, "No width function");
  EXPECT_EQ(fallback.get(), d.fallbackWidthProfile.get());
  EXPECT_DOUBLE_EQ(fallback.value(0.25), 0.25);
  EXPECT_EQ(d.widthProfile(profiles, 2).get(), profiles[2].get());
  // This has to run while the list holds four profiles, indices 0 to 3. After the append below,
  // index 4 exists and would no longer throw.
  EXPECT_ANY_THROW(d.widthProfile(profiles, 4));
  profiles.append(refStdFunction(new stdLin(0.0, INFINITY)));  // infinite everywhere

  struct Case {
    uint32_t index;
    bool failed;
    int32_t level;
    const char* text;
  };
  // Unlike widthProfile, the check reports an index past the end instead of throwing, and it rates
  // a missing function 150 rather than 250. A width that merely touches 0 fails as well. The
  // cosine in row 3 is positive at both ends, so testing the end points alone would miss it.
  const Case cases[] = {
      {7, true, 150, "Too little width arguments"},
      {0, true, 150, "No width function"},
      {1, true, 100, "Width is below 0 in range t=[0,1]"},
      {2, false, 0, nullptr},
      {3, true, 100, "Width is below 0 in range t=[0,1]"},
      {4, true, 100, "Width is not finite in range t=[0,1]"},
  };
  for (const Case& c : cases) {
    // Emptied per case, so that exactly one entry can be demanded from a failing check and none
    // from a passing one.
    sink.entries.clear();
    EXPECT_EQ(d.checkWidthProfile(profiles, c.index), c.failed) << c.index;
    if (!c.text) {
      EXPECT_TRUE(sink.entries.empty());
      continue;
    }
    ASSERT_EQ(sink.entries.size(), 1u) << c.index;
    EXPECT_EQ(sink.entries[0].level, c.level);
    EXPECT_EQ(sink.entries[0].text, c.text);
  }
}

TEST(NetlistDefs, ExportLineForEachKind) {
  struct Case {
    uint32_t kinds;
    const char* line;
  };
  // Bit 1 suppresses the type field whatever else is set. Without it, 2 alone gives BTFLUID, while
  // 0, 4 and 6 give BTMASK.
  const Case cases[] = {
      {0, ",1,1,BaseType.BTMASK"}, {1, ",1,1"},  {2, ",1,1,BaseType.BTFLUID"}, {3, ",1,1"},
      {4, ",1,1,BaseType.BTMASK"}, {6, ",1,1,BaseType.BTMASK"}, {7, ",1,1"},
  };
  Def<mlBoundCenter> d(nullptr, "E", 0, 0, groupBend, 7);
  for (const Case& c : cases) {
    d.kinds = c.kinds;
    std::string line, ports;
    d.writeExportLine(line, ports);
    EXPECT_EQ(line, c.line) << c.kinds;
    // Of the thirteen ports, cin and cout are left out of the export text; the other eleven keep
    // their declaration order.
    EXPECT_EQ(ports, "Bil,Bir,Bol,Bor,lin,rin,ccen,lcen,rcen,lout,rout");
  }
  // For numbered ports the two counts go into the line and the port text stays empty.
  Def<mlBound_MN> mn(nullptr, "MN", 0, 3, 101, groupSplitters, 1, 4);
  std::string line, ports;
  mn.writeExportLine(line, ports);
  EXPECT_EQ(line, ",3,101,BaseType.BTMASK");
  EXPECT_EQ(ports, "");
}

TEST(NetlistDefs, RegistryLookups) {
  mlElementRegistry registry;
  auto* first = new Def<mlBoundCenter>(nullptr, "Twin", 0, 0, groupBend, 6);
  auto* second = new Def<mlBoundCenter>(nullptr, "Twin", 0, 0, groupBend, 6);
  auto* other = new mlDef_Offset(nullptr);
  // add answers the handle, counted from 1, which leaves 0 free to mean no definition. Two
  // definitions may share a name; the lookup by name then finds the one added first.
  EXPECT_EQ(registry.add(first), 1);
  EXPECT_EQ(registry.add(second), 2);
  EXPECT_EQ(registry.add(other), 3);

  EXPECT_EQ(registry.findElement("Twin", false), first);
  EXPECT_EQ(registry.findElement("twin", false), nullptr);
  // Passing true also prepares the definition found: the registry remembers it and loads its
  // arguments into the validator.
  EXPECT_EQ(registry.findElement("Offset", true), other);
  EXPECT_EQ(registry.prepared, other);
  ASSERT_EQ(registry.validator.count(), 3u);
  EXPECT_STREQ(registry.validator[2].name.c_str(), "Rotation");

  struct Case {
    int32_t handle;
    const mlElmDef* definition;
    int32_t count;
  };
  // A handle packs the definition number into the low ten bits and a count above them: 3 + 5 *
  // 1024 is definition 3 with count 5. The count is still decoded when the number is 0 or unknown,
  // as 1024 and 4 + 1024 show, but a negative handle yields 0.
  const Case cases[] = {
      {0, nullptr, 0},           {1, first, 0},         {2, second, 0},   {3 + 5 * 1024, other, 5},
      {4 + 1024, nullptr, 1},    {1024, nullptr, 1},    {-1, nullptr, 0}, {1023, nullptr, 0},
  };
  for (const Case& c : cases) {
    // Starts from a value no case expects, so a call that leaves the count unset is noticed.
    int32_t count = -7;
    EXPECT_EQ(registry.definitionByHandle(c.handle, count), c.definition) << c.handle;
    EXPECT_EQ(count, c.count) << c.handle;
  }
}

TEST(NetlistDefs, ScriptEnvironmentAsksTheRegistry) {
  mlElementRegistry registry;
  mlRegisterPortPositioning(registry, nullptr);
  exprRunnerBase runner(0, ccRefOutput(), nullptr, 64);
  int32_t count = 0;
  // The count is split off the handle even without a registry; 2 + 4 * 1024 gives 4 while the
  // definition is null.
  EXPECT_EQ(runner.findDefinition(2 + 4 * 1024, count), nullptr);  // no registry set yet
  EXPECT_EQ(count, 4);
  runner.definitions = &registry;
  const mlElmDef* relator = runner.findDefinition(2 + 4 * 1024, count);
  ASSERT_NE(relator, nullptr);
  EXPECT_EQ(count, 4);
  EXPECT_STREQ(runner.definitionName(relator), "PortRelator");
  EXPECT_EQ(runner.findDefinition(9, count), nullptr);
}

TEST(NetlistDefs, NetworkFindsDefinitionsThroughItsOwner) {
  TestOwner owner;
  mlRegisterPortPositioning(owner.registry, nullptr);
  mlNetwork network(&owner);
  EXPECT_STREQ(network.findDefinition("PositionDivider")->name(), "PositionDivider");
  EXPECT_EQ(network.findDefinition("Nothing"), nullptr);
  mlNetwork orphan(nullptr);
  // An unknown name is an ordinary null answer, but a network without an owner has no registry to
  // ask and throws.
  EXPECT_ANY_THROW(orphan.findDefinition("Offset"));
}

TEST(NetlistDefs, GroupNames) {
  const char* const names[] = {"Simulate",  "N-side",   "Circular", "Bend",       "Curve",    "Port",    "Splitters",
                               "Mask lib",  "Optics",   "Lens",     "Fluidics",   "MEMS",     "RF",      "Basic",
                               "Optics",    "DRC",      "Position", "Area",       "Connection", "Company", "<Hidden>",
                               "MMI-1xN",   "MMI-2xN",  "Star-MxN", "Launchers",  "Analyses", "Zones"};
  // Codes start at 1, hence the shift by one into the table. Codes 9 and 15 both give "Optics", so
  // a name does not identify its code.
  for (int32_t code = 1; code <= 27; ++code) EXPECT_STREQ(elementGroupName(code), names[code - 1]) << code;
  // Codes outside the table give an empty string rather than null.
  for (int32_t code : {0, -1, 28, 100}) EXPECT_STREQ(elementGroupName(code), "") << code;
}

TEST(NetlistDefs, PortCodesBothWays) {
  // Characters are packed with the first one highest: c, i, n are 0x63, 0x69, 0x6E and give
  // 0x63696E. A fifth character is ignored.
  EXPECT_EQ(mlPortCode("cin"), 0x63696Eu);
  EXPECT_EQ(mlPortCode("cout"), 0x636F7574u);
  EXPECT_EQ(mlPortCode("Bil"), 0x42696Cu);
  EXPECT_EQ(mlPortCode("rcen"), 0x7263656Eu);
  EXPECT_EQ(mlPortCode("ccen"), 0x6363656Eu);
  EXPECT_EQ(mlPortCode("coutx"), mlPortCode("cout"));
  // Characters are added as signed bytes: 0xFF is -1.
  EXPECT_EQ(mlPortCode("\xff"), 0xFFFFFFFFu);
  // 0x80 counts as -128, so it borrows from the character before it: 0x6100 - 0x80 is 0x6080.
  EXPECT_EQ(mlPortCode("a\x80"), (uint32_t{'a'} << 8) - 0x80u);
  for (const char* name : {"cin", "cout", "Bil", "ci0", "o100", "x"}) EXPECT_STREQ(mlPortText(mlPortCode(name)), name);
  // A code whose lowest byte is zero has no text, even though its upper bytes spell letters.
  EXPECT_STREQ(mlPortText(0x63696E00u), "");
  EXPECT_STREQ(mlPortText(0), "");
}

}  // namespace
