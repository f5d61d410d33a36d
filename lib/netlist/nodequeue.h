// The nodes of a network whose position changed and whose relations and
// components are still to be looked at: each node waits at most once, and
// the lowest node number leaves first. Pushing, removing and taking the
// lowest cost O(log n) (a binary heap; a removed node's entry stays in the
// heap and is passed over when it comes up), so a run that marks hundreds of
// thousands of nodes before propagating stays linear in practice.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class mlNodeQueue {
 public:
  // Adds the node (a node number, not negative) unless it waits already.
  void push(int32_t node) {
    if (node < 0) return;
    const auto at = static_cast<size_t>(node);
    if (at >= waits_.size()) waits_.resize(std::max(at + 1, waits_.size() * 2), 0);
    if (waits_[at]) return;
    waits_[at] = 1;
    ++waiting_;
    heap_.push_back(node);
    std::push_heap(heap_.begin(), heap_.end(), std::greater<int32_t>());
  }
  // The node no longer waits.
  void remove(int32_t node) {
    if (node < 0 || static_cast<size_t>(node) >= waits_.size() || !waits_[static_cast<size_t>(node)]) return;
    waits_[static_cast<size_t>(node)] = 0;
    --waiting_;
  }
  // Takes the lowest waiting node; false when none waits.
  bool pop(int32_t& node) {
    while (!heap_.empty()) {
      std::pop_heap(heap_.begin(), heap_.end(), std::greater<int32_t>());
      node = heap_.back();
      heap_.pop_back();
      uint8_t& waits = waits_[static_cast<size_t>(node)];
      if (!waits) continue;
      waits = 0;
      --waiting_;
      return true;
    }
    return false;
  }
  bool empty() const { return waiting_ == 0; }
  void clear() {
    heap_.clear();
    waits_.clear();
    waiting_ = 0;
  }

 private:
  std::vector<int32_t> heap_;
  std::vector<uint8_t> waits_;  // by node number
  size_t waiting_ = 0;
};
