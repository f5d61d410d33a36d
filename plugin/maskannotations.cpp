/*
 * Turns the script's annotation calls into mask elements and writes the mask report. The
 * constructor takes the picture size from the settings file, and ReportOption later changes that
 * size and the flags, so it affects only reports written after it. Report copies these values into
 * settings of its own, lets its arguments override them for that one call, then writes the legend
 * and the mask's sections to an HTML page or a Java applet. The bodies that use the mask test it
 * first; ReportOption works without one.
 */
#include "maskannotations.h"

#include <algorithm>
#include <cctype>
#include <complex>
#include <memory>
#include <string>

#include "data/userfiles.h"
#include "expr/exprarg_bodies.h"
#include "expr/exprarg_docs.h"
#include "data/inifile_item.h"
#include "data/stderror.h"
#include "html/txthtmloutput.h"
#include "html/txtjavaoutput.h"
#include "html/txtjavastream.h"
#include "mask/annotations.h"
#include "mask/mask.h"

namespace {

using builtinArgs::at;
using builtinArgs::integer;

// A picture size of ~/bt.ini, or the fallback when the key is missing or
// the file cannot be read.
int32_t sizeSetting(const char* key, int32_t fallback) {
  // Only a range error falls back to the given value; any other exception leaves through the
  // constructor that asked for the size.
  try {
    iniFileItem<int32_t> item(key, fallback, false);
    return item.get();
  } catch (const stdError_Range&) {
    return fallback;
  }
}

// A position argument: a point ("[x, y]"), or the first two numbers of an
// array; (0, 0) when undefined.
shapePoint pointArg(const exprValue* args, int32_t count, int32_t i) {
  // The position arrives as a complex number: the real part is x, the imaginary part y.
  const std::complex<double> point = builtinArgPosition(at(args, count, i));
  return {point.real(), point.imag()};
}

// Label position | left head << 8 | right head.
int32_t arrowStyle(const exprValue* args, int32_t count, int32_t left, int32_t right, int32_t label, bool labelGiven) {
  // labelGiven tells a missing label argument apart from a given one, as the number read for it
  // cannot show this by itself.
  const int32_t position = textPositionFlag(labelGiven, builtinArgs::real(args, count, label));
  // The shift binds tighter than the or, so only the left head moves up: a left flag of 2 and a
  // right flag of 1 give 0x201, to which the label position is added. The right flag must
  // therefore fit in eight bits.
  return position | arrowEndFlag(builtinArgs::real(args, count, left)) << 8 |
         arrowEndFlag(builtinArgs::real(args, count, right));
}

bool defined(const exprValue* args, int32_t count, int32_t i) { return at(args, count, i).hasData(); }

// The file name's extension in lower case ("" without one).
std::string lowerExtension(const char* fileName) {
  strLabelSize<8192> extension;
  // A null name is read as an empty one. The callers compare the result with "gif" and "java",
  // without a dot.
  splitPath(fileName ? fileName : "", nullptr, nullptr, &extension);
  std::string lower = extension.c_str();
  // The step through unsigned char is needed because tolower is undefined for negative values,
  // which a plain char above 127 may have.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

exprBtMaskAnnotations::exprBtMaskAnnotations(btMask* mask, ccEventProducerBase* eventTarget)
    : eventTarget_(eventTarget), mask_(mask) {
  // The member initializers have already run, so the fallbacks are the 640 and 480 of the class.
  pictureWidth = sizeSetting("graph.svg.pict_width", pictureWidth);
  pictureHeight = sizeSetting("graph.svg.pict_height", pictureHeight);
}

// Hands a newly made element to the mask and keeps no pointer to it. mask_ must not be null here;
// each caller tests it before creating the element, so nothing is allocated in vain.
bool exprBtMaskAnnotations::add(btMaskElement* element) {
  mask_->addElement(element);
  return true;
}

bool exprBtMaskAnnotations::Info(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  return add(new btMaskComment(builtinArgs::text(args, count, 0).c_str(), 0.0, 0.0, 0));
}

bool exprBtMaskAnnotations::Arrow(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  // Script order is text, start, left head, end, right head, label position. The last may be left
  // out, which the count of 6 detects.
  const int32_t style = arrowStyle(args, count, 2, 4, 5, count >= 6);
  return add(new btTextArrow(pointArg(args, count, 1), pointArg(args, count, 3),
                             builtinArgs::text(args, count, 0).c_str(), style));
}

bool exprBtMaskAnnotations::BezierArrow(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  // Each end brings its direction and head with it: 1 to 3 are start, direction and left head, 4
  // to 6 the same for the other end, and 7 is the label position.
  const int32_t style = arrowStyle(args, count, 3, 6, 7, count >= 8);
  // The element takes its ends first, then their directions.
  return add(new btTextArrowBezier(pointArg(args, count, 1), pointArg(args, count, 4), pointArg(args, count, 2),
                                   pointArg(args, count, 5), builtinArgs::text(args, count, 0).c_str(), style));
}

bool exprBtMaskAnnotations::Region(exprValue&, exprValue* args, int32_t count) {
  if (!mask_) return false;
  int32_t regionFlags = 0;
  std::string zoom;
  if (count >= 4 && defined(args, count, 3)) {
    zoom = builtinArgs::text(args, count, 3).c_str();
    // A plain assignment is enough because no bit is set yet. The boundary bit must be added after
    // it, or it would be lost here.
    regionFlags = btRegionDefine::defineZoom;
  }
  // A zero or missing third argument leaves the boundary bit unset.
  if (count >= 3 && builtinArgs::real(args, count, 2) != 0.0) regionFlags |= btRegionDefine::defineBoundary;
  return add(new btRegionDefine(pointArg(args, count, 0), pointArg(args, count, 1), regionFlags, zoom.c_str()));
}

bool exprBtMaskAnnotations::ReportOption(exprValue&, exprValue* args, int32_t count) {
  // Indexed by the property number of the script. The zeros at 5 and 6 only hold the places of the
  // two picture sizes, which are handled before the table is used.
  static const int32_t kBits[] = {reportLegend, reportZoom, reportComments, reportSingleBoundary,
                                  reportBlackLines, 0, 0, reportMultiPage};
  const int32_t property = integer(args, count, 0);
  const int32_t value = integer(args, count, 1);
  if (property == 5) pictureWidth = value;
  else if (property == 6) pictureHeight = value;
  else if (property >= 0 && property <= 7) flags = value != 0 ? flags | kBits[property] : flags & ~kBits[property];
  return true;
}

namespace {

// The legend: one row per layer that has a colour or is drawn (maskLegend),
// a small filled picture of the colour it is drawn in beside its name.
void writeLegend(txtOutput& out, btMask& mask, const maskLayerColours& colours, int32_t type,
                 const btColor& background) {
  out.heading("Legend", 2);
  out.tableOpenWidths(0, 10, 60, 0);
  const uint8_t back[3] = {background.red, background.green, background.blue};
  for (const maskLegendRow& row : maskLegend(mask, colours)) {
    out.newRow();
    out.cellOpen(0, 0, 10, 0);
    // Without a picture the cell stays empty, but it is still closed and the name still follows,
    // so the row keeps its two columns.
    if (drawOutput* swatch = out.newPicture(type, 60, 20, back, "")) {
      // A unit window makes the rectangle's margin a share of the picture: 0.05 of 60 by 20 is 3
      // across and 1 down.
      swatch->setWindow({0, 0}, {1, 1});
      swatch->setColor(row.colour);
      swatch->rectangleBetween({0.05, 0.05}, {0.95, 0.95}, true);
      // The caller owns the picture from newPicture; it is deleted while its cell is still open.
      delete swatch;
    }
    out.cellClose();
    out.cell(row.name.c_str());
  }
  out.tableClose();
  out.endLine();
}

}  // namespace

// Searching backwards from position 0 tests the beginning only, so "a.JAVA" and "a.java8" match
// but "a.xjava" does not.
bool exprBtMaskAnnotations::reportIsJava(const char* fileName) { return lowerExtension(fileName).rfind("java", 0) == 0; }

namespace {

// The output a report writes to: a Java applet (menu bar, stand-alone) named
// after the file without its extension, written, compiled and archived when
// the output is deleted; else an HTML page with style sheets.
std::unique_ptr<txtOutput> reportOutput(const char* fileName, const maskReportSettings& report) {
  if (exprBtMaskAnnotations::reportIsJava(fileName)) {
    strLabelSize<8192> folder, base;
    splitPath(fileName, &folder, &base, nullptr);
    const std::string applet = std::string(folder.c_str()) + "/" + base.c_str();
    // Sizes come unchecked from the script, and a negative one would turn into a huge unsigned
    // number; it is raised to 0 first. A width of 640 gives 660, and -5 gives 20.
    return std::make_unique<txtJavaOutput>(applet.c_str(), static_cast<uint32_t>(std::max(report.width, 0) + 20),
                                           static_cast<uint32_t>(std::max(report.height, 0) + 20),
                                           txtJavaStream::optAppletMenu | txtJavaStream::optStandAlone, true);
  }
  auto out = std::make_unique<txtFileCssHtmlOutput>(fileName, "w");
  out->setPreformatted(false);
  return out;
}

}  // namespace

bool exprBtMaskAnnotations::Report(exprValue&, exprValue* args, int32_t count, const maskLayerColours& colours,
                                const btColor& background) {
  if (!mask_) return false;
  maskReportSettings report;
  // Start from the lasting settings. The arguments below change only this copy: a width argument
  // of 800 leaves pictureWidth at 640 for the next report.
  report.flags = flags;
  report.width = pictureWidth;
  report.height = pictureHeight;
  // This argument can only switch the bit on; false does not undo a bit set through ReportOption.
  if (count >= 6 && defined(args, count, 5) && at(args, count, 5).isTrue()) report.flags |= reportSingleBoundary;
  if (count >= 5 && defined(args, count, 4)) report.type = filterPictureType(integer(args, count, 4));
  if (count >= 4 && defined(args, count, 3)) report.height = integer(args, count, 3);
  if (count >= 3 && defined(args, count, 2)) report.width = integer(args, count, 2);
  report.background = background;
  report.description = builtinArgs::text(args, count, 1).c_str();
  const strLabelSize<768> fileName = builtinArgs::text(args, count, 0);
  std::unique_ptr<txtOutput> out = reportOutput(fileName.c_str(), report);
  // The document must be open before the legend, which comes ahead of the mask's sections.
  out->documentOpen(report.description.c_str());
  if (report.flags & reportLegend) writeLegend(*out, *mask_, colours, report.type, background);
  mask_->report(colours, *out, report);
  return true;
}

std::string exprBtMaskAnnotations::animationName(const char* fileName) {
  // A null name counts as empty and so becomes ".gif"; "film.png" becomes "film.png.gif", while
  // "film.GIF" stays as it is.
  std::string name = fileName ? fileName : "";
  if (lowerExtension(fileName) != "gif") name += ".gif";
  return name;
}

bool exprBtMaskAnnotations::Animate(exprValue&, exprValue* args, int32_t count, exprArgChecker& warnings) {
  if (!mask_) return false;
  (void)animationName(builtinArgs::text(args, count, 0).c_str());
  // Reached only with a mask; without one the call fails silently.
  warnings.warning("Animate: animated GIF output is not available");
  return false;
}
