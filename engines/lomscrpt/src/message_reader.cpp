// Reading the runner's messages: each complete message becomes one host callback. The
// runner runs the user's code, so its output is checked like a file: counts and lengths
// are bounded and a message that breaks the format ends the run.
#include <cstring>
#include <vector>

#include "c_engine.h"
#include "messages_wire.h"

namespace lomscrpt {
namespace {

class Cursor {
 public:
  Cursor(const char* data, size_t size) : p_(data), end_(data + size) {}
  bool Take(void* out, size_t n) {
    if (size_t(end_ - p_) < n) return false;
    std::memcpy(out, p_, n);
    p_ += n;
    return true;
  }
  bool Doubles(double* out, size_t n) { return Take(out, n * sizeof(double)); }
  bool Int(int32_t& v) { return Take(&v, sizeof v); }
  // A text of at most kMaxText bytes; sets bad when longer.
  bool Text(std::string& text, bool& bad) {
    uint32_t n = 0;
    if (!Take(&n, sizeof n)) return false;
    if (n > kMaxText) return bad = true, false;
    if (size_t(end_ - p_) < n) return false;
    text.assign(p_, n);
    p_ += n;
    return true;
  }
  bool Points(int32_t n, std::vector<double>& xy, bool& bad) {
    if (n < 1 || n > kMaxPoints) return bad = true, false;
    xy.resize(2 * size_t(n));
    return Doubles(xy.data(), xy.size());
  }
  const char* Position() const { return p_; }

 private:
  const char* p_;
  const char* end_;
};

// Reads and hands over one message; false when it is incomplete (or bad is set).
bool DispatchOne(Cursor& c, ReadOutcome& out, bool& bad) {
  const HostCallbacks& h = TheEngine().host;
  char tag = 0;
  double v[6];
  int32_t a = 0, b = 0;
  std::string text;
  std::vector<double> xy;
  if (!c.Take(&tag, 1)) return false;
  switch (tag) {
    case 'L':
      if (!c.Text(text, bad)) return false;
      if (h.layer) h.layer(text.c_str());
      return true;
    case 'R':
      if (!c.Doubles(v, 4)) return false;
      if (h.rectangle) h.rectangle(v[0], v[1], v[2], v[3]);
      return true;
    case 'B':
      if (!c.Doubles(v, 5)) return false;
      if (h.box) h.box(v[0], v[1], v[2], v[3], v[4]);
      return true;
    case 'P':
      if (!c.Int(a) || !c.Points(a, xy, bad)) return false;
      if (h.polygon) h.polygon(a, xy.data());
      return true;
    case 'W':
      if (!c.Int(a) || !c.Int(b) || !c.Doubles(v, 1) || !c.Points(a, xy, bad)) return false;
      if (h.wire) h.wire(a, b, v[0], xy.data());
      return true;
    case 'C':
      if (!c.Doubles(v, 3)) return false;
      if (h.circle) h.circle(v[0], v[1], v[2]);
      return true;
    case 'G':
      if (!c.Doubles(v, 4)) return false;
      if (h.ring) h.ring(v[0], v[1], v[2], v[3]);
      return true;
    case 'T':
    case 'F':
      if (!c.Text(text, bad) || !c.Doubles(v, 6)) return false;
      if (tag == 'T' && h.text) h.text(text.c_str(), v);
      if (tag == 'F' && h.reference) h.reference(text.c_str(), v);
      return true;
    case 'N':
      if (!c.Doubles(v, 3)) return false;
      if (h.node) h.node(v[0], v[1], v[2]);
      return true;
    case 'E':
      if (!c.Int(a) || !c.Text(text, bad)) return false;
      out.errorSent = true;
      ReportError(text.c_str(), a);
      return true;
    case 'D':
      if (!c.Int(a)) return false;
      out.done = true;
      out.mainResult = a;
      return true;
    default:
      bad = true;
      return false;
  }
}

}  // namespace

ReadOutcome DispatchMessages(const char* data, size_t size) {
  ReadOutcome out;
  Cursor c(data, size);
  while (!out.done && !TheEngine().stopRequested) {
    bool bad = false;
    const char* start = c.Position();
    if (!DispatchOne(c, out, bad)) {
      out.malformed = bad;
      out.used = size_t(start - data);
      return out;
    }
  }
  out.used = size_t(c.Position() - data);
  return out;
}

}  // namespace lomscrpt
