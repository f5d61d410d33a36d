// Timed run: a symbol of N shapes (rectangles, polygons, circles, wires), all
// selected and deleted as one step, then undone; and N random overlapping
// rectangles merged as the merge command does, then undone. N is the base
// count times 1, 4 and 16; each undo is printed beside the step it takes
// back, and the growth of each from one size to the next.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void InsertShape(lom::SymbolDescription& s, std::mt19937& rng, int k) {
  std::uniform_int_distribution<int32_t> pos(0, 10000000), size(1000, 60000);
  const int32_t x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
  switch (k % 4) {
    case 0: s.InsertRectangle(x, y, x + w, y + h, 1); break;
    case 1: {
      const int32_t p[8] = {x, y, x + w, y, x + w, y + h, x + w / 2, y + 2 * h};
      s.InsertPolygon(p, 4, 1);
      break;
    }
    case 2: s.InsertCircle(x, y, w, 1); break;
    default: {
      const int32_t p[6] = {x, y, x + w, y, x + w, y + h};
      s.InsertWire(p, 3, 500, 0, 1);
    }
  }
}

struct Timing {
  double step = 0, undo = 0;
  size_t objects = 0;
};

// A fresh layout of `count` shapes, all selected, recording undo.
struct Document {
  lom::Layout layout;
  lom::SymbolDescription& s = *layout.MainSymbol();

  Document(int count, bool rectangles) {
    layout.SetLayer(std::make_unique<lom::LayerDescription>(1, "", -1, -1, -1, -1, 0, 1));
    std::mt19937 rng(static_cast<unsigned>(count));
    for (int k = 0; k < count; ++k) InsertShape(s, rng, rectangles ? 0 : k);
    for (lom::ObjectRecord* r : s.Objects()) s.SelectObject(r);
    s.UpdateSelection();
    s.UndoList().SetRecording(true);
    s.UndoList().BeginStep();
  }
  void Undo() {
    s.UndoList().Undo();
    s.RebuildUsedSymbols();
  }
};

Timing DeleteAndUndo(int count) {
  Document d(count, false);
  Timing t;
  t.step = Seconds([&] { d.s.DeleteSelectionQuiet(); });
  t.undo = Seconds([&] { d.Undo(); });
  t.objects = static_cast<size_t>(d.s.ObjectCount());
  if (t.objects != static_cast<size_t>(count)) std::fprintf(stderr, "undo of the delete lost objects\n");
  return t;
}

Timing MergeAndUndo(lom::TBoolEngine& engine, int count) {
  Document d(count, true);
  Timing t;
  int polygons = 0;
  t.step = Seconds([&] { polygons = lom::BooleanSelection(d.s, engine, lom::kOpMerge).polygons; });
  t.objects = static_cast<size_t>(polygons);
  t.undo = Seconds([&] { d.Undo(); });
  if (d.s.ObjectCount() != count) std::fprintf(stderr, "undo of the merge lost objects\n");
  return t;
}

void Print(const char* what, int count, const Timing& t, const Timing* smaller) {
  std::printf("%-6s %9d shapes: step %8.3f s, undo %8.3f s, undo/step %5.2f", what, count, t.step,
              t.undo, t.step > 0 ? t.undo / t.step : 0.0);
  if (smaller && smaller->undo > 0 && smaller->step > 0)
    std::printf(", x4 size: step x%.1f, undo x%.1f", t.step / smaller->step, t.undo / smaller->undo);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int base = argc > 1 ? std::atoi(argv[1]) : 29200;
  lom::RecordingMessages quiet;
  lom::ScopedMessages guard(&quiet);
  lom::TBoolEngine engine;
  if (!engine.IsLoaded()) {
    std::fprintf(stderr, "liblombool.so not found beside the program\n");
    return 1;
  }
  Timing deletes[3], merges[3];
  for (int i = 0, n = base; i < 3; ++i, n *= 4) {
    deletes[i] = DeleteAndUndo(n);
    Print("delete", n, deletes[i], i ? &deletes[i - 1] : nullptr);
  }
  for (int i = 0, n = base; i < 3; ++i, n *= 4) {
    merges[i] = MergeAndUndo(engine, n);
    Print("merge", n, merges[i], i ? &merges[i - 1] : nullptr);
  }
  return 0;
}
