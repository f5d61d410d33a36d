// The class model: definitions opened in the type registry, the class walk
// for member lookups, object sizes and the scope code of a class body.
#include "expr/exprtypes.h"

#include <cstdio>

#include "expr/expression.h"

namespace {

bool callable(const exprIdentInfo& r) { return r.isCallable(); }

}  // namespace

// The cast goes through the object's run-time type and throws std::bad_cast when the object is not
// a runner.
exprRunnerBase& exprTypeSettings::self() { return dynamic_cast<exprRunnerBase&>(*this); }
const exprRunnerBase& exprTypeSettings::self() const { return dynamic_cast<const exprRunnerBase&>(*this); }

void exprTypeSettings::resetTypes() {
  typeNames.clear();
  typeDefinitions.clear();
  definitionBlocks.clear();
  definitionSizes.clear();
  skipJumps_.clear();
}

// ---- opening definitions -----------------------------------------------------------

void exprTypeSettings::beginDefinition(const char* name, int32_t number, int32_t kind) {
  // Opens a definition whose state completeDefinition takes down again: a frame on
  // definitionFrames, one on functionFrames, an entry in skipJumps_ and the body block. The two
  // calls must pair up, innermost definition first.
  exprRunnerBase& r = self();
  r.currentFunction = number;
  typeDefinitions.push_back(Definition{number, 0, r.currentBlock, 0});
  typeNames[name] = {number, kind};
  // Outside declaration context 1 a jump with target 0 is emitted, so that running code passes
  // over the body; completeDefinition fills in the target. The flag is pushed in both cases, so
  // that nested definitions each pop their own.
  bool skip = r.declarationContext != 1;
  if (skip) r.jumpStack.push(static_cast<int32_t>(r.emit(exprCode::jump, 0)));
  skipJumps_.push_back(skip);
  if (r.blockStack.isEmpty()) stdError_Raise("lib/data/basestore", 296, "Out of bound");
  r.currentFunctionOuterBlock = r.blockStack.peek(r.blockStack.count() - 1);
  const int32_t outer = r.currentFunctionOuterBlock;
  exprIdentInfo record(kind);
  // Taken after the jump is emitted, so the slot is the code index where the body starts and not
  // that of the jump.
  record.slot = static_cast<int32_t>(r.store.codeArray.count());
  r.identifiers.set(static_cast<unsigned long>(outer), static_cast<unsigned long>(number), record);
  // The third value is the size of the enclosing block before the body is opened. It has to be
  // read before openBlock changes currentBlock, and completeDefinition writes it back.
  r.definitionFrames.push(exprRunnerBase::Triple{outer, number, r.blockSizes.item(static_cast<uint32_t>(r.currentBlock))});
  r.openBlock(false);
  r.functionFrames.push(exprRunnerBase::Triple{outer, number, r.currentBlock});
  // currentBlock is now the body block, which classBlock and classOfBlock translate to and from
  // the class number.
  definitionBlocks[number] = r.currentBlock;
}

int32_t exprTypeSettings::beginClass(const char* name, int32_t kind) {
  int32_t number = self().variableIndex(name, true, true);
  beginDefinition(name, number, kind);
  return number;
}

// The record of the definition being compiled: the one on top of the
// definition frames (not the highest number, which may be an earlier class).
void exprTypeSettings::setBaseClass(int32_t base) {
  exprRunnerBase& r = self();
  if (typeDefinitions.empty() || r.definitionFrames.isEmpty()) return;
  const int32_t number = r.definitionFrames.peek().second;
  for (auto it = typeDefinitions.rbegin(); it != typeDefinitions.rend(); ++it) {
    if (it->number != number) continue;
    it->base = base;
    // The slots the body has used up to this call become the offset of the base part, so the
    // moment of the call matters: with two slots taken so far, the base starts at offset 2.
    it->baseSize = r.blockSizes.item(static_cast<uint32_t>(r.currentBlock));
    return;
  }
}

int32_t exprTypeSettings::completeDefinition() {
  exprRunnerBase& r = self();
  const exprRunnerBase::Triple frame = r.definitionFrames.pop();
  // The size must be read while the body is still the current block, that is, before closeBlock
  // below.
  const int32_t size = r.blockSizes.item(static_cast<uint32_t>(r.currentBlock));
  exprIdentInfo record;
  unsigned long m = static_cast<unsigned long>(frame.first), n = static_cast<unsigned long>(frame.second);
  if (r.identifiers.get(m, n, &record)) {
    record.classField = size;
    r.identifiers.set(m, n, record);
  }
  definitionSizes[frame.second] = size;
  bool skip = skipJumps_.empty() ? false : skipJumps_.back();
  if (!skipJumps_.empty()) skipJumps_.pop_back();
  // The jump lands on the next instruction to be emitted, just behind the body.
  if (skip && !r.jumpStack.isEmpty())
    r.patchJump(static_cast<uint32_t>(r.jumpStack.pop()), static_cast<int32_t>(r.store.codeArray.count()));
  if (!r.functionFrames.isEmpty()) r.functionFrames.pop();
  r.closeBlock(false);
  // closeBlock has made another block current; its size goes back to what beginDefinition saved,
  // so the definition itself takes up no slots there.
  r.blockSizes.item(static_cast<uint32_t>(r.currentBlock < 0 ? 0 : r.currentBlock)) = frame.third;
  return size;
}

// ---- lookups ---------------------------------------------------------------------------

bool exprTypeSettings::lookupTypeName(const char* name, int32_t& id, int32_t& kind) const {
  auto found = typeNames.find(name);
  if (found == typeNames.end()) return false;
  id = found->second.first;
  kind = found->second.second;
  return true;
}

int32_t exprTypeSettings::classBlock(int32_t classNumber) const {
  auto found = definitionBlocks.find(classNumber);
  return found == definitionBlocks.end() ? 0 : found->second;
}

int32_t exprTypeSettings::classOfBlock(int32_t block) const {
  // A member block number is the body block number plus exprClassMemberBlock; both forms lead to
  // the same class.
  if (block >= exprClassMemberBlock) block -= exprClassMemberBlock;
  for (const auto& [number, body] : definitionBlocks)
    if (body == block) return number;
  return 0;
}

// The pointer refers into typeDefinitions, so it must not be kept across beginDefinition or
// resetTypes.
const exprTypeSettings::Definition* exprTypeSettings::definitionOf(int32_t number) const {
  for (const Definition& d : typeDefinitions)
    if (d.number == number) return &d;
  return nullptr;
}

int32_t exprTypeSettings::superclass(int32_t classNumber) const {
  const Definition* d = definitionOf(classNumber);
  return d ? d->base : 0;
}

int32_t exprTypeSettings::baseOffset(int32_t classNumber) const {
  const Definition* d = definitionOf(classNumber);
  return d && d->base != 0 ? d->baseSize : 0;
}

// Answers 0 for a class still being compiled as well as for an unknown one, because
// completeDefinition is what records the size.
int32_t exprTypeSettings::classSize(int32_t classNumber) const {
  auto found = definitionSizes.find(classNumber);
  return found == definitionSizes.end() ? 0 : found->second;
}

// Walks from the class of the block towards its bases, and the nearest match wins. superLevel 0
// searches the whole chain, 1 only the class itself, 2 only its direct base, and so on. record and
// foundBlock are written only on success, and a block that belongs to no class answers false at
// once.
bool exprTypeSettings::findInClass(int32_t block, int32_t number, bool (*predicate)(const exprIdentInfo&),
                                   int32_t superLevel, exprIdentInfo& record, int32_t& foundBlock) {
  int32_t cls = classOfBlock(block);
  // A chain longer than the number of definitions is a cycle.
  size_t steps = typeDefinitions.size() + 1;
  for (int32_t level = 1; cls != 0 && steps-- > 0; ++level, cls = superclass(cls)) {
    bool wanted = superLevel == 0 || (superLevel == 1 && level == 1) || (superLevel > 1 && level == superLevel);
    if (wanted) {
      int32_t body = classBlock(cls);
      exprIdentInfo candidate;
      // A name that fails the predicate does not end the walk, so a callable member of a base is
      // found behind a non-callable one of the same name.
      if (self().lookupIdentifier(body, number, candidate) && (!predicate || predicate(candidate))) {
        record = candidate;
        foundBlock = body;
        return true;
      }
    }
    if (superLevel > 0 && level >= superLevel) return false;
  }
  return false;
}

// Counts callable members only: a data member of that number answers false.
bool exprTypeSettings::hasMember(int32_t block, int32_t number, exprIdentInfo& record) {
  int32_t found = 0;
  return findInClass(block, number, callable, 0, record, found);
}

int32_t exprTypeSettings::recordSize(const exprIdentInfo& record) const {
  switch (record.kind) {
    case exprIdentInfo::kindVar:
      // For a variable classField is a class number, with 0 for a plain one-slot value; for the
      // object and material kinds below it is the size itself.
      return record.classField == 0 ? 1 : classSize(record.classField);
    case exprIdentInfo::kindObject:
    case exprIdentInfo::kindMaterial:
      return record.classField;
    default:
      return (record.kind >= 1 && record.kind <= 6) || record.kind == 9 || record.kind == 14 ? 1 : 0;
  }
}

// ---- members and scopes ----------------------------------------------------------------------

// Without an open class nothing is registered: the declaration stays the
// plain variable it was made.
int32_t exprTypeSettings::registerMember(int32_t number, bool storeRecord) {
  exprRunnerBase& r = self();
  if (r.definitionFrames.isEmpty()) return number;
  exprIdentInfo record;
  int32_t block = 0;
  if (r.resolveName(number, record, block, nullptr, "Undefined identifier: ", 0, true) == 0) return 0;
  int32_t size = recordSize(record);
  int32_t body = r.currentBlock;
  int32_t& classSlots = r.blockSizes.item(static_cast<uint32_t>(body < 0 ? 0 : body));
  if (storeRecord) {
    record.classMember = 1;
    // The member starts at the present end of the class and the end then moves by its size: with 3
    // slots used and a size of 2, the member gets slot 3 and the next one slot 5. The end moves
    // even when no record is stored.
    record.slot = classSlots;
    r.identifiers.set(static_cast<unsigned long>(block), static_cast<unsigned long>(number), record);
  }
  r.emit(exprCode::copyToStatics, size);
  r.popValues(size);
  classSlots += size;
  return number;
}

// Emits one instruction per class, from the class itself to its last base, each with the slot
// where that part starts. With slot 10, a baseSize of 2 in the class and of 3 in its base, the
// parts start at 10, 12 and 15. The step limit ends the loop if the base links form a cycle.
void exprTypeSettings::openClassScope(int32_t classNumber, int32_t block, int32_t slot) {
  exprRunnerBase& r = self();
  int32_t running = slot;
  size_t steps = typeDefinitions.size() + 1;
  bool first = true;
  for (int32_t c = classNumber; c != 0 && steps-- > 0; c = superclass(c)) {
    r.emit(first ? exprCode::classFrame : exprCode::blockSet, r.addOperandTriple(block, running, classBlock(c)));
    // The base class's slots follow the class's own parameters.
    const Definition* d = definitionOf(c);
    running += d ? d->baseSize : 0;
    first = false;
  }
}

void exprTypeSettings::closeClassScope(int32_t classNumber, bool deleteBlocks) {
  exprRunnerBase& r = self();
  size_t steps = typeDefinitions.size() + 1;
  for (int32_t c = classNumber; deleteBlocks && c != 0 && steps-- > 0; c = superclass(c))
    r.emit(exprCode::blockDelete, c);
  // Emitted whether or not blocks are deleted, and after the deletions; -1 takes the place of the
  // operand index that openClassScope passes.
  r.emit(exprCode::classFrame, -1);
}

void exprTypeSettings::dumpTypes(txtOutput* output) const {
  if (!output) return;
  for (const auto& [name, entry] : typeNames) {
    if (entry.second != kindClass) continue;
    char line[96];
    // Only the numbers go through the fixed buffer; the name, which can have any length, is joined
    // on as a string, and the leading quote here closes the one opened before it.
    std::snprintf(line, sizeof line, "' #%d block %d size %d base %d\n", entry.first, classBlock(entry.first),
                  classSize(entry.first), superclass(entry.first));
    output->writeText(("Class '" + name + line).c_str());
  }
}
