/*
 * Checks the tree container: its links, views, walkers, searches, stack-style building, moves and
 * the freeing of nodes. Most tests build the small tree A(B(D), C) through views and compare a
 * string gathered by walking it. A root handle owns the nodes, while views only refer to a node's
 * child list and may be copied freely. Lifetime tests put values in the nodes that count or record
 * their own destruction.
 */
#include "data/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "data/refptr.h"
#include "test_support.h"

namespace {

using Tree = ccTree<std::string>;

// Root handles own their nodes and cannot be copied; views can.
static_assert(!std::is_copy_constructible_v<Tree> && !std::is_copy_assignable_v<Tree>);
static_assert(std::is_move_constructible_v<Tree> && std::is_move_assignable_v<Tree>);
static_assert(std::is_copy_constructible_v<ccTreeView<std::string>>);
static_assert(std::is_copy_assignable_v<ccTreeView<std::string>>);

// Writes "(depth)value" for visits and "<depth" / ">depth" around each list.
class Trace : public Tree::HierWalker {
 public:
  void visit(std::string& value, int depth) override { log += "(" + std::to_string(depth) + ")" + value + " "; }
  void enterLevel(int depth) override { log += "<" + std::to_string(depth) + " "; }
  // The offset of 100 makes the result recognisable: walk answers what the outermost leaveLevel
  // returned, here 0 + 100.
  int leaveLevel(int depth) override {
    log += ">" + std::to_string(depth) + " ";
    return depth + 100;
  }
  std::string log;
};

// A(B(D), C)
void buildSample(Tree& tree) {
  // The view returned stands for the children of the node just added, so appending to a puts nodes
  // below A.
  ccTreeView<std::string> a = tree.appendChildView("A");
  ccTreeView<std::string> b = a.appendChildView("B");
  b.append("D");
  a.append("C");
}

// Joins the values of one list only; children are not entered.
std::string names(const ccTreeList<std::string>& list) {
  std::string text;
  for (auto* node = list.first(); node; node = node->next) text += node->value;
  return text;
}

TEST(Tree, HierWalkerOrderAndLevels) {
  Tree tree;
  buildSample(tree);
  Trace trace;
  EXPECT_EQ(trace.walk(tree), 100);  // leaveLevel of depth 0
  EXPECT_EQ(trace.log, "<0 (0)A <1 (1)B <2 (2)D >2 (1)C >1 >0 ");
}

TEST(Tree, ConditionalWalkerSkipsChildrenOfRefusedNodes) {
  struct SkipB : Tree::HierWalkerConditionalNode {
    bool visit(std::string& value, int depth, Tree::Node* node) override {
      seen += value;
      EXPECT_EQ(node->value, value);
      // Refusing B still counts B as seen but keeps the walk from D, while its sibling C is
      // visited.
      return value != "B";
    }
    std::string seen;
  } walker;
  Tree tree;
  buildSample(tree);
  walker.walk(tree);
  EXPECT_EQ(walker.seen, "ABC");
}

TEST(Tree, LinearWalkerAndFind) {
  Tree tree;
  buildSample(tree);
  tree.append("E");
  struct Collect : Tree::LinearWalker {
    void visit(std::string& value) override { seen += value; }
    std::string seen;
  } linear;
  linear.walk(tree);
  // A linear walk stays on the list it is given, so B, C and D do not appear.
  EXPECT_EQ(linear.seen, "AE");
  linear.seen.clear();
  linear.walk(tree.first()->children());
  EXPECT_EQ(linear.seen, "BC");

  struct Named : Tree::Find {
    explicit Named(std::string n) : name(std::move(n)) {}
    bool match(const std::string& value) override { return value == name; }
    std::string name;
  };
  Named d("D"), c("C"), x("X");
  EXPECT_EQ(d.find(tree), nullptr);  // one level only
  // The second argument makes the search go down into children.
  ASSERT_NE(d.find(tree, true), nullptr);
  EXPECT_EQ(d.find(tree, true)->parent->value, "B");
  EXPECT_EQ(c.find(tree, true)->parent->value, "A");
  EXPECT_EQ(x.find(tree, true), nullptr);
}

// push A, push B, pop, add C: the root list (A) with A's children (B, C).
TEST(Tree, StackTreeBuildsLevelByLevel) {
  // push appends to the open level and opens the new node, add appends without opening it, and pop
  // closes the innermost level. With nothing open, both append to the root list.
  ccStackTree<std::string> tree;
  tree.push("A");
  tree.push("B");
  EXPECT_EQ(tree.depth(), 2u);
  tree.pop();
  tree.add("C");
  EXPECT_EQ(names(tree), "A");
  EXPECT_EQ(names(tree.first()->children()), "BC");
  // B was closed before C was added, so C became its sibling and not its child.
  EXPECT_FALSE(tree.first()->firstChild->hasChildren());

  tree.pop();
  tree.pop();  // nothing open: nothing happens
  EXPECT_EQ(tree.depth(), 0u);
  tree.add("Z");  // on the root
  EXPECT_EQ(names(tree), "AZ");
  EXPECT_EQ(raisedMessage([&] { tree.level(0); }), "Empty stack");

  tree.push("P");
  tree.push("Q");
  tree.add("R");
  // Levels count from the innermost outwards: Q is open last, so level 1 belongs to P.
  EXPECT_EQ(tree.level(1).owner()->value, "P");
  Trace trace;
  trace.walk(tree);
  EXPECT_EQ(trace.log, "<0 (0)A <1 (1)B (1)C >1 (0)Z (0)P <1 (1)Q <2 (2)R >2 >1 >0 ");
}

TEST(Tree, NodeLinks) {
  Tree tree;
  buildSample(tree);
  Tree::Node* a = tree.first();
  Tree::Node* b = a->firstChild;
  Tree::Node* c = b->next;
  EXPECT_EQ(a->parent, nullptr);
  // Each node of a list points to its first node, which for the first is itself.
  EXPECT_EQ(a->listHead, a);
  EXPECT_EQ(b->parent, a);
  EXPECT_EQ(c->listHead, b);
  EXPECT_EQ(c->parent, a);
  // Counts one level only: A is the single root although the tree has four nodes.
  EXPECT_EQ(tree.count(), 1u);
  EXPECT_EQ(a->children().count(), 2u);
}

// Several views of one list: appends through any of them go to its end.
TEST(Tree, AppendThroughViewsOfOneList) {
  Tree tree;
  Tree::Node* a = tree.append("A");
  ccTreeView<std::string> first = a->children();
  first.append("1");
  ccTreeView<std::string> second(a);  // made after the list has children
  second.append("2");
  first.append("3");
  ccTreeView<std::string> copy = second;
  copy.append("4");
  EXPECT_EQ(names(a->children()), "1234");
  // The end of the list is found through the owning node, so a view made earlier still appends
  // after nodes added through another.
  EXPECT_EQ(a->lastChild->value, "4");

  // A view without a node reads as an empty list, but appending to it raises an error.
  ccTreeView<std::string> none;
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(raisedMessage([&] { none.append("x"); }), "Tree view without a node");
}

// Counts its living objects. The declared copy constructor leaves the class without a move
// constructor, so moves go through the counted copy as well.
struct Counted {
  Counted() { ++live; }
  Counted(const Counted&) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
  static int live;
};
int Counted::live = 0;

TEST(Tree, ClearFreesEveryNode) {
  {
    ccTree<Counted> tree;
    auto level1 = tree.appendChildView(Counted{});
    auto level2 = level1.appendChildView(Counted{});
    level2.append(Counted{});
    level2.append(Counted{});
    tree.append(Counted{});
    // The temporaries are gone by the end of each statement, so only the five node values count.
    EXPECT_EQ(Counted::live, 5);
    level1.clear();  // a view clears its node's children only
    // The child of the first root and its two children are gone; the two root nodes remain.
    EXPECT_EQ(Counted::live, 2);
    EXPECT_FALSE(tree.first()->hasChildren());
    tree.clear();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_TRUE(tree.isEmpty());
    tree.append(Counted{});  // a new list
    EXPECT_EQ(tree.count(), 1u);
  }
  EXPECT_EQ(Counted::live, 0);  // the destructor freed the rest
}

// Descendants are freed before their parents, each level in list order.
TEST(Tree, ClearOrder) {
  // Static because a member function of a local class cannot use the enclosing function's
  // automatic variables.
  static std::vector<std::string> order;
  struct Noted {
    std::string name;
    ~Noted() {
      // Values are named only once they sit in the tree, so the destroyed unnamed temporaries
      // leave no entry.
      if (!name.empty()) order.push_back(name);
    }
  };
  // The static list outlives the test, so a repeated run in one process must start by emptying it.
  order.clear();
  {
    ccTree<Noted> tree;
    auto a = tree.appendChildView(Noted{});
    tree.first()->value.name = "A";
    auto b = a.appendChildView(Noted{});
    a.first()->value.name = "B";
    b.append(Noted{})->value.name = "D";
    a.append(Noted{})->value.name = "C";
    tree.append(Noted{})->value.name = "E";
  }
  EXPECT_EQ(order, (std::vector<std::string>{"D", "B", "C", "A", "E"}));
}

// A very deep tree is freed without running out of stack.
TEST(Tree, DeepTreeClears) {
  ccTree<Counted> tree;
  ccTreeView<Counted> level = tree.appendChildView(Counted{});
  // Each step goes one level deeper, so freeing that used one call per level would need about
  // 200000 nested calls.
  for (int i = 0; i < 200000; ++i) level = level.appendChildView(Counted{});
  EXPECT_EQ(Counted::live, 200001);
  tree.clear();
  EXPECT_EQ(Counted::live, 0);
}

TEST(Tree, MoveHandsTheNodesOver) {
  Tree tree;
  buildSample(tree);
  Tree moved(std::move(tree));
  EXPECT_TRUE(tree.isEmpty());
  EXPECT_EQ(names(moved), "A");
  Tree target;
  target.append("old");
  // The target's own node "old" must give way to the nodes taken over.
  target = std::move(moved);
  EXPECT_EQ(names(target), "A");
  EXPECT_EQ(names(target.first()->children()), "BC");
  tree.append("new");  // the moved-from root still works
  EXPECT_EQ(names(tree), "new");
}

// Counted references in nodes are released when the tree goes.
TEST(Tree, CountedReferenceValues) {
  struct Record {
    virtual ~Record() = default;
    int value = 0;
  };
  ccRefPtr<Record> shared(new Record);
  {
    ccStackTree<ccRefPtr<Record>> tree;
    tree.push(shared);
    tree.add(shared);
    tree.add(shared);
    // Three nodes hold a reference each, and shared itself is the fourth.
    EXPECT_EQ(shared.useCount(), 4);
  }
  EXPECT_EQ(shared.useCount(), 1);
}

}  // namespace
