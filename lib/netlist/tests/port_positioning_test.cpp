// The port-positioning elements: the offset, the port relator and the
// position divider, made through their definitions and placed by a network.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/txtreadyoutputs.h"
#include "platform/angles.h"
#include "result/exprvalue.h"
#include "port_positioning_chain.h"

namespace {

const uint32_t kCi0 = mlPortCode("ci0");
const uint32_t kCi1 = mlPortCode("ci1");

bool framesEqual(const affineTransform& a, const affineTransform& b) { return a.equals(b); }

// The braced list sets N, so the argument count handed to create() matches the array. The element
// belongs to no network yet: a test either passes it to addComponent() or deletes it itself.
template <size_t N>
mlNetlistObj* make(mlElmDef& definition, const double (&values)[N]) {
  exprValue args[N];
  for (size_t i = 0; i < N; ++i) args[i] = exprValue(values[i]);
  exprValue result;
  exprWidthProfiles profiles;
  return definition.create(nullptr, result, args, profiles, static_cast<int32_t>(N), 1, nullptr);
}

// Degrees go in and radians are kept: 90 becomes R = pi/2, which the info text shows as 1.5708.
// With the input at the origin, the output frame is the offset itself, (10, 5) turned by 90
// degrees.
TEST(PortPositioning, OffsetPlacesItsOutput) {
  NetFixture f;
  auto* offset = static_cast<netElmOffset*>(make(f.offsetDef, {10.0, 5.0, 90.0}));
  EXPECT_DOUBLE_EQ(offset->R, M_PI / 2);
  const int32_t c = f.net.addComponent(0, offset);
  f.net.placePortAbsolute(c, f.cin, affineTransform());
  int32_t state = 0;
  EXPECT_TRUE(framesEqual(f.frameOf(c, f.cout, state), afTranslateRotate(10, 5, M_PI / 2)));
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  txtStringOutput info(256);
  info.tableOpenWidths(0, 3, 10, 40, 0);
  offset->writeInfo(info);
  info.tableClose();
  const std::string text = info.text();
  for (const char* piece : {"P", "10", "Q", "5", "R", "1.5708"}) EXPECT_NE(text.find(piece), std::string::npos) << text;
  std::string line, ports;
  f.offsetDef.writeExportLine(line, ports);
  EXPECT_EQ(line, ",1,1");
}

// Each switch has its own bit: setA 1, setX 2, setY 4, so all three give 7. The 0.7 row expects no
// bit, so being nonzero is not enough to switch an override on.
TEST(PortPositioning, RelatorOverrideSets) {
  NetFixture f;
  struct Case {
    double setX, setY, setA;
    int32_t overrides;
  };
  const Case cases[] = {{1, 0, 0, 2}, {1, 1, 1, 7}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 4}, {0.7, 0, 0, 0}};
  for (const Case& c : cases) {
    mlNetlistObj* relator = make(f.relatorDef, {c.setX, c.setY, c.setA, 1.0, 2.0, 3.0});
    EXPECT_EQ(static_cast<netElmPortRelator*>(relator)->overrideSet, c.overrides) << c.setX << c.setY << c.setA;
    // No network took this relator, so the loop frees it.
    delete relator;
  }
  char buffer[mlElmDef::defaultPortNameSize];
  EXPECT_TRUE(f.relatorDef.defaultPortName(buffer));
  EXPECT_STREQ(buffer, "last");
}

// A chosen coordinate is replaced, not added to: input (3, 4, 30 degrees) with x set to 100 gives
// (100, 4, 30 degrees). In the last row no switch is on, so the three 9s have no effect.
TEST(PortPositioning, RelatorReplacesChosenCoordinates) {
  struct Case {
    double setX, setY, setA, x, y, degrees;
    affineTransform expected;
  };
  const affineTransform input = afTranslateRotate(3, 4, M_PI / 6);
  const Case cases[] = {
      {1, 0, 0, 100, 0, 0, afTranslateRotate(100, 4, M_PI / 6)},
      {0, 0, 1, 0, 0, 0, afTranslation(3, 4)},
      {1, 1, 1, -1, -2, 45, afTranslateRotate(-1, -2, M_PI / 4)},
      {0, 0, 0, 9, 9, 9, input},
  };
  for (const Case& c : cases) {
    NetFixture f;
    const int32_t r = f.net.addComponent(0, make(f.relatorDef, {c.setX, c.setY, c.setA, c.x, c.y, c.degrees}));
    f.net.placePortAbsolute(r, f.cin, input);
    int32_t state = 0;
    EXPECT_TRUE(framesEqual(f.frameOf(r, f.cout, state), c.expected)) << c.x << " " << c.degrees;
    EXPECT_EQ(state, mlNetwork::stateAbsolute);
  }
}

// An override alone gives no frame: x is set to 100, but y and the angle would have to come from
// the input, which has no position.
TEST(PortPositioning, RelatorOnAFloatingInputStaysUnplaced) {
  NetFixture f;
  const int32_t r = f.net.addComponent(0, make(f.relatorDef, {1.0, 0.0, 0.0, 100.0, 0.0, 0.0}));
  const int32_t in = f.net.setPort(r, f.cin, true, true);
  f.net.seedSubnet(in, false);
  f.net.endSeed();
  EXPECT_FALSE(f.net.componentAt(r)->placed);
  int32_t state = 0;
  f.frameOf(r, f.cout, state);
  EXPECT_EQ(state, mlNetwork::stateNone);
}

// A divider with its three ports attached; the given ports are fixed.
struct DividerCase {
  // With r as the ratio, cout = ci0 + r * (ci1 - ci0), for the angle as well as the position. A
  // ratio above 1 puts cout beyond ci1.
  double ratio;
  // Two of the three are set in each row; derived names the remaining port.
  bool fix0, fix1, fixOut;
  affineTransform at0, at1, atOut;
  uint32_t derived;
  affineTransform expected;
};

TEST(PortPositioning, DividerDerivesTheMissingPort) {
  // Rows in order: halfway between (0, 0, 0) and (20, 10, 90 degrees) is (10, 5, 45 degrees); ci1
  // = 0 + 10 / 0.5 = 20; ci0 = (10 - 0.25 * 40) / (1 - 0.25) = 0; ratio 1.5 gives x = 2 + 1.5 * 2
  // = 5 and y = 0 + 1.5 * 2 = 3; ratio 0 puts cout on ci0.
  const DividerCase cases[] = {
      {0.5, true, true, false, {}, afTranslateRotate(20, 10, M_PI / 2), {}, mlPortCode("cout"),
       afTranslateRotate(10, 5, M_PI / 4)},
      {0.5, true, false, true, {}, {}, afTranslation(10, 0), kCi1, afTranslation(20, 0)},
      {0.25, false, true, true, {}, afTranslation(40, 0), afTranslation(10, 0), kCi0, afTranslation(0, 0)},
      {1.5, true, true, false, afTranslation(2, 0), afTranslation(4, 2), {}, mlPortCode("cout"),
       afTranslation(5, 3)},
      {0.0, true, true, false, afTranslation(2, 0), afTranslation(4, 2), {}, mlPortCode("cout"),
       afTranslation(2, 0)},
  };
  for (const DividerCase& c : cases) {
    NetFixture f;
    const int32_t d = f.net.addComponent(0, make(f.dividerDef, {c.ratio}));
    // setPort() returns the node number that setAbsolute() needs, so the ports are attached before
    // any frame is fixed.
    const int32_t n0 = f.net.setPort(d, kCi0, true, true);
    const int32_t n1 = f.net.setPort(d, kCi1, true, true);
    const int32_t nc = f.net.setPort(d, f.cout, true, true);
    if (c.fix0) f.net.setAbsolute(n0, c.at0, 0);
    if (c.fix1) f.net.setAbsolute(n1, c.at1, 0);
    if (c.fixOut) f.net.setAbsolute(nc, c.atOut, 0);
    int32_t state = 0;
    EXPECT_TRUE(framesEqual(f.frameOf(d, c.derived, state), c.expected)) << c.ratio;
    EXPECT_EQ(state, mlNetwork::stateAbsolute) << c.ratio;
    EXPECT_TRUE(f.net.componentAt(d)->placed) << c.ratio;
    EXPECT_EQ(f.owner.text(), "") << c.ratio;
  }
}

// With ratio 0, cout coincides with ci0 and tells nothing about ci1, which would need a division
// by 0; ratio 1 does the same to ci0, with the divisor 1 - 1.
TEST(PortPositioning, DividerRefusesAnInfiniteExtrapolation) {
  struct Case {
    double ratio;
    bool fix0;
    uint32_t missing;
    const char* message;
  };
  const Case cases[] = {
      {0.0, true, kCi1, " == err @ 80 : Position divider with ratio 0 can not place 'ci1' == line 1\n"},
      {1.0, false, kCi0, " == err @ 80 : Position divider with ratio 1 can not place 'ci0' == line 1\n"},
  };
  for (const Case& c : cases) {
    NetFixture f;
    const int32_t d = f.net.addComponent(0, make(f.dividerDef, {c.ratio}));
    const int32_t n0 = f.net.setPort(d, kCi0, true, true);
    const int32_t n1 = f.net.setPort(d, kCi1, true, true);
    const int32_t nc = f.net.setPort(d, f.cout, true, true);
    f.net.setAbsolute(c.fix0 ? n0 : n1, afTranslation(1, 1), 0);
    f.net.setAbsolute(nc, afTranslation(5, 1), 0);
    f.net.propagate();
    int32_t state = 0;
    f.net.nodeTransform(c.missing == kCi0 ? n0 : n1, state);
    EXPECT_NE(state, mlNetwork::stateAbsolute) << c.ratio;
    EXPECT_FALSE(f.net.componentAt(d)->placed);
    // The whole text is compared, so a repeated message would fail as well as a missing one.
    EXPECT_EQ(f.owner.text(), c.message);
    // Later attempts (the expansion's) say nothing more; the divider, fixed at one end
    // and not placed, is reported as floating instead of vanishing in silence.
    f.net.componentAt(d)->tryPlace(d, f.net);
    EXPECT_EQ(f.owner.text(), c.message);
    EXPECT_TRUE(f.net.isFloating(d));
    txtStringOutput report(256);
    // The floating report goes to its own output, where it names the definition; the owner's text
    // must stay at the one message.
    EXPECT_TRUE(f.net.reportFloatingElements(report));
    EXPECT_EQ(f.owner.text(), c.message);
    EXPECT_NE(std::string(report.text()).find(f.dividerDef.name()), std::string::npos) << report.text();
  }
  NetFixture f;
  char buffer[mlElmDef::defaultPortNameSize];
  // The result is false, yet the buffer is filled: it holds a placement for both inputs instead of
  // a single port name.
  EXPECT_FALSE(f.dividerDef.defaultPortName(buffer));
  EXPECT_STREQ(buffer, "ci0->[20,20],ci1->[30,20]");
  const char* const ports[] = {"ci0", "ci1", "cout"};
  ASSERT_EQ(f.dividerDef.portCount(), 3u);
  for (int32_t i = 0; i < 3; ++i) EXPECT_STREQ(f.dividerDef.portName(i), ports[i]);
}

// The chain's constructor joins all offsets before it fixes the first input, so the frame has to
// travel through the whole chain of 1000.
TEST(PortPositioning, ChainOfOffsetsPlacedByOnePropagation) {
  NetFixture f;
  const OffsetChain chain(f, 1000, 66);
  // Composed in chain order with each step on the right, since an offset is measured in the frame
  // of the output before it.
  affineTransform expected;
  for (const OffsetChain::Step& s : chain.steps)
    expected = expected.compose(afTranslateRotate(s.forward, s.sideward, lom::DegreesToRadians(s.degrees)));
  for (int32_t c : chain.numbers) ASSERT_TRUE(f.net.componentAt(c)->placed) << c;
  int32_t state = 0;
  const affineTransform far = f.frameOf(chain.numbers.back(), f.cout, state);
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  EXPECT_NEAR(far.tx, expected.tx, 1e-9 * (1 + std::abs(expected.tx)));
  EXPECT_NEAR(far.ty, expected.ty, 1e-9 * (1 + std::abs(expected.ty)));
  EXPECT_NEAR(far.angle(), expected.angle(), 1e-9);
}

}  // namespace
