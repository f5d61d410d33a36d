// Fracturing speed: flashes per second for a 72-gon circle and waveguide
// bends of 500 and 5,000 vertices; the EMK and MANN writers on a layer of a
// million objects (rectangles, boxes and small polygons); the Gerber writer
// and reader on the same layer, in MB/s; the loss check of a C-shaped ring
// waveguide of n corners (radius 1 mm, 2 um wide) drawn as n / 2 pieces,
// whose time grows with n, not with n squared; the loss check of the curved
// shapes of bench/export/curve_shapes.py (a C ring, a spiral of three turns,
// a taper) as the fracture draws them, n corners, shape by shape.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "fracture_fixtures.h"
#include "output/emk_writer.h"
#include "output/gerber_reader.h"
#include "output/gerber_writer.h"
#include "output/mann_writer.h"
#include "output/shape_coverage.h"

namespace {

// Takes the flashes of a fracture and keeps only their number, so a timed run pays for the
// fracture and the calls into the sink, not for storing shapes.
struct CountingSink : lom::FlashSink {
  int64_t pieces = 0;
  void OutputRectangle(int32_t, int32_t, int32_t, int32_t) override { ++pieces; }
  void OutputFlash(double, double, double, double, double) override { ++pieces; }
};

// The polygon is a flat list of x, y pairs, hence size / 2 vertices. Each iteration builds its own
// fracture and sink and goes through the same order: corner points, grid, then writing. The pieces
// of all iterations are summed for the rate.
void Fracture(benchmark::State& state, const std::vector<int32_t>& polygon) {
  int64_t pieces = 0;
  for (auto _ : state) {
    lom::Fracture f(polygon.data(), static_cast<int>(polygon.size() / 2), 250, 100);
    f.AddCornerPoints();
    CountingSink sink;
    // Writing needs the grid. When BuildGrid returns false, the iteration adds no pieces and its
    // time still counts, which lowers the reported rate.
    if (f.BuildGrid()) f.Write(sink);
    pieces += sink.pieces;
  }
  state.counters["flashes/s"] = benchmark::Counter(double(pieces), benchmark::Counter::kIsRate);
}

void BM_FractureCircle72(benchmark::State& state) { Fracture(state, lom::test::RegularPolygon(72, 50000)); }
void BM_FractureBend(benchmark::State& state) {
  Fracture(state, lom::test::Bend(static_cast<int>(state.range(0)), 100000, 4000));
}

// Counts what is written and keeps nothing.
struct CountingBuffer : std::streambuf {
  int64_t bytes = 0;
  // Blocks arrive here. Returning n tells the stream that the whole block was taken; a smaller
  // number would set its error state.
  std::streamsize xsputn(const char*, std::streamsize n) override { return bytes += n, n; }
  // The buffer never sets up a put area, so each character put singly lands here. not_eof keeps
  // the return value from reading as a failure.
  int_type overflow(int_type c) override { return ++bytes, traits_type::not_eof(c); }
};

// Builds the layout on the first call and hands out the same one afterwards, so callers must fetch
// it before their timed loop. Objects stand 1000 to a row at a pitch of 20000. Of every ten, eight
// are rectangles, one is a box and one a triangle. For k = 1009 the remainder is 9, so a triangle
// is moved to x = 180000, y = 20000.
const lom::Layout& MillionObjects() {
  static lom::Layout layout;
  static bool made = false;
  if (!made) {
    lom::SymbolDescription& s = *layout.MainSymbol();
    const std::vector<int32_t> triangle = {0, 0, 8000, 0, 2000, 6000};
    for (int k = 0; k < 1000000; ++k) {
      const int32_t x = (k % 1000) * 20000, y = (k / 1000) * 20000;
      if (k % 10 == 9) {
        std::vector<int32_t> p = triangle;
        for (size_t i = 0; i < p.size(); i += 2) p[i] += x, p[i + 1] += y;
        s.InsertPolygon(p.data(), 3, 1);
      } else if (k % 10 == 8) {
        s.InsertBox(x, y, 9000, 3000, 30, 1);
      } else {
        // The k % 7 term varies the widths from 10000 to 10006, so the rectangles are not all the
        // same size.
        s.InsertRectangle(x, y, x + 10000 + k % 7, y + 5000, 1);
      }
    }
    made = true;
  }
  return layout;
}

// Runs write(layout, out) against a fresh counting stream in each iteration. The layout is fetched
// before the loop, so building it is not timed.
template <class Write>
void WriterBench(benchmark::State& state, Write write) {
  const lom::Layout& layout = MillionObjects();
  int64_t bytes = 0;
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    write(layout, out);
    bytes += buffer.bytes;
  }
  // The 1e6 is the object count of MillionObjects and must change together with it.
  state.counters["objects/s"] = benchmark::Counter(1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(bytes);
}

void BM_EmkMillionObjects(benchmark::State& state) {
  WriterBench(state, [](const lom::Layout& l, std::ostream& out) { lom::WriteEmk(l, 1, {}, out); });
}
void BM_MannMillionObjects(benchmark::State& state) {
  lom::MannOptions o;
  lom::ApplyMannPreset(o, false, true);
  WriterBench(state, [&](const lom::Layout& l, std::ostream& out) { lom::WriteMann(l, 1, o, out); });
}

lom::GerberOptions GerberMillimetres() {
  lom::GerberOptions o;
  // Five decimals of a millimetre give steps of 10 nm. The write and read benchmarks share these
  // options, so both handle the same text.
  o.Inch = false, o.Integers = 3, o.Decimals = 5;
  return o;
}

void BM_GerberWriteMillionObjects(benchmark::State& state) {
  const lom::GerberOptions o = GerberMillimetres();
  WriterBench(state, [&](const lom::Layout& l, std::ostream& out) { lom::WriteGerber(l, 1, o, out); });
}

// The text is produced once, before the loop. Copying it into the string buffer and creating and
// releasing the layout happen inside the loop and are part of the measured time.
void BM_GerberReadMillionObjects(benchmark::State& state) {
  std::ostringstream text;
  lom::WriteGerber(MillionObjects(), 1, GerberMillimetres(), text);
  const std::string file = text.str();
  for (auto _ : state) {
    std::stringbuf in(file);
    lom::Layout layout;
    lom::ReadGerber(layout, in, lom::GerberSettings{});
    benchmark::DoNotOptimize(layout.MainSymbol()->ObjectCount());
  }
  state.SetBytesProcessed(int64_t(file.size()) * state.iterations());
}

// The argument is the corner count of the whole ring, so each arc gets half: 8000 gives n = 4000
// and 3999 pieces. The angles run from 5 to 355 degrees, which leaves a gap of 10 degrees. n must
// be at least 2, as n - 1 is a divisor.
void BM_CoverageOfARing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)) / 2;
  auto at = [n](double r, int k) {
    const double a = (5 + 350.0 * k / (n - 1)) * 3.14159265358979 / 180;
    return std::pair{r * std::cos(a), r * std::sin(a)};
  };
  std::vector<double> outline;
  for (int k = 0; k < n; ++k) outline.push_back(at(1001000, k).first), outline.push_back(at(1001000, k).second);
  // The inner arc runs backwards, so that the outline closes as one loop around the ring.
  for (int k = n - 1; k >= 0; --k) outline.push_back(at(999000, k).first), outline.push_back(at(999000, k).second);
  std::vector<std::vector<double>> pieces;
  // Neighbouring pieces compute their common corners from the same radius and index, so the shared
  // edges match exactly.
  for (int k = 0; k + 1 < n; ++k) {
    const auto [a, b] = at(1001000, k);
    const auto [c, d] = at(1001000, k + 1);
    const auto [e, f] = at(999000, k + 1);
    const auto [g, h] = at(999000, k);
    pieces.push_back({a, b, c, d, e, f, g, h});
  }
  lom::ShapeCoverage coverage;
  for (auto _ : state) {
    coverage.Begin(outline, 1);
    for (const auto& p : pieces) coverage.AddPolygon(p, true);
    benchmark::DoNotOptimize(coverage.End());
  }
  state.SetItemsProcessed(int64_t(n) * 2 * state.iterations());
}

// The curved shapes of bench/export/curve_shapes.py in nanometres, on a
// 10 nm grid.
std::vector<int32_t> CurvedShape(int kind, int n) {
  const int half = n / 2;
  const double pi = 3.14159265358979;
  std::vector<std::pair<double, double>> p;
  if (kind == 0) {  // a C ring, radius 1 mm, 2 um wide
    // Outer arc from 20 to 340 degrees, then the inner arc back. With n = 1000, k = 499 and k =
    // 500 both lie at 340 degrees. An odd n gives the inner arc the extra corner.
    for (int k = 0; k < n; ++k) {
      const bool outer = k < half;
      const int i = outer ? k : k - half, count = outer ? half : n - half;
      const double t = double(i) / (count - 1), a = (outer ? 20 + 320 * t : 340 - 320 * t) * pi / 180;
      const double r = outer ? 1001000 : 999000;
      p.push_back({r * std::cos(a), r * std::sin(a)});
    }
  } else if (kind == 1) {  // a spiral of three turns from 100 um to 1 mm, 2 um wide
    // Out along one side, back along the other with k reversed. Successive turns lie 300000 apart
    // in radius, far more than the width of 2000, so they do not overlap.
    for (const double side : {1.0, -1.0})
      for (int k = 0; k < half; ++k) {
        const double t = double(side > 0 ? k : half - 1 - k) / (half - 1), a = 6 * pi * t;
        const double r = 1e5 + 9e5 * t + side * 1000;
        p.push_back({r * std::cos(a), r * std::sin(a)});
      }
  } else {  // a 1 mm taper from 0.5 um to 10 um
    // The half-width follows a cosine that is flat at both ends: 250 at t = 0, 2625 at t = 0.5 and
    // 5000 at t = 1.
    for (const double side : {1.0, -1.0})
      for (int k = 0; k < half; ++k) {
        const double t = double(side > 0 ? k : half - 1 - k) / (half - 1);
        p.push_back({1e6 * t, side * (500 + 9500 * (1 - std::cos(pi * t)) / 2) / 2});
      }
  }
  std::vector<int32_t> out;
  // Rounds to the nearest multiple of 10: 1237 becomes 124 * 10 = 1240.
  for (const auto& [x, y] : p) out.push_back(int32_t(std::lround(x / 10) * 10)), out.push_back(int32_t(std::lround(y / 10) * 10));
  return out;
}

// The fracture's pieces as the flash writers hand them to the loss check:
// four corners each.
struct QuadSink : lom::FlashSink {
  std::vector<std::vector<double>> quads;
  void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    quads.push_back({double(x1), double(y1), double(x2), double(y1), double(x2), double(y2), double(x1), double(y2)});
  }
  // (x, y) is the middle of the starting edge, and the angle is in radians. A flash at (0, 0) of
  // length 100, width 20 and angle 0 has hy = 10 and gives (0, -10), (100, -10), (100, 10), (0,
  // 10).
  void OutputFlash(double x, double y, double length, double width, double angle) override {
    const double c = std::cos(angle), s = std::sin(angle), hx = -s * width / 2, hy = c * width / 2;
    const double ex = x + c * length, ey = y + s * length;
    quads.push_back({x - hx, y - hy, ex - hx, ey - hy, ex + hx, ey + hy, x + hx, y + hy});
  }
};

// The shape is fractured once before the loop, so only the check is timed. If the grid fails, the
// check runs with no pieces and the "pieces" counter shows 0.
void BM_CoverageOfCurvedShape(benchmark::State& state) {
  const std::vector<int32_t> shape = CurvedShape(int(state.range(0)), int(state.range(1)));
  lom::Fracture f(shape.data(), static_cast<int>(shape.size() / 2), 250, 100);
  f.AddCornerPoints();
  QuadSink sink;
  if (f.BuildGrid()) f.Write(sink);
  const std::vector<double> outline(shape.begin(), shape.end());
  lom::ShapeCoverage coverage;
  lom::Coverage verdict = lom::Coverage::kKept;
  for (auto _ : state) {
    coverage.Begin(outline, 100, 100);
    for (const auto& q : sink.quads) coverage.AddPolygon(q, true);
    verdict = coverage.End();
  }
  state.counters["pieces"] = double(sink.quads.size());
  // The verdict and both percentages come from the last iteration; each iteration checks the same
  // pieces.
  state.counters["verdict"] = double(int(verdict));
  state.counters["missing%"] = 100 * coverage.Missing();
  state.counters["excess%"] = 100 * coverage.Excess();
}

}  // namespace

BENCHMARK(BM_GerberWriteMillionObjects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GerberReadMillionObjects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EmkMillionObjects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MannMillionObjects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FractureCircle72)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FractureBend)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// Four times the corners: linear growth shows as about four times the time, quadratic growth as
// sixteen.
BENCHMARK(BM_CoverageOfARing)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
// Three kinds by three sizes make nine runs; the names follow the order of range(0) and range(1).
BENCHMARK(BM_CoverageOfCurvedShape)
    ->ArgNames({"kind", "n"})
    ->ArgsProduct({{0, 1, 2}, {1000, 8000, 32000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
