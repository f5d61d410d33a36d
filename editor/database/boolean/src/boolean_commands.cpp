// The boolean commands on a selection, with the windowed run for large ones.
#include <algorithm>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/convert.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Windows stop splitting at this depth (twelve halvings), when they are this
// narrow, or when splitting leaves no record out: many records piled on one
// spot then go to the engine together rather than splitting without end.
constexpr int kMaxWindowDepth = 4096;
constexpr int64_t kMinWindowSide = 2;

using Polygons = std::vector<int32_t>;

double Grid() { return BoolSettings().polygonGrid; }

// The result layer of an operation: the current object's layer, or for a
// text, group or script object the layer of its first member that is not a
// reference.
int InitialResultLayer(SymbolDescription& s) {
  const ObjectRecord* current = s.CurrentObject();
  int layer = s.CurrentLayer();
  if (current && IsOwner(current)) {
    bool found = false;
    ForEachMember(current, [&](const ObjectRecord* m) {
      if (!found && RecordType(m) != ObjectType::Reference) layer = RecordLayer(m), found = true;
    });
  }
  return layer;
}

// The list up to and with its terminating 0, copied out of the engine.
bool CopyResult(TBoolEngine& e, Polygons& out) {
  const int32_t* list = e.GetPolygons();
  if (!list) {
    ShowError(kBooleanMemoryError);
    e.EndBoolean();
    return false;
  }
  const int32_t* p = list;
  while (*p > 0) p += 1 + 2 * static_cast<size_t>(*p);
  out.assign(list, p + 1);
  return true;
}

bool AppendResult(TBoolEngine& e, TMemoryBuffer& buffer) {
  Polygons list;
  if (!CopyResult(e, list)) return false;
  for (size_t k = 0; k + 1 < list.size(); ++k)
    if (!buffer.Append(list[k])) return false;
  if (!buffer.Append(0)) return false;
  buffer.SetEndOffset(buffer.EndOffset() - 1);  // the next window writes over the end mark
  return true;
}

struct WindowRun {
  BooleanOps& ops;
  char op;
  TMemoryBuffer& buffer;
  TProgressData& progress;
  BooleanRunInfo& info;

  // Splits while the work is above the limit; a window whose last two
  // splits left out no record is run as it is. Each window looks only at the
  // records that meet its parent.
  bool Run(const BoundingBox& w, int depth, int64_t parentWork = -1, int stale = 0,
           const BooleanOps::EntryList* among = nullptr) {
    const int64_t width = int64_t{w.xmax} - w.xmin, height = int64_t{w.ymax} - w.ymin;
    const BooleanOps::EntryList entries = ops.EntriesMeeting(w, among);
    const int64_t work = ops.EntriesWork(entries);
    stale = parentWork >= 0 && work >= parentWork ? stale + 1 : 0;
    const bool canSplit = depth < kMaxWindowDepth && stale < 2 &&
                          std::max(width, height) >= kMinWindowSide;
    if (canSplit && work > kWindowWork) {
      BoundingBox a = w, b = w;
      if (width > height) {
        a.xmax = b.xmin = dtoi((double(w.xmin) + w.xmax) * 0.5);
      } else {
        a.ymax = b.ymin = dtoi((double(w.ymin) + w.ymax) * 0.5);
      }
      return Run(a, depth * 2, work, stale, &entries) && Run(b, depth * 2, work, stale, &entries);
    }
    TBoolEngine& e = ops.Engine();
    const double step = 70.0 / depth / 3;
    ++info.windows;
    e.StartBoolean(Grid());
    e.SetWindow(w.xmin, w.ymin, w.xmax, w.ymax);
    ops.AddEntriesToBoolean(entries);
    progress.Add(step);
    e.Operation(op);
    progress.Add(step);
    const bool ok = AppendResult(e, buffer);
    progress.Add(step);
    return ok;
  }
};

}  // namespace

BooleanRunInfo BooleanSelection(SymbolDescription& s, TBoolEngine& e, char op) {
  BooleanRunInfo info;
  if (op == kOpMerge) s.DeleteDuplicates(true);
  BoundingBox box;
  if (s.SelectedCount() == 0 || !s.SelectionBounds(box)) return info;
  TProgressData progress;
  BooleanOps ops(s, e);
  ops.SetResultLayer(InitialResultLayer(s));
  if (ops.SelectionWork(box) <= kWindowWork) {
    e.StartBoolean(Grid());
    ops.AddSelectionToBoolean();
    progress.Set(30);
    e.Operation(op);
    progress.Set(60);
    Polygons list;
    if (!CopyResult(e, list)) return info.failed = true, info;
    s.DeleteSelectionQuiet();
    progress.Set(75);
    info.polygons = ops.InsertResultPolygons(list.data(), false, nullptr);
  } else {
    TMemoryBuffer buffer(64000);
    WindowRun run{ops, op, buffer, progress, info};
    if (!buffer.Words() || !run.Run(box, 1)) return info.failed = true, info;
    s.DeleteSelectionQuiet();
    progress.Set(75);
    info.polygons = ops.InsertResultPolygons(buffer.Words(), false, &progress);
    progress.Set(95);
  }
  s.UpdateSelection();
  return info;
}

BooleanRunInfo InvertSelection(SymbolDescription& s, TBoolEngine& e, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2) {
  BooleanRunInfo info;
  TProgressData progress;
  BooleanOps ops(s, e);
  ops.SetResultLayer(InitialResultLayer(s));
  e.StartBoolean(Grid());
  e.AddBox(x1, y1, x2, y2, 0);
  ops.AddSelectionToBoolean(1);
  progress.Set(20);
  e.Operation(kOpXor);
  progress.Set(40);
  Polygons list;
  if (!CopyResult(e, list)) return info.failed = true, info;
  s.DeleteSelection();
  progress.Set(70);
  info.polygons = ops.InsertResultPolygons(list.data(), false, nullptr);
  s.UpdateSelection();
  return info;
}

namespace {

// One object alone through a union; its result list.
bool OutlineOf(TBoolEngine& e, SymbolDescription& s, const ObjectRecord* r, Polygons& out) {
  BooleanOps ops(s, e);
  e.StartBoolean(Grid());
  ops.AddObjectToBoolean(r, TransformMatrix::Identity(), 0);
  e.Operation(kOpMerge);
  return CopyResult(e, out);
}

}  // namespace

// Every result is read before anything is inserted or deleted, so that a
// failing engine leaves the selection as it was.
void ConvertSelectionToPolygons(SymbolDescription& s, TBoolEngine& e) {
  struct Piece {
    Polygons list;
    int layer;
  };
  std::vector<uint32_t> originals;
  std::vector<Piece> pieces;
  for (ObjectRecord* r = s.FirstSelected(); r; r = s.NextSelected(r)) {
    if (IsMember(r)) continue;
    originals.push_back(s.IndexOf(r));
    std::vector<const ObjectRecord*> parts;
    if (IsOwner(r))
      ForEachMember(r, [&](const ObjectRecord* m) {
        if (!IsOwnerType(RecordType(m))) parts.push_back(m);
      });
    else
      parts.push_back(r);
    for (const ObjectRecord* p : parts) {
      Piece piece{{}, RecordLayer(p)};
      if (!OutlineOf(e, s, p, piece.list)) return;
      pieces.push_back(std::move(piece));
    }
  }
  e.EndBoolean();
  BooleanOps ops(s, e);
  for (const Piece& p : pieces) {
    ops.SetResultLayer(p.layer);
    ops.InsertResultPolygons(p.list.data(), false, nullptr);
  }
  for (size_t k = originals.size(); k-- > 0;) s.DeleteObject(s.RecordAt(originals[k]));
  s.UpdateSelection();
  s.RebuildUsedSymbols();
}

// A polygon that comes out in several pieces keeps the first in its place;
// the others are appended, selected, on the same layer.
void NormalisePolygons(SymbolDescription& s, TBoolEngine& e) {
  std::vector<uint32_t> polygons;
  for (ObjectRecord* r = s.FirstSelected(); r; r = s.NextSelected(r))
    if (!IsMember(r) && RecordType(r) == ObjectType::Polygon) polygons.push_back(s.IndexOf(r));
  for (size_t k = polygons.size(); k-- > 0;) {
    ObjectRecord* r = s.RecordAt(polygons[k]);
    Polygons list;
    if (!OutlineOf(e, s, r, list)) break;
    e.EndBoolean();
    if (list.size() <= 1) {
      s.DeleteObject(r);
      continue;
    }
    const int n = list[0];
    std::vector<uint32_t> words(PolygonRecordWords(n));
    words[0] = (r[0] & ~kLengthMask) | static_cast<uint32_t>(words.size());
    std::copy(list.begin() + 1, list.begin() + 1 + 2 * n, words.begin() + kPolygonPoints);
    UpdatePolygonBounds(words.data());
    const int layer = RecordLayer(r);
    s.ReplaceObject(r, words.data());
    BooleanOps ops(s, e);
    ops.SetResultLayer(layer);
    ops.InsertResultPolygons(list.data() + 1 + 2 * n, false, nullptr);
  }
  s.UpdateSelection();
}

ObjectRecord* WireToPolygon(SymbolDescription& s, TBoolEngine& e, ObjectRecord* wire) {
  if (RecordType(wire) != ObjectType::Wire || WidthOf(wire[kWireWidth]) == 0) return wire;
  WireOutliner previous = CurrentWireOutliner();
  InstallWireOutliner(e);
  s.UndoList().AddModify(s.IndexOf(wire), wire);
  ObjectRecord* r = s.ConvertToPolygon(wire);
  SetWireOutliner(previous);
  return r;
}

void InstallWireOutliner(TBoolEngine& e) {
  SetWireOutliner([&e](const ObjectRecord* wire, std::vector<int32_t>& points) {
    TBoolEngine& engine = e;
    Layout* none = nullptr;
    SymbolDescription scratch(none);
    BooleanOps ops(scratch, engine);
    engine.StartBoolean(Grid());
    ops.AddObjectToBoolean(wire, TransformMatrix::Identity(), 0);
    engine.Operation(kOpMerge);
    const int32_t* list = engine.GetPolygons();
    const bool ok = list && list[0] > 0;
    if (ok) points.assign(list + 1, list + 1 + 2 * static_cast<size_t>(list[0]));
    engine.EndBoolean();
    return ok;
  });
}

}  // namespace lom
