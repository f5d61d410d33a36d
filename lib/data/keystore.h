// The two-key store: records addressed by a pair of unsigned keys (m, n).
//
// ccStore<T,M,N,X> keeps its elements {m, n, flags, payload} in a primary table
// sorted by (m, n) (equal pairs may occur more than once) and, on request, a
// secondary index of (n, m) pairs that finds elements by the second key alone.
// The identifier table of the language, the netlist's port relations and
// transforms, the unit product rules and the result stores are such stores.
//
// The index is rebuilt lazily: an add marks it out of date (or, in appending
// mode, appends its pair and marks it unsorted), and the next lookup by the
// second key refills and sorts it. Without useIndex, lookups by the second key
// scan the primary table.
//
// Run is the visitor: run(m, n) visits every element matching the pattern,
// where -1 (all bits set) stands for any key, and lets each visit change the
// payload (action code 1) or mark the element for removal (code 2); marked
// elements are compacted away in one pass when the run ends.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "data/pairs.h"
#include "data/sorted.h"
#include "data/store.h"

// In-place Shell sort with the gaps 1, 4, 13, 40, ... (each three times the
// last plus one): the first gap is the largest that does not exceed the count,
// each later one a third of the one before.
template <class T, class Less>
void ccShellSort(T* data, uint32_t count, Less less) {
  uint32_t gap = 1;
  if (count >= 4) {
    gap = 4;
    while (uint64_t{gap} * 3 + 1 <= count) gap = gap * 3 + 1;
  }
  for (; gap > 0; gap /= 3) {
    for (uint32_t i = gap; i < count; ++i) {
      T held = std::move(data[i]);
      uint32_t j = i;
      for (; j >= gap && less(held, data[j - gap]); j -= gap) data[j] = std::move(data[j - gap]);
      data[j] = std::move(held);
    }
  }
}

// The base of a store element: X itself. An abstract X (the serialisable
// object of the result stores) is completed by a specialisation that X's own
// header supplies, whose type<Elem> answers X's pure operations for the
// element Elem.
template <class X>
struct ccStoreElemBase {
  template <class Elem>
  using type = X;
};

template <class T, class M = uint32_t, class N = uint32_t, class X = ccNoObject>
class ccStore {
  static_assert(std::is_unsigned_v<M> && std::is_unsigned_v<N>, "store keys are unsigned numbers");

 public:
  // The wildcard of run and del patterns, and the "none" answer of locate.
  static constexpr M anyM = static_cast<M>(-1);
  static constexpr N anyN = static_cast<N>(-1);

  // One element: the keys, the removal mark of a run (flags bit 0) and the
  // payload. Elements order and match by (m, n) as unsigned numbers.
  struct ccStoreElem : ccStoreElemBase<X>::template type<ccStoreElem> {
    ccStoreElem() = default;
    ccStoreElem(M first, N second, const T& payload) : m(first), n(second), data(payload) {}
    bool operator<(const ccStoreElem& o) const { return m < o.m || (m == o.m && n < o.n); }
    bool operator==(const ccStoreElem& o) const { return m == o.m && n == o.n; }

    M m{};
    N n{};
    uint32_t flags = 0;
    T data{};
  };
  using IndexPair = ccPair<N, M>;  // (n, m)

  class Run;

  explicit ccStore(uint32_t capacity = 0) : table_(capacity) {}
  ccStore(const ccStore&) = default;
  ccStore& operator=(const ccStore&) = default;
  virtual ~ccStore() = default;

  uint32_t count() const { return table_.count(); }
  bool isEmpty() const { return table_.count() == 0; }

  // Adds {m, n, payload}, also when (m, n) is present; answers m.
  M add(const M& m, const N& n, const T& payload);
  // Adds (m, n) only when the pair is absent; answers whether it was added.
  bool insert(const M& m, const N& n, const T& payload);
  // Overwrites the payload stored under (m, n), or adds one; answers m.
  M set(const M& m, const N& n, const T& payload);
  // Whether (m, n) is stored; position: the first such element.
  bool find(const M& m, const N& n, uint32_t& position);
  // The payload under (m, n) copied to out (when given); false when absent.
  bool get(const M& m, const N& n, T* out);
  // The element at a position of the primary table ("Out of bound").
  ccStoreElem& elementAt(uint32_t position) { return table_.elem(position); }
  T& element(uint32_t position) { return table_.elem(position).data; }

  // The smallest m stored with second key n (payload copied to out), or anyM.
  M locate(const N& n, T* out);
  // The smallest n stored with first key m (payload copied to out), or anyN.
  N locateByM(const M& m, T* out);
  // As locateByM; an element at position with first key m is taken without a
  // search, else position becomes the first element with key m.
  N locateByMFrom(const M& m, uint32_t& position, T* out);

  // Removes every element matching (m, n), -1 matching any key; answers true.
  bool del(const M& m, const N& n);
  // Replaces the key oldKey by newKey, as first or second key; answers the
  // number of elements changed.
  uint32_t renameKey(const M& oldKey, const M& newKey);
  // Removes every element; the index is emptied and up to date.
  void clear();

  // Lookups by the second key go through the index from now on.
  void useIndex() { useIndex_ = true; }
  // As useIndex, and adds append their pair to the index.
  void useAppendingIndex() { useIndex_ = appendToIndex_ = true; }
  // Bulk mode: adds append without a search; the next ordered access sorts.
  void setBulkMode(bool on) { table_.setAppendMode(on); }
  // Brings the secondary index up to date.
  void rebuildIndex();

  bool indexInUse() const { return useIndex_; }
  bool indexComplete() const { return indexComplete_; }
  bool indexSorted() const { return indexSorted_; }
  const ccVarArray<IndexPair>& index() const { return index_; }

 private:
  // First position in [0, count) whose element does not lie below the key, by
  // a halving search that shrinks the range on every probe.
  template <class Below>
  static uint32_t lowerBound(uint32_t count, Below below);
  void ensureSorted() {
    if (table_.isUnsorted()) table_.sort();
  }
  ccStoreElem* elements() { return table_.data(); }
  bool searchMN(const M& m, const N& n, uint32_t& position);
  bool searchM(const M& m, uint32_t& position);
  bool searchIndexN(const N& n, uint32_t& position);
  void markIndexStale() { indexComplete_ = indexSorted_ = false; }

  bool indexSorted_ = true;
  bool indexComplete_ = false;
  ccVarArray<IndexPair> index_;
  ccSortedVarArray<ccStoreElem, ccVarArray<ccStoreElem>> table_;
  bool useIndex_ = false;
  bool appendToIndex_ = false;
};

// The visitor of a store. Derive and implement action; run(m, n) calls it for
// every matching element with copies of its keys and payload:
//   1  the payload changed: it is copied back into the element;
//   2  remove the element (at the end of the run);
//   other values: nothing.
// An action must not add or remove elements itself; it may start another run
// over the same store as long as that run removes nothing.
template <class T, class M, class N, class X>
class ccStore<T, M, N, X>::Run {
 public:
  explicit Run(ccStore& target, M m = anyM, N n = anyN) : store(&target), keyM(m), keyN(n) {}
  virtual ~Run() = default;

  virtual int action(M& m, N& n, T& payload) = 0;
  // Calls action for one element; answers 1 when it marked the element.
  virtual int visit(ccStoreElem& element, uint32_t position);

  // Visits the elements matching the run's own pattern; answers 0.
  int run() { return run(keyM, keyN); }
  int run(M m, N n);

 protected:
  bool onlySelected = false;
  ccStore* store;
  M keyM;
  N keyN;

 private:
  int visitAll();
  int visitByIndex(N n);
  int visitByScan(N n);
  int visitByM(M m);
  int visitRange(M m, N n, uint32_t position);
  void compact();
};

// A store whose two keys share one type.
template <class T, class K = uint32_t, class X = ccNoObject>
class ccStdStore : public ccStore<T, K, K, X> {
 public:
  using ccStore<T, K, K, X>::ccStore;
  using DRun = typename ccStore<T, K, K, X>::Run;
};

// The payload-free store: a relation between two keys.
class ccStoreMN : public ccStore<ccNoObject, uint32_t, uint32_t, ccNoObject> {
 public:
  explicit ccStoreMN(uint32_t capacity = 0) : ccStore(capacity) {}
  uint32_t addPair(const uint32_t& m, const uint32_t& n) { return add(m, n, ccNoObject{}); }
};

// A run that removes every element it visits.
template <class T, class M = uint32_t, class N = uint32_t, class X = ccNoObject>
class ccStore_del_delsel : public ccStore<T, M, N, X>::Run {
  using Base = typename ccStore<T, M, N, X>::Run;

 public:
  using Base::Base;
  int action(M&, N&, T&) override { return 2; }
};

// ---------------------------------------------------------------------------
// ccStore

template <class T, class M, class N, class X>
template <class Below>
uint32_t ccStore<T, M, N, X>::lowerBound(uint32_t count, Below below) {
  uint32_t lo = 0, hi = count;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (below(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

template <class T, class M, class N, class X>
bool ccStore<T, M, N, X>::searchMN(const M& m, const N& n, uint32_t& position) {
  ensureSorted();
  const ccStoreElem* e = elements();
  uint32_t found = lowerBound(count(), [&](uint32_t i) { return e[i].m < m || (e[i].m == m && e[i].n < n); });
  if (found >= count() || e[found].m != m || e[found].n != n) return false;
  position = found;
  return true;
}

template <class T, class M, class N, class X>
bool ccStore<T, M, N, X>::searchM(const M& m, uint32_t& position) {
  ensureSorted();
  const ccStoreElem* e = elements();
  uint32_t found = lowerBound(count(), [&](uint32_t i) { return e[i].m < m; });
  if (found >= count() || e[found].m != m) return false;
  position = found;
  return true;
}

template <class T, class M, class N, class X>
bool ccStore<T, M, N, X>::searchIndexN(const N& n, uint32_t& position) {
  const IndexPair* pairs = index_.data();
  uint32_t found = lowerBound(index_.count(), [&](uint32_t i) { return pairs[i].first < n; });
  if (found >= index_.count() || pairs[found].first != n) return false;
  position = found;
  return true;
}

template <class T, class M, class N, class X>
M ccStore<T, M, N, X>::add(const M& m, const N& n, const T& payload) {
  ccStoreElem element(m, n, payload);  // the keys may live in this store, which the insert may move
  table_.insert(element, true);
  if (appendToIndex_) {
    index_.append(IndexPair{element.n, element.m});
  } else {
    indexComplete_ = false;
  }
  indexSorted_ = false;
  return element.m;
}

template <class T, class M, class N, class X>
bool ccStore<T, M, N, X>::insert(const M& m, const N& n, const T& payload) {
  uint32_t position = 0;
  if (searchMN(m, n, position)) return false;
  add(m, n, payload);
  return true;
}

template <class T, class M, class N, class X>
M ccStore<T, M, N, X>::set(const M& m, const N& n, const T& payload) {
  uint32_t position = 0;
  if (!searchMN(m, n, position)) return add(m, n, payload);
  elements()[position].data = payload;
  return m;
}

template <class T, class M, class N, class X>
bool ccStore<T, M, N, X>::find(const M& m, const N& n, uint32_t& position) {
  return searchMN(m, n, position);
}

template <class T, class M, class N, class X>
bool ccStore<T, M, N, X>::get(const M& m, const N& n, T* out) {
  uint32_t position = 0;
  if (!searchMN(m, n, position)) return false;
  if (out) *out = elements()[position].data;
  return true;
}

template <class T, class M, class N, class X>
M ccStore<T, M, N, X>::locate(const N& n, T* out) {
  if (useIndex_) {
    rebuildIndex();
    uint32_t at = 0;
    if (!searchIndexN(n, at)) return anyM;
    M m = index_.data()[at].second;
    uint32_t position = 0;
    if (out && searchMN(m, n, position)) *out = elements()[position].data;
    return m;
  }
  ensureSorted();
  for (uint32_t i = 0; i < count(); ++i) {
    const ccStoreElem& e = elements()[i];
    if (e.n != n) continue;
    if (out) *out = e.data;
    return e.m;
  }
  return anyM;
}

template <class T, class M, class N, class X>
N ccStore<T, M, N, X>::locateByM(const M& m, T* out) {
  uint32_t position = 0;
  if (!searchM(m, position)) return anyN;
  if (out) *out = elements()[position].data;
  return elements()[position].n;
}

template <class T, class M, class N, class X>
N ccStore<T, M, N, X>::locateByMFrom(const M& m, uint32_t& position, T* out) {
  ensureSorted();
  if (position >= count() || elements()[position].m != m) {
    if (!searchM(m, position)) return anyN;
  }
  if (out) *out = elements()[position].data;
  return elements()[position].n;
}

template <class T, class M, class N, class X>
bool ccStore<T, M, N, X>::del(const M& m, const N& n) {
  ensureSorted();
  ccStore_del_delsel<T, M, N, X> remover(*this, m, n);
  remover.run();
  markIndexStale();
  return true;
}

template <class T, class M, class N, class X>
uint32_t ccStore<T, M, N, X>::renameKey(const M& oldKey, const M& newKey) {
  ensureSorted();
  uint32_t changed = 0;
  for (uint32_t i = 0; i < count(); ++i) {
    ccStoreElem& e = elements()[i];
    bool hit = false;
    if (e.m == oldKey) {
      e.m = newKey;
      hit = true;
    }
    if (e.n == static_cast<N>(oldKey)) {
      e.n = static_cast<N>(newKey);
      hit = true;
    }
    changed += hit ? 1 : 0;
  }
  if (changed == 0) return 0;
  ccShellSort(elements(), count(), [](const ccStoreElem& a, const ccStoreElem& b) { return a < b; });
  markIndexStale();
  return changed;
}

template <class T, class M, class N, class X>
void ccStore<T, M, N, X>::clear() {
  table_.clear();
  // Emptied also without useIndex: a stale index marked complete would answer
  // for elements that are gone once the index is switched on.
  index_.clear();
  indexComplete_ = indexSorted_ = true;
}

template <class T, class M, class N, class X>
void ccStore<T, M, N, X>::rebuildIndex() {
  if (indexComplete_ && indexSorted_) return;
  if (!indexComplete_) {
    indexSorted_ = false;
    index_.clear();
    if (count() > index_.capacity()) index_.expand(count());
    for (uint32_t i = 0; i < count(); ++i) {
      const ccStoreElem& e = elements()[i];
      index_.append(IndexPair{e.n, e.m});
    }
  }
  if (!indexSorted_ && !index_.isEmpty()) {
    ccShellSort(index_.data(), index_.count(), [](const IndexPair& a, const IndexPair& b) { return a < b; });
  }
  indexSorted_ = indexComplete_ = true;
}

// ---------------------------------------------------------------------------
// ccStore::Run

template <class T, class M, class N, class X>
int ccStore<T, M, N, X>::Run::visit(ccStoreElem& element, uint32_t position) {
  M m = element.m;
  N n = element.n;
  T payload = element.data;
  switch (action(m, n, payload)) {
    case 1:
      store->elements()[position].data = std::move(payload);
      return 0;
    case 2:
      store->elements()[position].flags |= 1u;
      return 1;
    default:
      return 0;
  }
}

template <class T, class M, class N, class X>
int ccStore<T, M, N, X>::Run::run(M m, N n) {
  store->ensureSorted();
  int marked = 0;
  if (m == anyM && n == anyN) {
    marked = visitAll();
  } else if (m == anyM) {
    marked = store->useIndex_ ? visitByIndex(n) : visitByScan(n);
  } else if (n == anyN) {
    marked = visitByM(m);
  } else {
    uint32_t position = 0;
    if (store->searchMN(m, n, position)) marked = visitRange(m, n, position);
  }
  if (marked) compact();
  return 0;
}

template <class T, class M, class N, class X>
int ccStore<T, M, N, X>::Run::visitAll() {
  int marked = 0;
  for (uint32_t i = 0; i < store->count(); ++i) marked |= visit(store->elements()[i], i);
  return marked;
}

// Every element with second key n, found through the index. The index holds
// one pair per element, so equal pairs follow each other: each distinct m is
// looked up once and its whole run of (m, n) elements visited.
template <class T, class M, class N, class X>
int ccStore<T, M, N, X>::Run::visitByIndex(N n) {
  store->rebuildIndex();
  uint32_t at = 0;
  if (!store->searchIndexN(n, at)) return 0;
  int marked = 0;
  for (; at < store->index_.count() && store->index_.data()[at].first == n; ++at) {
    M m = store->index_.data()[at].second;
    if (at > 0 && store->index_.data()[at - 1].first == n && store->index_.data()[at - 1].second == m) continue;
    uint32_t position = 0;
    if (store->searchMN(m, n, position)) marked |= visitRange(m, n, position);
  }
  return marked;
}

template <class T, class M, class N, class X>
int ccStore<T, M, N, X>::Run::visitByScan(N n) {
  int marked = 0;
  for (uint32_t i = 0; i < store->count(); ++i) {
    if (store->elements()[i].n == n) marked |= visit(store->elements()[i], i);
  }
  return marked;
}

template <class T, class M, class N, class X>
int ccStore<T, M, N, X>::Run::visitByM(M m) {
  uint32_t position = 0;
  if (!store->searchM(m, position)) return 0;
  int marked = 0;
  for (; position < store->count() && store->elements()[position].m == m; ++position) {
    marked |= visit(store->elements()[position], position);
  }
  return marked;
}

// The element at position and every following one under the same (m, n).
template <class T, class M, class N, class X>
int ccStore<T, M, N, X>::Run::visitRange(M m, N n, uint32_t position) {
  int marked = 0;
  for (; position < store->count(); ++position) {
    ccStoreElem& e = store->elements()[position];
    if (e.m != m || e.n != n) break;
    marked |= visit(e, position);
  }
  return marked;
}

// Drops the marked elements; the survivors keep their order. The index no
// longer matches the table afterwards.
template <class T, class M, class N, class X>
void ccStore<T, M, N, X>::Run::compact() {
  ccStoreElem* e = store->elements();
  uint32_t kept = 0;
  for (uint32_t read = 0; read < store->count(); ++read) {
    if (e[read].flags & 1u) continue;
    if (kept != read) e[kept] = std::move(e[read]);
    ++kept;
  }
  while (store->count() > kept) store->table_.removeAt(store->count() - 1);
  store->markIndexStale();
}
