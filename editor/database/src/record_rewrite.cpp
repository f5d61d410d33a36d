// Rewriting many records at once. A record that changes its length moves
// every record behind it, so converting a large selection record by record
// would move the buffer's tail once per record. These rewrites build the new
// buffer in one walk instead, with the same undo entries the one-by-one
// conversions would leave.
#include <algorithm>
#include <cstring>

#include "database/buffer_alloc.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "record_convert.h"

namespace lom {
namespace {

constexpr uint64_t kMaxBufferWords = 0x7FFFFFFF;

}  // namespace

std::vector<uint32_t> SymbolEdits::SelectedWithMembers() {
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
bool SymbolRecords::RewriteRecords(const std::vector<uint32_t>& at,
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
  selectionFrom_ = 0;
  return true;
}

// Undo's batch: the saved records go back without new undo entries.
bool SymbolRecords::RestoreRecordsAt(const std::vector<uint32_t>& at,
                                     const std::vector<const ObjectRecord*>& saved) {
  const bool recording = undo_->Recording();
  undo_->SetRecording(false);
  const bool done = RewriteRecords(at, [&](const ObjectRecord* r, std::vector<uint32_t>& out) {
    const size_t k =
        static_cast<size_t>(std::lower_bound(at.begin(), at.end(), IndexOf(r)) - at.begin());
    out.assign(saved[k], saved[k] + RecordLength(saved[k]));
    return true;
  });
  undo_->SetRecording(recording);
  return done;
}

// The new words of each record are made once and kept in one pool until
// the rewrite takes them, for rewrites too costly to compute twice. The
// indices come in ascending order, so a record's words are found by a binary
// search.
bool SymbolRecords::RewriteRecordsOnce(const std::vector<uint32_t>& at,
                                       const RecordRewrite& rewrite) {
  std::vector<uint32_t> changed, pool, words;
  std::vector<size_t> start;
  for (uint32_t i : at)
    if (rewrite(words_ + i, words)) {
      changed.push_back(i);
      start.push_back(pool.size());
      pool.insert(pool.end(), words.begin(), words.end());
    }
  start.push_back(pool.size());
  return RewriteRecords(changed, [&](const ObjectRecord* r, std::vector<uint32_t>& out) {
    const size_t k = static_cast<size_t>(
        std::lower_bound(changed.begin(), changed.end(), IndexOf(r)) - changed.begin());
    out.assign(pool.begin() + static_cast<std::ptrdiff_t>(start[k]),
               pool.begin() + static_cast<std::ptrdiff_t>(start[k + 1]));
    return true;
  });
}

}  // namespace lom
