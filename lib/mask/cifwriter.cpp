/*
 * Writes a mask as CIF text, either in standard units or in a finer form that also lists layer
 * names and colours. The head opens symbol 1, the polygons go into it, and close ends the symbol,
 * calls it once and finishes the file, so the calls must come in that order. The layer last
 * written is remembered between polygons, so a layer statement appears only on a change. Failures
 * travel back as false.
 */
#include "mask/cifwriter.h"

#include <cstdio>

#include "data/messagelevels.h"
#include "mask/mask.h"

namespace {

constexpr double kStandardScale = 100.0;  // 0.01 um
constexpr double kEditorScale = 1000.0;   // 0.001 um
constexpr uint32_t kPairsPerLine = 5;

// A layer name inside a comment: the characters that would end the comment
// or the statement, or split name from colour, become "_".
std::string commentName(const char* name) {
  std::string text = name ? name : "";
  // "M1 (top)" becomes "M1 _top_".
  for (char& c : text)
    if (c == '(' || c == ')' || c == ';' || c == '/' || c == '\r' || c == '\n') c = '_';
  return text;
}

std::string line(std::string_view text) { return std::string(text) + std::string(maskLineEnd); }

}  // namespace

cifwriter::cifwriter(stdError_Interface* errorTarget, bool standard, btMask* mask, void* context)
    : maskTextWriter(errorTarget, mask, context, standard ? "cif" : "lomcif", standard ? 200 : 2000,
                     standard ? 100 : 1000, "CIF"),
      standard_(standard) {}

std::string cifwriter::colourText(const maskLayerColor& colour) {
  char text[16];
  // The order is blue, green, red: red 255, green 128, blue 0 gives "0f0080ff".
  std::snprintf(text, sizeof text, "0%c%02x%02x%02x", 'f', colour.blue, colour.green, colour.red);
  return text;
}

bool cifwriter::writeHead() {
  std::string head = line("(CIF written by Brantel B.V. software);");
  if (standard_) {
    head += line("(1 unit = 0.01 micron);") + line("DS1 1 1;");
    return put(head);
  }
  head += line("(1 unit = 0.001 micron);");
  if (!put(head) || !writeLayerList()) return false;
  // The 1 and 10 scale the symbol by 1/10, because a CIF unit is 0.01 um and this form counts in
  // 0.001 um. A length of 2.5 um is written as 2500 and read as 250 units.
  return put(line("(Top level:);") + line("DS1 1 10;") + line("9 MainSymbol;"));
}

bool cifwriter::writeLayerList() {
  std::string list = line("(Layer names:);");
  if (colours_ && mask()) {
    for (const btMaskLayer& layer : mask()->layers()) {
      maskLayerColor colour;
      if (!layer.enabled || layer.number < 0 || !isLayerSelected(layer.number) || !colourOf(layer.number, colour))
        continue;
      const std::string number = std::to_string(layer.number), text = colourText(colour);
      // These layer statements do not touch currentLayer_, so chooseLayer does not take them for
      // the layer in force.
      list += line("L L" + number + "; (Lomira: " + number + " " + commentName(layer.name) + "/" + text + " " + text +
                   ");");
    }
  }
  return put(list);
}

bool cifwriter::chooseLayer(int32_t layer) {
  if (!isLayerSelected(layer) || layer == currentLayer_) return true;
  currentLayer_ = layer;
  return put(line("L L" + std::to_string(layer) + ";"));
}

// CIF names a layer "L" and its number: no reader takes a negative one, so
// its polygons are left out after one warning per layer.
bool cifwriter::refuseLayer(int32_t layer) {
  for (int32_t known : refused_)
    if (known == layer) return true;
  refused_.push_back(layer);
  message(msgRefused,
          ("CIF warning: negative layer number: " + std::to_string(layer) + " (its elements are left out)\n").c_str(),
          0);
  // Leaving out a layer is not a failure, so the caller carries on with the next polygon.
  return true;
}

bool cifwriter::writePolygon(const ccGenericStore<shapePoint>& points) {
  // Has to come before chooseLayer, which would otherwise write a statement such as "L L-2;".
  if (selectedLayer() < 0 && isLayerSelected(selectedLayer())) return refuseLayer(selectedLayer());
  if (!chooseLayer(selectedLayer())) return false;
  if (currentLayer_ == -1) return fail(3);
  if (!isOpen()) return shortWrite();
  if (!isLayerSelected(currentLayer_)) return true;
  const double scale = standard_ ? kStandardScale : kEditorScale;
  statement_ = "P ";
  for (uint32_t i = 0; i < points.count(); ++i) {
    // Breaks the line before the 6th, 11th and further points: 7 points give lines of 5 and 2.
    if (i > 0 && i % kPairsPerLine == 0) statement_ += std::string(maskLineEnd) + " ";
    int32_t x = 0, y = 0;
    // The polygon is collected in statement_ first, so a coordinate that cannot be scaled leaves
    // no half-written statement in the file.
    if (!scaled(points.get(i).x, scale, x) || !scaled(points.get(i).y, scale, y)) return false;
    statement_ += std::to_string(x) + " " + std::to_string(y);
    statement_ += i + 1 < points.count() ? " " : ";";
  }
  statement_ += maskLineEnd;
  return put(statement_);
}

bool cifwriter::close() {
  if (!isOpen()) return shortWrite();
  // DF ends the definition begun in writeHead, and C 1 places it; without the call the symbol
  // would be defined but not appear. finish runs only if this text was written.
  return put(line("DF;") + line("C 1;") + line("E")) && finish();
}
