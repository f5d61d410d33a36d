// The netlist of one script run: placed components, the nodes their ports are
// attached to, and the relations between nodes.
//
// A node has no position (state 0), an absolute frame (1) or a frame
// relative to the origin of a floating sub-network (2); a node only ever goes
// from none to floating to absolute. Scripts fix a few nodes, relate nodes by
// transforms or attach several ports to one node; propagate() carries the
// positions through relations and components (each component places its
// other ports from a positioned one) until nothing changes. expandToMask()
// finally turns every placed component into mask elements.
//
// Node ids are handed out by the network (newNodeId) and reused after
// merges; an id that the network never handed out, one it took back in a
// merge and not handed out again, or a negative one, is refused by every
// operation that takes a node from outside. Id 0 stands for
// absolute coordinates in relations and is never attached to a port.
//
// Messages go to the owner's current output as " == err @ level : text ==
// position\n". Notes and warnings stop after the 30th message of a network;
// messages of level 100 and above are always written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/keystore.h"
#include "data/refptr.h"
#include "data/stack.h"
#include "data/stderror.h"
#include "data/store.h"
#include "netlist/nodequeue.h"
#include "netlist/porttable.h"
#include "num/affine.h"
#include "num/grid.h"
#include "num/shapes2d.h"
#include "result/slicedata.h"

class btMask;
class exprDebugger_Interface;
class gui_BaseHook;
class mlElmDef;
class mlNetlistObj;
class txtOutput;

// What a network needs of the run that owns it.
class mlNetworkOwner {
 public:
  virtual ~mlNetworkOwner() = default;
  // The output messages and reports go to; null: they are lost.
  virtual txtOutput* currentOutput() = 0;
  // The text of a source position (may be empty).
  virtual std::string positionText(uint32_t position) = 0;
  // The first element definition of that name; none when there is none.
  virtual const mlElmDef* findElement(const char* typeName, bool prepare) = 0;
  // Every message of the network as it comes (before the count and the
  // limit decide whether it is written), in plain text.
  virtual void noteMessage(int32_t /*level*/, const char* /*text*/, int32_t /*position*/) {}
};

using mlPortList = ccVarArray<mlPortRef>;

// The shapes a cut through the network yields (owned by the list).
using mlSliceShapes = std::vector<std::unique_ptr<shapes2d<slice2DobjData>>>;

// A cut through the network along the line x = coordinate: the window that
// bounds the sample coordinates, the transform handed to every component,
// an optional grid request per axis, and the outputs.
struct mlSliceRequest {
  double coordinate = 0.0;
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  affineTransform transform;
  GridSetup* gridX = nullptr;  // none: the break points themselves
  GridSetup* gridY = nullptr;
  // The run's debugger: the "Network-sim" console shows the progress there,
  // and a stop it requests ends the component loop. May be null.
  exprDebugger_Interface* host = nullptr;
  ccVarArray<double> xs{64}, ys{64};
  mlSliceShapes shapes;
};

class mlNetwork : public stdError_Interface, public memNonMoveable {
 public:
  enum NodeState : int32_t { stateNone = 0, stateAbsolute = 1, stateFloating = 2 };
  struct portInfo {
    int32_t state = stateNone;
    int32_t subnet = 0;
    affineTransform frame;
    bool freed = false;  // merged away; waiting on the free-id stack
  };
  // Notes and warnings written at most per network.
  static constexpr int32_t messageLimit = 30;
  // Rows of the floating report; the ones beyond are counted.
  static constexpr int32_t floatingRows = 100;

  explicit mlNetwork(mlNetworkOwner* runOwner, uint32_t componentCapacity = 256, uint32_t nodeCapacity = 512);
  ~mlNetwork() override;
  mlNetwork(const mlNetwork&) = delete;
  mlNetwork& operator=(const mlNetwork&) = delete;

  using stdError_Interface::message;
  void message(int32_t level, const char* text, int32_t position) override;
  void message(int32_t level, uint32_t position, const char* format, ...) __attribute__((format(printf, 4, 5)));

  // --- components
  // Takes ownership; answers the new component number.
  int32_t addComponent(int32_t ownerNumber, mlNetlistObj* component);
  // Deletes the component, its ports and, recursively, every component it owns.
  bool deleteComponent(int32_t number);
  void nameComponent(int32_t number, const char* name);
  // The script's name of a component; null without one.
  const char* componentName(int32_t number) const;
  mlNetlistObj* componentAt(int32_t number) const;
  int32_t lastComponent() const { return lastComponent_; }
  // The components held now (deleted entries do not count) and the ports
  // attached to nodes.
  uint32_t componentCount() const;
  uint32_t portCount() const { return ports_.count(); }
  void clear();
  void retryPlacement(int32_t number);
  // Through the owner; raises "fail on element find" without one.
  const mlElmDef* findDefinition(const char* typeName);
  mlNetworkOwner* owner() const { return owner_; }

  // --- nodes and ports
  int32_t newNodeId();
  // True for an id this network handed out and has not taken back in a
  // merge (0 and negative ids are not).
  bool isNodeId(int32_t id) const {
    if (id <= 0 || id > lastNode_) return false;
    return static_cast<uint32_t>(id) >= nodes_.count() || !nodes_[static_cast<uint32_t>(id)].freed;
  }
  // The record of a handed-out node (the table grows to cover it); null for
  // any other id.
  portInfo* nodeRecord(int32_t id);
  static bool sameFrameKind(const portInfo& a, const portInfo& b) {
    return a.state != stateNone && a.state == b.state && (a.state == stateAbsolute || a.subnet == b.subnet);
  }
  // Attaches the port to node (replacing an earlier node) and lets the
  // component place itself; answers the node, 0 for a foreign node.
  int32_t setPortNode(int32_t component, uint32_t code, int32_t node);
  int32_t bindPort(int32_t component, const char* portName, int32_t node);
  // The port's node; 0 when it has none and create is false.
  int32_t setPort(int32_t component, uint32_t code, bool create, bool check);
  // Attaches a port without node to node (0: a new one); with a node
  // already, relates the two by the identity. Answers the port's node, 0 on
  // a foreign node.
  int32_t portToNode(int32_t component, uint32_t code, int32_t node, uint32_t position);
  // frame(node) = frame(port) after t.
  bool placePort(int32_t component, uint32_t code, int32_t node, const affineTransform& t, uint32_t position);
  // frame(port) = frame(node) after t.
  bool placeAtNode(int32_t node, int32_t component, uint32_t code, const affineTransform& t, uint32_t position);
  // frame(c2.p2) = frame(c1.p1) after t.
  bool joinPorts(int32_t c1, uint32_t p1, int32_t c2, uint32_t p2, const affineTransform& t, uint32_t position);
  bool placePortAbsolute(int32_t component, uint32_t code, const affineTransform& t);
  // frame(b) = frame(a) after t; 0 on either side stands for absolute coordinates.
  bool relateNodes(int32_t a, int32_t b, const affineTransform& t, uint32_t position);
  int32_t setAbsolute(int32_t node, const affineTransform& t, uint32_t position);
  int32_t seedSubnet(int32_t node, bool force);
  void endSeed();
  void propagate();
  // The node's frame after propagation (base transform without position).
  affineTransform nodeTransform(int32_t node, int32_t& state);
  // frame(a)^-1 after frame(b); the identity when it cannot be had.
  affineTransform portDifference(int32_t a, int32_t b, uint32_t position, bool* success);
  affineTransform transformAtOnComponent(int32_t component, double t, int32_t side, int32_t& node, uint32_t& port);
  affineTransform absolutePortTransform(int32_t component, int32_t& node, uint32_t& port);
  // The ports of a component the network knows, in port-code order; without
  // all only those whose node has a position.
  void componentPorts(int32_t component, mlPortList& out, bool all);
  // Every port of a component the network holds, in port-code order; valid
  // until the next port is attached.
  const mlPortTable::PortList& portsOf(int32_t component) const {
    return ports_.portsOf(static_cast<uint32_t>(component));
  }
  void markChanged(int32_t node);
  // Gives node to, when it has no position, the frame of node from after t
  // (the state and sub-network too); answers whether it did.
  bool positionNode(int32_t from, int32_t to, const affineTransform& t);

  // --- output
  btMask& expandToMask(btMask& mask, int32_t mode, bool grouped, int32_t labelLevel, gui_BaseHook* reporter);
  // "Floating elements found" and a table of every component that floats
  // (see isFloating): its number, source position and element name (with the
  // component's own name); at most floatingRows rows, then how many more.
  // Written whatever the count of earlier messages; false when none floats.
  bool reportFloatingElements(txtOutput& out);
  // How many components the last floating report found.
  int32_t floatingCount() const { return floating_; }
  // A leaf component that no absolute node reaches, or one with an absolute
  // end that still cannot be placed.
  bool isFloating(int32_t number);
  // Collects the components' cut shapes and the sample coordinates of both
  // axes; false when no component yields a shape.
  bool slice(mlSliceRequest& request);
  void printRelations(txtOutput& out);
  void printComponents(txtOutput& out, int32_t number, bool details);
  // "%04d %c@" with the frame's text form, "  subnet#=%d" when floating.
  void writeNode(txtOutput& out, int32_t id);

  uint32_t nodeTableSize() const { return nodes_.count(); }
  // True for an id waiting on the free-id stack.
  bool isFreeNode(int32_t id) const {
    return id > 0 && static_cast<uint32_t>(id) < nodes_.count() && nodes_[static_cast<uint32_t>(id)].freed;
  }
  int32_t messageCount() const { return messages_; }
  int32_t droppedMessages() const { return dropped_; }
  bool changed() const { return changed_; }
  int32_t openSeeds() const { return seeds_; }
  affineTransform baseTransform;

 private:
  using Key = std::pair<uint32_t, uint32_t>;
  using RelationTable = std::map<Key, affineTransform>;  // (a, b) -> t
  using Attached = mlPortTable::Attached;
  struct Relation {
    uint32_t a, b;
    affineTransform t;
  };

  void attach(int32_t component, uint32_t code, int32_t node);
  void detachComponent(int32_t component);
  ccVarArray<Relation> relationsOf(int32_t node);
  // Adds r unless its pair of nodes is related already; answers whether it did.
  bool addRelation(const Relation& r);
  void placeComponent(int32_t component);
  bool relatePositioned(portInfo& A, portInfo& B, const affineTransform& t, uint32_t position);
  void mergeNodes(int32_t a, int32_t b);
  void moveSubnet(int32_t subnet, const affineTransform& m);
  void mergeSubnet(int32_t from, int32_t to, const affineTransform& m);
  void checkRelation(const Relation& r);
  void reportMismatch(const Relation& r);
  void takePosition(int32_t id, portInfo& target, const portInfo& from, const affineTransform& frame);
  void writeLine(int32_t level, const char* text, int32_t position);
  void expandComponent(btMask& mask, int32_t number, int32_t mode, bool grouped, int32_t labelLevel);
  void expandGroup(btMask& mask, int32_t number, int32_t mode, int32_t labelLevel, const std::string& label);
  void placeLabels(btMask& mask, int32_t number, int32_t labelLevel, bool grouped, bool groupCall);
  void expandMembers(btMask& mask, int32_t ownerKey, int32_t mode, bool grouped, int32_t labelLevel, bool top);
  // (owner key, component number) of every component; the key is 0 unless grouped.
  ccStoreMN expansionOrder_;

  mlNetworkOwner* owner_;
  gui_BaseHook* reporter_ = nullptr;
  ccVarArray<portInfo> nodes_;
  ccVarArray<ccRefPtr<mlNetlistObj>> components_;
  mlPortTable ports_;
  RelationTable relations_;
  std::set<Key> relationsByB_;  // (b, a) of every relation
  mlNodeQueue changedNodes_;
  ccVarStack<int32_t> freeIds_;
  std::map<int32_t, std::string> names_;
  int32_t lastComponent_ = 0;
  int32_t lastNode_ = 0;
  int32_t lastSubnet_ = 0;
  int32_t seeds_ = 0;
  int32_t messages_ = 0;
  int32_t dropped_ = 0;
  int32_t floating_ = 0;
  bool changed_ = false;
};
