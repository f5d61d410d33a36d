// Named tables and memo tables: sorted lookups with a fixed role.
//
// ccLookup<V> files values under 768-byte text names. ccCacheData<K,V> is a
// memo table for a holder that computes a value from a key: built with a
// capacity, 0 switching caching off for the holder's life; a lookup comes
// first, a computed value is filed with duplicates refused, and nothing is
// ever evicted or invalidated (a holder whose values can go stale must not
// cache them, or must clear the table itself). Keys compare as ccOrder<K>:
// use ccPair for a key of two members that must both match.
#pragma once

#include <cstdint>
#include <utility>

#include "data/label.h"
#include "data/sorted.h"

template <class V>
class ccLookup : public ccGenLookup<strLabelSize<768>, V> {
  using Base = ccGenLookup<strLabelSize<768>, V>;

 public:
  explicit ccLookup(uint32_t capacity = 0) : Base(capacity) {}
  ccLookup(const ccLookup& other) : ccGenericStore<typename Base::Entry>(), Base(other) {}
  ccLookup& operator=(const ccLookup& other) {
    Base::operator=(other);
    return *this;
  }

  using Base::find;
  // The value filed under name (cut to 767 characters), or null.
  V* find(const char* name) { return this->lookup(strLabelSize<768>(name)); }
  const V* find(const char* name) const { return this->lookup(strLabelSize<768>(name)); }
  // A copy of the value filed under name, or the default value of V.
  V get(const char* name) const {
    const V* value = find(name);
    return value ? *value : V{};
  }
  // Assigns value to the entry of that name, adding the entry when absent.
  void set(const char* name, const V& value) { this->add(strLabelSize<768>(name), value); }
};

template <class K, class V>
class ccCacheData : public ccGenLookup<K, V> {
  using Base = ccGenLookup<K, V>;

 public:
  explicit ccCacheData(uint32_t capacity) : Base(capacity), enabled_(capacity > 0) {}
  ccCacheData(const ccCacheData& other)
      : ccGenericStore<typename Base::Entry>(), Base(other), enabled_(other.enabled_) {}
  ccCacheData& operator=(const ccCacheData& other) {
    Base::operator=(other);
    enabled_ = other.enabled_;
    return *this;
  }

  // Whether the cache was built with a capacity above 0; a copy keeps it.
  bool enabled() const { return enabled_; }
  // The value filed under key, or null (always null when switched off).
  const V* cached(const K& key) const { return enabled_ ? this->lookup(key) : nullptr; }
  // Files a computed value; refused (false) when switched off or when the key
  // is present, in which case the first value stays.
  bool file(const K& key, const V& value) {
    return enabled_ && this->insert(typename Base::Entry{key, value}, false) != 0;
  }
  // The cache protocol: the filed value for key, or compute(key), filed.
  template <class Compute>
  V fetch(const K& key, Compute&& compute) {
    if (const V* hit = cached(key)) return *hit;
    V value = std::forward<Compute>(compute)(key);
    file(key, value);
    return value;
  }

 private:
  bool enabled_;
};
