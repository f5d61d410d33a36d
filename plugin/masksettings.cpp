/*
 * Turns the arguments of script calls into elements of a mask, and keeps the picture sizes and
 * report flags that scripts can set. Each drawing method decodes its arguments by position with
 * the helpers below, builds one element and passes it to add(), which puts it in the mask. They
 * return false without building anything when there is no mask. ReportOption and reset touch only
 * the object's own fields, so they work without a mask too.
 */
#include "masksettings.h"

#include <cctype>
#include <complex>
#include <string>

#include "bt_wx/userfiles.h"
#include "data/exprarg_bodies.h"
#include "data/exprarg_docs.h"
#include "data/inifile_item.h"
#include "data/stderror.h"
#include "mask/annotations.h"
#include "mask/mask.h"

namespace {

using builtinArgs::at;
using builtinArgs::integer;

// A picture size of ~/bt.ini, or the fallback when the key is missing or
// the file cannot be read.
int32_t sizeSetting(const char* key, int32_t fallback) {
  try {
    // The fallback goes into the item for a missing key; the catch below returns the same number
    // when a range error is thrown, so callers need no error path.
    iniFileItem<int32_t> item(key, fallback, false);
    return item.get();
  } catch (const stdError_Range&) {
    return fallback;
  }
}

// A position argument: a point ("[x, y]"), or the first two numbers of an
// array; (0, 0) when undefined.
shapePoint pointArg(const exprValue* args, int32_t count, int32_t i) {
  const exprValue& value = at(args, count, i);
  if (!value.hasData()) return {0.0, 0.0};
  // The array case must come before the complex one, which handles a single value: [3, 4, 9] gives
  // (3, 4), and the 9 is ignored.
  if (value.elementCount() >= 2) return {value.element(0).asDouble(), value.element(1).asDouble()};
  const std::complex<double> point = value.asComplex();
  return {point.real(), point.imag()};
}

// Label position | left head << 8 | right head.
int32_t arrowStyle(const exprValue* args, int32_t count, int32_t left, int32_t right, int32_t label, bool labelGiven) {
  const int32_t position = textPositionFlag(labelGiven, builtinArgs::real(args, count, label));
  // The shift binds tighter than the or, so only the left head moves up: a left flag of 2 and a
  // right flag of 1 add 0x201 to the position.
  return position | arrowEndFlag(builtinArgs::real(args, count, left)) << 8 |
         arrowEndFlag(builtinArgs::real(args, count, right));
}

bool defined(const exprValue* args, int32_t count, int32_t i) { return at(args, count, i).hasData(); }

}  // namespace

exprBtMaskSettings::exprBtMaskSettings(btMask* mask, ccEventProducerBase* eventTarget)
    : eventTarget_(eventTarget), mask_(mask) {
  // The member's present value is passed as the fallback, so a missing setting leaves the size as
  // it was.
  pictureWidth = sizeSetting("graph.svg.pict_width", pictureWidth);
  pictureHeight = sizeSetting("graph.svg.pict_height", pictureHeight);
}

// Only these two switches return to true; the picture sizes and the report flags keep what
// ReportOption gave them.
void exprBtMaskSettings::reset() {
  resetColours = true;
  systemLayer = true;
}

// Uses mask_ without a test, so a caller must check it first, before allocating the element.
bool exprBtMaskSettings::add(btMaskElement* element) {
  mask_->addElement(element);
  return true;
}

bool exprBtMaskSettings::Info(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  return add(new btMaskComment(builtinArgs::text(args, count, 0).c_str(), 0.0, 0.0, 0));
}

bool exprBtMaskSettings::Arrow(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  // The label position is argument 5, so a count of 6 or more tells a position that was given from
  // one left out.
  const int32_t style = arrowStyle(args, count, 2, 4, 5, count >= 6);
  return add(new btTextArrow(pointArg(args, count, 1), pointArg(args, count, 3),
                             builtinArgs::text(args, count, 0).c_str(), style));
}

bool exprBtMaskSettings::BezierArrow(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  const int32_t style = arrowStyle(args, count, 3, 6, 7, count >= 8);
  // The element takes its ends first, then their directions.
  return add(new btTextArrowBezier(pointArg(args, count, 1), pointArg(args, count, 4), pointArg(args, count, 2),
                                   pointArg(args, count, 5), builtinArgs::text(args, count, 0).c_str(), style));
}

bool exprBtMaskSettings::Region(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  int32_t regionFlags = 0;
  std::string zoom;
  // An undefined fourth argument counts as left out: the zoom text stays empty and defineZoom
  // stays unset, while the boundary flag below is decided independently.
  if (count >= 4 && defined(args, count, 3)) {
    zoom = builtinArgs::text(args, count, 3).c_str();
    regionFlags = btRegionDefine::defineZoom;
  }
  if (count >= 3 && builtinArgs::real(args, count, 2) != 0.0) regionFlags |= btRegionDefine::defineBoundary;
  return add(new btRegionDefine(pointArg(args, count, 0), pointArg(args, count, 1), regionFlags, zoom.c_str()));
}

bool exprBtMaskSettings::ReportOption(exprValue&, exprValue* args, int32_t count) {
  // Indexed by property number. The zeros hold the places of 5 and 6, which are picture sizes and
  // not flags, so that 7 reaches reportMultiPage.
  static const int32_t kBits[] = {reportLegend, reportZoom, reportComments, reportSingleBoundary,
                                  reportBlackLines, 0, 0, reportMultiPage};
  const int32_t property = integer(args, count, 0);
  const int32_t value = integer(args, count, 1);
  // Sizes are stored as given, while the other properties set their bit for a nonzero value and
  // clear it for zero. Numbers outside 0 to 7 change nothing.
  if (property == 5) pictureWidth = value;
  else if (property == 6) pictureHeight = value;
  else if (property >= 0 && property <= 7) flags = value != 0 ? flags | kBits[property] : flags & ~kBits[property];
  return true;
}

std::string exprBtMaskSettings::animationName(const char* fileName) {
  strLabelSize<8192> extension;
  splitPath(fileName ? fileName : "", nullptr, nullptr, &extension);
  std::string lower = extension.c_str();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string name = fileName ? fileName : "";
  // The ending is appended, not exchanged: plot.png becomes plot.png.gif. A null name is treated
  // as empty.
  if (lower != "gif") name += ".gif";
  return name;
}

bool exprBtMaskSettings::Animate(exprValue&, exprValue* args, int32_t count, exprArgChecker& warnings) {
  if (!mask_) return false;
  (void)animationName(builtinArgs::text(args, count, 0).c_str());
  warnings.warning("Animate: animated GIF output is not available");
  return false;
}
