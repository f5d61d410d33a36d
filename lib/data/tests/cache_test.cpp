/*
 * Exercises a cache that computes missing values through a callable, and a lookup table that holds
 * counted references by name. The cache tests count how often the callable runs, since a hit and a
 * recomputation return the same value. The table test follows reference counts instead, to show
 * when an entry is shared, replaced or let go.
 */
#include "data/cache.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "data/refptr.h"

namespace {

// A holder that computes a value from a key and counts the computations.
struct SquareHolder {
  explicit SquareHolder(uint32_t capacity) : cache(capacity) {}
  double value(double x) {
    // The callable runs only on a miss, so computed equals the number of misses; it captures this,
    // which ties it to the holder's lifetime.
    return cache.fetch(x, [this](double k) {
      ++computed;
      return k * k;
    });
  }
  ccCacheData<double, double> cache;
  int computed = 0;
};

TEST(Cache, CapacityZeroComputesEveryTimeAndStaysEmpty) {
  // Capacity 0 switches the cache off: fetch still returns the computed value, but file refuses
  // and nothing is stored.
  SquareHolder holder(0);
  EXPECT_FALSE(holder.cache.enabled());
  EXPECT_EQ(holder.value(3), 9);
  EXPECT_EQ(holder.value(3), 9);
  EXPECT_EQ(holder.computed, 2);
  EXPECT_EQ(holder.cache.count(), 0u);
  EXPECT_EQ(holder.cache.capacity(), 0u);
  EXPECT_FALSE(holder.cache.file(3, 9));
  EXPECT_EQ(holder.cache.cached(3), nullptr);
}

TEST(Cache, SecondRequestComesFromTheCache) {
  SquareHolder holder(128);
  EXPECT_EQ(holder.value(1.5), 2.25);
  EXPECT_EQ(holder.value(1.5), 2.25);
  EXPECT_EQ(holder.value(-2), 4);
  // Three requests over two distinct keys, 1.5 and -2, leave two computations.
  EXPECT_EQ(holder.computed, 2);
  EXPECT_EQ(holder.cache.count(), 2u);
}

TEST(Cache, FilingAPresentKeyIsRefusedAndTheFirstValueStays) {
  ccCacheData<unsigned, std::string> ports(6);
  EXPECT_TRUE(ports.file(1668248948u, "cout"));
  EXPECT_FALSE(ports.file(1668248948u, "replaced"));
  EXPECT_EQ(*ports.cached(1668248948u), "cout");
  EXPECT_EQ(ports.cached(7u), nullptr);
}

TEST(Cache, GrowsWithoutEvictingAndACopyStaysSwitchedOn) {
  SquareHolder holder(2);
  for (int i = 0; i < 100; ++i) holder.value(i);
  EXPECT_EQ(holder.cache.count(), 100u);
  // The second pass must hit for all 100 keys although the capacity given was 2, so computed stays
  // at 100.
  for (int i = 0; i < 100; ++i) holder.value(i);
  EXPECT_EQ(holder.computed, 100);

  ccCacheData<double, double> empty(8);
  ccCacheData<double, double> copy(empty);  // copies no entries, keeps the switch
  EXPECT_TRUE(copy.enabled());
  EXPECT_TRUE(copy.file(1, 1));
}

// A key of two members matches only when both match: another polarisation at
// the same wavelength is a miss.
TEST(Cache, TwoMemberKeysMatchOnBothMembers) {
  using Key = ccPair<double, int>;
  ccCacheData<Key, std::complex<double>> index(8);
  int computed = 0;
  auto compute = [&](const Key& k) {
    ++computed;
    return std::complex<double>(k.first, k.second);
  };
  EXPECT_EQ(index.fetch({1.55, 0}, compute), std::complex<double>(1.55, 0));
  EXPECT_EQ(index.fetch({1.55, 1}, compute), std::complex<double>(1.55, 1));
  EXPECT_EQ(index.fetch({1.55, 0}, compute), std::complex<double>(1.55, 0));
  // The third fetch repeats the first key, so only the two polarisations were computed.
  EXPECT_EQ(computed, 2);
  EXPECT_EQ(index.count(), 2u);
}

struct Material {
  explicit Material(std::string n) : name(std::move(n)) {}
  virtual ~Material() = default;
  std::string name;
};

TEST(NamedLookup, HoldsCountedReferencesByName) {
  ccLookup<ccRefPtr<Material>> materials(32);
  // lookup answers a pointer to the stored reference, null for an unknown name; reaching the
  // material therefore takes a second dereference.
  EXPECT_EQ(materials.lookup("Si"), nullptr);
  ccRefPtr<Material> silicon(new Material("silicon"));
  materials.add("Si", silicon);
  materials.add("SiO2", ccRefPtr<Material>(new Material("oxide")));
  materials.add("Air", ccRefPtr<Material>(new Material("air")));
  // One count is the local silicon, the other the table's own reference.
  EXPECT_EQ(silicon.useCount(), 2);
  EXPECT_EQ((*materials.lookup("SiO2"))->name, "oxide");
  // Adding under a present name replaces the entry, unlike file in the cache, which keeps the
  // first value.
  materials.add("Si", ccRefPtr<Material>(new Material("crystalline")));
  EXPECT_EQ(silicon.useCount(), 1);  // the table let go of it
  EXPECT_EQ((*materials.lookup("Si"))->name, "crystalline");
  ccLookup<ccRefPtr<Material>> copy(materials);
  // Copying the table shares the materials: each table holds one reference to the same object, so
  // clearing one leaves a count of 1.
  EXPECT_EQ(copy.lookup("Air")->useCount(), 2);
  materials.clear();
  EXPECT_EQ(copy.lookup("Air")->useCount(), 1);
}

}  // namespace
