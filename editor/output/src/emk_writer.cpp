#include "output/emk_writer.h"

#include <algorithm>
#include <cmath>

#include "buffered_out.h"
#include "database/units.h"
#include "output/export_result.h"
#include "output/flash_writer.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

double UnitMicrometres(const EmkOptions& o) { return o.mils ? o.unit * 25.4 : o.unit; }
double SizeMicrometres(const EmkOptions& o, double v) { return o.mils ? v * 25.4 : v; }

// The flash limits follow the unit: a size in micrometres over the unit.
int64_t Limit(const EmkOptions& o, double size) { return dtoi(SizeMicrometres(o, size) / UnitMicrometres(o)); }

class EmkFlashWriter : public FlashWriter {
 public:
  EmkFlashWriter(const EmkOptions& o, std::ostream& out) : o_(o), out_(out) {
    minFlash_ = Limit(o, o.minFlash);
    SetFlashCap(o.maxFlashes);
    const double factor = 0.001 / UnitMicrometres(o);
    SetScale(factor, Limit(o, o.maxFlash), 0);
    SetScale(factor, Limit(o, o.maxFlash), TruncateCoordinate(ToDatabase(double(minFlash_))));
    out_.Append('<');
  }

  void Finish() {
    Place("Z.");
    Pad();
    out_.Flush();
  }
  bool Increased() const { return increased_; }

  // The settings tried on a shape the file changes, from the least change:
  // a tenth of the unit, a hundredth of the minimum flash, both, a
  // hundredth of the unit with it, and with a ten-thousandth of the flash.
  // No unit is finer than the database's 1 nm: one below it keeps nothing
  // that 1 nm does not.
  static constexpr int kSettings = 5;
  static EmkOptions Setting(const EmkOptions& o, int k) {
    EmkOptions t = o;
    const double finest = o.mils ? 0.001 / 25.4 : 0.001;
    if (k != 1) t.unit = std::min(o.unit, std::max(o.unit / (k >= 3 ? 100 : 10), finest));
    if (k != 0) t.minFlash = o.minFlash / (k == 4 ? 10000 : 100);
    return t;
  }
  // Whether setting k writes as this file or as a setting before it does.
  bool Repeats(int k) const {
    const EmkOptions t = Setting(o_, k);
    for (int j = -1; j < k; ++j) {
      const EmkOptions u = j < 0 ? o_ : Setting(o_, j);
      if (u.unit == t.unit && u.minFlash == t.minFlash) return true;
    }
    return false;
  }
  // What setting k of Setting is, for the user.
  static std::string Advice(const EmkOptions& o, int k) {
    if (k < 0) return {};
    const EmkOptions t = Setting(o, k);
    const char* units = o.mils ? "mils" : "um";
    std::string text;
    if (t.unit < o.unit) text = CFormat("a unit of %g %s", t.unit, units);
    if (t.minFlash < o.minFlash)
      text += (text.empty() ? "" : " and ") + CFormat("a minimum flash size of %g %s", t.minFlash, units);
    return text;
  }

 protected:
  int64_t MinimumFlash() const override { return minFlash_; }
  int Settings() const override { return kSettings; }
  bool KeptAt(int k, const Trial& shape) const override {
    if (((k == 1 || k == 2 || k == 4) && !(o_.minFlash > 0)) || Repeats(k)) return false;
    EmkOptions t = Setting(o_, k);
    t.maxFlashes = std::min(t.maxFlashes, shape.maxFlashes);
    std::ostream none(nullptr);
    EmkFlashWriter trial(t, none);
    return trial.KeptAlone(shape);
  }
  void EmitFlash(int64_t x, int64_t y, int64_t w, int64_t h, int angle) override {
    if (w < minFlash_) w = minFlash_, increased_ = true;
    if (h < minFlash_) h = minFlash_, increased_ = true;
    Drawn(double(x), double(y), double(w), double(h), angle);
    char record[5 * 25 + 1];
    char* at = record;
    const int64_t values[5] = {x, y, w, h, angle};
    static const char kLetters[] = "XYWVU";
    for (int k = 0; k < 5; ++k) {
      if (written_ && last_[k] == values[k]) continue;
      *at++ = kLetters[k];
      at = PutInteger(at, values[k]);
      last_[k] = values[k];
    }
    written_ = true;
    if (at == record) return;
    *at++ = 'S';
    Place(std::string_view(record, static_cast<size_t>(at - record)));
  }

 private:
  // A record never crosses a block: a block that cannot take it is padded.
  void Place(std::string_view record) {
    if (blockChars_ + static_cast<int64_t>(record.size()) > kEmkBlock - 1) {
      Pad();
      out_.Append('<');
      blockChars_ = 1;
    }
    out_.Append(record);
    blockChars_ += static_cast<int64_t>(record.size());
  }
  void Pad() {
    for (int64_t k = blockChars_; k < kEmkBlock; ++k) out_.Append('.');
  }

  const EmkOptions o_;
  BufferedOut out_;
  int64_t minFlash_ = 0;
  int64_t blockChars_ = 1;
  int64_t last_[5] = {};
  bool written_ = false;
  bool increased_ = false;
};

}  // namespace

EmkOptions& SharedEmkOptions() {
  static EmkOptions options;
  return options;
}

std::string CheckEmkOptions(const EmkOptions& o) {
  if (!(std::isfinite(o.unit) && o.unit > 0) || !(0.001 / UnitMicrometres(o) > 0)) return kEmkUnitText;
  if (!(std::isfinite(o.maxFlash) && o.maxFlash > 0) || Limit(o, o.maxFlash) < 1) return kEmkMaxFlashText;
  if (!(std::isfinite(o.minFlash) && o.minFlash >= 0)) return kEmkMinFlashText;
  return {};
}

EmkResult WriteEmk(const Layout& layout, int layer, const EmkOptions& options, std::ostream& out) {
  EmkResult result;
  if (!Refuse(result, CheckEmkOptions(options))) return result;
  EmkFlashWriter writer(options, out);
  if (!Refuse(result, writer.WriteLayer(layout, layer))) return result;
  writer.Finish();
  // The most severe first: shapes lost, shapes changed, then the flashes.
  const std::string keep = EmkFlashWriter::Advice(options, writer.Keep());
  AddShapesLost(result, writer.ShapesLost(), CFormat("lost by more than %g um", writer.Tolerance() * 1e-3),
                keep);
  AddShapesChanged(result, writer.ShapesChanged(), writer.ToleranceText(), keep);
  if (writer.Increased()) result.Warning(kFlashesIncreasedText);
  if (writer.PolygonsUnfilled()) result.Warning(kRoundingText);
  return result;
}

EmkResult ExportEmkFile(const Layout& layout, const std::string& fileName, int layer, const EmkOptions& options) {
  return WriteExportFile(fileName, [&](std::ostream& out) { return WriteEmk(layout, layer, options, out); });
}

}  // namespace lom
