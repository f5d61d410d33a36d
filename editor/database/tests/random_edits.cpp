/*
 * Turns a string of bytes into a series of edits on a small layout and checks the layout's
 * structure after each one. The bytes choose the symbol, the operation and its arguments, so the
 * same input can be run again to repeat a failure. Each step picks a symbol and changes, undoes or
 * queries it, and then Check walks the symbols' buffers from scratch and compares them with the
 * counts and shortcuts they keep. The first rule found broken ends the run and is returned as
 * text; an empty result means that none was.
 */
#include "random_edits.h"

#include <cstring>
#include <vector>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom::test {
namespace {

// Counts the main symbol too, so the constructor adds the numbers 1 to 3.
constexpr int kSymbols = 4;

// Reads the edit bytes; past the end everything reads as 0.
class Bytes {
 public:
  // The bytes are not copied, so the caller's data must outlive this reader.
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  // Reading 0 past the end lets a step that has begun finish with fewer bytes than it asks for.
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t I32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | U8();
    return static_cast<int32_t>(v);
  }
  // The signed byte gives multiples of 1000 from -128000 to 127000, so shapes often meet or
  // coincide.
  int32_t Small() { return static_cast<int8_t>(U8()) * 1000; }
  // The low bit of one byte selects the range. The bytes 01 7F FF FF FF give 2147483647, the
  // largest coordinate, while 00 05 gives 5000.
  int32_t Coord() { return U8() & 1 ? I32() : Small(); }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

class Edits {
 public:
  Edits(const uint8_t* data, size_t size) : in_(data, size) {
    for (int i = 1; i < kSymbols; ++i) layout_.NewSymbol(i, "S" + std::to_string(i));
    // Recording is switched on up front so that the undo operations in Step have entries to work
    // on.
    for (const auto& s : layout_.Symbols()) s->UndoList().SetRecording(true);
  }

  std::string Run() {
    // Step reads at least one byte to pick its symbol, so the loop comes to an end. Checking after
    // each step ties a broken rule to the edit that caused it.
    while (in_.More()) {
      Step();
      std::string broken = Check();
      if (!broken.empty()) return broken;
    }
    return {};
  }

 private:
  SymbolDescription* Pick() {
    const auto& all = layout_.Symbols();
    // The list is never empty here, because Step does not delete the symbol numbered -1.
    return all[in_.U8() % all.size()].get();
  }
  // Gives -1 to 3. The main symbol is -1, and 0 belongs to no symbol, so references without a
  // target occur too, as they do for deleted numbers.
  int32_t SymbolNumber() { return static_cast<int32_t>(in_.U8() % (kSymbols + 1)) - 1; }
  // The word index of the k-th record, or -1 in an empty symbol.
  int64_t PickRecord(SymbolDescription& s) {
    // Callers get an index and not a pointer, because an edit may move the buffer while the index
    // still leads to the record.
    if (s.ObjectCount() == 0) return -1;
    int k = in_.U8() % s.ObjectCount();
    for (ObjectRecord* r : s.Objects())
      if (k-- == 0) return s.IndexOf(r);
    return -1;
  }
  std::vector<int32_t> Points() {
    // Gives 0 to 11 points, which includes outlines too short for a polygon or a wire.
    std::vector<int32_t> p(2 * (in_.U8() % 12));
    for (int32_t& v : p) v = in_.Coord();
    return p;
  }

  void InsertShape(SymbolDescription& s, int kind) {
    const uint8_t layer = in_.U8();
    std::vector<int32_t> p;
    switch (kind) {
      case 0: s.InsertRectangle(in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(), layer); break;
      case 1: s.InsertBox(in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(), in_.I32() / 1e3, layer); break;
      case 2: p = Points(); s.InsertPolygon(p.data(), static_cast<int>(p.size() / 2), layer); break;
      case 3: p = Points(); s.InsertWire(p.data(), static_cast<int>(p.size() / 2), in_.Coord(), in_.U8(), layer); break;
      case 4: s.InsertCircle(in_.Coord(), in_.Coord(), in_.Coord(), layer); break;
      case 5: s.InsertRing(in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(), layer); break;
      case 6:
        s.InsertArcWire(in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(),
                        in_.Coord(), static_cast<uint32_t>(in_.I32()), layer);
        break;
      case 7: s.InsertText(in_.Coord(), in_.Coord(), 0, std::string(in_.U8(), 'a'), 10, {}, layer); break;
      default: s.InsertNode(in_.Coord(), in_.Coord(), in_.I32() / 1e3, layer); break;
    }
  }

  // An owner followed by members: the counts it claims need not be true.
  void InsertOwner(SymbolDescription& s) {
    // The two counts are drawn separately, so an owner may claim five members and have none, or
    // claim none and have three.
    const int32_t claimed = in_.U8() % 6, real = in_.U8() % 4;
    if (in_.U8() & 1)
      s.InsertGroup(in_.Coord(), in_.Coord(), claimed, claimed);
    else
      s.InsertScriptObject(ObjectType::LuaScript, in_.Coord(), in_.Coord(), claimed, claimed, 9,
                           "x", 10, {}, in_.U8());
    for (int i = 0; i < real; ++i)
      if (ObjectRecord* m = s.InsertCircle(in_.Coord(), in_.Coord(), in_.Coord(), 1)) m[0] |= kMemberBit;
  }

  void Place(SymbolDescription& s) {
    // The number may be that of s itself. Check later insists that no symbol places itself, so the
    // insertion has to deal with that case.
    const int32_t n = SymbolNumber();
    if (in_.U8() & 1)
      s.InsertReference(n, {0, 1, -1, 0, static_cast<double>(in_.Coord()), 0});
    else
      s.InsertArray(n, in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord(),
                    in_.U8() % 5, in_.U8() % 5, static_cast<int8_t>(in_.U8()) / 16.0, in_.U8());
  }

  void Copy() {
    SymbolDescription& from = *Pick();
    SymbolDescription& to = *Pick();
    const int64_t i = PickRecord(from);
    // Both picks can give the same symbol. The source record then lies in the very buffer that has
    // to grow for the copy.
    if (i >= 0) to.InsertObjectCopy(from.RecordAt(static_cast<uint32_t>(i)), from);
  }

  // Words straight from the input, copied as a record from a scratch symbol.
  void RawCopy(SymbolDescription& s) {
    const uint32_t n = 1 + in_.U8() % 40;
    SymbolDescription* scratch = layout_.FindSymbolByNumber(99);
    if (!scratch) scratch = layout_.NewSymbol(99, "scratch");
    scratch->Clear();
    // The words are filled without regard to any record layout, so the header's length and type
    // may disagree with the n words present.
    ObjectRecord* w = scratch->AllocObjectWords(n);
    for (uint32_t i = 0; i < n; ++i) w[i] = static_cast<uint32_t>(in_.I32());
    s.InsertObjectCopy(w, *scratch);
    // The scratch symbol must go before the step ends, since its words need not form records and
    // Check would report it.
    layout_.DeleteSymbol(99);
  }

  void Delete(SymbolDescription& s) {
    const int64_t i = PickRecord(s);
    if (i < 0) return;
    // The undo entry needs the record's words, so it is added before the record is removed.
    s.UndoList().AddDelete(i, s.RecordAt(static_cast<uint32_t>(i)));
    s.RemoveRecordAt(static_cast<uint32_t>(i));
  }

  void Resize(SymbolDescription& s) {
    const int64_t i = PickRecord(s);
    if (i < 0) return;
    ObjectRecord* r = s.RecordAt(static_cast<uint32_t>(i));
    const uint32_t oldLength = RecordLength(r);
    s.UndoList().AddModify(i, r);
    // The signed byte allows changes from -128 to 127 words, but a shorter length is not applied.
    const int64_t length = static_cast<int64_t>(oldLength) + static_cast<int8_t>(in_.U8());
    if (length >= oldLength) s.ResizeObject(r, length);  // grown records stay sound: zero words
    // The record is looked up again by index because ResizeObject may have moved it. Its actual
    // length is used: growing from 5 to 15 words clears 10 words, and a resize that did not happen
    // clears none.
    if (length > oldLength)
      std::memset(s.RecordAt(static_cast<uint32_t>(i)) + oldLength, 0,
                  (RecordLength(s.RecordAt(static_cast<uint32_t>(i))) - oldLength) * 4);
  }

  void Query(SymbolDescription& s) {
    // Dropping the stored bounds first makes UpdateBounds work them out again. The results are not
    // compared; these calls must simply leave the structure intact.
    s.InvalidateBounds();
    s.UpdateBounds();
    s.RecomputeBounds();
    s.CountObjectsOfType(ObjectType::Rectangle, true);
    s.IsEmpty();
    s.IsTopLevel();
    s.UpdateSelection();
  }

  // The selection-wide geometric and outline edits, duplicates and copies
  // between symbols.
  void Transform(SymbolDescription& s) {
    const bool keep = in_.U8() & 1;
    // Both factors run from -8 to 7.9375 in steps of 1/16, so scaling covers zero and mirrored
    // sizes, and a * 240 covers several full turns either way.
    const double a = static_cast<int8_t>(in_.U8()) / 16.0, b = static_cast<int8_t>(in_.U8()) / 16.0;
    switch (in_.U8() % 13) {
      case 0: s.MoveSelection(in_.Coord(), in_.Coord(), keep); break;
      case 1: s.RotateSelection(in_.Coord(), in_.Coord(), a * 240, keep); break;
      case 2: s.ScaleSelection(in_.Coord(), in_.Coord(), a, b, keep); break;
      case 3: s.SetSelectionLayer(in_.U8(), keep); break;
      case 4: s.DuplicateArray(in_.U8() % 3, in_.U8() % 3, in_.Coord(), in_.Coord(), keep); break;
      case 5: s.DuplicateRadial(in_.Coord(), in_.Coord(), in_.U8() % 4, a * 240, keep, b > 0); break;
      case 6: s.ShiftAllObjects(in_.Coord(), in_.Coord()); break;
      case 7: s.CenterAtOrigin(); break;
      case 8: s.GrowShrinkSelection(in_.Coord() / 64, keep, b > 0); break;
      case 9: s.RoundNodes(b > 0); break;
      case 10: s.ConnectWires(in_.U8() * 16); break;
      case 11: s.ConvertArcToWire(); s.RemoveSelectedNodes(); break;
      // The source may be the symbol itself, which tests copying a selection into its own buffer.
      default: s.CopySelectionFrom(*Pick()); break;
    }
  }

  // The searches of the hit test and the selectors built on them.
  void HitTests(SymbolDescription& s) {
    const int32_t x = in_.Coord(), y = in_.Coord();
    const uint32_t filter = in_.U8() | (static_cast<uint32_t>(in_.U8()) << 8);
    s.FindInBox(x, y, in_.Coord(), in_.Coord(), filter, in_.U8() & 1);
    // The mask keeps the distance from being negative and below 2^24.
    s.FindNearEdge(x, y, in_.I32() & 0xFFFFFF, filter);
    s.FindInside(x, y, filter);
    s.SelectInBox(x, y, in_.Coord(), in_.Coord(), filter);
  }

  // The record-level edits, the selection summary and the walk.
  void RecordEdit(SymbolDescription& s, int kind) {
    const int64_t i = PickRecord(s);
    // An empty symbol gives a null record. The calls for kinds 0 and 4 receive it as it is, while
    // kinds 5 and 6 test for it first.
    ObjectRecord* r = i >= 0 ? s.RecordAt(static_cast<uint32_t>(i)) : nullptr;
    switch (kind) {
      // The deleted record may have been the last reference to a symbol, so the list of used
      // symbols is rebuilt.
      case 0: s.DeleteObject(r); s.RebuildUsedSymbols(); break;
      case 1: s.DeleteSelectionQuiet(); break;
      case 2: s.DeleteDuplicates(true); break;
      case 3: s.DuplicateSelection(); break;
      case 4: s.CopyObjectToEnd(r); break;
      case 5: {
        const int64_t j = PickRecord(s);
        if (r && j >= 0) s.ReplaceObject(r, s.RecordAt(static_cast<uint32_t>(j)));
        break;
      }
      case 6:
        s.UpdateSelection();
        s.MakeHandles();
        s.SelectedPointsInBox(in_.Coord(), in_.Coord(), in_.Coord(), in_.Coord());
        if (r) s.DescribeObject(r);
        break;
      case 7: Transform(s); break;
      case 8: HitTests(s); break;
      default: {
        int64_t n = 0;
        // A remainder of 1 or 2 limits the walk to one layer taken from the next byte; 0 walks all
        // layers.
        HierarchyWalk walk(layout_, in_.U8() % 3 ? in_.U8() : HierarchyWalk::kAllLayers,
                           [&](const ObjectRecord*, const TransformMatrix&) { ++n; });
        walk.SetPrimitivesOnly(in_.U8() & 1);
        walk.Run();
        break;
      }
    }
  }

  void Step() {
    SymbolDescription& s = *Pick();
    const int op = in_.U8() % 24;
    switch (op) {
      case 0: case 1: case 2: case 3: InsertShape(s, in_.U8() % 9); break;
      case 4: InsertOwner(s); break;
      case 5: Place(s); break;
      case 6: Copy(); break;
      case 7: RawCopy(s); break;
      case 8: s.UndoList().BeginStep(); break;
      // Undo can bring back or remove references, so the list of used symbols is rebuilt here as
      // well.
      case 9: s.UndoList().Undo(); s.RebuildUsedSymbols(); break;
      case 10: Delete(s); s.RebuildUsedSymbols(); break;
      case 11: Resize(s); break;
      case 12: Query(s); break;
      case 13: {
        const int64_t i = PickRecord(s);
        if (i >= 0) s.ToggleSelected(s.RecordAt(static_cast<uint32_t>(i)));
        break;
      }
      case 14: s.ShrinkBuffer(); break;
      case 15: layout_.ChangeLayerNumber(in_.U8(), in_.U8()); break;
      case 16: if (s.Number() != -1) layout_.DeleteSymbol(s.Number()); break;
      // Gives steps from 1 to 2041 words. Small ones make the buffer move often, which exposes
      // pointers kept across an insertion.
      case 17: s.SetGrowthStep(1 + in_.U8() * 8); break;
      case 18: s.DeselectAll(); break;
      case 19: case 20: case 21: RecordEdit(s, in_.U8() % 10); break;
      case 22: {
        const int64_t i = PickRecord(s);
        if (i >= 0) s.SelectObject(s.RecordAt(static_cast<uint32_t>(i)));
        break;
      }
      default: s.UndoList().UndoEntry(); s.RebuildUsedSymbols(); break;
    }
  }

  std::string Check() {
    for (const auto& s : layout_.Symbols()) {
      const std::string name = "symbol " + std::to_string(s->Number()) + ": ";
      int walked = 0;
      uint64_t words = 0;
      for (const ObjectRecord* r : s->Objects()) {
        ++walked;
        words += RecordLength(r);
      }
      if (walked != s->ObjectCount()) return name + "walk and object count differ";
      if (s->Words() && words != s->UsedWords()) return name + "records do not tile the buffer";
      // A zero word must follow the last record, so the used words have to stay below the capacity
      // to leave room for it.
      if (s->Words() && (s->UsedWords() >= s->Capacity() || s->Words()[s->UsedWords()] != 0))
        return name + "end word missing";
      if (s->UsesSymbol(s->Number())) return name + "places itself";
      // The selection's scans start past records they know hold none.
      const ObjectRecord* first = nullptr;
      // This plain scan from the start is the reference for FirstSelected, which may skip records.
      // A skip that goes too far shows up as a different pointer.
      for (const ObjectRecord* r : s->Objects())
        if (IsSelected(r)) {
          first = r;
          break;
        }
      if (s->FirstSelected() != first) return name + "first selected record missed";
    }
    return {};
  }

  // The order of these members matters. The message receiver is in place before the layout is
  // built, and it is removed only after the layout has been destroyed.
  RecordingMessages messages_;
  ScopedMessages scoped_{&messages_};
  Layout layout_;
  Bytes in_;
};

}  // namespace

// The temporary Edits object lives until the call ends, and the returned text does not depend on
// it.
std::string RunRandomEdits(const uint8_t* data, size_t size) { return Edits(data, size).Run(); }

}  // namespace lom::test
