// The attribute table of a script value: made on first use, shared by copies
// taken after that, entries kept in name order and never removed.
#include "expr/exprvalue.h"

const exprValue* exprValue::findAttribute(const char* name) const {
  return attributes ? attributes->find(name) : nullptr;
}

exprValue exprValue::getAttribute(const char* name) {
  ensureAttributeTable(1);
  const exprValue* found = attributes->find(name);
  return found ? *found : exprValue();
}

// value is copied before the table may grow: it can be one of its entries.
void exprValue::setAttribute(const char* name, const exprValue& value) {
  const exprValue kept = value;
  ensureAttributeTable(1);
  attributes->set(name, kept);
}

void exprValue::addAttribute(const char* name, const exprValue& value, uint32_t capacityHint) {
  const exprValue kept = value;
  ensureAttributeTable(capacityHint);
  if (!attributes->find(name)) attributes->set(name, kept);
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
