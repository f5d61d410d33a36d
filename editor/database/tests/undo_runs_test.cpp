// Undo takes runs of delete, insert and modify entries back in one move of
// the buffer. Random steps on two identical layouts: one is undone by
// Undo, the other entry by entry; both must end word for word alike and,
// unless a symbol they place was deleted meanwhile, equal to the buffer
// before the step but for the selection bits.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace lom::test {
namespace {

std::vector<uint32_t> Words(const SymbolDescription& s) {
  const ObjectRecord* w = s.RecordAt(0);
  return s.UsedWords() ? std::vector<uint32_t>(w, w + s.UsedWords() + 1) : std::vector<uint32_t>{};
}

// The words with the selection bit of each record header cleared.
std::vector<uint32_t> Unselected(std::vector<uint32_t> words) {
  for (size_t at = 0; at + 1 < words.size() && RecordLength(&words[at]) > 0;
       at += RecordLength(&words[at]))
    words[at] &= ~kSelectedBit;
  return words;
}

// One layout driven by a seed: the same seed gives the same edits.
class Document {
 public:
  explicit Document(unsigned seed) : rng_(seed) {
    layout_.NewSymbol(1, "Cell");
    layout_.NewSymbol(2, "Spare");
    for (int n : {1, 2}) layout_.FindSymbolByNumber(n)->InsertRectangle(0, 0, 3000, 2000, 1);
    for (const auto& s : layout_.Symbols()) s->UndoList().SetRecording(true);
    main().UndoList().SetRecording(false);
    for (int k = 0; k < 400; ++k) InsertOne();
    main().UndoList().SetRecording(true);
  }

  SymbolDescription& main() { return *layout_.MainSymbol(); }
  Layout& layout() { return layout_; }

  // One random editing step; a text naming it.
  std::string Step() {
    SymbolDescription& s = main();
    s.DeselectAll();
    const int share = 1 + static_cast<int>(rng_() % 90);
    for (ObjectRecord* r : s.Objects())
      if (!IsMember(r) && static_cast<int>(rng_() % 100) < share) s.SelectObject(r);
    s.UpdateSelection();
    s.UndoList().BeginStep();
    switch (rng_() % 6) {
      case 0: s.DeleteSelectionQuiet(); return "delete";
      case 1: s.DeleteDuplicates(true); return "duplicates";
      case 2:  // as the boolean commands leave it: the shapes out, the results appended
        s.DeleteSelectionQuiet();
        for (int k = 0, n = static_cast<int>(rng_() % 50); k < n; ++k) InsertOne();
        return "boolean";
      case 3:
        if (ObjectRecord* r = s.FirstSelected()) s.DeleteObject(r);
        return "one";
      case 4:
        for (int k = 0, n = static_cast<int>(rng_() % 30); k < n; ++k) InsertOne();
        s.DeleteSelectionQuiet();
        return "inserts, then delete";
      default:
        LoosenSelectedGroups();
        return "group headers alone";
    }
  }

 private:
  int32_t Coord() { return static_cast<int32_t>(rng_() % 20) * 1000; }

  void InsertOne() {
    SymbolDescription& s = main();
    const uint8_t layer = static_cast<uint8_t>(1 + rng_() % 3);
    switch (rng_() % 8) {
      case 0: s.InsertCircle(Coord(), Coord(), 500, layer); break;
      case 1: {
        const int32_t p[6] = {Coord(), Coord(), Coord(), Coord() + 1, Coord(), Coord() + 2};
        s.InsertPolygon(p, 3, layer);
        break;
      }
      case 2: s.InsertReference(1, {1, 0, 0, 1, static_cast<double>(Coord()), 0}); break;
      case 3: s.InsertReference(2, {1, 0, 0, 1, 0, static_cast<double>(Coord())}); break;
      case 4: {
        const int32_t members = 1 + static_cast<int32_t>(rng_() % 3);
        s.InsertGroup(Coord(), Coord(), members, members);
        for (int32_t k = 0; k < members; ++k)
          if (ObjectRecord* m = s.InsertCircle(Coord(), Coord(), 300, layer)) m[0] |= kMemberBit;
        break;
      }
      default:  // duplicates come often on this coarse grid
        s.InsertRectangle(Coord(), Coord(), Coord() + 1000, Coord() + 1000, layer);
    }
  }

  // The selected group headers taken out front to back, each with its delete
  // entry, and their members left without the member bit (no entry): undo
  // must make them members again.
  void LoosenSelectedGroups() {
    SymbolDescription& s = main();
    std::vector<uint32_t> headers;
    for (ObjectRecord* r : s.Objects())
      if (RecordType(r) == ObjectType::Group && IsSelected(r)) headers.push_back(s.IndexOf(r));
    uint32_t removed = 0;
    for (uint32_t at : headers) {
      const uint32_t i = at - removed;
      const ObjectRecord* header = s.RecordAt(i);
      const int32_t members = Int(header, kGroupObjects);
      removed += RecordLength(header);
      s.UndoList().AddDelete(i, header);
      s.RemoveRecordAt(i);
      ObjectRecord* m = s.RecordAt(i);
      for (int32_t k = 0; k < members; ++k, m += RecordLength(m)) m[0] &= ~kMemberBit;
    }
  }

  Layout layout_;
  std::mt19937 rng_;
};

void UndoEntryByEntry(SymbolDescription& s) {
  s.DeselectAll();
  for (int32_t code = s.UndoList().UndoEntry(); code != TUndoList::kStepMarker && code != 0;
       code = s.UndoList().UndoEntry()) {
  }
  s.UpdateSelection();
}

TEST(UndoRuns, RestoreTheBufferAsEntryByEntryAndAsBeforeTheStep) {
  RecordingMessages messages;
  ScopedMessages guard(&messages);
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Document runs(seed), single(seed);
    const bool symbolDeleted = seed % 2 == 1;
    std::vector<std::vector<uint32_t>> before;
    std::vector<std::string> names;
    for (int step = 0; step < 6; ++step) {
      before.push_back(Unselected(Words(runs.main())));
      names.push_back(runs.Step());
      single.Step();
      ASSERT_EQ(Words(runs.main()), Words(single.main())) << "seed " << seed;
      if (symbolDeleted && step == 2) {  // undo brings its references back to an empty one
        runs.layout().DeleteSymbol(2);
        single.layout().DeleteSymbol(2);
      }
    }
    for (int step = 5; step >= 0; --step) {
      const std::string what = "seed " + std::to_string(seed) + ", undo of " + names[step];
      runs.main().UndoList().Undo();
      UndoEntryByEntry(single.main());
      ASSERT_EQ(Words(runs.main()), Words(single.main())) << what;
      ASSERT_EQ(runs.main().ObjectCount(), single.main().ObjectCount()) << what;
      ASSERT_EQ(runs.main().SelectedCount(), single.main().SelectedCount()) << what;
      // A deleted symbol comes back empty: references to it keep other bounds.
      if (!symbolDeleted) {
        ASSERT_EQ(Unselected(Words(runs.main())), before[step]) << what;
      }
      ASSERT_EQ(runs.layout().Symbols().size(), single.layout().Symbols().size()) << what;
    }
    EXPECT_EQ(runs.main().UndoList().EntryCount(), 0);
  }
}

}  // namespace
}  // namespace lom::test
