// Ordered trees: the key tree of the settings file, the element tree of the
// mask database, the response tree of the material settings.
//
// Every node holds one value and an ordered list of children; children keep
// the order in which they were appended. A list of siblings is reached
// through a handle:
//   ccTree<T>      the root handle: owns every node of its tree and frees them
//                  when it is cleared or destroyed. It can be moved but not
//                  copied (two roots would free the same nodes twice).
//   ccTreeView<T>  a view of one node's child list: owns nothing, copies
//                  freely, and may be kept in arrays and stacks. Any number of
//                  views may stand for one list; appends through any of them
//                  land at the end of that list.
// Nodes are never removed one by one: a list is cleared as a whole, every
// descendant freed before its parent, each level in list order.
//
// The walkers nested in ccTree<T> visit a tree depth first (HierWalker, each
// node before its children), depth first with a per-node decision to descend
// (HierWalkerConditionalNode), along one list (LinearWalker), or search it
// (Find). ccStackTree<T> builds a tree level by level with a stack of views.
#pragma once

#include <cstdint>
#include <utility>

#include "data/stack.h"
#include "data/stderror.h"

template <class T>
class ccTreeView;

template <class T>
struct ccTreeNode {
  explicit ccTreeNode(const T& v) : value(v) {}

  bool hasChildren() const { return firstChild != nullptr; }
  // A view of this node's child list.
  ccTreeView<T> children();

  ccTreeNode* listHead = nullptr;  // first node of the list that holds this node
  ccTreeNode* next = nullptr;      // next sibling
  ccTreeNode* parent = nullptr;    // node whose child list holds this one; null at the top
  ccTreeNode* firstChild = nullptr;
  ccTreeNode* lastChild = nullptr;
  T value;
};

// What root handles and views share: one list of siblings.
template <class T>
class ccTreeList {
 public:
  using Node = ccTreeNode<T>;

  virtual ~ccTreeList() = default;

  Node* first() const { return owner_ ? owner_->firstChild : first_; }
  // The node whose child list this is; null for a root handle.
  Node* owner() const { return owner_; }
  bool isEmpty() const { return first() == nullptr; }
  // Number of nodes in this list (not counting descendants).
  uint32_t count() const;

  // Adds a node with a copy of value at the end of the list; answers it.
  Node* append(const T& value);
  // Appends value and answers a view of the new node's (empty) child list.
  ccTreeView<T> appendChildView(const T& value);
  // Frees every node of the list with all its descendants.
  void clear();

 protected:
  ccTreeList(bool root, Node* owner) : owner_(owner), root_(root) {}
  ccTreeList(const ccTreeList&) = default;
  ccTreeList& operator=(const ccTreeList&) = default;

  Node*& firstLink() { return owner_ ? owner_->firstChild : first_; }
  Node*& lastLink() { return owner_ ? owner_->lastChild : last_; }

  Node* owner_ = nullptr;
  Node* first_ = nullptr;  // the list of a root handle
  Node* last_ = nullptr;
  bool root_;
};

template <class T>
class ccTreeView : public ccTreeList<T> {
 public:
  using Node = ccTreeNode<T>;
  // A view of no list: appending through it raises an error.
  ccTreeView() : ccTreeList<T>(false, nullptr) {}
  // A view of the node's child list.
  explicit ccTreeView(Node* node) : ccTreeList<T>(false, node) {}
  ccTreeView(const ccTreeView&) = default;
  ccTreeView& operator=(const ccTreeView&) = default;
};

template <class T>
class ccTree : public ccTreeList<T> {
 public:
  using Node = ccTreeNode<T>;
  using View = ccTreeView<T>;
  class HierWalker;
  class HierWalkerConditionalNode;
  class LinearWalker;
  class Find;

  ccTree() : ccTreeList<T>(true, nullptr) {}
  ccTree(const ccTree&) = delete;
  ccTree& operator=(const ccTree&) = delete;
  // Moving hands the nodes over; the source is left empty.
  ccTree(ccTree&& other) noexcept : ccTree() { take(other); }
  ccTree& operator=(ccTree&& other) noexcept {
    if (this != &other) {
      this->clear();
      take(other);
    }
    return *this;
  }
  ~ccTree() override { this->clear(); }

 private:
  void take(ccTree& other) noexcept {
    this->first_ = std::exchange(other.first_, nullptr);
    this->last_ = std::exchange(other.last_, nullptr);
  }
};

// Depth first, each node before its children: enterLevel(depth), then for each
// node visit(value, depth) and the walk of its children at depth + 1, then
// leaveLevel(depth), whose answer is the walk's.
template <class T>
class ccTree<T>::HierWalker {
 public:
  virtual void visit(T& value, int depth) = 0;
  virtual void enterLevel(int depth) {}
  virtual int leaveLevel(int depth) { return 0; }
  virtual ~HierWalker() = default;

  int walk(const ccTreeList<T>& list, int depth = 0) {
    enterLevel(depth);
    for (Node* node = list.first(); node; node = node->next) {
      bool descend = node->hasChildren();
      visit(node->value, depth);
      if (descend) walk(node->children(), depth + 1);
    }
    return leaveLevel(depth);
  }
};

// As HierWalker; visit decides whether the walk descends into the node.
template <class T>
class ccTree<T>::HierWalkerConditionalNode {
 public:
  virtual bool visit(T& value, int depth, Node* node) = 0;
  virtual void enterLevel(int depth) {}
  virtual int leaveLevel(int depth) { return 0; }
  virtual ~HierWalkerConditionalNode() = default;

  int walk(const ccTreeList<T>& list, int depth = 0) {
    enterLevel(depth);
    for (Node* node = list.first(); node; node = node->next) {
      if (visit(node->value, depth, node) && node->hasChildren()) walk(node->children(), depth + 1);
    }
    return leaveLevel(depth);
  }
};

// Visits the nodes of one list in order, without descending.
template <class T>
class ccTree<T>::LinearWalker {
 public:
  virtual void visit(T& value) = 0;
  virtual ~LinearWalker() = default;

  void walk(const ccTreeList<T>& list) {
    for (Node* node = list.first(); node; node = node->next) visit(node->value);
  }
};

// The first node whose value match accepts: along the list, or with deep in
// the order of a HierWalker (each node before its children).
template <class T>
class ccTree<T>::Find {
 public:
  virtual bool match(const T& value) = 0;
  virtual ~Find() = default;

  Node* find(const ccTreeList<T>& list, bool deep = false) {
    for (Node* node = list.first(); node; node = node->next) {
      if (match(node->value)) return node;
      if (deep && node->hasChildren()) {
        if (Node* found = find(node->children(), true)) return found;
      }
    }
    return nullptr;
  }
};

// A tree built level by level: push adds a node at the current level and
// makes its child list current, pop goes back up, add adds a node without
// changing the level. The current level is the top view of the stack, or the
// root list when no level is open.
template <class T>
class ccStackTree : public ccTree<T> {
 public:
  using Node = ccTreeNode<T>;

  explicit ccStackTree(uint32_t levels = 16) : levels_(levels) {}
  ccStackTree(const ccStackTree&) = delete;
  ccStackTree& operator=(const ccStackTree&) = delete;

  void push(const T& value) { levels_.push(current().appendChildView(value)); }
  Node* add(const T& value) { return current().append(value); }
  // Closes the current level; nothing when none is open.
  void pop() {
    if (!levels_.isEmpty()) levels_.pop();
  }
  ccTreeList<T>& current() { return levels_.isEmpty() ? static_cast<ccTreeList<T>&>(*this) : levels_.peek(0); }
  // Open levels; level(0) is the current one ("Empty stack" past the bottom).
  uint32_t depth() const { return levels_.depth(); }
  ccTreeView<T>& level(uint32_t fromTop) { return levels_.peek(fromTop); }

 private:
  ccVarStack<ccTreeView<T>> levels_;
};

// ---------------------------------------------------------------------------

template <class T>
ccTreeView<T> ccTreeNode<T>::children() {
  return ccTreeView<T>(this);
}

template <class T>
uint32_t ccTreeList<T>::count() const {
  uint32_t n = 0;
  for (Node* node = first(); node; node = node->next) ++n;
  return n;
}

template <class T>
typename ccTreeList<T>::Node* ccTreeList<T>::append(const T& value) {
  if (!root_ && !owner_) TR2L_RAISE("Tree view without a node");
  Node* node = new Node(value);
  Node*& head = firstLink();
  Node*& tail = lastLink();
  node->listHead = head ? head : node;
  node->parent = owner_;
  if (tail) {
    tail->next = node;
  } else {
    head = node;
  }
  tail = node;
  return node;
}

template <class T>
ccTreeView<T> ccTreeList<T>::appendChildView(const T& value) {
  return ccTreeView<T>(append(value));
}

// Frees descendants before their parents without recursion: descend to the
// first child while there is one, free a childless node and go on with its
// next sibling, or back up to its parent, whose children are then all gone.
template <class T>
void ccTreeList<T>::clear() {
  Node* node = first();
  firstLink() = nullptr;
  lastLink() = nullptr;
  while (node) {
    if (Node* child = node->firstChild) {
      node->firstChild = node->lastChild = nullptr;
      node = child;
      continue;
    }
    Node* next = node->next;
    Node* up = node->parent;
    delete node;
    node = next ? next : (up == owner_ ? nullptr : up);
  }
}
