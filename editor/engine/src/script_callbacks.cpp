// The host callbacks that a script library calls while it runs a script. Lengths arrive in
// micrometres and become database units; each callback inserts into the current engine's
// target symbol on its layer and hands the record to CountGeneratedObject.
#include <cctype>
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

}  // namespace

// The callbacks as members of a friend, so that they reach the engine's run state.
struct ScriptHostCallbacks {
  static TLomScriptEngine* Engine() {
    TLomScriptEngine* e = CurrentScriptEngine();
    return e && e->target_ ? e : nullptr;
  }
  static uint8_t Layer(const TLomScriptEngine* e) { return static_cast<uint8_t>(e->layer_); }

  static void Error(const char* message, int code) {
    if (TLomScriptEngine* e = CurrentScriptEngine()) e->ReportError(code, message);
  }
  static void SetLayer(const char* text) {
    TLomScriptEngine* e = Engine();
    if (!e || !text || !*text) return;
    const int layer = ScriptLayerNumber(e->target_->OwnerLayout(), text);
    if (layer < 0 || layer > 255) return;
    e->layer_ = layer;
    EnsureLayer(e->target_->OwnerLayout(), layer);
  }
  static void Rectangle(double x1, double y1, double x2, double y2) {
    if (TLomScriptEngine* e = Engine())
      e->CountGeneratedObject(
          e->target_->InsertRectangle(Units(x1), Units(y1), Units(x2), Units(y2), Layer(e)));
  }
  static void Box(double x, double y, double length, double width, double angle) {
    if (TLomScriptEngine* e = Engine())
      e->CountGeneratedObject(e->target_->InsertBox(Units(x), Units(y), Units(length),
                                                    Units(width), angle, Layer(e)));
  }
  static void Polygon(int n, const double* xy) {
    TLomScriptEngine* e = Engine();
    if (!e) return;
    if (n <= 0 || !xy) return e->CountGeneratedObject(nullptr);
    const std::vector<int32_t> points = UnitPoints(n, xy);
    e->CountGeneratedObject(e->target_->InsertPolygon(points.data(), n, Layer(e)));
  }
  static void Wire(int n, int style, double width, const double* xy) {
    TLomScriptEngine* e = Engine();
    if (!e) return;
    if (n <= 0 || !xy || style < 0 || style > 2) return e->CountGeneratedObject(nullptr);
    const std::vector<int32_t> points = UnitPoints(n, xy);
    e->CountGeneratedObject(
        e->target_->InsertWire(points.data(), n, Units(width), style, Layer(e)));
  }
  static void Circle(double x, double y, double radius) {
    if (TLomScriptEngine* e = Engine())
      e->CountGeneratedObject(
          e->target_->InsertCircle(Units(x), Units(y), Units(radius), Layer(e)));
  }
  static void Ring(double x, double y, double radius, double width) {
    if (TLomScriptEngine* e = Engine())
      e->CountGeneratedObject(e->target_->InsertRing(Units(x), Units(y), Units(radius),
                                                     Units(width), Layer(e)));
  }
  static void Text(const char* text, const double* m) {
    TLomScriptEngine* e = Engine();
    if (!e) return;
    if (!text || !m) return e->CountGeneratedObject(nullptr);
    e->CountGeneratedObject(CreateTransformedText(*e->target_, text, e->textHeight_,
                                                  PlacementMatrix(m), e->layer_, e->font_,
                                                  SharedBoolEngine()));
  }
  static void Reference(const char* name, const double* m) {
    TLomScriptEngine* e = Engine();
    if (!e) return;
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
    if (TLomScriptEngine* e = Engine())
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
