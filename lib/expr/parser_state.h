// The process-wide state of the parser during one compile: the runner being
// compiled, the scanner, the texts of recent tokens and the auxiliary stacks
// and counters that the grammar's actions share.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "expr/expressionident.h"

class exprRunnerBase;
class exScanner;

namespace exparser {

// The texts of the last kTextRing tokens; a token's semantic value is its
// slot. Actions read a token's text right after it has been shifted.
inline constexpr int32_t kTextRing = 256;

// An integer stack whose pop of an empty stack raises "Empty stack".
class IntStack {
 public:
  void push(int32_t v) { items_.push_back(v); }
  int32_t pop();
  int32_t& top();
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  // The entry depth places below the top.
  int32_t& at(size_t depth);
  void clear() { items_.clear(); }

 private:
  std::vector<int32_t> items_;
};

struct State {
  exprRunnerBase* runner = nullptr;
  exScanner* scanner = nullptr;
  std::array<std::string, kTextRing> texts;
  int32_t nextText = 0;

  IntStack jumps;            // forward jumps to patch, loop re-entries
  IntStack loops;            // per loop: continue target, exit trampoline
  IntStack loopBlocks;       // blocks opened inside each open loop
  IntStack functionBlocks;   // blocks opened inside each open body
  IntStack argumentCounts;   // per open built-in call
  IntStack emptyFirstArguments;  // per open built-in call: code start of an empty first position, or -1
  IntStack stdCodes;         // per open standard call: packed min/max/code
  int32_t pendingGroup = 0;     // the namespace of the built-in call being read
  bool declarationFailed = false;
  int32_t objectClass = 0;      // class of the object type being declared
  int32_t declaratorCount = 0;
  int32_t parameterNumber = 0;
  IntStack memberObjects;      // the object of each member call being read
  IntStack rangeVariables;    // numbers of range variables; block and slot of function arguments
  int32_t declaredType = 0;
  int32_t storageClass = 1;
  int32_t declarators = 0;
  int32_t parameterCount = 0;
  int32_t firstDefault = -1;
  int32_t classDepth = 0;
  bool memberContext = false;
  std::vector<varAttr> wheres;  // the selection of each where clause being read
  // Each material definition being read: its number, the block its record
  // lies in, and the property whose code is being read with the block and
  // number of that code's function.
  struct MaterialOpen {
    int32_t number = 0;
    int32_t recordBlock = 0;
    int32_t property = 0;
    int32_t functionBlock = 0;
    int32_t function = 0;
    int32_t baseFrames = 0;  // frames opened for the materials it extends
  };
  std::vector<MaterialOpen> materials;
  bool materialInPlace = false;  // the last material_use was a definition written in place
  // The own ports named in each open port list by their port code (first four
  // characters), and whether the list has been warned about already.
  struct PortNames {
    std::map<std::string, std::string> byCode;
    bool warned = false;
  };
  std::vector<PortNames> portLists;
};

// The entry of an element range on the range-variable stack: its variable's
// number, negated (a plain range's entry is the number itself).
inline int32_t elementRangeEntry(int32_t number) { return -1 - number; }
inline bool isElementRangeEntry(int32_t entry) { return entry < 0; }
inline int32_t elementRangeNumber(int32_t entry) { return -1 - entry; }

State& state();
exprRunnerBase& runner();
// The runner, in the short form the grammar's actions use.
inline exprRunnerBase& R() { return runner(); }
// The text of the token whose semantic value is slot.
const std::string& text(int32_t slot);
// Stores a token text; answers its slot.
int32_t keepText(const char* text);
// Copies a token's text into the runner's identifierText or tokenText.
void setIdentifier(int32_t slot);
void setToken(int32_t slot);

}  // namespace exparser
