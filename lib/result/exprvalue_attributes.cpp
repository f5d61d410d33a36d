// The attribute table of a script value: made on first use, shared by copies
// taken after that, entries kept in name order and never removed.
//
// A table never leads back to itself. Storing a value that reaches the table
// it is stored in (the value itself, a copy of it, or anything whose
// attributes or script-value elements hold one) would make a loop of counted
// references that is never freed and that printing follows without end. Such
// a value is stored as a copy cut loose: every part on a way back to the
// table is copied as it is at that moment, everything else stays shared.
#include <new>
#include <unordered_map>

#include "result/exprvalue.h"
#include "result/resultitem.h"

namespace {

using Table = ccLookup<exprValue>;
using ValueItem = btResultItem<exprValue>;

const ValueItem* valueItem(const btResult* result) { return dynamic_cast<const ValueItem*>(result); }

// Answers which values reach one table, and copies those that do.
class LoopCut {
 public:
  explicit LoopCut(const Table* table) : table_(table) {}

  // value itself when it does not reach the table, else a copy of it whose
  // result and attributes are copied where they reach it.
  exprValue cut(const exprValue& value) {
    if (!reaches(value)) return value;
    exprValue copy = value;
    if (resultReaches(value.result())) copy.data = cutResult(*valueItem(value.result()));
    if (tableReaches(value.attributes.get())) copy.attributes = cutTable(*value.attributes);
    return copy;
  }

 private:
  bool reaches(const exprValue& value) { return tableReaches(value.attributes.get()) || resultReaches(value.result()); }

  // Each table and result is looked into once; one met again while it is
  // still being looked into counts as not reaching (only a loop of results
  // that holds itself already leads back there).
  template <class Visit>
  bool remembered(const void* key, Visit visit) {
    auto [at, added] = seen_.try_emplace(key, false);
    if (!added) return at->second;
    bool answer = visit();
    seen_[key] = answer;
    return answer;
  }

  bool tableReaches(const Table* table) {
    if (!table) return false;
    if (table == table_) return true;
    return remembered(table, [&] {
      for (uint32_t i = 0; i < table->count(); ++i) {
        if (reaches(table->at(i)->value)) return true;
      }
      return false;
    });
  }

  bool resultReaches(const btResult* result) {
    const ValueItem* item = valueItem(result);
    if (!item) return false;
    return remembered(item, [&] {
      exprValue scalar;
      const ccGenericStore<exprValue>* elements = item->asData(scalar);
      if (!elements) return reaches(scalar);
      for (uint32_t i = 0; i < elements->count(); ++i) {
        if (reaches(*elements->at(i))) return true;
      }
      return false;
    });
  }

  ccRefPtr<Table> cutTable(const Table& table) {
    ccRefPtr<Table> copy(new Table(table));
    for (uint32_t i = 0; i < copy->count(); ++i) copy->at(i)->value = cut(copy->at(i)->value);
    return copy;
  }

  // A scalar keeps its wrapper and its value's own attributes. A series is
  // copied with its name, unit and axes, and each element is the original's
  // element cut (only the original values are looked into, never new ones).
  ccRefPtr<btResult> cutResult(const ValueItem& item) {
    if (const auto* scalar = dynamic_cast<const btResItemSub<exprValue>*>(&item)) {
      auto* copy = new btResItemSub<exprValue>(*scalar);
      ccRefPtr<btResult> held(copy);
      copy->value = cut(scalar->value);
      return held;
    }
    btResult* made = item.clone();
    if (!made) throw std::bad_alloc();
    ccRefPtr<btResult> held(made);
    auto& copy = static_cast<ValueItem&>(*made);
    exprValue unused;
    const ccGenericStore<exprValue>& elements = *item.asData(unused);
    for (uint32_t i = 0; i < elements.count(); ++i) {
      bool last = false;
      *copy.elementPointer(i, last) = cut(*elements.at(i));
    }
    return held;
  }

  const Table* table_;
  std::unordered_map<const void*, bool> seen_;
};

// Only a value with attributes or with script-value elements can reach a
// table; every other one is stored as it is without a look.
exprValue withoutLoop(const exprValue& value, const Table* table) {
  if (!value.hasAttributeTable() && !valueItem(value.result())) return value;
  return LoopCut(table).cut(value);
}

}  // namespace

const exprValue* exprValue::findAttribute(const char* name) const {
  return attributes ? attributes->find(name) : nullptr;
}

exprValue exprValue::getAttribute(const char* name) {
  ensureAttributeTable(1);
  const exprValue* found = attributes->find(name);
  return found ? *found : exprValue();
}

// value is copied before the table may grow: it can be one of its entries. A
// table made here is new to everyone, so nothing stored into it can reach it.
void exprValue::setAttribute(const char* name, const exprValue& value) {
  const bool hadTable = hasAttributeTable();
  const exprValue kept = value;
  ensureAttributeTable(1);
  attributes->set(name, hadTable ? withoutLoop(kept, attributes.get()) : kept);
}

void exprValue::addAttribute(const char* name, const exprValue& value, uint32_t capacityHint) {
  const bool hadTable = hasAttributeTable();
  const exprValue kept = value;
  ensureAttributeTable(capacityHint);
  if (attributes->find(name)) return;
  attributes->set(name, hadTable ? withoutLoop(kept, attributes.get()) : kept);
}

void exprValue::ensureAttributeTable(uint32_t capacityHint) {
  if (attributes) return;
  attributes = ccRefPtr<ccLookup<exprValue>>(new ccLookup<exprValue>(capacityHint > 4 ? capacityHint : 4));
}

uint32_t exprValue::attributeCount() const { return attributes ? attributes->count() : 0; }

const char* exprValue::attributeName(uint32_t i) const {
  return i < attributeCount() ? attributes->at(i)->key.c_str() : "";
}

const exprValue* exprValue::attributeValue(uint32_t i) const {
  return i < attributeCount() ? &attributes->at(i)->value : nullptr;
}
