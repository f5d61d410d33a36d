/*
 * Turns command-line words into render settings, stopping at the first word it cannot use. Options
 * with values check and convert them before the settings change, and the index then skips the
 * words consumed. A repeated option overwrites its earlier value, and a size is mandatory. After a
 * refusal the settings may already hold options accepted before it, so a caller can rely on them
 * only on success.
 */
#include "viewmodel/render_options.h"

#include "database/units.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

constexpr int kMaxPixels = 16384;

bool ParseSize(const std::string& text, RenderOptions& o) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const std::optional<int64_t> w = ParseInt(std::string_view(text).substr(0, x));
  const std::optional<int64_t> h = ParseInt(std::string_view(text).substr(x + 1));
  if (!w || !h || *w < 2 || *h < 2 || *w > kMaxPixels || *h > kMaxPixels) return false;
  o.width = static_cast<int>(*w);
  o.height = static_cast<int>(*h);
  return true;
}

// Four micrometre values to a window in database units.
bool ParseWindow(const std::vector<std::string>& args, size_t at, RenderOptions& o) {
  double v[4];
  for (int k = 0; k < 4; ++k) {
    const std::optional<double> d = ParseDouble(args[at + k]);
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    // The limit of 1e6 micrometres keeps v within 1e9 database units, inside the int32 range.
    if (!d || !(*d >= -1e6 && *d <= 1e6)) return false;
    v[k] = *d * 1000;
  }
  UnitRect w{dtoi(v[0]), dtoi(v[1]), dtoi(v[2]), dtoi(v[3])};
  if (w.XMax < w.XMin || w.YMax < w.YMin) return false;
  o.window = w;
  return true;
}

}  // namespace

bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& o,
                        std::string& error) {
  bool sized = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // True when fewer than n words follow the option: with four words and i = 0, missing(4) is 0 +
    // 4 >= 4. It has to be tested before the value parsers run, because args is indexed without a
    // bounds check.
    auto missing = [&](size_t n) { return i + n >= args.size(); };
    // The option with the values given after it, for a refusal.
    auto given = [&](size_t n) {
      std::string text = a;
      for (size_t k = 1; k <= n && i + k < args.size(); ++k) text += " " + args[i + k];
      return text + ": ";
    };
    if (a == "--black") {
      o.black = true;
    } else if (a == "--nofill") {
      o.fill = false;
    } else if (a == "--grid") {
      o.grid = true;
    } else if (a == "--mask") {
      o.mask = true;
    } else if (a == "--size") {
      if (missing(1) || !ParseSize(args[i + 1], o)) return error = given(1) + "--size needs WxH, 2 to 16384 pixels each", false;
      ++i;
      sized = true;
    } else if (a == "--levels") {
      const std::optional<int64_t> n = missing(1) ? std::nullopt : ParseInt(args[i + 1]);
      if (!n || *n < 1 || *n > 30) return error = given(1) + "--levels needs a number from 1 to 30", false;
      ++i;
      o.levels = static_cast<int>(*n);
    } else if (a == "--window") {
      if (missing(4) || !ParseWindow(args, i + 1, o))
        return error = given(4) + "--window needs X1 Y1 X2 Y2 in micrometres with X1 <= X2 and Y1 <= Y2", false;
      i += 4;
    } else {
      return error = "unknown option " + a + "; known: --size, --black, --nofill, --levels, --window, --grid, --mask", false;
    }
  }
  if (!sized) return error = "--size WxH is required", false;
  return true;
}

}  // namespace lom
