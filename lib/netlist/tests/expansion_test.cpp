// Expansion of a network into the mask: generation per mode and cross-section
// part, the expansion messages, grouped expansion and labels, and the
// boundary ports of generated geometry.
#include <gtest/gtest.h>

#include <string>

#include "data/txtreadyoutputs.h"
#include "mask/crosssection.h"
#include "mask/mask.h"
#include "netlist_fixture.h"

namespace {

std::string saved(btMask& mask) {
  txtStringOutput out(1024);
  mask.save(out);
  return out.text();
}

// Node labels of kind 0 (the declared ports that are not attached).
int declaredLabels(const std::string& text) {
  int n = 0;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    // The kind is matched as text anywhere in the line, so a label at x = 0 would count too.
    // LabelsByLevel has its box at (5, 6), where corners at x 5 and 15 cannot match by accident.
    if (line.find("btNodeLabel:") != std::string::npos && line.find(",0,") != std::string::npos) ++n;
  }
  return n;
}

int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// A cross section numbered 7 with two parts on layers 11 and 12.
struct TwoPartSection : mlCS_mask {
  TwoPartSection() : mlCS_mask("cs", 7) {
    // Each entry is one part; the tests read the layer numbers 11 and 12 back to see which part
    // was generated, against 7 for the section as a whole.
    addLayerSettings(shapeSettings(11, 50), {});
    addLayerSettings(shapeSettings(12, 50), {});
  }
};

// A component that owns others and makes a group of them.
class TestGroup : public RectComponent {
 public:
  using RectComponent::RectComponent;
  bool isLeaf() const override { return false; }
  // The trailing space separates this text from the component's name in the saved call,
  // "btGroupCall:Comb<grp.0001> grp 00001".
  bool labelText(std::string& text) const override {
    text = "Comb<grp.0001> ";
    return true;
  }
};

TEST(Expansion, OneGenerationPerModeOrPart) {
  TwoPartSection cs;
  struct Case {
    int32_t mode;
    std::vector<int32_t> layers;
  };
  // genGds, genHost and genMsk draw each part on its own layer, the others draw once under the
  // section's number 7. A bare 9 is expected to act like genSlice.
  const Case cases[] = {{genSlice, {7}}, {genCrossCut, {7}}, {genGds, {11, 12}},
                        {genHost, {11, 12}}, {genMsk, {11, 12}}, {9, {7}}};
  for (const Case& c : cases) {
    NetFixture f;
    int32_t n = 0;
    RectComponent* box = f.rect(n, &cs, 10, 2);
    f.net.placePortAbsolute(n, f.cin, afTranslation(100, 50));
    // Placing the port may already have generated geometry; clearing here leaves only the layers
    // that expandToMask asks for.
    box->layers.clear();
    btMask mask(16);
    f.net.expandToMask(mask, c.mode, false, 0, nullptr);
    EXPECT_EQ(box->layers, c.layers) << c.mode;
    const std::string dump = maskOutlineDump(mask);
    EXPECT_EQ(occurrences(dump, "\t4\n"), static_cast<int>(c.layers.size())) << dump;
    // The input sits midway on the short side, so a 10 by 2 box placed at (100, 50) spans x 100 to
    // 110 and y 49 to 51.
    EXPECT_NE(dump.find("100.000000\t49.000000\n110.000000\t49.000000\n110.000000\t51.000000\n"), std::string::npos)
        << dump;
    EXPECT_EQ(f.owner.text(), "");
  }
}

TEST(Expansion, MessagesOfComponentsThatCannotBeExpanded) {
  TwoPartSection cs;
  NetFixture f;
  int32_t loose = 0, floating = 0, failing = 0;
  RectComponent* looseBox = f.rect(loose, &cs, 10, 2, 21);
  RectComponent* floatingBox = f.rect(floating, &cs, 10, 2, 22);
  RectComponent* failingBox = f.rect(failing, &cs, 10, 2, 23);
  btMask mask(16);
  // No port of this box has been set yet, which gives the error of level 90.
  EXPECT_FALSE(looseBox->expandIntoMask(&f.net, mask, loose, genGds));
  EXPECT_EQ(f.owner.text(), " == err @ 90 : Unconnected element found == line 21\n");

  // Seeding a subnet from the output port without setAbsolute gives the box a place relative to
  // that subnet only, so the error becomes level 70, floating instead of unconnected.
  const int32_t node = f.net.setPort(floating, f.cout, true, true);
  f.net.seedSubnet(node, false);
  f.net.endSeed();
  f.owner.mark();
  EXPECT_FALSE(floatingBox->expandIntoMask(&f.net, mask, floating, genGds));
  EXPECT_EQ(f.owner.recent(), " == err @ 70 : Floating element during export == line 22\n");

  failingBox->failGeneration = true;
  f.net.nameComponent(failing, "broken");
  f.net.placePortAbsolute(failing, f.cin, affineTransform());
  f.owner.mark();
  f.net.expandToMask(mask, genGds, false, 0, nullptr);
  // The output also holds the list of floating elements, so single messages are searched for
  // instead of comparing the whole text.
  const std::string text = f.owner.recent();
  EXPECT_NE(text.find(" == err @ 150 : Error in mask expansion, comp.ID=0003, name: broken == line 23\n"),
            std::string::npos)
      << text;
  // The two that are not fixed are listed as floating and not expanded.
  EXPECT_NE(text.find("Floating elements found\n"), std::string::npos);
  EXPECT_EQ(occurrences(maskOutlineDump(mask), "\t4\n"), 0);
}

TEST(Expansion, GroupedModeMakesAGroupPerCombiner) {
  TwoPartSection cs;
  NetFixture f;
  auto* group = new TestGroup(&cs, &f.rectDef, 1, 1);
  const int32_t g = f.net.addComponent(0, group);
  f.net.nameComponent(g, "grp");
  auto* inner = new RectComponent(&cs, &f.rectDef, 10, 2);
  const int32_t member = f.net.addComponent(g, inner);
  f.net.placePortAbsolute(member, f.cin, affineTransform());
  btMask mask(16);
  f.net.expandToMask(mask, genHost, true, 0, nullptr);
  const std::string text = saved(mask);
  EXPECT_NE(text.find("btGroupCall:Comb<grp.0001> grp 00001"), std::string::npos) << text;
  EXPECT_EQ(group->generations, 0);  // a group draws nothing of its own
  // genHost draws each of the two parts, so one expansion generates the member twice.
  EXPECT_EQ(inner->generations, 2);
  // Not grouped: the member is expanded at the top level, no group.
  btMask flat(16);
  f.net.expandToMask(flat, genHost, false, 0, nullptr);
  EXPECT_EQ(saved(flat).find("btGroupCall"), std::string::npos);
  // The group itself has no placed port: only the member is drawn.
  EXPECT_EQ(occurrences(maskOutlineDump(flat), "\t4\n"), 2);
}

TEST(Expansion, LabelsByLevel) {
  TwoPartSection cs;
  struct Case {
    int32_t level;
    int names, attached, declared;
  };
  // Levels 0 and 1 give the name alone, level 2 adds the two attached ports, level 3 the 11
  // declared ones.
  const Case cases[] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 1, 2, 0}, {3, 1, 2, 11}};
  for (const Case& c : cases) {
    NetFixture f;
    int32_t n = 0;
    f.rect(n, &cs, 10, 2);
    f.net.nameComponent(n, "box");
    f.net.placePortAbsolute(n, f.cin, afTranslation(5, 6));
    // cout needs a node of its own to count as attached; without this line it would be a declared
    // port only.
    f.net.setPort(n, f.cout, true, true);
    btMask mask(16);
    f.net.expandToMask(mask, genHost, false, c.level, nullptr);
    const std::string text = saved(mask);
    EXPECT_EQ(occurrences(text, ":box,3,5,6"), c.names) << c.level << "\n" << text;
    EXPECT_EQ(occurrences(text, ":cin,1,5,6") + occurrences(text, ":cout,1,15,6"), c.attached) << c.level;
    EXPECT_EQ(declaredLabels(text), c.declared) << c.level << "\n" << text;
    if (c.level == 3) {
      EXPECT_NE(text.find("btNodeLabel:Bol,0,15,7;"), std::string::npos) << text;
    }
  }
}

TEST(Expansion, BoundaryPortsAtTheCornersOfTheGeometry) {
  TwoPartSection cs;
  NetFixture f;
  int32_t n = 0;
  f.rect(n, &cs, 10, 2);
  f.net.placePortAbsolute(n, f.cin, afTranslation(100, 50));
  struct Case {
    const char* port;
    double x, y;
  };
  // With the input at (100, 50), the length 10 moves the output corners to x = 110, and half the
  // width 2 puts the corners at y = 50 + 1 and 50 - 1.
  const Case cases[] = {{"Bil", 100, 51}, {"Bir", 100, 49}, {"Bol", 110, 51}, {"Bor", 110, 49}};
  for (const Case& c : cases) {
    int32_t state = 0;
    const affineTransform at = f.frameOf(n, mlPortCode(c.port), state);
    EXPECT_EQ(state, mlNetwork::stateAbsolute) << c.port;
    EXPECT_NEAR(at.tx, c.x, 1e-9) << c.port;
    EXPECT_NEAR(at.ty, c.y, 1e-9) << c.port;
  }
}

// A combiner of two boxes (10 and 5 long) joined end to end; its "ci0" is the
// first box's input, its "co0" the second box's output.
class TestCombiner : public netCombiner {
 public:
  TestCombiner(NetFixture& f, const mlCS_Def* cs) : netCombiner(f.net, cs, &f.rectDef, "pair"), fixture(f) {}
  // Runs when the members are first needed, here during propagate(), and must run only once, since
  // each run adds two more boxes to the network.
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override {
    ++builds;
    // ownNumber makes the boxes members of this combiner, so the combiner must have been added to
    // the network before.
    first = net.addComponent(ownNumber, new RectComponent(cs, &fixture.rectDef, 10, 2));
    second = net.addComponent(ownNumber, new RectComponent(cs, &fixture.rectDef, 5, 2));
    // The identity transform joins the ports without a gap: the second box starts at 10 and ends
    // at 15.
    net.joinPorts(first, fixture.cout, second, fixture.cin, affineTransform(), 0);
    exportPortByName(first, "cin", "ci0");
    exportPortByName(second, "cout", "co0");
    return true;
  }
  NetFixture& fixture;
  int builds = 0;
  int32_t first = 0, second = 0;
};

TEST(Expansion, CombinerBuildsItsMembersAndBecomesAGroup) {
  TwoPartSection cs;
  NetFixture f;
  auto* combiner = new TestCombiner(f, &cs);
  const int32_t c = f.net.addComponent(0, combiner);
  ASSERT_EQ(c, combiner->ownNumber);
  EXPECT_STREQ(combiner->nameLabel.c_str(), "pair.0001");
  f.net.nameComponent(c, "grp");
  const int32_t in = f.net.setPort(c, mlPortCode("ci0"), true, false);
  // Fixing the exported port is enough to place both members: the second box's output lands at 100
  // + 10 + 5 = 115.
  f.net.setAbsolute(in, afTranslation(100, 0), 0);
  f.net.propagate();
  EXPECT_EQ(combiner->builds, 1);
  int32_t state = 0;
  EXPECT_TRUE(f.frameOf(combiner->second, f.cout, state).equals(afTranslation(115, 0)));
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  EXPECT_TRUE(combiner->portToPort(mlPortCode("ci0"), mlPortCode("co0")).equals(afTranslation(15, 0)));
  EXPECT_FALSE(combiner->placed);

  btMask grouped(16);
  f.net.expandToMask(grouped, genHost, true, 0, nullptr);
  const std::string text = saved(grouped);
  const size_t call = text.find("btGroupCall:Comb<pair.0001> grp 00001");
  ASSERT_NE(call, std::string::npos) << text;
  // Counting from the group call on, two boxes times two parts make four polygons.
  EXPECT_EQ(occurrences(text.substr(call), "shFixPolygon"), 4) << text;
  EXPECT_EQ(occurrences(maskOutlineDump(grouped), "\t4\n"), 0);  // all inside the group
  btMask flat(16);
  f.net.expandToMask(flat, genHost, false, 0, nullptr);
  EXPECT_EQ(occurrences(maskOutlineDump(flat), "\t4\n"), 4);
  EXPECT_EQ(f.owner.text(), "");
  // Both expansions reuse the members built by propagate().
  EXPECT_EQ(combiner->builds, 1);
}

// A box whose port transforms are cached.
class CachedRect : public RectComponent, public netObj_CachePort {
 public:
  using RectComponent::RectComponent;
  affineTransform portTransform(uint32_t code) override {
    // cout follows from the length alone and skips the cache; other codes go through
    // cachedPortTransform, which falls back on computePortTransform when it has no answer yet.
    return code == mlPortCode("cout") ? afTranslation(L, 0) : cachedPortTransform(code);
  }
  affineTransform computePortTransform(uint32_t code) override { return boundaryPortTransform(code); }
};

TEST(Expansion, PortCacheAnswersWithoutNewGeometry) {
  TwoPartSection cs;
  NetFixture f;
  CachedRect box(&cs, &f.rectDef, 10, 2);
  const affineTransform first = box.portTransform(mlPortCode("Bol"));
  EXPECT_EQ(box.generations, 1);
  EXPECT_TRUE(box.portTransform(mlPortCode("Bol")).equals(first));
  EXPECT_TRUE(first.equals(afTranslation(10, 1)));
  EXPECT_EQ(box.generations, 1);
  box.portTransform(mlPortCode("Bir"));
  // The cache is kept per port code, so a new code generates the geometry once more.
  EXPECT_EQ(box.generations, 2);
}

}  // namespace
