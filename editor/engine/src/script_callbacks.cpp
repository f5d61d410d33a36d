// The host callbacks that a script library calls while it runs a script. Lengths arrive in
// micrometres and become database units; each callback inserts into the current engine's
// target symbol on its layer and hands the record to CountGeneratedObject.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "boolean/bool_engine.h"
#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"
#include "engine/script_engine.h"
#include "truetype/truetype_text.h"

namespace lom {

int ScriptLayerNumber(const Layout* layout, const char* text) {
  if (text[0] == '#') {
    int number = 0;
    for (int i = 1; i <= 3 && text[i]; ++i)
      if (std::isdigit(static_cast<unsigned char>(text[i]))) number = number * 10 + (text[i] - '0');
    return number;
  }
  if (!layout) return -1;
  const int byName = layout->FindLayerByName(text);
  return byName >= 0 ? byName : layout->FindLayerByShortName(text);
}

namespace {

// A layer that a script draws on gets a description when the layout lacks one, as a
// file reader gives one to every layer it meets: writers name only described layers.
void EnsureLayer(Layout* layout, int number) {
  if (layout && !layout->Layer(number))
    layout->SetLayer(std::make_unique<LayerDescription>(number, "", -1, -1, -1, -1, 0, 1));
}

int32_t Units(double micrometres) { return dtoi(micrometres * 1000); }

// The points of a callback in database units.
std::vector<int32_t> UnitPoints(int n, const double* xy) {
  std::vector<int32_t> points(2 * static_cast<size_t>(n > 0 ? n : 0));
  for (size_t i = 0; i < points.size(); ++i) points[i] = Units(xy[i]);
  return points;
}

// The matrix of a text or reference: m[0..3] as given, the offsets in database units. The
// library's array is read, never written.
TransformMatrix PlacementMatrix(const double* m) {
  return {m[0], m[1], m[2], m[3], m[4] * 1000, m[5] * 1000};
}

// Checks of a callback's numbers. Each answers "" when the values are fit to draw, else
// what is wrong with them; a NaN or a coordinate beyond the database's range would
// otherwise be stored (or clamped) without a word.
constexpr double kMaxMicrometres = kMaxCoordinate / 1000.0;

std::string NumberText(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string BadNumbers(const double* v, size_t n, double limit) {
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return "a number is not finite (NaN or infinite)";
    if (std::fabs(v[i]) > limit)
      return NumberText(v[i]) + " is beyond the layout's range of " + NumberText(limit);
  }
  return "";
}

std::string BadCoordinates(std::initializer_list<double> v) {
  return BadNumbers(v.begin(), v.size(), kMaxMicrometres);
}

std::string BadLength(const char* what, double v) {
  if (std::isfinite(v) && v < 0) return std::string("negative ") + what + " " + NumberText(v);
  return BadCoordinates({v});
}

// A placement matrix: its linear part finite and of a sane scale, its offsets coordinates.
std::string BadMatrix(const double* m) {
  std::string why = BadNumbers(m, 4, 1e6);
  return why.empty() ? BadNumbers(m + 4, 2, kMaxMicrometres) : why;
}

// What a layer text selects, or the reason it selects none: a number beyond 0..255 or a
// name that no layer has would leave the shapes on the previous layer.
std::string BadLayerText(const Layout* layout, const char* text, int& layer) {
  if (!text || !*text) return "no layer given";
  layer = ScriptLayerNumber(layout, text);
  const bool number = text[0] == '#';
  const size_t digits = number ? std::strspn(text + 1, "0123456789") : 0;
  if (number && (digits == 0 || digits > 3 || text[1 + digits] != '\0'))
    return std::string("\"") + std::string(text).substr(0, 40) + "\" is no layer number (#0 to #255)";
  if (layer > 255) return std::string(text) + " is out of range (#0 to #255)";
  if (layer < 0) return "no layer is named \"" + std::string(text).substr(0, 80) + "\"";
  return "";
}

}  // namespace

// The callbacks as members of a friend, so that they reach the engine's run state.
struct ScriptHostCallbacks {
  static TLomScriptEngine* Engine() {
    TLomScriptEngine* e = CurrentScriptEngine();
    return e && e->target_ ? e : nullptr;
  }
  // The engine when one more object is allowed; at the limit the run stops and nothing
  // more is inserted, also from calls that arrive before the library sees the stop.
  static TLomScriptEngine* Room() {
    TLomScriptEngine* e = Engine();
    return e && !e->RefuseBeyondLimit() ? e : nullptr;
  }
  static uint8_t Layer(const TLomScriptEngine* e) { return static_cast<uint8_t>(e->layer_); }

  static void Error(const char* message, int code) {
    if (TLomScriptEngine* e = CurrentScriptEngine()) e->ReportError(code, message);
  }
  // Stops the run with a message naming the call when why is not empty.
  static bool Refused(TLomScriptEngine* e, const char* call, const std::string& why) {
    if (why.empty()) return false;
    e->Stop();
    e->ReportError(-1, (std::string(call) + ": " + why).c_str());
    return true;
  }
  static std::string BadPoints(int n, const double* xy) {
    return n > 0 && xy ? BadNumbers(xy, 2 * static_cast<size_t>(n), kMaxMicrometres) : "";
  }

  static void SetLayer(const char* text) {
    TLomScriptEngine* e = Engine();
    int layer = -1;
    if (!e || Refused(e, "layer", BadLayerText(e->target_->OwnerLayout(), text, layer))) return;
    e->layer_ = layer;
    EnsureLayer(e->target_->OwnerLayout(), layer);
  }
  static void Rectangle(double x1, double y1, double x2, double y2) {
    TLomScriptEngine* e = Room();
    if (!e || Refused(e, "rectangle", BadCoordinates({x1, y1, x2, y2}))) return;
    e->CountGeneratedObject(e->target_->InsertRectangle(Units(x1), Units(y1), Units(x2), Units(y2), Layer(e)));
  }
  static void Box(double x, double y, double length, double width, double angle) {
    TLomScriptEngine* e = Room();
    std::string why = BadCoordinates({x, y, length, angle});
    if (why.empty()) why = BadLength("width", width);
    if (!e || Refused(e, "box", why)) return;
    e->CountGeneratedObject(
        e->target_->InsertBox(Units(x), Units(y), Units(length), Units(width), angle, Layer(e)));
  }
  static void Polygon(int n, const double* xy) {
    TLomScriptEngine* e = Room();
    if (!e || Refused(e, "polygon", BadPoints(n, xy))) return;
    if (n <= 0 || !xy) return e->CountGeneratedObject(nullptr);
    const std::vector<int32_t> points = UnitPoints(n, xy);
    e->CountGeneratedObject(e->target_->InsertPolygon(points.data(), n, Layer(e)));
  }
  static void Wire(int n, int style, double width, const double* xy) {
    TLomScriptEngine* e = Room();
    std::string why = BadLength("width", width);
    if (why.empty()) why = BadPoints(n, xy);
    if (!e || Refused(e, "wire", why)) return;
    if (n <= 0 || !xy || style < 0 || style > 2) return e->CountGeneratedObject(nullptr);
    const std::vector<int32_t> points = UnitPoints(n, xy);
    e->CountGeneratedObject(e->target_->InsertWire(points.data(), n, Units(width), style, Layer(e)));
  }
  static void Circle(double x, double y, double radius) {
    TLomScriptEngine* e = Room();
    std::string why = BadCoordinates({x, y});
    if (why.empty()) why = BadLength("radius", radius);
    if (!e || Refused(e, "circle", why)) return;
    e->CountGeneratedObject(e->target_->InsertCircle(Units(x), Units(y), Units(radius), Layer(e)));
  }
  static void Ring(double x, double y, double radius, double width) {
    TLomScriptEngine* e = Room();
    std::string why = BadCoordinates({x, y});
    if (why.empty()) why = BadLength("radius", radius);
    if (why.empty()) why = BadLength("width", width);
    if (!e || Refused(e, "ring", why)) return;
    e->CountGeneratedObject(
        e->target_->InsertRing(Units(x), Units(y), Units(radius), Units(width), Layer(e)));
  }
  static void Text(const char* text, const double* m) {
    TLomScriptEngine* e = Room();
    if (!e || (m && Refused(e, "text", BadMatrix(m)))) return;
    if (!text || !m) return e->CountGeneratedObject(nullptr);
    e->CountGeneratedObject(CreateTransformedText(*e->target_, text, e->textHeight_, PlacementMatrix(m),
                                                  e->layer_, e->font_, SharedBoolEngine()));
  }
  static void Reference(const char* name, const double* m) {
    TLomScriptEngine* e = Room();
    if (!e || (m && Refused(e, "reference", BadMatrix(m)))) return;
    if (!name || !m) return e->CountGeneratedObject(nullptr);
    const SymbolDescription* symbol = e->target_->OwnerLayout()->FindSymbolByName(name);
    if (!symbol) {
      // The name is cut so that a hostile one cannot make the message huge.
      e->ReportError(-1, ("Symbol " + std::string(name).substr(0, 200) + " does not exist").c_str());
      return e->CountGeneratedObject(nullptr);
    }
    e->CountGeneratedObject(e->target_->InsertReference(symbol->Number(), PlacementMatrix(m)));
  }
  static void Node(double x, double y, double angle) {
    TLomScriptEngine* e = Room();
    if (!e || Refused(e, "node", BadCoordinates({x, y, angle}))) return;
    e->CountGeneratedObject(e->target_->InsertNode(Units(x), Units(y), angle, Layer(e)));
  }
};

void EnsureScriptLayer(SymbolDescription& target, int layer) {
  EnsureLayer(target.OwnerLayout(), layer);
}

void InitializeScriptLibrary(LomScriptInitializeFn initialize, LomScriptInitNodeFn initNode) {
  using C = ScriptHostCallbacks;
  initialize(C::Error, C::SetLayer, C::Rectangle, C::Box, C::Polygon, C::Wire, C::Circle, C::Ring,
             C::Text, C::Reference);
  if (initNode) initNode(C::Node);
}

}  // namespace lom
