// The material-valued scalar result: a script value can hold a material
// reference like any other element. It has no numbers (every numeric view
// answers 0), no text, no arithmetic and cannot be stored (writing it stops
// with "Error writing file: Data"); its element is set when it is made and
// can never be replaced ("boem"). There are no series of materials.
#pragma once

#include "result/materials.h"
#include "result/resultitem.h"

template <>
struct btElement<refMaterial> : btOpaqueElementBase<refMaterial> {
  static constexpr int32_t typeCode = resultInt;
  static constexpr const char* tag = "refMaterial";
  static void format(char* buffer, const refMaterial&) { buffer[0] = '\0'; }
  static void addAmount(refMaterial&, int32_t) {}
  // The element is never replaced.
  static refMaterial fromValue(const exprValue&) {
    stdError_Raise("lib/mask/def_mlinst", 44, "boem");
    return {};
  }
  static refMaterial defaultValue() { return defaultMaterial(); }
  // The process's empty material reference ("-none-"), made on first use.
  static const refMaterial& defaultMaterial() {
    static const refMaterial none;
    return none;
  }
};

// Any letter, and element 0, of a material item read as the integer 0.
template <>
inline exprValue btResultItem<refMaterial>::componentByLetter(const char*) const {
  return exprValue(int32_t{0});
}
template <>
inline exprValue btResItemSub<refMaterial>::elementValue(uint32_t i) const {
  return i == 0 ? exprValue(int32_t{0}) : exprValue(0.0);
}

using btMaterialItem = btResItemSub<refMaterial>;
