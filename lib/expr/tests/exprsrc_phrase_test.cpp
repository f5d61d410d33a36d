// The phrase tree of the script sources: the parent-tree walk over a phrase
// store and the recording of phrases while a phrase buffer is installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"
#include "expr/exprsrc.h"

namespace {

using Pairs = std::vector<std::pair<unsigned long, unsigned long>>;

// Checks the phrase tree, whose entries are keyed by a parent and a child number. The walk tests
// fill a store by hand, run the parent-tree walk from a start key and compare the pairs it appends
// to the output array. The recording tests drive exprSrc as a scanner would: open a phrase,
// advance over text, retitle, close. Recording needs an installed buffer.
Pairs walk(exprSrc::phStore& store, unsigned long start, uint32_t type, Pairs before = {}) {
  ccVarArray<exprSrc::phPair> out;
  for (const auto& p : before) out.append(exprSrc::phPair{p.first, p.second});
  exprSrc::phDumpParentTree run(store, start, out, type);
  Pairs result;
  for (const exprSrc::phPair& p : out) result.emplace_back(p.first, p.second);
  return result;
}

// Each pair is parent then child. The default type is the one the walks ask for.
exprSrc::phStore storeOf(const std::vector<std::pair<unsigned long, unsigned long>>& keys, uint32_t type = 7) {
  exprSrc::phStore store;
  exprSrc::phType phrase;
  phrase.type = type;
  for (const auto& k : keys) store.add(k.first, k.second, phrase);
  return store;
}

}  // namespace

TEST(PhraseWalk, DepthFirstEachBeforeItsChildren) {
  // The keys are added out of order, yet children come in ascending order. The pair (9,1) stays
  // out because the walk only goes down from its start.
  exprSrc::phStore store = storeOf({{2, 4}, {3, 5}, {1, 2}, {2, 3}, {9, 1}});
  EXPECT_EQ(walk(store, 1, 7), (Pairs{{1, 2}, {2, 3}, {3, 5}, {2, 4}}));
  EXPECT_EQ(walk(store, 3, 7), (Pairs{{3, 5}}));
  EXPECT_EQ(walk(store, 1, 8), Pairs{}) << "another type collects nothing";
  EXPECT_EQ(walk(store, 42, 7, {{0, 0}}), (Pairs{{0, 0}})) << "an unknown start key leaves out unchanged";

  // Only the wanted type is collected, but the walk goes through the others.
  exprSrc::phType other;
  other.type = 8;
  store.add(5, 6, other);
  exprSrc::phType wanted;
  wanted.type = 7;
  store.add(6, 10, wanted);
  // The pair (5,6) has the other type and is left out, but the pair (6,10) below it is still
  // reached.
  EXPECT_EQ(walk(store, 1, 7), (Pairs{{1, 2}, {2, 3}, {3, 5}, {6, 10}, {2, 4}}));
}

// The third set has its cycle below the start key, so comparing with the start alone would not end
// the walk.
TEST(PhraseWalk, CyclicKeysEndWithAnError) {
  const std::vector<std::vector<std::pair<unsigned long, unsigned long>>> cyclic = {
      {{1, 2}, {2, 3}, {3, 1}},
      {{1, 1}},
      {{1, 2}, {2, 3}, {3, 2}},
  };
  for (const auto& keys : cyclic) {
    exprSrc::phStore store = storeOf(keys);
    EXPECT_THROW(walk(store, 1, 7), stdError_Range) << keys.size();
  }
  // A chain deeper than any script's phrases ends with an error too.
  std::vector<std::pair<unsigned long, unsigned long>> chain;
  for (unsigned long k = 1; k <= 3000; ++k) chain.emplace_back(k, k + 1);
  exprSrc::phStore deep = storeOf(chain);
  EXPECT_THROW(walk(deep, 1, 7), stdError_Range);
  // The keys 2500 to 3000 make 501 pairs.
  EXPECT_EQ(walk(deep, 2500, 7).size(), 501u) << "a shallower part walks";
  // The same key below two parents is no cycle.
  exprSrc::phStore diamond = storeOf({{1, 2}, {1, 3}, {2, 4}, {3, 4}});
  // Key 4 is collected under both parents; skipping every key seen before would lose (3,4).
  EXPECT_EQ(walk(diamond, 1, 7), (Pairs{{1, 2}, {2, 4}, {1, 3}, {3, 4}}));
}

TEST(PhraseTree, NothingIsRecordedWithoutABuffer) {
  TempUserDir user;
  exprSrc src{ccRefOutput()};
  // Without a buffer the answer is 0, and the unmatched close below does not raise as it does
  // while recording.
  EXPECT_EQ(src.phraseOpen(5, 1), 0u);
  src.advancePosition("text", 4, true);
  src.phraseRetitle(6, 2);
  src.phraseClose();
  EXPECT_TRUE(src.phrases().isEmpty());
  EXPECT_TRUE(src.portNames(0).empty());
}

TEST(PhraseTree, RecordsTextsAndPortNames) {
  TempUserDir user;
  exprSrc src{ccRefOutput()};
  std::string buffer;
  src.installPhraseBuffer(&buffer);
  const uint32_t layout = src.phraseOpen(6, 0);
  src.advancePosition("layout L ", 9, true);
  // The last argument decides whether the text joins the phrase. These four characters still count
  // as columns but are missing from the phrase text below.
  src.advancePosition("var ", 4, false);
  for (const char* port : {"this@ in1;", "this @  out2x;", "that@no;", "this-no-at;"}) {
    src.phraseOpen(1, 0);
    src.phraseRetitle(29, 3);
    src.advancePosition(port, static_cast<uint32_t>(std::string(port).size()), true);
    src.phraseClose();
  }
  src.phraseClose();
  // All four phrases have the same type, so the text decides: "this", an @ with optional blanks
  // around it, then the name up to the semicolon.
  EXPECT_EQ(src.portNames(layout), (std::vector<std::string>{"in1", "out2x"}));
  EXPECT_EQ(src.phraseTextOf(layout), "layout L this@ in1;this @  out2x;that@no;this-no-at;");
  EXPECT_EQ(exprSrcPosition::unpack(src.currentPosition).column, 9u + 4 + 10 + 14 + 8 + 11);
  EXPECT_THROW(src.phraseClose(), stdError_Range) << "nothing open";
  // The length is passed separately, so counting goes on past the NUL: 56 + 3 = 59.
  src.advancePosition(std::string("a\0b", 3).c_str(), 3, false);
  EXPECT_EQ(exprSrcPosition::unpack(src.currentPosition).column, 59u) << "a NUL byte is one column";
  src.reset();
  EXPECT_TRUE(src.phrases().isEmpty());
  EXPECT_EQ(buffer, "");
}
