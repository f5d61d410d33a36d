// The Gerber writer's warnings and the setting they name: the shapes
// counted are written again, each alone, with the settings a warning may
// name, side by side on a pool's threads.
#include <algorithm>
#include <atomic>
#include <ostream>
#include <span>

#include "gerber_writer_impl.h"
#include "output/export_result.h"
#include "output/job_pool.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

using Shapes = std::vector<std::pair<const ObjectRecord*, TransformMatrix>>;

std::string StepText(const GerberWriter& writer, const GerberOptions& o) {
  return o.Inch ? CFormat("%g inch", writer.Step() / 25.4e6) : CFormat("%g um", writer.Step() * 1e-3);
}

// Of the shapes tried, at most this many points at once in all the trials
// side by side (the memory of a trial grows with its shape's points).
constexpr int64_t kPointsAtOnce = 160'000;

int64_t Points(const ObjectRecord* r) {
  return RecordType(r) == ObjectType::Polygon ? std::max<int64_t>(PolygonPointCount(r), 1) : 1;
}

// Whether a trial's writer counted none of the shapes it wrote and kept
// to its limit.
bool CountedNone(const GerberWriter& trial) {
  return trial.ShapesBelowResolution() + trial.ShapesLost() + trial.ShapesChanged() == 0 && !trial.Full();
}

// Whether a writer of these settings keeps every shape, written by it in
// turn (within 64 MB of text for them all).
bool KeepsAll(const GerberOptions& o, const Shapes& shapes) {
  std::ostream none(nullptr);
  GerberWriter trial(o, none);
  trial.Header();
  for (const auto& [r, m] : shapes) trial.WriteObject(r, m);
  return CountedNone(trial);
}

// One shape written alone after the header: whether it was kept, and the
// text its writer held after the header, at the end and at most.
struct Alone {
  bool kept = false;
  int64_t header = 0, bytes = 0, peak = 0;
};

// The pieces the file's own writer had of a polygon save its fracture
// when they hold a region that replaces them here too (as a finer unit's
// region of the first piece that has an area there does); else the shape
// is written again, fractured.
Alone WriteAlone(const GerberOptions& o, const Shapes::value_type& shape, const GerberWriter::Pieces& known) {
  std::ostream none(nullptr);
  // Only held pieces are replaced.
  for (const bool withKnown : {known.any && o.Polygons == GerberRegions::WhenNecessary, false}) {
    GerberWriter trial(o, none);
    trial.Header();
    const int64_t header = trial.Bytes();
    if (withKnown) trial.WriteKnown(shape.first, shape.second, known.recorder);
    else trial.WriteObject(shape.first, shape.second);
    if (withKnown && !trial.PiecesReplaced()) continue;
    return {CountedNone(trial), header, trial.Bytes(), trial.PeakBytes()};
  }
  return {};
}

// KeepsAll's answer from the shapes written alone, up to the first not
// kept: a writer that writes them in turn writes each one as it does alone
// (only its text begins where the shapes before left it) as long as that
// text never passes the limit. -1 when it can: then only KeepsAll tells.
int KeptInTurn(std::span<const Alone> alone, int64_t maxBytes) {
  int64_t before = 0;
  for (const Alone& a : alone) {
    if (a.peak + before > maxBytes) return -1;
    if (!a.kept) return 0;
    before += a.bytes - a.header;
  }
  return 1;
}

// KeepsAll of each setting tried (the others are not kept). Every shape
// of every setting is a job, as many at once as kPointsAtOnce allows; a
// setting's shapes after one it does not keep are left.
std::vector<char> KeepAllSideBySide(std::vector<GerberOptions> settings, const std::vector<char>& tried,
                                    const Shapes& shapes, const std::vector<GerberWriter::Pieces>& known) {
  const size_t n = shapes.size(), jobs = settings.size() * n;
  for (GerberOptions& o : settings) o.maxBytes = std::min<int64_t>(o.maxBytes, int64_t{64} << 20);
  std::vector<Alone> alone(jobs);
  std::vector<std::atomic<size_t>> firstLost(settings.size());
  for (size_t k = 0; k < settings.size(); ++k) firstLost[k] = tried[k] ? n : 0;
  int64_t most = 1;
  for (const auto& shape : shapes) most = std::max(most, Points(shape.first));
  const auto workers = static_cast<size_t>(std::clamp<int64_t>(kPointsAtOnce / most, 1, std::max<int64_t>(jobs, 1)));
  std::atomic<size_t> next = 0;
  JobPool pool;
  pool.RunLong(workers, [&](size_t, size_t) {
    for (size_t job = next++; job < jobs; job = next++) {
      const size_t k = job / n, i = job % n;
      if (!tried[k] || i > firstLost[k]) continue;
      alone[job] = WriteAlone(settings[k], shapes[i], known[i]);
      if (!alone[job].kept) JobPool::Lower(firstLost[k], i);
    }
  });
  std::vector<char> kept(settings.size(), 0);
  for (size_t k = 0; k < settings.size(); ++k) {
    if (!tried[k]) continue;
    const int inTurn = KeptInTurn(std::span<const Alone>(alone).subspan(k * n, n), settings[k].maxBytes);
    kept[k] = inTurn < 0 ? KeepsAll(settings[k], shapes) : inTurn == 1;
  }
  return kept;
}

// Finer units than o's (strokes or regions as in o): more decimals (six),
// and millimetres at six decimals; tried where o has fewer or inches.
void AddFinerUnits(const GerberOptions& o, std::vector<GerberOptions>& settings, std::vector<char>& tried) {
  GerberOptions decimals = o, millimetres = o;
  decimals.Decimals = millimetres.Decimals = kGerberMaxDecimals;
  millimetres.Inch = false;
  settings.insert(settings.end(), {decimals, millimetres});
  tried.insert(tried.end(), {o.Decimals < kGerberMaxDecimals, o.Inch});
}

// "more decimals or millimetres with 6 decimals" when both keep every
// shape counted, either alone, else empty. Millimetres are named so unless
// the file has six decimals already (millimetres at fewer would leave some
// shapes to lose).
std::string FinerUnitsText(const GerberOptions& o, bool moreDecimals, bool inMillimetres) {
  const std::string mm = o.Decimals < kGerberMaxDecimals
                             ? CFormat("millimetres with %d decimals", kGerberMaxDecimals)
                             : std::string("millimetres");
  if (moreDecimals && inMillimetres) return "more decimals or " + mm;
  return moreDecimals ? "more decimals" : inMillimetres ? mm : "";
}

// The first setting that keeps every shape counted (those tried): regions
// where strokes draw them, finer units, both; empty when none does. The
// finer units with and without regions are tried side by side.
std::string KeepingSetting(const GerberWriter& writer, const GerberOptions& o) {
  // A setting is named only when every shape counted was tried with it.
  const int64_t counted = int64_t{writer.ShapesBelowResolution()} + writer.ShapesLost() + writer.ShapesChanged();
  if (writer.Counted().empty() || counted > static_cast<int64_t>(writer.Counted().size())) return {};
  const std::string regionsText = "polygon fill \"Only when necessary\"";
  GerberOptions regions = o;
  regions.Polygons = o.Polygons == GerberRegions::Never ? GerberRegions::WhenNecessary : o.Polygons;
  const bool moreRegions = regions.Polygons != o.Polygons;
  const auto& shapes = writer.Counted();
  if (moreRegions && KeepAllSideBySide({regions}, {1}, shapes, writer.CountedPieces())[0]) return regionsText;
  std::vector<GerberOptions> settings;
  std::vector<char> tried;
  AddFinerUnits(o, settings, tried);
  if (moreRegions) AddFinerUnits(regions, settings, tried);
  const std::vector<char> kept = KeepAllSideBySide(settings, tried, shapes, writer.CountedPieces());
  if (std::string finer = FinerUnitsText(o, kept[0], kept[1]); !finer.empty()) return finer;
  if (!moreRegions) return {};
  const std::string finer = FinerUnitsText(regions, kept[2], kept[3]);
  return finer.empty() ? std::string() : regionsText + " and " + finer;
}

}  // namespace

void ReportLosses(const GerberWriter& writer, const GerberOptions& o, FileResult& result) {
  const std::string step = StepText(writer, o), keep = KeepingSetting(writer, o);
  if (writer.ShapesBelowResolution() > 0)
    AddShapesLost(result, writer.ShapesBelowResolution(), "left out: smaller than one step of the file (" + step + ")",
                  keep.empty() ? std::string("a larger shape") : keep);
  if (writer.ShapesLost() > 0)
    AddShapesLost(result, writer.ShapesLost(), "lost by more than one step of the file (" + step + ") without regions",
                  keep);
  AddShapesChanged(result, writer.ShapesChanged(), "one step of the file (" + step + ")", keep);
}

}  // namespace lom
