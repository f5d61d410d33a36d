// Rewriting many records at once. A record that changes its length moves
// every record behind it, so converting a large selection record by record
// would move the buffer's tail once per record. These rewrites build the new
// buffer in one walk instead, with the same undo entries the one-by-one
// conversions would leave.
#include <cstring>
#include <unordered_map>

#include "database/buffer_alloc.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "record_convert.h"

namespace lom {
namespace {

constexpr uint64_t kMaxBufferWords = 0x7FFFFFFF;

}  // namespace

std::vector<uint32_t> SymbolDescription::SelectedWithMembers() {
  std::vector<uint32_t> reach;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) {
    if (IsMember(r)) continue;
    reach.push_back(IndexOf(r));
    ForEachMember(r, [&](const ObjectRecord* m) { reach.push_back(IndexOf(m)); });
  }
  return reach;
}

// Each rewritten record gets a modify entry with its old words at the index
// it has once the records before it are rewritten: exactly the entries of
// rewriting them one by one from the front, which undo takes back in reverse.
bool SymbolDescription::RewriteRecords(const std::vector<uint32_t>& at,
                                       const RecordRewrite& rewrite) {
  std::vector<uint32_t> words;
  int64_t grown = 0;
  size_t changed = 0;
  for (uint32_t i : at)
    if (rewrite(words_ + i, words)) {
      grown += static_cast<int64_t>(words.size()) - RecordLength(words_ + i);
      ++changed;
    }
  const uint64_t newUsed = static_cast<uint64_t>(static_cast<int64_t>(used_) + grown);
  if (changed == 0) return true;
  if (newUsed + 1 > kMaxBufferWords) return false;
  auto* block =
      static_cast<ObjectRecord*>(BufferRealloc(nullptr, (newUsed + 1) * sizeof(ObjectRecord)));
  if (!block) return false;
  undo_->ForgetLastInsert();
  uint64_t from = 0, to = 0;
  int64_t current = -1;
  auto copyRun = [&](uint64_t end) {  // the untouched words from `from` up to `end`
    if (currentIndex_ >= static_cast<int64_t>(from) && currentIndex_ < static_cast<int64_t>(end))
      current = currentIndex_ + static_cast<int64_t>(to) - static_cast<int64_t>(from);
    std::memcpy(block + to, words_ + from, (end - from) * sizeof(ObjectRecord));
    to += end - from;
    from = end;
  };
  for (uint32_t i : at) {
    copyRun(i);
    const ObjectRecord* r = words_ + i;
    if (!rewrite(r, words)) continue;
    if (currentIndex_ == i) current = static_cast<int64_t>(to);
    undo_->AddModify(static_cast<int64_t>(to), r);
    std::memcpy(block + to, words.data(), words.size() * sizeof(ObjectRecord));
    to += words.size();
    from = i + RecordLength(r);
  }
  copyRun(used_);
  block[to] = 0;
  BufferFree(words_);
  words_ = block;
  used_ = static_cast<uint32_t>(to);
  capacity_ = used_ + 1;
  currentIndex_ = current;
  return true;
}

// The new words of each record are made once and kept until the rewrite
// takes them, for rewrites too costly to compute twice.
bool SymbolDescription::RewriteRecordsOnce(const std::vector<uint32_t>& at,
                                           const RecordRewrite& rewrite) {
  std::unordered_map<uint32_t, std::vector<uint32_t>> made;
  std::vector<uint32_t> changed, words;
  for (uint32_t i : at)
    if (rewrite(words_ + i, words)) {
      changed.push_back(i);
      made[i] = std::move(words);
    }
  return RewriteRecords(changed, [&](const ObjectRecord* r, std::vector<uint32_t>& out) {
    out = made.at(IndexOf(r));  // asked twice: for the size, then for the words
    return true;
  });
}

}  // namespace lom
