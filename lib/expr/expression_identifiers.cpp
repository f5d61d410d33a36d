// The identifier table and the identifier numbers of a compile.
#include <algorithm>

#include "expr/expressionident.h"

namespace {

// Names are kept as a 768-character label keeps them.
std::string cutName(const char* name) {
  constexpr size_t kLongest = 767;
  std::string text(name ? name : "");
  // add and find both cut through here; if only one did, a longer name would be stored under a key
  // that is never found again.
  if (text.size() > kLongest) text.resize(kLongest);
  return text;
}

}  // namespace

bool exprIDstorage::get(unsigned long m, unsigned long n, exprIdentInfo* out) const {
  auto found = records_.find(Key{m, n});
  if (found == records_.end()) return false;
  // A caller that only wants to know whether the record exists may pass null; on failure *out is
  // left untouched.
  if (out) *out = found->second;
  return true;
}

int32_t exprIdentifierNumbers::find(const char* name) const {
  auto found = numbers_.find(cutName(name));
  return found == numbers_.end() ? 0 : found->second;
}

void exprIdentifierNumbers::add(const char* name, int32_t number) {
  std::string key = cutName(name);
  numbers_[key] = number;
  // The key is moved only after the first map has copied it; the other way round that map would
  // get a moved-from string.
  names_[number] = std::move(key);
}

const char* exprIdentifierNumbers::name(int32_t number) const {
  auto found = names_.find(number);
  // The pointer refers to the stored name and becomes invalid with clear().
  return found == names_.end() ? nullptr : found->second.c_str();
}

std::vector<std::pair<std::string, int32_t>> exprIdentifierNumbers::byName() const {
  std::vector<std::pair<std::string, int32_t>> all(numbers_.begin(), numbers_.end());
  // Sorting by name makes the dump's order independent of the numbering.
  std::sort(all.begin(), all.end());
  return all;
}

void exprIdentifierNumbers::clear() {
  numbers_.clear();
  names_.clear();
}
