// The annotation and report part of the mask settings of a run: the mask
// the script annotates, the report settings (flags, picture size) and the
// script functions that add texts, arrows and regions to the mask, write the
// mask report, set report options and ask for an animation of the report
// pictures. The layer part is exprBtMaskSettings (mask/masksettings.h).
//
// The runner holds one and hands it the bodies of "sim::Info",
// "mask::Arrow", "sim::BezierArrow", "mask::Region", "sim::ReportOption" and
// "sim::Animate". Every body that needs the mask answers false when there is
// none and adds nothing.
#pragma once

#include <cstdint>
#include <string>

#include "expr/exprarg.h"
#include "mask/maskreport.h"

class btMask;
class btMaskElement;
class ccEventProducerBase;

class exprBtMaskAnnotations {
 public:
  // Report flag bits (the ReportOption properties of the same names).
  enum ReportFlag : int32_t {
    reportSingleBoundary = 0x1,
    reportLegend = 0x2,
    reportZoom = 0x4,
    reportBlackLines = 0x8,
    reportComments = 0x10,
    reportMultiPage = 0x20,
  };

  // Reads "graph.svg.pict_width" and "graph.svg.pict_height" of ~/bt.ini
  // when present. mask and eventTarget may be null.
  exprBtMaskAnnotations(btMask* mask, ccEventProducerBase* eventTarget);

  // Texts, arrows and regions go to the mask's current level. warn receives
  // the warnings of a body (Animate).
  bool Info(exprValue& result, exprValue* args, int32_t count);
  bool Arrow(exprValue& result, exprValue* args, int32_t count);
  bool BezierArrow(exprValue& result, exprValue* args, int32_t count);
  bool Region(exprValue& result, exprValue* args, int32_t count);
  bool ReportOption(exprValue& result, exprValue* args, int32_t count);
  // Always false: frames of an animated GIF need bitmap pictures, which are
  // not available. The warning goes to warnings (the runner's sink).
  bool Animate(exprValue& result, exprValue* args, int32_t count, exprArgChecker& warnings);
  // "Report": the page (HTML; ".java" names a Java applet) with the legend
  // of the layers that have a colour and the mask's sections. Bitmap
  // picture types become JavaScript pictures.
  bool Report(exprValue& result, exprValue* args, int32_t count, const maskLayerColours& colours,
              const btColor& background);
  // Whether a report file names a Java applet: its extension, in any case,
  // begins with "java".
  static bool reportIsJava(const char* fileName);
  // The name Animate writes to: a name whose extension is not "gif" gets
  // ".gif" appended to the whole name.
  static std::string animationName(const char* fileName);

  btMask* mask() const { return mask_; }
  ccEventProducerBase* eventTarget() const { return eventTarget_; }

  int32_t flags = reportLegend | reportZoom | reportComments;
  int32_t pictureWidth = 640;
  int32_t pictureHeight = 480;

 private:
  bool add(btMaskElement* element);

  ccEventProducerBase* eventTarget_;
  btMask* mask_;
};
