// Small value records of the container library.
#pragma once

// A key followed by a value. Sorted stores and lookups of labels order and
// match them by the key alone.
template <class K, class V>
struct ccLabel {
  K key{};
  V value{};
};

// Two values; ordered and matched by both, the first one first.
template <class A, class B>
struct ccPair {
  A first{};
  B second{};

  bool operator==(const ccPair& o) const { return first == o.first && second == o.second; }
  bool operator<(const ccPair& o) const { return first < o.first || (first == o.first && second < o.second); }
};

// Three values; ordered and matched by all three, in order.
template <class A, class B, class C>
struct ccTriple {
  A first{};
  B second{};
  C third{};

  bool operator==(const ccTriple& o) const { return first == o.first && second == o.second && third == o.third; }
  bool operator<(const ccTriple& o) const {
    if (first < o.first) return true;
    if (o.first < first) return false;
    if (second < o.second) return true;
    if (o.second < second) return false;
    return third < o.third;
  }
};

// The empty payload and base of the keyed stores.
struct ccNoObject {
  bool operator==(const ccNoObject&) const { return true; }
  bool operator<(const ccNoObject&) const { return false; }
};
