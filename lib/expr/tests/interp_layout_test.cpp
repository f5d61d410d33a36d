// The layout-building instructions against a recording netlist environment:
// a runner with two fake element definitions ("Straight" and "Bend") that
// records placements, relations and port assignments instead of building a
// netlist. Scripts go through the real parser.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"
#include "num/width.h"

namespace {

// A placed fake element: its id and the definition it came from.
struct FakeElement {
  // Ids start at 1, so an element lies at index id - 1 of placed, and 0 can stand for no element.
  int32_t id = 0;
  int32_t definition = 0;  // 0 the layout group
  std::string name;
};

// The same record serves three lists. A joined pair has two nodes, a fixed node has -1 in to, and
// an assigned port has the element's id times 100 in from.
struct Relation {
  int32_t from, to;
  affineTransform t;
};

class RecordingRunner : public exprRunnerBase {
 public:
  RecordingRunner(const ccRefOutput& out, bool network) : exprRunnerBase(0, out, nullptr, 64), network_(network) {}

  // Definitions 1 "Straight" and 2 "Bend"; their ports are "in" and "out".
  int32_t elementDefinitionNumber(const char* name) const override {
    std::string n = name;
    return n == "Straight" ? 1 : n == "Bend" ? 2 : 0;
  }
  // The operand packs both numbers as count * 1024 + definition. For example 1025 is one argument
  // for definition 1, "Straight". A remainder of 0 means an unknown element and gives null.
  const mlElmDef* findDefinition(int32_t operand, int32_t& count) const override {
    count = operand / 1024;
    int32_t d = operand % 1024;
    // The address of an int stands in for a definition. It is compared and not read through, so
    // the numbers stored in definitions_ do not matter, only their places.
    return d == 0 ? nullptr : reinterpret_cast<const mlElmDef*>(&definitions_[d - 1]);
  }
  const char* definitionName(const mlElmDef* d) const override {
    return reinterpret_cast<const int*>(d) == &definitions_[0] ? "Straight" : "Bend";
  }
  bool hasNetwork() const override { return network_; }

  mlNetlistObj* placeElement(const mlElmDef* definition, exprValue* arguments, exprWidthProfiles& profiles,
                             int32_t count, exprValue& result, uint32_t position) override {
    // An unknown element goes to the base class, which reports it; nothing is recorded then.
    if (!definition) return defML_base::placeElement(definition, arguments, profiles, count, result, position);
    FakeElement e;
    e.id = static_cast<int32_t>(placed.size()) + 1;
    e.definition = reinterpret_cast<const int*>(definition) == &definitions_[0] ? 1 : 2;
    placed.push_back(e);
    // The count is noted but the profiles are left as they are, so whatever empties them between
    // placements is the runner's own doing.
    profilesSeen.push_back(profiles.count());
    for (int32_t i = 0; i < count; ++i) argumentsSeen.push_back(arguments[i].asDouble());
    // The script sees an element as its plain id, the same number that the port methods below
    // receive.
    result = exprValue(e.id);
    return reinterpret_cast<mlNetlistObj*>(&placed.back());
  }
  // A group takes its id before its contents are placed, so it comes ahead of them in placed. Its
  // definition stays 0, and its name is the layout's until nameElement replaces it.
  mlNetlistObj* placeLayoutGroup(const char* name, exprValue& result, exprWidthProfiles& profiles,
                                 uint32_t) override {
    FakeElement e;
    e.id = static_cast<int32_t>(placed.size()) + 1;
    e.name = name;
    placed.push_back(e);
    profilesSeen.push_back(profiles.count());
    result = exprValue(e.id);
    return reinterpret_cast<mlNetlistObj*>(static_cast<intptr_t>(e.id));
  }
  // Port codes: "in" first, "out" last.
  uint32_t firstPort(const mlNetlistObj*) const override { return mlPortCode("in"); }
  uint32_t lastPort(const mlNetlistObj*) const override { return mlPortCode("out"); }
  // Node = element id * 100 + a number per port code.
  int32_t portNodeOf(int32_t element, uint32_t code) override {
    // A port code gets its number when it is first asked for: the first one 1, the next 2. If
    // "out" was asked for first and "in" second, the node of "in" on element 2 is 202. A known
    // code keeps its number, because emplace does not overwrite.
    auto [it, added] = portNumbers_.emplace(code, static_cast<int32_t>(portNumbers_.size()) + 1);
    return element * 100 + it->second;
  }
  // Port numbers depend on the order of the queries, so tests get the expected nodes from here and
  // do not write them out.
  int32_t nodeOf(int32_t element, const char* port) { return portNodeOf(element, mlPortCode(port)); }
  // A node has a position only if the test put one into positions; false means that the port is
  // not set yet. The angle is stored in radians and handed to the script in degrees, as attribute
  // a.
  bool portPosition(exprValue& value, int32_t node) override {
    auto found = positions.find(node);
    if (found == positions.end()) return false;
    value = exprValue(shapePoint{found->second.tx, found->second.ty}, "");
    value.setAttribute("a", exprValue(found->second.angle() * 180.0 / M_PI));
    return true;
  }
  bool portDifference(int32_t a, int32_t b, uint32_t, affineTransform& out) override {
    if (!positions.count(a) || !positions.count(b)) return false;
    // The inverse of the first position composed with the second gives the second port as seen
    // from the first.
    out = positions[a].inverse().compose(positions[b]);
    return true;
  }
  void fixNode(int32_t node, const affineTransform& at, uint32_t) override { fixed.push_back({node, -1, at}); }
  void relateNodes(int32_t a, int32_t b, const affineTransform& t, uint32_t) override {
    relations.push_back({a, b, t});
  }
  bool assignPort(int32_t element, const char* name, int32_t node, const affineTransform*, uint32_t) override {
    assigned.push_back({element * 100, node, affineTransform{}});
    // The port name "bad" is the way for a script to provoke a refused assignment; it is recorded
    // like the others.
    return std::string(name) != "bad";
  }
  int32_t newNodeId() override { return ++nodes_; }
  void nameElement(const exprValue& element, const char* name) override {
    int32_t id = element.asInt();
    // The value may hold a number that is no element's id, so the range is checked before it is
    // turned into an index.
    if (id >= 1 && static_cast<size_t>(id) <= placed.size()) placed[static_cast<size_t>(id) - 1].name = name;
  }
  void pushNetworkPosition() override { ++pushes; }
  int32_t popNetworkPosition() override { return ++pops; }

  std::vector<FakeElement> placed;
  std::vector<uint32_t> profilesSeen;
  std::vector<double> argumentsSeen;
  std::vector<Relation> relations, fixed, assigned;
  std::map<int32_t, affineTransform> positions;
  int pushes = 0, pops = 0;

 private:
  bool network_;
  int definitions_[2] = {1, 2};
  std::map<uint32_t, int32_t> portNumbers_;
  int32_t nodes_ = 0;
};

// Compiling and running are separate steps, so that a test can fill the runner's positions in
// between. The output comes before the runner, which refers to it.
struct Script {
  txtStringOutput out{4096};
  RecordingRunner runner;
  bool compiled = false;
  bool ran = false;

  explicit Script(const std::string& text, bool network = true) : runner(ccRefOutput(&out), network) {
    exInstallParser();
    compiled = runner.compile(text.c_str(), false);
  }
  bool run() {
    exprValue result;
    ran = compiled && runner.execute(nullptr, 256, &result) == 1;
    return ran;
  }
  std::string text() const { return out.text(); }
};

TEST(LayoutInstructions, TwoPlacementsChainLastPortToFirstPort) {
  // "last" joins the new element's first port to the last port of the current one. The numbers
  // after the colon are the arguments, and 10 and 5 arrive in the order of placement.
  Script s("ml::Straight(: 10); ml::Bend(last : 5);");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  ASSERT_EQ(s.runner.placed.size(), 2u);
  EXPECT_EQ(s.runner.placed[0].definition, 1);
  EXPECT_EQ(s.runner.placed[1].definition, 2);
  EXPECT_EQ(s.runner.elements.previousId, 1);
  EXPECT_EQ(s.runner.elements.currentId, 2);
  ASSERT_EQ(s.runner.relations.size(), 1u);
  EXPECT_EQ(s.runner.relations[0].from, s.runner.nodeOf(1, "out"));
  EXPECT_EQ(s.runner.relations[0].to, s.runner.nodeOf(2, "in"));
  EXPECT_TRUE(s.runner.relations[0].t.isIdentity());
  EXPECT_EQ(s.runner.argumentsSeen, (std::vector<double>{10, 5}));
}

TEST(LayoutInstructions, NamedPortsAndOffsetsReachTheRelations) {
  // out of the new element joined to in of element 1, moved by (3, 4); a
  // port named with "-" offsets the other way.
  Script s("var a = ml::Straight(: 1); ml::Bend(out -> a @ in [3, 4] : 2); ml::Bend(in -> -[2] : 2);");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  // Only the first Bend names a partner. The second one gives an offset without an element, so its
  // port is fixed at a place instead of being related to a node.
  ASSERT_EQ(s.runner.relations.size(), 1u);
  EXPECT_EQ(s.runner.relations[0].from, s.runner.nodeOf(1, "in"));
  EXPECT_EQ(s.runner.relations[0].to, s.runner.nodeOf(2, "out"));
  EXPECT_DOUBLE_EQ(s.runner.relations[0].t.tx, 3);
  EXPECT_DOUBLE_EQ(s.runner.relations[0].t.ty, 4);
  ASSERT_EQ(s.runner.fixed.size(), 1u);
  EXPECT_EQ(s.runner.fixed[0].from, s.runner.nodeOf(3, "in"));
  EXPECT_DOUBLE_EQ(s.runner.fixed[0].t.tx, -2);
  EXPECT_EQ(s.runner.transforms.count(), 1u) << "every port's transform is popped";
  EXPECT_EQ(s.runner.store.valueStack.count(), 1u) << "only the variable a";
}

TEST(LayoutInstructions, LayoutPlacementPushesAndPopsTheRegistersAndNamesTheGroup) {
  // The ids are 1 for the first Straight, 2 for the group pad, 3 and 4 for its contents and 5 for
  // the last Bend. The group's argument 7 arrives as w at the Straight inside it.
  Script s("layout Pad(w) { ml::Straight(: w); ml::Bend(last : 1); }\n"
           "ml::Straight(: 1); ml::Pad(in -> [0, 0] : 7) pad; ml::Bend(last : 1);");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  ASSERT_EQ(s.runner.placed.size(), 5u);
  EXPECT_EQ(s.runner.placed[1].name, "pad") << "the declaration's name replaces the layout's";
  EXPECT_EQ(s.runner.placed[1].definition, 0);
  EXPECT_EQ(s.runner.pushes, 1);
  EXPECT_EQ(s.runner.pops, 1);
  EXPECT_EQ(s.runner.argumentsSeen, (std::vector<double>{1, 7, 1, 1}));
  // After the Pop the group is current again: the last Bend follows it.
  const Relation& last = s.runner.relations.back();
  EXPECT_EQ(last.from, s.runner.nodeOf(2, "out"));
  EXPECT_EQ(last.to, s.runner.nodeOf(5, "in"));
}

TEST(LayoutInstructions, WidthProfilesGoToTheNextLibraryPlacementOnly) {
  // The first placement has one profile, the second none and the third three. The 0 in the middle
  // shows that the first placement used its profile up.
  Script s("ml::Straight(: wfix(2), 100); ml::Straight(: 1); ml::Straight(: wexp(1, 3, 2), wpar(1, 5), "
           "wfun{t -> 1 + t});");
  ASSERT_TRUE(s.compiled) << s.text();
  ASSERT_TRUE(s.run()) << s.text();
  EXPECT_EQ(s.runner.profilesSeen, (std::vector<uint32_t>{1, 0, 3}));

  // A profile before the layout group's placement reaches the group and
  // stays for the next placement.
  Script g("layout G() { }");
  ASSERT_TRUE(g.compiled) << g.text();
  int32_t layout = g.runner.variableIndex("G", false, false);
  ccVarArray<exprInst> code;
  // A layout's variable number is passed inverted, as ~layout, which keeps it apart from the
  // packed operands of library elements. The first pop removes the value that widthFix leaves,
  // while its profile stays pending for both placements.
  for (exprInst in :
       {exprInst{2, exprCode::loadInt}, exprInst{0, exprCode::widthFix}, exprInst{1, exprCode::pop},
        exprInst{~layout, exprCode::layoutElement}, exprInst{1, exprCode::pop}, exprInst{-99, exprCode::loadInt},
        exprInst{1, exprCode::loadInt}, exprInst{1 * 1024 + 1, exprCode::layoutElement}, exprInst{0, exprCode::end}})
    code.append(in);
  g.runner.store.reset();
  ASSERT_TRUE(g.runner.run(nullptr, 0, nullptr, 256, nullptr, &code)) << g.text();
  EXPECT_EQ(g.runner.profilesSeen, (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(g.runner.placed[0].name, "G");
  // The library placement, unlike the group, empties the list after using it.
  EXPECT_EQ(g.runner.widthProfiles.count(), 0u);
}

TEST(LayoutInstructions, PortQueriesGivePositionsAndDifferences) {
  Script s("var a = ml::Straight(: 1); var b = ml::Bend(: 1);\n"
           "var p = ml::getPort(a @ out); var d = ml::diffPort(a @ out, b @ in);\n"
           "printf(p.a, \" \", d.a, \"\\n\");");
  ASSERT_TRUE(s.compiled) << s.text();
  // The positions are set after the compile and before the run. The nodes exist already, because
  // nodeOf numbers the ports on request and the run gets the same numbers.
  s.runner.positions[s.runner.nodeOf(1, "out")] = afTranslateRotate(1, 2, 0);
  s.runner.positions[s.runner.nodeOf(2, "in")] = afTranslateRotate(1, 5, M_PI / 2);
  ASSERT_TRUE(s.run()) << s.text();
  // The port of a has angle 0. The port of b is turned by 90 degrees against it, so p.a and d.a
  // print as 0 and 90.
  EXPECT_NE(s.text().find("0 90\n"), std::string::npos) << s.text();
}

TEST(LayoutInstructions, RunTimeErrors) {
  struct Case {
    const char* script;
    bool network;
    const char* message;
  } cases[] = {
      {"var n = addPort(); ml::Straight(p = n : 1);", false, "Port assign failed due to missing netlist"},
      {"var n = addPort(); ml::Straight(bad = n : 1);", true, "Port assign failed"},
      {"ml::Straight(last : 1);", true, ""},  // first element: nothing before it, fixed
      {"var a = ml::Straight(: 1); ml::getPort(a @ out);", true,
       "Port not set yet, maybe you can try a ml::diffPort() instead"},
  };
  for (const Case& c : cases) {
    Script s(c.script, c.network);
    ASSERT_TRUE(s.compiled) << c.script << s.text();
    bool ok = s.run();
    if (*c.message == '\0') {
      EXPECT_TRUE(ok) << c.script << s.text();
    } else {
      EXPECT_FALSE(ok) << c.script;
      EXPECT_NE(s.text().find(c.message), std::string::npos) << c.script << "\n" << s.text();
    }
  }
}

TEST(LayoutInstructions, NoCurrentElementToConnect) {
  // "last" before any placement of a layout group: the group is placed, but
  // a runner without network places nothing.
  txtStringOutput out(4096);
  exInstallParser();
  // The plain base runner is used here on purpose, since the recording one would place the group.
  exprRunnerBase r(0, ccRefOutput(&out), nullptr, 64);
  ASSERT_TRUE(r.compile("layout G() { } ml::G(last : );", false)) << out.text();
  exprValue result;
  EXPECT_EQ(r.execute(nullptr, 256, &result), 0);
  EXPECT_NE(std::string(out.text()).find("No element to connect"), std::string::npos) << out.text();
}

TEST(LayoutInstructions, WithoutNetworkTheBaseRunnerKnowsNoElementsAndNoNodes) {
  txtStringOutput out(4096);
  exInstallParser();
  exprRunnerBase r(0, ccRefOutput(&out), nullptr, 64);
  ASSERT_TRUE(r.compile("var n = addPort(); printf(n, \"\\n\"); ml::Straight(: 1);", false)) << out.text();
  exprValue result;
  // An unknown element is reported in the output but does not fail the run, so execute still
  // answers 1. The new port number is -1, as there is no network to supply one.
  EXPECT_EQ(r.execute(nullptr, 256, &result), 1) << out.text();
  EXPECT_NE(std::string(out.text()).find("-1\n"), std::string::npos) << out.text();
  EXPECT_NE(std::string(out.text()).find("Element unknown"), std::string::npos) << out.text();
}

TEST(LayoutInstructions, OffsetSignAndCompileShapes) {
  Script s("ml::Straight(a -> -[2] : 1); ml::Straight(a -> +[2, 3, 4] : 1);");
  ASSERT_TRUE(s.compiled) << s.text();
  const auto& code = s.runner.store.codeArray;
  std::vector<exprInst> offsets;
  // The codes 1112 to 1115 are the offset instructions. One coordinate after "-" gives 1113 with
  // operand -1, and three after "+" give 1115 with operand 1, so the sign travels in the operand.
  for (uint32_t i = 0; i < code.count(); ++i)
    if (code[i].code >= 1112 && code[i].code <= 1115) offsets.push_back(code[i]);
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(offsets[0].code, 1113);
  EXPECT_EQ(offsets[0].operand, -1);
  EXPECT_EQ(offsets[1].code, 1115);
  EXPECT_EQ(offsets[1].operand, 1);
}

TEST(WidthProfiles, RunFromTheFirstWidthToTheSecond) {
  const widthLinear linear(1, 3, 1e-14);
  const widthParabolic parabolic(1, 3, 1e-14);
  // An exponent of 0 is a case of its own: the divisor 1 - exp(0) in the formula below would be 0.
  // The flat profile must still run from 1 to 3.
  const widthExponential exponential(1, 3, 2, 1e-14), flat(1, 3, 0, 1e-14);
  // The casts give all four list elements one pointer type, without which the loop could not
  // deduce the type of its list.
  for (const stdFunction* f : {static_cast<const stdFunction*>(&linear), static_cast<const stdFunction*>(&parabolic),
                               static_cast<const stdFunction*>(&exponential), static_cast<const stdFunction*>(&flat)}) {
    EXPECT_NEAR(f->value(0), 1, 1e-11);
    EXPECT_NEAR(f->value(1), 3, 1e-12);
  }
  // With a = 1 and b = 3 this is 1 + 2 * 0.5 = 2.
  EXPECT_DOUBLE_EQ(parabolic.value(0.25), 2.0) << "a + (b - a) sqrt(t)";
  // B is chosen so that (1 - B) * exp(2t) + B is 1 at t = 0 and 3 at t = 1. At t = 0.5 the
  // exponent is 1, and the width is about 1.54.
  const double B = (3 - std::exp(2.0)) / (1 - std::exp(2.0));
  EXPECT_NEAR(exponential.value(0.5), (1 - B) * std::exp(1.0) + B, 1e-12);
  EXPECT_DOUBLE_EQ(widthConstant(4, 1e-14).value(0.7), 4);
}

TEST(LayoutInstructions, PortNamesUseTheirFirstFourCharacters) {
  EXPECT_EQ(mlPortCode("outer"), mlPortCode("oute"));
  // Each character takes one byte and the last one is lowest, so four characters fill the 32 bits.
  // Names that differ only from the fifth character on are the same port.
  EXPECT_EQ(mlPortCode("ab"), static_cast<uint32_t>('a') << 8 | 'b');
  EXPECT_EQ(mlPortCode(""), 0u);
}

// The port entries a statement collects are emitted by their mode; an entry
// of any other mode must not turn into code silently.
TEST(LayoutInstructions, EmittersRefuseAPortEntryOfUnknownMode) {
  for (bool definitions : {false, true}) {
    txtStringOutput out(4096);
    exprRunnerBase r(0, ccRefOutput(&out), nullptr, 64);
    r.openPortList();
    // A valid entry comes first, so the refusal has to come from the mode of the second one, 7,
    // and not from the list as a whole.
    r.addPortEntry(mlPortEntry{2, 0, mlPortEntry::plain, 0});
    r.addPortEntry(mlPortEntry{2, 0, 7, 0});
    testing::internal::CaptureStderr();
    if (definitions) EXPECT_THROW(r.emitPortDefinitions(), stdError_Range);
    else EXPECT_THROW(r.emitConnections(), stdError_Range);
    // The message may go to the error stream or to the runner's output, so both are searched.
    // Fetching the captured text also ends the capture, which has to happen before the next round
    // starts a new one.
    const std::string raised = testing::internal::GetCapturedStderr() + out.text();
    EXPECT_NE(raised.find("Wrong pars"), std::string::npos) << raised;
  }
}

TEST(LayoutInstructions, PortNameIndexBeyondFifteenBitsIsRefused) {
  std::string script;
  // Fifteen bits reach up to 32767. The script first stores 32770 different texts, so that the
  // name p gets an index past that limit, and the compile must stop with an error instead of
  // cutting the index off.
  for (int i = 0; i < 32770; ++i) script += "\"s" + std::to_string(i) + "\";";
  script += "ml::Straight(p -> : 1);";
  Script s(script);
  EXPECT_FALSE(s.compiled);
  EXPECT_NE(s.text().find("port name"), std::string::npos) << s.text().substr(0, 300);
}

}  // namespace
