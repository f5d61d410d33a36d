#include "output/mann_writer.h"

#include <charconv>
#include <cmath>

#include "database/units.h"
#include "output/flash_writer.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

int64_t Steps(double length, double resolution) { return static_cast<int64_t>(length / resolution + 0.5); }

// printf's "%.<decimals>f" in the C locale, without printf (the same digits:
// both round the exact binary value).
std::string Fixed(double v, int decimals) {
  char text[400];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(text, r.ptr) : CFormat("%.*f", decimals, v);
}

// "%#.6lf" without trailing zeros (one decimal stays); with the implicit
// decimal point "0.125" is written "125".
std::string FourQuadrantNumber(double v, bool implicitPoint) {
  std::string text = Fixed(v, 6);
  while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  if (implicitPoint && text.rfind("0.", 0) == 0) text.erase(0, 2);
  if (text.empty()) text = "0";
  return text;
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
  }

  int64_t Records() const { return records_; }
  bool Increased() const { return increased_; }
  bool Negative() const { return negative_; }

 protected:
  void EmitFlash(int64_t x, int64_t y, int64_t w, int64_t h, int a) override {
    if (w < m_) w = m_, increased_ = true;
    if (h < m_) h = m_, increased_ = true;
    if (o_.mirror) {
      x = o_.singleQuadrant ? mirrorLimit_ - x : -x;
      if (a != 0) std::swap(w, h), a = 900 - a;  // mirrored in tenths of a degree
    }
    if (o_.angleStep == 1.0) {
      a = 10 * dtoi(a * 0.1);
      if (a == 900) a = 0, std::swap(w, h);
    }
    std::string fields[5];
    if (o_.singleQuadrant) {
      const int64_t v[4] = {Single(x), Single(y), Single(w), Single(h)};
      negative_ |= v[0] < 0 || v[1] < 0;
      for (int k = 0; k < 4; ++k) fields[k] = std::to_string(v[k]);
      fields[4] = std::to_string(o_.angleStep == 1.0 ? a / 10 : a);
    } else {
      const int64_t v[4] = {x, y, w, h};
      for (int k = 0; k < 4; ++k) fields[k] = FourQuadrantNumber(double(v[k]) * o_.resolution, o_.implicitDecimalPoint);
      fields[4] = Fixed(a * 0.1, 1);
    }
    std::string record;
    static const char kLetters[] = "XYWHA";
    for (int k = 0; k < 5; ++k) {
      if (written_ && last_[k] == fields[k]) continue;
      record += kLetters[k] + fields[k];
      last_[k] = fields[k];
    }
    written_ = true;
    if (record.empty()) return;
    ++records_;
    Record(record + (o_.lineBreaks ? ";\r\n" : ";"));
  }

 private:
  int64_t Single(int64_t v) const {
    return wholeMultiplier_ ? v * static_cast<int64_t>(std::round(multiplier_))
                            : static_cast<int64_t>(double(v) * multiplier_);
  }
  void Text(const std::string& text) {
    out_ << text;
    if (o_.header) blockChars_ = (blockChars_ + static_cast<int64_t>(text.size())) % kMannBlock;
  }
  void Pad() {
    out_ << std::string(kMannBlock - blockChars_, ' ');
    blockChars_ = 0;
  }
  // A record never crosses a block boundary.
  void Record(const std::string& text) {
    if (o_.header && blockChars_ + static_cast<int64_t>(text.size()) > kMannBlock - 1) Pad();
    Text(text);
  }

  const MannOptions& o_;
  std::ostream& out_;
  int64_t m_ = 0, mirrorLimit_ = 0;
  double multiplier_ = 1;
  bool wholeMultiplier_ = true;
  int64_t blockChars_ = 0;
  std::string last_[5];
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
  if (writer.Negative())
    result.Warning(kNegativeCoordinateText);
  else if (writer.Increased())
    result.Warning(kFlashesIncreasedText);
  else if (writer.PolygonsUnfilled())
    result.Warning(kRoundingText);
  return result;
}

MannResult ExportManFile(const Layout& layout, const std::string& fileName, int layer, const MannOptions& options) {
  return WriteExportFile(fileName, [&](std::ostream& out) { return WriteMann(layout, layer, options, out); });
}

}  // namespace lom
