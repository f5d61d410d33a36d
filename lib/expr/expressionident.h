// The records of the identifier table and the variable attribute records.
//
// exprIdentInfo is what the compiler knows of one declared identifier; the
// table (exprIDstorage) keys each record by (block id, identifier number).
// Class members live in the class-member block, the class block's id plus
// exprClassMemberBlock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/keystore.h"
#include "data/label.h"
#include "data/store.h"

inline constexpr int32_t exprClassMemberBlock = 10000000;

class exprMatSettings;

struct exprIdentInfo {
  // The identifier kinds.
  enum idType : int32_t {
    kindNone = 0,
    kindInt = 1,
    kindDouble = 2,
    kindComplex = 3,
    kindPoint = 4,
    kindText = 5,
    kindTime = 6,
    kindVar = 7,       // any value; may hold a class instance
    kindExtern = 8,    // external variable
    kindArgument = 9,  // untyped function argument
    kindObject = 10,
    kindFunction = 11,
    kindMaterial = 12,
    kindExtMaterial = 13,
    kindObject2 = 14,  // treated like kindObject
    kindLayout = 15,   // layout element function
  };
  static constexpr int32_t slotEntries = 32;

  exprIdentInfo() { clearSlots(); }
  explicit exprIdentInfo(int32_t k) : kind(k) { clearSlots(); }

  void clearSlots() {
    for (int32_t& s : slotTable) s = -1;
    for (int32_t& v : valueTable) v = 0;
    extraSlot = -1;
  }
  bool isCallable() const { return kind >= kindObject && kind <= kindLayout; }
  bool isLocalVariable() const { return (kind >= kindInt && kind <= kindVar) || kind == kindArgument || kind == kindObject2; }
  // A variable of kind 7 with a class, or an object, material or layout.
  bool isObject() const {
    return (kind == kindVar && classField != 0) || kind == kindObject || kind == kindMaterial ||
           kind == kindExtMaterial || kind == kindLayout;
  }

  int32_t kind = kindNone;
  int32_t slot = 0;        // value slot; entry address of functions and materials; -1 for "this"
  int32_t count = 0;       // dimensions, maximum argument count, external index
  int32_t minimum = 0;     // minimum dimensions or arguments
  int32_t classField = 0;  // class of an object variable, size of an object or material
  int32_t segment = 0;     // block in which a function's or object's values live
  int32_t endValue = 0;    // set when a function definition ends
  int32_t slotTable[slotEntries];   // attribute slots of a material (-1 unused)
  int32_t valueTable[slotEntries];  // attribute values of a material
  int32_t extraSlot = -1;
  exprMatSettings* materials = nullptr;  // not owned
  uint8_t classMember = 0;     // member of a class ("$" in the dump)
  uint8_t memberFunction = 0;  // function defined in a class ("Mem# ")
};

// The identifier table: records keyed by (block id, identifier number), kept
// in that order. Lookups and additions take logarithmic time, so that a
// compile stays linear in the length of the script.
class exprIDstorage {
 public:
  using Key = std::pair<unsigned long, unsigned long>;  // (block, number)
  using Records = std::map<Key, exprIdentInfo>;

  uint32_t count() const { return static_cast<uint32_t>(records_.size()); }
  // The record under (m, n) copied to out (when given); false when absent.
  bool get(unsigned long m, unsigned long n, exprIdentInfo* out) const;
  // Stores the record under (m, n), over one that is there.
  void set(unsigned long m, unsigned long n, const exprIdentInfo& record) { records_[Key{m, n}] = record; }
  void clear() { records_.clear(); }
  // Every record in the order of (block, number).
  Records::const_iterator begin() const { return records_.begin(); }
  Records::const_iterator end() const { return records_.end(); }
  // The records of one block, in number order.
  std::pair<Records::const_iterator, Records::const_iterator> block(unsigned long m) const {
    auto last = m == static_cast<unsigned long>(-1) ? records_.end() : records_.lower_bound(Key{m + 1, 0});
    return {records_.lower_bound(Key{m, 0}), last};
  }

 private:
  Records records_;
};

// The identifier numbers of one compile: names (cut to 767 characters) and
// their numbers, hashed both ways.
class exprIdentifierNumbers {
 public:
  // The number of a name, 0 when it has none.
  int32_t find(const char* name) const;
  void add(const char* name, int32_t number);
  // The name of a number, null when none.
  const char* name(int32_t number) const;
  // Every (name, number), in the byte order of the names.
  std::vector<std::pair<std::string, int32_t>> byName() const;
  void reserve(uint32_t count) { numbers_.reserve(count); }
  void clear();

 private:
  std::unordered_map<std::string, int32_t> numbers_;
  std::unordered_map<int32_t, std::string> names_;
};

// A variable attribute record: the attribute kinds present on a variable and
// where each kind's entry lies. Kinds 16 to 512 share one index.
class varAttr {
 public:
  enum sqlAttr : int32_t {
    attr1 = 1,
    attr2 = 2,
    attr16 = 16,
    attr32 = 32,
    attr64 = 64,
    attr128 = 128,
    attr256 = 256,
    attr512 = 512,
    attr10000 = 0x10000,
    attr20000 = 0x20000,
    attr40000 = 0x40000,
  };
  static constexpr int32_t indexCount = 6;
  // The last key of a where clause's record: the record is the selection of
  // a built-in call's argument, not a step of an attribute path.
  static constexpr int32_t whereKey = 6;

  varAttr() {
    for (int32_t& i : indexes) i = -1;
  }
  // Adds an attribute kind; false when it (or, for kinds 16 to 512, any of
  // them) is already present. Another kind raises "unknown attr".
  bool add(int32_t kind);
  // The index of a kind, -1 when absent.
  int32_t indexOf(int32_t kind) const;
  bool isWhereSelection() const { return entries.count() > 0 && entries[entries.count() - 1] == whereKey; }

  ccVarArray<int32_t> entries{16};  // filled by the run-time instructions
  strLabelSize<768> name;
  int32_t flags = 0;
  int32_t indexes[indexCount];
  int32_t count = 0;

 private:
  // The slot of a kind in indexes, -1 for an unknown kind.
  static int32_t slotOf(int32_t kind);
};
