#include "output/mann_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "buffered_out.h"
#include "database/units.h"
#include "output/export_result.h"
#include "output/flash_writer.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

int64_t Steps(double length, double resolution) { return static_cast<int64_t>(length / resolution + 0.5); }

// printf's "%.<decimals>f" in the C locale at `text` (kFixedTextSize characters).
std::string_view Fixed(char* text, double v, int decimals) {
  return std::string_view(text, static_cast<size_t>(PutFixed(text, v, decimals) - text));
}

// "%#.6lf" without trailing zeros (one decimal stays); with the implicit
// decimal point "0.125" is written "125".
std::string_view FourQuadrantNumber(char* text, double v, bool implicitPoint) {
  std::string_view t = Fixed(text, v, 6);
  while (t.size() > 2 && t.back() == '0' && t[t.size() - 2] != '.') t.remove_suffix(1);
  if (implicitPoint && t.starts_with("0.")) t.remove_prefix(2);
  if (t.empty()) t = "0";
  return t;
}

class MannFlashWriter : public FlashWriter {
 public:
  MannFlashWriter(const MannOptions& o, std::ostream& out) : o_(o), out_(out) {
    const double r = o.resolution;
    m_ = Steps(o.minFlash, r);
    SetFlashCap(o.maxFlashes);
    mirrorLimit_ = Steps(o.maxCoordinate, r);
    const double k = (o.metric ? 1e-6 : 3.937007874015748e-8) / r * o.scale;
    SetScale(k, Steps(o.maxFlash, r), 0);
    SetScale(k, Steps(o.maxFlash, r), TruncateCoordinate(ToDatabase(double(m_))));
    // Single quadrant: whole micrometres, or tenths of a mil, whatever the resolution.
    multiplier_ = r * (o.metric ? 1000 : 10000);
    wholeMultiplier_ = std::fabs(multiplier_ - std::round(multiplier_)) < 1e-9 && multiplier_ >= 1;
  }

  void Begin() {
    if (o_.header) Text("#\"00\"" + std::string(kMannBlock - 5, ' '));
    const std::string e = o_.lineBreaks ? "\r\n" : "\"";
    if (o_.singleQuadrant) {
      Text("\".Mann format created by Lomira" + e);
      Text(std::string(o_.metric ? "\".Metric" : "\".English") + e);
      Text(CFormat("\".Range: %g, %g  Resolution: %g", o_.minCoordinate, o_.maxCoordinate, o_.resolution) + e);
      Text(CFormat("\".Aperture size: %g - %g  Resolution: %g", o_.minFlash, o_.maxFlash, o_.flashStep) + e);
      Text(CFormat("\".Angles in %g degrees", o_.angleStep) + e);
    } else {
      const std::string nl = o_.lineBreaks ? "\r\n" : "";
      Text(std::string(o_.metric ? "\"T360M\"" : "\"T360E\"") + nl);
      Text("\"Mann 3600 format created by Lomira\"" + nl);
      Text(std::string(o_.metric ? "\"Metric units (mm)\"" : "\"English units (inch)\"") + nl);
    }
  }

  void Finish() {
    const std::string nl = o_.lineBreaks ? "\r\n" : "";
    if (!o_.singleQuadrant) Record(CFormat("\"%lld flashes\"", static_cast<long long>(records_)) + nl);
    if (o_.header && blockChars_ >= kMannBlock - 1) Pad();
    Text("$" + nl);
    if (o_.header && blockChars_ > 0) Pad();
    out_.Flush();
  }

  int64_t Records() const { return records_; }
  bool Increased() const { return increased_; }
  bool Negative() const { return negative_; }
  // The settings tried on a shape the file changes, from the least change.
  // A single quadrant holds whole micrometres (tenths of a mil), whatever
  // the resolution: its finest resolution, a hundredth of the minimum flash,
  // both; then the four-quadrant format (its presets) at its own
  // resolution, at the finest its six decimals of a millimetre (an inch)
  // hold, and there with the smallest flash. In four quadrants: a tenth of
  // the resolution (not below the finest), a hundredth of the minimum flash,
  // both, both in tenths of a degree, the finest resolution and flash.
  // Beyond the first three, angles in whole degrees become tenths, in four
  // quadrants only.
  static constexpr int kSettings = 7;
  static std::optional<MannOptions> Setting(const MannOptions& o, int k) {
    MannOptions t = o;
    // A single quadrant writes tenths of a degree as whole numbers that a
    // reader set to whole degrees takes for degrees: only four quadrants
    // (decimal degrees) go to tenths.
    if (k >= 3 && o.angleStep == 1.0 && (k >= 4 || !o.singleQuadrant)) t.angleStep = 0.1;
    const double finest = o.singleQuadrant ? (o.metric ? 1e-3 : 1e-4) : 1e-6;
    const double finer = o.singleQuadrant ? finest : std::max(o.resolution / 10, finest);
    if (k <= 3) {
      if (k != 1) t.resolution = std::min(o.resolution, finer);
      if (k != 0) t.minFlash = o.minFlash / 100;
      if (k == 3 && t.angleStep == o.angleStep) return std::nullopt;
    } else if (!o.singleQuadrant) {
      if (k > 4) return std::nullopt;
      t.resolution = finest, t.minFlash = std::min(o.minFlash, finest);
    } else {
      ApplyMannPreset(t, false, o.metric);
      if (k >= 5) t.resolution = 1e-6;
      if (k == 6) t.minFlash = 1e-6;
    }
    if (t == o) return std::nullopt;
    return t;
  }
  // What setting k of Setting is, for the user: the format's presets are
  // named by the values that matter.
  static std::string Advice(const MannOptions& o, int k) {
    const std::optional<MannOptions> t = k < 0 ? std::nullopt : Setting(o, k);
    if (!t) return {};
    const bool format = t->singleQuadrant != o.singleQuadrant;
    const char* units = o.metric ? "um" : "mils";
    auto field = [](double v) { return v / 0.001; };
    std::vector<std::string> named;
    if (t->resolution < o.resolution || format) named.push_back(CFormat("a resolution of %g %s", field(t->resolution), units));
    if (t->minFlash < o.minFlash || format)
      named.push_back(CFormat("a minimum flash size of %g %s", field(t->minFlash), units));
    if (t->angleStep != o.angleStep) named.push_back(CFormat("an angle step of %g degrees", t->angleStep));
    std::string text;  // "a, b and c"
    for (size_t k = 0; k < named.size(); ++k)
      text += (k == 0 ? "" : k + 1 == named.size() ? " and " : ", ") + named[k];
    return format ? "the Mann 3600 format (four quadrants) at " + text : text;
  }

 protected:
  int64_t MinimumFlash() const override { return m_; }
  // A single quadrant writes whole micrometres (tenths of a mil, read with
  // the half tenth of quarter-mil steps): whole steps of another resolution
  // are cut, or read a half tenth off. Four quadrants write six decimals:
  // steps that are not whole millionths are rounded.
  bool WholeUnitsExact() const override {
    if (o_.singleQuadrant && !o_.metric) return multiplier_ == 2.5 || (wholeMultiplier_ && std::fmod(multiplier_, 5) == 0);
    if (o_.singleQuadrant) return wholeMultiplier_;
    const double millionths = o_.resolution * 1e6;
    return millionths >= 1 && std::fabs(millionths - std::round(millionths)) < 1e-9;
  }
  int Settings() const override { return kSettings; }
  bool KeptAt(int k, const Trial& shape) const override {
    std::optional<MannOptions> t = Setting(o_, k);
    if (!t) return false;
    t->maxFlashes = std::min(t->maxFlashes, shape.maxFlashes);
    std::ostream none(nullptr);
    MannFlashWriter trial(*t, none);
    return trial.KeptAlone(shape);
  }
  double AsWritten(int64_t v) const { return std::round(double(v) * o_.resolution * 1e6) / 1e6 / o_.resolution; }
  void EmitFlash(int64_t x, int64_t y, int64_t w, int64_t h, int a) override {
    if (w < m_) w = m_, increased_ = true;
    if (h < m_) h = m_, increased_ = true;
    const int drawnAngle = o_.angleStep == 1.0 ? 10 * dtoi(a * 0.1) : a;
    if (o_.singleQuadrant)  // the file's whole units, whatever the resolution
      Drawn(SingleAsRead(x), SingleAsRead(y), SingleAsRead(w), SingleAsRead(h), drawnAngle);
    else  // as the file's six decimals give them, whatever the resolution
      Drawn(AsWritten(x), AsWritten(y), AsWritten(w), AsWritten(h), drawnAngle);
    if (o_.mirror) {
      x = o_.singleQuadrant ? mirrorLimit_ - x : -x;
      if (a != 0) std::swap(w, h), a = 900 - a;  // mirrored in tenths of a degree
    }
    if (o_.angleStep == 1.0) {
      a = 10 * dtoi(a * 0.1);
      if (a == 900) a = 0, std::swap(w, h);
    }
    int64_t v[5] = {x, y, w, h, a};
    if (o_.singleQuadrant) {
      v[0] = Single(x), v[1] = Single(y), v[2] = Single(w), v[3] = Single(h), v[4] = o_.angleStep == 1.0 ? a / 10 : a;
      negative_ |= v[0] < 0 || v[1] < 0;
    }
    char record[5 * (kFixedTextSize + 1) + 3];
    char* at = record;
    static const char kLetters[] = "XYWHA";
    for (int k = 0; k < 5; ++k) {
      // A value the field had before gives the text it had: left out.
      if (written_ && value_[k] == v[k]) continue;
      char text[kFixedTextSize];
      const std::string_view field = Field(text, k, v[k]);
      value_[k] = v[k];
      if (written_ && last_[k].View() == field) continue;
      *at++ = kLetters[k];
      at = std::copy(field.begin(), field.end(), at);
      last_[k].Assign(field);
    }
    written_ = true;
    if (at == record) return;
    ++records_;
    *at++ = ';';
    if (o_.lineBreaks) *at++ = '\r', *at++ = '\n';
    Record(std::string_view(record, static_cast<size_t>(at - record)));
  }

 private:
  // The text of field k (X, Y, W, H, A) of value v.
  std::string_view Field(char* text, int k, int64_t v) const {
    if (o_.singleQuadrant) return std::string_view(text, static_cast<size_t>(PutInteger(text, v) - text));
    if (k == 4) return Fixed(text, double(v) * 0.1, 1);
    return FourQuadrantNumber(text, double(v) * o_.resolution, o_.implicitDecimalPoint);
  }
  // A single-quadrant number as the format reads it, in steps: English
  // numbers are tenths of a mil, a last digit 2 or 7 standing for the half
  // tenth that quarter-mil steps leave and the writer cuts.
  double SingleAsRead(int64_t v) const {
    const int64_t n = Single(v);
    const int64_t digit = (n < 0 ? -n : n) % 10;
    const double half = !o_.metric && (digit == 2 || digit == 7) ? (n < 0 ? -0.5 : 0.5) : 0;
    return (double(n) + half) / multiplier_;
  }
  int64_t Single(int64_t v) const {
    return wholeMultiplier_ ? v * static_cast<int64_t>(std::round(multiplier_))
                            : static_cast<int64_t>(double(v) * multiplier_);
  }
  void Text(std::string_view text) {
    out_.Append(text);
    if (o_.header) blockChars_ = (blockChars_ + static_cast<int64_t>(text.size())) % kMannBlock;
  }
  void Pad() {
    for (int64_t k = blockChars_; k < kMannBlock; ++k) out_.Append(' ');
    blockChars_ = 0;
  }
  // A record never crosses a block boundary.
  void Record(std::string_view text) {
    if (o_.header && blockChars_ + static_cast<int64_t>(text.size()) > kMannBlock - 1) Pad();
    Text(text);
  }

  const MannOptions& o_;
  BufferedOut out_;
  int64_t m_ = 0, mirrorLimit_ = 0;
  double multiplier_ = 1;
  bool wholeMultiplier_ = true;
  int64_t blockChars_ = 0;
  // The last text of each field.
  struct FieldText {
    char text[kFixedTextSize];
    size_t size = 0;
    std::string_view View() const { return std::string_view(text, size); }
    void Assign(std::string_view t) { size = static_cast<size_t>(std::copy(t.begin(), t.end(), text) - text); }
  };
  FieldText last_[5];
  int64_t value_[5] = {};  // the value of each field's last text
  bool written_ = false, increased_ = false, negative_ = false;
  int64_t records_ = 0;
};

}  // namespace

std::string CheckMannOptions(const MannOptions& o) {
  auto positive = [](double v) { return std::isfinite(v) && v > 0; };
  if (!positive(o.resolution)) return "Resolution must be a positive value";
  if (!positive(o.scale)) return "Scale must be a positive value";
  if (!positive(o.maxFlash) || Steps(o.maxFlash, o.resolution) < 1)
    return "Max. flash size must be at least the resolution";
  if (!(std::isfinite(o.minFlash) && o.minFlash >= 0)) return "Min. flash size must not be negative";
  if (!std::isfinite(o.maxCoordinate) || !std::isfinite(o.minCoordinate) || !std::isfinite(o.flashStep) ||
      !std::isfinite(o.angleStep))
    return "Every value must be a number";
  return {};
}

MannResult WriteMann(const Layout& layout, int layer, const MannOptions& options, std::ostream& out) {
  MannResult result;
  if (!Refuse(result, CheckMannOptions(options))) return result;
  MannFlashWriter writer(options, out);
  writer.Begin();
  if (!Refuse(result, writer.WriteLayer(layout, layer))) return result;
  writer.Finish();
  // The most severe first: coordinates the format cannot hold, shapes lost,
  // shapes changed, then the flashes.
  if (writer.Negative()) result.Warning(kNegativeCoordinateText);
  const std::string keep = MannFlashWriter::Advice(options, writer.Keep());
  AddShapesLost(result, writer.ShapesLost(), CFormat("lost by more than %g um", writer.Tolerance() * 1e-3),
                keep);
  AddShapesChanged(result, writer.ShapesChanged(), writer.ToleranceText(), keep);
  if (!writer.Negative() && writer.Increased())
    result.Warning(kFlashesIncreasedText);
  else if (!writer.Negative() && writer.PolygonsUnfilled())
    result.Warning(kRoundingText);
  return result;
}

MannResult ExportManFile(const Layout& layout, const std::string& fileName, int layer, const MannOptions& options) {
  return WriteExportFile(fileName, [&](std::ostream& out) { return WriteMann(layout, layer, options, out); });
}

}  // namespace lom
