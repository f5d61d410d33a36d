// The MANN reader: the header tells the kind and unit; the data are modal
// fields "X", "Y", "W", "H", "A", a flash ends at ";" and the data at "$".
#include <optional>

#include "database/symbol.h"
#include "output/layer_readers.h"
#include "platform/cnumber.h"
#include "reader_input.h"

namespace lom {
namespace {

// How far into a single-quadrant header the unit line is looked for.
constexpr int kHeaderLookAhead = 512;

// The fields are modal: v_ and angle_ keep their values after a flash, so "X1Y1W5H5;X2;" gives two
// flashes of the same size, the second with only X changed.
class MannReader {
 public:
  MannReader(SymbolDescription& symbol, std::streambuf& in, const MannOptions& o) : symbol_(symbol), in_(in), o_(o) {
    // Both factors below divide by the scale, so zero, a negative number, infinity or NaN counts
    // as 1.
    const double scale = o.scale > 0 && std::isfinite(o.scale) ? o.scale : 1;
    if (o.singleQuadrant) {
      // Nanometres per number read: 1000 for a micrometre, 254 for a hundredth of a mil; with four
      // quadrants the numbers are whole millimetres or inches.
      g_ = (o.metric ? 1000 : 254) / scale;
      limit_ = o.maxCoordinate * (o.metric ? 1e6 : 25.4e6);
    } else {
      g_ = (o.metric ? 1e6 : 25.4e6) / scale;
    }
  }

  std::string Run() {
    int c = in_.Get();
    for (; c >= 0 && c != '$'; c = in_.Get()) {
      if (c == '"') {
        // A quoted text is passed over up to its closing quote or the line's end, so a letter or
        // "$" inside it is not taken for data.
        while ((c = in_.Get()) >= 0 && c != '"' && c != '\n') {}
        continue;
      }
      if (c == ';') {
        if (!InsertFlash(symbol_, v_[0], v_[1], v_[2], v_[3], angle_)) return kOutOfRangeText;
        continue;
      }
      const int field = c == 'X' ? 0 : c == 'Y' ? 1 : c == 'W' ? 2 : c == 'H' ? 3 : c == 'A' ? 4 : -1;
      if (field < 0) continue;
      const std::optional<double> n = Number(field);
      if (!n) return kNumberTooLongText;
      if (field == 4) {
        angle_ = Mirrored(o_.singleQuadrant ? *n * o_.angleStep : *n);
      } else {
        double v = *n * g_;
        // A single quadrant is mirrored within its own range to stay positive: with a limit of 100
        // mm, X at 20 mm becomes 80 mm. Four quadrants just change the sign.
        if (field == 0 && o_.mirror) v = o_.singleQuadrant ? limit_ - v : -v;
        v_[field] = v;
      }
    }
    ended_ = c == '$';
    return {};
  }
  bool Ended() const { return ended_; }

 private:
  // Gives nothing only when the number's text is too long, which ends the read with an error; text
  // that does not parse counts as 0.
  std::optional<double> Number(int field) {
    const std::optional<std::string> text = ReadNumberText(in_, !o_.singleQuadrant);
    if (!text) return std::nullopt;
    if (o_.singleQuadrant) {
      double v = double(ParseInt(*text).value_or(0));
      // English: tenths of a mil, to hundredths with the digit the writer cut.
      if (!o_.metric && field != 4) {
        // "12" stands for 1.25 mil: 12 * 10 + 5 = 125 hundredths. The 5 takes the number's sign,
        // so "-12" gives -125.
        const char last = text->empty() ? '0' : text->back();
        v = v * 10 + ((last == '2' || last == '7') ? (v < 0 ? -5 : 5) : 0);
      }
      return v;
    }
    std::string t = *text;
    // Without a point the digits are all decimals: "25" reads as .25 and "-25" as -.25. Angles are
    // exempt.
    if (o_.implicitDecimalPoint && t.find('.') == std::string::npos && field != 4) {
      const bool negative = !t.empty() && t[0] == '-';
      t = (negative ? "-." : ".") + t.substr(negative ? 1 : 0);
    }
    return ParseDouble(t).value_or(0);
  }

  // Mirrored angles are brought into -180..180 first (by a remainder, so
  // that a huge angle costs no loop).
  double Mirrored(double a) const {
    if (!o_.mirror || !std::isfinite(a)) return a;
    a = std::remainder(a, 360.0);
    // 30 becomes 150 and -30 becomes -150, so the result stays within -180..180; 0 stays 0.
    return a > 0 ? 180 - a : a < 0 ? -180 - a : a;
  }

  SymbolDescription& symbol_;
  ReaderInput in_;
  const MannOptions& o_;
  double g_ = 1, limit_ = 0;
  double v_[4] = {0, 0, 0, 0};
  double angle_ = 0;
  bool ended_ = false;
};

bool Skipped(int c) { return c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '0'; }

}  // namespace

// Sets the format from the quoted header after an optional "#"; without a quote it is single
// quadrant and metric. This reads from the buffer, so the data must then be read from a position
// that still includes them.
void ReadMannHeader(std::streambuf& buffer, MannOptions& options) {
  ReaderInput in(buffer);
  bool single = true, metric = true;
  int c = in.Get();
  if (c == '#') c = in.Get();
  if (c == '"') {
    while (Skipped(c = in.Get())) {}
    std::string text(1, static_cast<char>(c));
    for (int k = 0; k < kHeaderLookAhead && (c = in.Get()) >= 0; ++k) text += static_cast<char>(c);
    if (text.rfind("T360", 0) == 0 && text.size() > 4) {
      single = false;
      metric = text[4] != 'E';
    } else if (text.rfind("T360", 0) != 0) {
      metric = text.find(".English") == std::string::npos;
    }
  }
  if (options.singleQuadrant != single || options.metric != metric) {
    // The preset holds no angle step, so a change of quadrants sets it here. When the format
    // already matches, the caller's values all stay.
    if (options.singleQuadrant != single) options.angleStep = 0.1;
    ApplyMannPreset(options, single, metric);
  }
}

FileResult ReadMann(Layout& layout, std::streambuf& in, const MannOptions& options) {
  FileResult result;
  SymbolDescription* symbol = InstallLayerZero(layout);
  if (!symbol) return result.Fail();
  MannReader reader(*symbol, in, options);
  if (std::string why = reader.Run(); !why.empty()) result.Fail().Error(why);
  else if (!reader.Ended()) result.Warning(MissingEndText("$"));
  return result;
}

FileResult LoadManFile(Layout& layout, const std::string& fileName, const MannOptions& options) {
  return ReadFileWith(fileName, [&](std::streambuf& in) { return ReadMann(layout, in, options); });
}

}  // namespace lom
