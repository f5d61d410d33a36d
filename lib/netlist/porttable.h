// The port table of a network: which node each port of a component is
// attached to, and which ports each node has.
//
// Both directions are short sorted lists in tables indexed by number: a
// component's ports in port-code order, a node's ports in (component, code)
// order. Most components have two ports and most nodes one or two, so a
// port costs no allocation of its own, and finding one is an index and a
// binary search over the few ports of one component or node, however large
// the network grows (scripts chain hundreds of thousands of components).
//
// Components are indexed from 1 up to the limit the network sets as it adds
// components (setComponentLimit); ports of any other number (a script can
// name one that was never placed) go to a small ordered side table, and
// move into the main one when the limit comes to cover their component.
// Nodes are indexed by their id, which the network bounds.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// One port of a component with its node.
struct mlPortRef {
  int32_t node = 0;
  uint32_t code = 0;
};

// A list that keeps two entries in place and moves to the heap beyond.
template <class T>
class mlShortList {
 public:
  mlShortList() = default;
  mlShortList(mlShortList&& other) noexcept { take(other); }
  mlShortList& operator=(mlShortList&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }
  uint32_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* begin() { return data(); }
  T* end() { return data() + count_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + count_; }
  T& operator[](uint32_t i) { return data()[i]; }
  const T& operator[](uint32_t i) const { return data()[i]; }

  void insertAt(uint32_t index, const T& value) {
    if (count_ == capacity_) grow(capacity_ * 2);
    T* items = data();
    std::memmove(items + index + 1, items + index, sizeof(T) * (count_ - index));
    items[index] = value;
    ++count_;
  }
  void eraseAt(uint32_t index) {
    T* items = data();
    std::memmove(items + index, items + index + 1, sizeof(T) * (count_ - index - 1));
    --count_;
  }
  // A list of the same entries.
  mlShortList copy() const {
    mlShortList list;
    list.reserve(count_);
    std::memcpy(list.data(), data(), sizeof(T) * count_);
    list.count_ = count_;
    return list;
  }
  // Room for n entries at least (entries kept).
  void reserve(uint32_t n) {
    if (n > capacity_) grow(n);
  }
  void clear() {
    heap_.reset();
    count_ = 0;
    capacity_ = kLocal;
  }

 private:
  static constexpr uint32_t kLocal = 2;
  // Takes other's entries, leaving it empty.
  void take(mlShortList& other) {
    std::memcpy(local_, other.local_, sizeof local_);
    heap_ = std::move(other.heap_);
    count_ = other.count_;
    capacity_ = other.capacity_;
    other.count_ = 0;
    other.capacity_ = kLocal;
  }
  T* data() { return heap_ ? heap_.get() : local_; }
  const T* data() const { return heap_ ? heap_.get() : local_; }
  void grow(uint32_t capacity) {
    std::unique_ptr<T[]> bigger(new T[capacity]);
    std::memcpy(bigger.get(), data(), sizeof(T) * count_);
    heap_ = std::move(bigger);
    capacity_ = capacity;
  }

  T local_[kLocal]{};
  std::unique_ptr<T[]> heap_;
  uint32_t count_ = 0;
  uint32_t capacity_ = kLocal;
};

class mlPortTable {
 public:
  struct Attached {
    uint32_t component;
    uint32_t code;
  };
  using PortList = mlShortList<mlPortRef>;
  using NodeList = mlShortList<Attached>;

  // Components 1 .. limit - 1 are held in the main table from now on.
  void setComponentLimit(uint32_t limit);
  // The port's node; 0 when the port has none.
  int32_t nodeOf(uint32_t component, uint32_t code) const;
  // Attaches the port to node (a positive id), moving it from its earlier node.
  void attach(uint32_t component, uint32_t code, int32_t node);
  // Moves every port of node from to node to (in linear time).
  void moveNode(int32_t from, int32_t to);
  void detachComponent(uint32_t component);
  // The ports of a component in code order, from the main table (empty for
  // other numbers: see forEachPort).
  const PortList& portsOf(uint32_t component) const;
  // Calls f(port) for the ports of any component number in code order.
  template <class F>
  void forEachPort(uint32_t component, F f) const {
    if (inTable(component)) {
      for (const mlPortRef& port : byComponent_[component]) f(port);
      return;
    }
    for (auto port = strays_.lower_bound(Key{component, 0}); port != strays_.end() && port->first.first == component;
         ++port)
      f(mlPortRef{port->second, port->first.second});
  }
  // The ports attached to node in (component, code) order.
  const NodeList& attachedTo(int32_t node) const;
  // The same as a list of its own (kept whatever the table does next).
  NodeList attachedCopy(int32_t node) const;
  uint32_t count() const { return count_; }
  void clear();

 private:
  using Key = std::pair<uint32_t, uint32_t>;
  bool inTable(uint32_t component) const { return component >= 1 && component < byComponent_.size(); }
  void attachToNode(uint32_t component, uint32_t code, int32_t node);
  void detachFromNode(uint32_t component, uint32_t code, int32_t node);
  NodeList& nodeList(int32_t node);

  std::vector<PortList> byComponent_;
  std::vector<NodeList> byNode_;
  std::map<Key, int32_t> strays_;  // (component, code) -> node, outside the main table
  uint32_t count_ = 0;
};
