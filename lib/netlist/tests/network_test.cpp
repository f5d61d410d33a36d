// The network: nodes, relations, merges, seeds, propagation, the floating
// report, the message cap and the listings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "netlist/nodequeue.h"
#include "netlist/porttable.h"
#include "netlist_fixture.h"

namespace {

// Exercises mlNetwork through a NetFixture, and its two helpers, the node queue and the port
// table, on their own. Each test builds a fresh fixture, so node ids and component numbers start
// over and the literal ids in expected texts depend on the order of creation calls. Nodes get
// positions from setAbsolute, from relations to other nodes or through components; nodeTransform
// then gives the frame and a state telling what kind it is. Messages collect in f.owner, where a
// test compares the whole text or counts a phrase.
bool near(const affineTransform& a, const affineTransform& b) { return a.equals(b); }

// The changed nodes leave lowest first, each once, a removed one not at all
// (unless pushed again), whatever order and repeats they came in.
TEST(Network, ChangedNodesLeaveLowestFirstAndOnce) {
  // The lists are applied in the order pushed, removed, repushed, and only then is the queue
  // drained, so a repush can bring back what a removal took out.
  struct Case {
    const char* name;
    std::vector<int32_t> pushed;
    std::vector<int32_t> removed;
    std::vector<int32_t> repushed;
    std::vector<int32_t> expected;
  };
  // In "removed and pushed again", 5, 3 and 8 wait, 3 and 8 go, and 3 returns, which leaves 3 and
  // 5. The next case also pushes -3, which must be ignored just like the removal of ids that never
  // waited.
  const Case cases[] = {
      {"ascending", {1, 2, 3}, {}, {}, {1, 2, 3}},
      {"descending with repeats", {9, 4, 9, 0, 4}, {}, {}, {0, 4, 9}},
      {"removed", {5, 3, 8}, {3}, {}, {5, 8}},
      {"removed and pushed again", {5, 3, 8}, {3, 8}, {3}, {3, 5}},
      {"removal of one never pushed or negative", {2, 7}, {4, 100000, -1}, {-3}, {2, 7}},
      {"far apart", {1 << 20, 6, 1 << 10}, {}, {}, {6, 1 << 10, 1 << 20}},
  };
  for (const Case& c : cases) {
    mlNodeQueue queue;
    for (int32_t n : c.pushed) queue.push(n);
    for (int32_t n : c.removed) queue.remove(n);
    for (int32_t n : c.repushed) queue.push(n);
    std::vector<int32_t> taken;
    int32_t node = 0;
    while (queue.pop(node)) taken.push_back(node);
    EXPECT_EQ(taken, c.expected) << c.name;
    EXPECT_TRUE(queue.empty()) << c.name;
  }
  // A node taken may wait again, and comes before higher ones still waiting.
  mlNodeQueue queue;
  // 4 is taken while 6 still waits; pushing 4 and 5 afterwards must put both ahead of 6, so a pop
  // may not assume that later ids are higher than those already taken.
  queue.push(4);
  queue.push(6);
  int32_t node = 0;
  ASSERT_TRUE(queue.pop(node));
  EXPECT_EQ(node, 4);
  queue.push(4);
  queue.push(5);
  std::vector<int32_t> taken;
  while (queue.pop(node)) taken.push_back(node);
  EXPECT_EQ(taken, (std::vector<int32_t>{4, 5, 6}));
}

// The port table answers both directions in order, for components of the
// main table and for numbers outside it (0, a "negative" one, one not placed
// yet, which moves in when the table comes to cover it), through
// re-attachments, node merges that interleave, and detaching.
TEST(Network, PortTableKeepsBothDirectionsInOrder) {
  using Attached = mlPortTable::Attached;
  // Writes "component.code " for each port in the order the table yields it, so the string
  // comparisons below check the order as well as the content.
  auto nodeText = [](const mlPortTable& t, int32_t node) {
    std::string text;
    for (const Attached& a : t.attachedTo(node)) text += std::to_string(a.component) + "." + std::to_string(a.code) + " ";
    return text;
  };
  auto portText = [](const mlPortTable& t, uint32_t component) {
    std::string text;
    t.forEachPort(component, [&](const mlPortRef& p) { text += std::to_string(p.code) + ">" + std::to_string(p.node) + " "; });
    return text;
  };
  // As an unsigned number -3 is 4294967293, so this component sorts after the others in a node's
  // list.
  const uint32_t negative = static_cast<uint32_t>(-3);
  mlPortTable t;
  t.setComponentLimit(4);  // components 1 .. 3
  // The codes arrive unsorted and are split over two nodes: 2 and 5 go to node 10, 7 and 9 to node
  // 11. Listing the component's ports must therefore sort by code across nodes.
  for (uint32_t code : {9u, 2u, 5u, 7u}) t.attach(2, code, code < 6 ? 10 : 11);
  t.attach(1, 5, 11);
  t.attach(3, 1, 10);
  t.attach(0, 4, 10);
  t.attach(negative, 4, 11);
  t.attach(6, 8, 10);  // not placed yet
  EXPECT_EQ(portText(t, 2), "2>10 5>10 7>11 9>11 ");
  EXPECT_EQ(nodeText(t, 10), "0.4 2.2 2.5 3.1 6.8 ");
  EXPECT_EQ(nodeText(t, 11), "1.5 2.7 2.9 " + std::to_string(negative) + ".4 ");
  // Four ports of component 2 and one each of components 1, 3, 0, 6 and the "negative" one make 9.
  EXPECT_EQ(t.count(), 9u);
  // Attaching a port again moves it; to the same node changes nothing.
  t.attach(2, 5, 11);
  // The repeat must neither list 2.5 twice at node 11 nor raise the count, which stays 9 after the
  // move too.
  t.attach(2, 5, 11);
  EXPECT_EQ(t.nodeOf(2, 5), 11);
  EXPECT_EQ(nodeText(t, 10), "0.4 2.2 3.1 6.8 ");
  EXPECT_EQ(t.count(), 9u);
  // A merge interleaves the two lists and renames the ports' node.
  t.moveNode(10, 11);
  // The first argument is the node emptied, the second the one that receives its ports.
  EXPECT_EQ(nodeText(t, 10), "");
  EXPECT_EQ(nodeText(t, 11), "0.4 1.5 2.2 2.5 2.7 2.9 3.1 6.8 " + std::to_string(negative) + ".4 ");
  EXPECT_EQ(portText(t, 2), "2>11 5>11 7>11 9>11 ");
  EXPECT_EQ(t.nodeOf(0, 4), 11);
  EXPECT_EQ(t.nodeOf(6, 8), 11);
  // Component 6 moves into the main table with its port.
  t.setComponentLimit(8);
  // Raising the limit from 4 to 8 brings component 6 under it; its port was attached while outside
  // and must stay findable by component and by node.
  EXPECT_EQ(t.portsOf(6).size(), 1u);
  EXPECT_EQ(t.nodeOf(6, 8), 11);
  t.detachComponent(2);
  t.detachComponent(negative);
  EXPECT_EQ(portText(t, 2), "");
  EXPECT_EQ(nodeText(t, 11), "0.4 1.5 3.1 6.8 ");
  // Of the 9 ports, component 2 took four with it and the "negative" one took one, which leaves 4.
  // A detached port then answers node 0.
  EXPECT_EQ(t.count(), 4u);
  EXPECT_EQ(t.nodeOf(negative, 4), 0);
}

TEST(Network, AbsoluteNodeSetTwice) {
  NetFixture f;
  const int32_t n = f.net.newNodeId();
  EXPECT_EQ(f.net.setAbsolute(n, afTranslateRotate(1, 2, 0.5), 3), n);
  // Repeating the same frame is accepted silently, as the empty message text confirms.
  EXPECT_EQ(f.net.setAbsolute(n, afTranslateRotate(1, 2, 0.5), 3), 1);
  EXPECT_EQ(f.owner.text(), "");
  // Only the rotation differs here, 0 instead of 0.5, so the heading counts as part of the
  // position. The refusal returns 0, and the last argument becomes the line number in the message.
  EXPECT_EQ(f.net.setAbsolute(n, afTranslation(1, 2), 3), 0);
  EXPECT_EQ(f.owner.text(), " == err @ 75 : Port set twice, but at different position == line 3\n");
}

TEST(Network, IdentityMergeKeepsSmallerIdAndFreesTheOther) {
  NetFixture f;
  const int32_t c = f.offset(1, 0, 0);
  const int32_t a = f.net.newNodeId();
  const int32_t b = f.net.newNodeId();
  f.net.setPortNode(c, f.cout, b);
  // An identity relation leaves nothing to store between the nodes, so they become one and the
  // port attached to b must follow to a.
  EXPECT_TRUE(f.net.relateNodes(b, a, affineTransform(), 0));
  // With both flags false, setPort only looks the port's node up; a port without one gives 0.
  EXPECT_EQ(f.net.setPort(c, f.cout, false, false), a);
  EXPECT_TRUE(f.net.isFreeNode(b));
  // The merged-away id is refused until it is handed out again, then it has no position.
  EXPECT_FALSE(f.net.isNodeId(b));
  EXPECT_EQ(f.net.setAbsolute(b, afTranslation(3, 0), 0), 0);
  EXPECT_FALSE(f.net.relateNodes(b, a, afTranslation(1, 0), 0));
  // A freed id is handed out before the numbering goes on; once b is used up again, the next new
  // id is b + 1.
  EXPECT_EQ(f.net.newNodeId(), b);
  int32_t state = -1;
  f.net.nodeTransform(b, state);
  EXPECT_EQ(state, mlNetwork::stateNone);
  EXPECT_EQ(f.net.newNodeId(), b + 1);
  // A positioned side survives even when its id is the larger one.
  const int32_t p = f.net.newNodeId();
  f.net.setAbsolute(p, afTranslation(4, 0), 0);
  // Without positions the smaller id would win, as above. Here a is smaller, but p carries the
  // position, so the port ends up at p.
  EXPECT_TRUE(f.net.relateNodes(a, p, affineTransform(), 0));
  EXPECT_EQ(f.net.setPort(c, f.cout, false, false), p);
}

TEST(Network, KeptRelationResolvesLaterAndIsNotRedefined) {
  NetFixture f;
  const int32_t a = f.net.newNodeId();
  const int32_t b = f.net.newNodeId();
  EXPECT_TRUE(f.net.relateNodes(a, b, afTranslation(10, 0), 5));
  // The first relation stands: with a at (1,2), b resolves to (11,2) by the offset of 10, not to
  // (6,2) by the refused offset of 5.
  EXPECT_FALSE(f.net.relateNodes(a, b, afTranslation(5, 0), 6));
  EXPECT_EQ(f.owner.text(), " == err @ 80 : Redefined relation between ports 0001 and 0002 ignored == line 6\n");
  f.net.setAbsolute(a, afTranslation(1, 2), 0);
  int32_t state = 0;
  // No propagate() call is needed; positioning a settles the related node at once.
  EXPECT_TRUE(near(f.net.nodeTransform(b, state), afTranslation(11, 2)));
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
}

TEST(Network, SeedsForbidMixingAndConnectingSubnetworks) {
  NetFixture f;
  const int32_t a = f.net.newNodeId(), b = f.net.newNodeId(), c = f.net.newNodeId();
  // seedSubnet returns the sub-network's number, or 0 when it refuses. A seed stays open until
  // endSeed, and while seeds are open the relations below may not join groups.
  EXPECT_EQ(f.net.seedSubnet(a, false), 1);
  EXPECT_EQ(f.net.seedSubnet(a, false), 1);  // floating already: its sub-network
  EXPECT_EQ(f.net.seedSubnet(a, true), 0);
  f.net.setAbsolute(b, afTranslation(7, 0), 0);
  EXPECT_FALSE(f.net.relateNodes(a, b, afTranslation(3, 0), 0));
  EXPECT_EQ(f.net.seedSubnet(c, false), 2);
  EXPECT_FALSE(f.net.relateNodes(a, c, afTranslation(3, 0), 0));
  EXPECT_EQ(f.owner.count("Mixing network types (float/abs)"), 1);
  EXPECT_EQ(f.owner.count("Sub-networks can not be connected"), 1);
  // Four seedSubnet calls came before, the refused one included, and four endSeed calls balance
  // them. The relations refused above are then accepted.
  for (int i = 0; i < 4; ++i) f.net.endSeed();
  EXPECT_TRUE(f.net.relateNodes(a, c, afTranslation(3, 0), 0));  // c's sub-network joins a's
  EXPECT_TRUE(f.net.relateNodes(a, b, afTranslation(3, 0), 0));  // and the whole of it becomes absolute
  int32_t state = 0;
  // b is at x = 7 and lies 3 from a, so a lands at 4; c lies 3 from a as well and comes to 7.
  EXPECT_TRUE(near(f.net.nodeTransform(a, state), afTranslation(4, 0)));
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  EXPECT_TRUE(near(f.net.nodeTransform(c, state), afTranslation(7, 0)));
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  // A node that already has an absolute position cannot start a floating sub-network.
  EXPECT_EQ(f.net.seedSubnet(b, false), 0);
  EXPECT_EQ(f.owner.count("Port allready set"), 1);
}

TEST(Network, PortDifferenceWithinAFloatingGroupOnly) {
  NetFixture f;
  const int32_t c1 = f.offset(10, 0, M_PI / 2);
  const int32_t c2 = f.offset(5, 0, 0);
  f.net.joinPorts(c1, f.cout, c2, f.cin, affineTransform(), 0);
  const int32_t start = f.net.setPort(c1, f.cin, true, true);
  // The seed gives the joined pair a common floating group, without which there is no frame in
  // which to compare its ports.
  f.net.seedSubnet(start, false);
  f.net.endSeed();
  const int32_t end = f.net.setPort(c2, f.cout, true, true);
  bool ok = false;
  const affineTransform d = f.net.portDifference(start, end, 0, &ok);
  EXPECT_TRUE(ok);
  // The first element runs 10 along x and turns left by 90 degrees, so the second's 5 runs along
  // y: (10, 5) with heading pi/2.
  EXPECT_TRUE(near(d, afTranslateRotate(10, 5, M_PI / 2)));

  const int32_t fixed = f.net.newNodeId();
  f.net.setAbsolute(fixed, afTranslation(1, 1), 0);
  // One node floats and the other is absolute, so no difference exists and the identity comes
  // back. A caller that passes a flag gets the failure there and no message; with nullptr the
  // failure is reported instead.
  EXPECT_TRUE(near(f.net.portDifference(start, fixed, 9, &ok), affineTransform()));
  EXPECT_FALSE(ok);
  EXPECT_EQ(f.owner.text(), "");
  f.net.portDifference(start, fixed, 9, nullptr);
  char expected[128];
  std::snprintf(expected, sizeof expected, " == err @ 80 : Port difference can not be obtained %04d->%04d == line 9\n",
                start, fixed);
  EXPECT_EQ(f.owner.text(), expected);
}

TEST(Network, ChainOfComponentsPlacedByOnePropagation) {
  NetFixture f;
  int32_t previous = 0, first = 0;
  for (int i = 0; i < 20; ++i) {
    const int32_t c = f.offset(1, 0.5, 0.1);
    // The links are joined while no position is known yet, so the single propagate() below has to
    // carry the first port's frame through the whole chain.
    if (previous) f.net.joinPorts(previous, f.cout, c, f.cin, affineTransform(), 0);
    else first = c;
    previous = c;
  }
  f.net.placePortAbsolute(first, f.cin, affineTransform());
  f.net.propagate();
  affineTransform expected;
  // Each step is composed on the right, that is in the frame already turned by the steps before
  // it, which is how the elements follow one another.
  for (int i = 0; i < 20; ++i) expected = expected.compose(afTranslateRotate(1, 0.5, 0.1));
  int32_t state = 0;
  EXPECT_TRUE(near(f.frameOf(previous, f.cout, state), expected));
  EXPECT_EQ(state, mlNetwork::stateAbsolute);
  // Components are numbered consecutively, so the range from first to previous is exactly the
  // chain.
  for (int32_t c = first; c <= previous; ++c) EXPECT_TRUE(f.net.componentAt(c)->placed) << c;
}

TEST(Network, MismatchNamesThePortsOfBothNodes) {
  NetFixture f;
  const int32_t c1 = f.offset(1, 0, 0, 7);
  const int32_t c2 = f.offset(1, 0, 0, 8);
  f.net.nameComponent(c2, "second");
  const int32_t a = f.net.setPort(c1, f.cout, true, true);
  const int32_t b = f.net.setPort(c2, f.cin, true, true);
  // The relation wants b at (5,0) once a sits at the origin, but b is then set to (9,0), 4 away.
  // That contradiction is what must be reported.
  EXPECT_TRUE(f.net.relateNodes(a, b, afTranslation(5, 0), 0));
  f.net.setAbsolute(a, affineTransform(), 0);
  f.net.setAbsolute(b, afTranslation(9, 0), 0);
  f.net.propagate();
  // The unnamed component appears as cmp1, the named one by its name, each with the line it was
  // created with. The count is a lower bound, so repeats of the report are allowed.
  EXPECT_GE(f.owner.count(" == err @ 80 : Port mismatch\n cmp1@cout (at:  line 7)\n second@cin (at:  line 8) ==\n"),
            1)
      << f.owner.text();
}

TEST(Network, DeletingAnOwnerDeletesItsMembers) {
  NetFixture f;
  const int32_t top = f.offset(1, 0, 0);
  // The last argument of offset is the owner, so inner belongs to top only through member and
  // deletion must follow the chain.
  const int32_t member = f.offset(1, 0, 0, 0, top);
  const int32_t inner = f.offset(1, 0, 0, 0, member);
  const int32_t other = f.offset(1, 0, 0);
  // Gives inner an attached port, so that the lookup after the deletion shows the port was
  // detached along with its component.
  f.net.setPort(inner, f.cin, true, true);
  EXPECT_TRUE(f.net.deleteComponent(top));
  EXPECT_EQ(f.net.componentAt(top), nullptr);
  EXPECT_EQ(f.net.componentAt(member), nullptr);
  EXPECT_EQ(f.net.componentAt(inner), nullptr);
  EXPECT_NE(f.net.componentAt(other), nullptr);
  EXPECT_EQ(f.net.setPort(inner, f.cin, false, false), 0);
  EXPECT_FALSE(f.net.deleteComponent(99));
  EXPECT_FALSE(f.net.deleteComponent(-1));
}

TEST(Network, PortToNodeOnAnAttachedPortMergesTheNodes) {
  NetFixture f;
  const int32_t c = f.offset(3, 0, 0);
  // Node 0 asks for whatever node the port has: the first call creates one, and the second must
  // return the same one.
  const int32_t fresh = f.net.portToNode(c, f.cin, 0, 0);
  EXPECT_GT(fresh, 0);
  EXPECT_EQ(f.net.portToNode(c, f.cin, 0, 0), fresh);
  const int32_t anchor = f.net.newNodeId();
  f.net.setAbsolute(anchor, afTranslation(1, 1), 0);
  EXPECT_EQ(f.net.portToNode(c, f.cin, anchor, 0), anchor);  // the positioned node survives the merge
  // The merge alone places the component, with no propagate() call; its output then lies 3 further
  // along x, at (4,1).
  EXPECT_TRUE(f.net.componentAt(c)->placed);
  int32_t state = 0;
  EXPECT_TRUE(f.frameOf(c, f.cout, state).equals(afTranslation(4, 1)));
}

TEST(Network, DeletingADeepOwnerChain) {
  NetFixture f;
  const int32_t root = f.offset(1, 0, 0);
  int32_t owner = root;
  // Each component owns the next, so the deletion has to cope with 3000 levels of ownership.
  for (int i = 0; i < 3000; ++i) owner = f.offset(1, 0, 0, 0, owner);
  EXPECT_TRUE(f.net.deleteComponent(root));
  for (int32_t c = root; c <= owner; ++c) EXPECT_EQ(f.net.componentAt(c), nullptr) << c;
}

TEST(Network, ForeignNodeIdsAreRefused) {
  NetFixture f;
  const int32_t c = f.offset(1, 0, 0);
  const int32_t own = f.net.newNodeId();
  const uint32_t table = f.net.nodeTableSize();
  // own + 1 is the id that would be handed out next, the closest wrong value; the others are
  // negative or far beyond the table.
  for (int32_t foreign : {1000000000, -1, -2048, own + 1, INT32_MAX, INT32_MIN}) {
    EXPECT_FALSE(f.net.relateNodes(foreign, own, afTranslation(1, 0), 0)) << foreign;
    // The identity would take the merging path, while the translation above would store a
    // relation; both must refuse the id.
    EXPECT_FALSE(f.net.relateNodes(own, foreign, affineTransform(), 0)) << foreign;
    EXPECT_EQ(f.net.setAbsolute(foreign, affineTransform(), 0), 0) << foreign;
    EXPECT_FALSE(f.net.placePort(c, f.cin, foreign, affineTransform(), 0)) << foreign;
    EXPECT_FALSE(f.net.placeAtNode(foreign, c, f.cin, afTranslation(1, 0), 0)) << foreign;
    EXPECT_EQ(f.net.portToNode(c, f.cout, foreign, 0), 0) << foreign;
    EXPECT_EQ(f.net.setPortNode(c, f.cout, foreign), 0) << foreign;
    EXPECT_EQ(f.net.seedSubnet(foreign, false), 0) << foreign;
    f.net.endSeed();
    // ok starts as true and state below as -1, so the checks fail if a refused call leaves them
    // untouched.
    bool ok = true;
    f.net.portDifference(own, foreign, 0, &ok);
    EXPECT_FALSE(ok);
    int32_t state = -1;
    f.net.nodeTransform(foreign, state);
    EXPECT_EQ(state, mlNetwork::stateNone);
  }
  // An unchanged size shows that a huge id such as 1000000000 did not make the table grow; the two
  // lookups below show that no port was attached on the way to a refusal.
  EXPECT_EQ(f.net.nodeTableSize(), table);
  EXPECT_EQ(f.net.setPort(c, f.cin, false, false), 0);
  EXPECT_EQ(f.net.setPort(c, f.cout, false, false), 0);
  // 0 keeps its meaning in relations: absolute coordinates.
  EXPECT_TRUE(f.net.relateNodes(0, own, afTranslation(2, 3), 0));
  int32_t state = 0;
  EXPECT_TRUE(near(f.net.nodeTransform(own, state), afTranslation(2, 3)));
}

TEST(Network, MessageCapKeepsErrors) {
  NetFixture f;
  const int32_t a = f.net.newNodeId(), b = f.net.newNodeId();
  f.net.relateNodes(a, b, afTranslation(1, 0), 0);
  // Of the 35 refusals 30 are written and 5 are dropped and counted.
  for (int i = 0; i < 35; ++i) f.net.relateNodes(a, b, afTranslation(2, 0), 0);
  EXPECT_EQ(f.owner.count("Redefined relation"), 30);
  // Sent when the cap is already reached, this message is still written and does not add to the
  // dropped count.
  f.net.message(150, "Error in mask expansion, comp.ID=0001", 0);
  EXPECT_EQ(f.owner.count("Error in mask expansion"), 1);
  EXPECT_EQ(f.net.droppedMessages(), 5);
  // The floating report is written all the same (a floating component would vanish
  // without a row); the expansion says how many messages were dropped.
  f.offset(1, 0, 0, 4);
  btMask mask(16);
  f.net.expandToMask(mask, genHost, false, 0, nullptr);
  EXPECT_EQ(f.owner.count("Floating elements found"), 1);
  EXPECT_EQ(f.owner.count(" line 4"), 1);
  // The number is still 5, so the floating report's own lines were not counted as dropped.
  EXPECT_EQ(f.owner.count(" == 5 further messages of this network were not written ==\n"), 1);
}

TEST(Network, FloatingReportAndItsLimit) {
  NetFixture f;
  const int32_t c1 = f.offset(1, 0, 0, 11);
  const int32_t c2 = f.offset(1, 0, 0, 0);
  const int32_t c3 = f.offset(1, 0, 0, 13);
  // c1 and c2 are joined only to each other, so both float although they are connected; c3 is
  // anchored and must not be listed.
  f.net.joinPorts(c1, f.cout, c2, f.cin, affineTransform(), 0);
  f.net.placePortAbsolute(c3, f.cin, affineTransform());
  txtStringOutput out(256);
  EXPECT_TRUE(f.net.reportFloatingElements(out));
  const std::string text = out.text();
  EXPECT_EQ(text.find("Floating elements found\n"), 0u);
  EXPECT_NE(text.find("Comp."), std::string::npos);
  EXPECT_NE(text.find(" line 11"), std::string::npos);
  EXPECT_EQ(text.find(" line 13"), std::string::npos);
  EXPECT_EQ(text.find("... more errors"), std::string::npos);
  EXPECT_EQ(f.net.messageCount(), 2);

  // Every floating component has its row up to the report's rows (past the network's
  // message cap too); beyond them the rest is counted.
  NetFixture g;
  for (int i = 0; i < mlNetwork::floatingRows + 20; ++i) g.offset(1, 0, 0, 100 + i);
  txtStringOutput many(256);
  EXPECT_TRUE(g.net.reportFloatingElements(many));
  const std::string listed = many.text();
  EXPECT_NE(listed.find(" line 199"), std::string::npos);
  EXPECT_EQ(listed.find(" line 200"), std::string::npos);
  EXPECT_NE(listed.find("... 20 more floating elements\n"), std::string::npos) << listed;
}

TEST(Network, Listings) {
  NetFixture f;
  const int32_t c1 = f.offset(1, 0, 0, 3);
  const int32_t c2 = f.offset(2, 0, 0, 4);
  f.net.nameComponent(c2, "two");
  f.net.placePortAbsolute(c1, f.cin, afTranslation(1, 2));
  const int32_t loose = f.net.setPort(c2, f.cin, true, true);
  // The seed puts this output at the origin of sub-network 1. The element is 2 long, so its input
  // prints as (-2,0), and the node related to it by (0,5) as (-2,5).
  const int32_t seeded = f.net.setPort(c2, f.cout, true, true);
  f.net.seedSubnet(seeded, false);
  f.net.endSeed();
  const int32_t other = f.net.newNodeId();
  f.net.relateNodes(loose, other, afTranslation(0, 5), 0);
  f.net.propagate();
  txtStringOutput components(256), relations(256);
  f.net.printComponents(components, -1, false);
  f.net.printRelations(relations);
  // Ports are listed only where they have a node, so cmp0001 shows no cout. A "+" marks an
  // absolute frame, an "r" one relative to the sub-network named after it.
  EXPECT_EQ(std::string(components.text()),
            "0000 cmp0001 : Offset in -x- @  line 3\n"
            "   cin  0001 +@afT(1,2)\n"
            "0000 cmp0002 : Offset in -x- [two] @  line 4\n"
            "   cin  0002 r@afT(-2,0)  subnet#=1\n"
            "   cout 0003 r@afId()  subnet#=1\n"
            "\n");
  EXPECT_EQ(std::string(relations.text()),
            " A    0002 r@afT(-2,0)  subnet#=1\n"
            " `->B 0004 r@afT(-2,5)  subnet#=1\n"
            "     `-- :=  afT(0,5)\n");
}

// Stands in for a real two-ended element: it reports success without adding mask pieces and has
// constant width, so the test below sees nothing but the placement rules.
class Connection : public net_dualport {
 public:
  using net_dualport::net_dualport;
  bool makeGeometry(ccVarArray<btMaskElement::Ref>&, const shapeSettings&) override { return true; }
  refStdFunction widthProfile() const override { return mlConstantWidthOne(); }
};

TEST(Network, DualPortWaitsForBothEnds) {
  NetFixture f;
  auto* link = new Connection(nullptr, &f.offsetDef);
  const int32_t c = f.net.addComponent(0, link);
  const int32_t in = f.net.setPort(c, f.cin, true, true);
  const int32_t out = f.net.setPort(c, f.cout, true, true);
  f.net.setAbsolute(in, afTranslation(1, 1), 0);
  f.net.propagate();
  // Only the input is known. An offset element would pass its frame on to the other port, but this
  // one has no fixed shape and so leaves its output without a position.
  EXPECT_FALSE(link->placed);
  int32_t state = 0;
  f.net.nodeTransform(out, state);
  EXPECT_NE(state, mlNetwork::stateAbsolute);
  f.net.setAbsolute(out, afTranslateRotate(5, 1, 0.5), 0);
  f.net.propagate();
  f.net.retryPlacement(c);
  EXPECT_TRUE(link->placed);
  // With the input at (1,1) and unturned, the output at (5,1) with heading 0.5 gives the relative
  // frame (4, 0, 0.5).
  EXPECT_TRUE(link->portToPort(f.cin, f.cout).equals(afTranslateRotate(4, 0, 0.5)));
  EXPECT_EQ(f.owner.text(), "");
}

}  // namespace
