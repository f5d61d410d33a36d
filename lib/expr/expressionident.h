// The records of the identifier table and the variable attribute records.
//
// exprIdentInfo is what the compiler knows of one declared identifier; the
// table (exprIDstorage) keys each record by (block id, identifier number).
// Class members live in the class-member block, the class block's id plus
// exprClassMemberBlock.
#pragma once

#include <cstdint>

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

class exprIDstorage : public ccStore<exprIdentInfo, unsigned long, unsigned long, ccNoObject> {
 public:
  explicit exprIDstorage(uint32_t capacity = 0) : ccStore(capacity) {}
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
