// Timed run: a symbol of random overlapping rectangles, all selected,
// merged as the merge command does; also one plain engine run of the same
// rectangles (the union without windows) for comparison.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Rect {
  int32_t x1, y1, x2, y2;
};

// The braces evaluate left to right, width before height, so within one build a seed gives the
// same rectangles on each run. Sizes start at 1000, which keeps x1 < x2 and y1 < y2; the largest
// corner is 10000000 + 60000 = 10060000, well inside int32_t.
std::vector<Rect> RandomRects(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> pos(0, 10000000), size(1000, 60000);
  std::vector<Rect> out;
  for (int k = 0; k < count; ++k) {
    const int32_t x = pos(rng), y = pos(rng);
    out.push_back({x, y, x + size(rng), y + size(rng)});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  lom::RecordingMessages quiet;
  lom::ScopedMessages guard(&quiet);
  lom::TBoolEngine engine;
  if (!engine.IsLoaded()) {
    std::fprintf(stderr, "liblombool.so not found beside the program\n");
    return 1;
  }
  const std::vector<Rect> rects = RandomRects(count, seed);

  lom::Layout layout;
  layout.SetLayer(std::make_unique<lom::LayerDescription>(1, "", -1, -1, -1, -1, 0, 1));
  lom::SymbolDescription& s = *layout.MainSymbol();
  for (const Rect& r : rects) s.InsertRectangle(r.x1, r.y1, r.x2, r.y2, 1);
  for (lom::ObjectRecord* r : s.Objects()) s.SelectObject(r);
  s.UpdateSelection();
  s.UndoList().BeginStep();
  // The clock starts after inserting and selecting, so the merge figure covers BooleanSelection
  // alone.
  auto start = Clock::now();
  const lom::BooleanRunInfo info = lom::BooleanSelection(s, engine, lom::kOpMerge);
  const double merge = Seconds(start);
  std::printf("merge of %d rectangles: %.3f s, %d windows, %d result polygons%s\n", count, merge,
              info.windows, info.polygons, info.failed ? " (FAILED)" : "");

  // This second figure covers adding the boxes, the operation, the polygon walk and EndBoolean.
  start = Clock::now();
  engine.StartBoolean(1);
  for (const Rect& r : rects) engine.AddBox(r.x1, r.y1, r.x2, r.y2, 0);
  engine.Operation(lom::kOpMerge);
  int polygons = 0;
  // Each polygon is a point count n followed by 2n values, and a count of 0 or less ends the list:
  // 4 points move p on by 1 + 2 * 4 = 9. A null list counts as no polygons.
  for (const int32_t* p = engine.GetPolygons(); p && *p > 0; p += 1 + 2 * *p) ++polygons;
  engine.EndBoolean();
  std::printf("one engine run of the same rectangles: %.3f s, %d polygons\n", Seconds(start),
              polygons);
  // Only the merge decides the exit code.
  return info.failed ? 1 : 0;
}
