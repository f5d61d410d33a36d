// The report of a mask: one section per group of the tree (to depth 4),
// each a table with the group's picture and the comments written before it,
// followed by the group's zoom windows with an overview and one picture
// each. A mask without groups (every mask made from a netlist) gets one
// section for its main level, headed by the report's description.
//
// Pictures are made by the output (txtOutput::newPicture) and written when
// they are deleted; an output that makes no picture of the kind gets the
// sections without pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/drawoutput.h"
#include "mask/mask.h"

// The report colour of a layer; false when the colour table has no entry
// for it (its elements then take maskDefaultLayerColor).
using maskLayerColours = std::function<bool(int32_t layer, btColor& colour)>;

// The colour a report draws a layer in: its colour-table entry, else its
// default colour (maskDefaultLayerColor); the legend shows the same.
btColor maskReportColour(const maskLayerColours& colours, int32_t layer);

// One row of a report's legend: a layer and the colour it is drawn in.
struct maskLegendRow {
  int32_t layer = 0;
  std::string name;
  btColor colour;
};
// The legend of a mask's report: every layer record (in the mask's order)
// that has a colour or holds an element the report draws, then every other
// layer an element is drawn on (by number, named "Layer <n>"), each in the
// colour it is drawn in.
std::vector<maskLegendRow> maskLegend(btMask& mask, const maskLayerColours& colours);

// The window of a picture of w by h pixels grown about its middle, across
// or up, until a micrometre takes as many pixels both ways: pictures keep
// the layout's aspect.
void maskPictureAspect(double& x0, double& y0, double& x1, double& y1, int32_t w, int32_t h);

struct maskReportSettings {
  int32_t type = 0;  // picture kind (txtOutput::newPicture)
  int32_t width = 300;
  int32_t height = 300;
  btColor background{0, 0, 0};
  int32_t flags = 0;  // exprBtMaskSettings report flags
  std::string description;  // heading of the main level's section
};

class btMask::maskReport : public Tree::HierWalkerConditionalNode {
 public:
  maskReport(btMask& mask, const maskLayerColours& colours, txtOutput& out, const maskReportSettings& settings);
  // Walks the tree; then, when it held no group, writes the main level's section.
  void run();

  bool visit(Ref& element, int depth, Node* node) override;
  int leaveLevel(int) override {
    comments_.clear();
    return 0;
  }

 private:
  struct Zoom {
    shapePoint lowerLeft, upperRight;
    std::string name;
  };
  struct Window {
    shapePoint lowerLeft, upperRight;
  };
  // One section: heading, picture, comments and zoom windows of list.
  bool section(const char* title, int depth, const List* list, const Window& extent);
  void zoomRows(txtOutput& out, const List* list, const Window& window, const std::vector<Zoom>& zooms);
  // A picture of the list's elements in the window; null when the output makes none.
  drawOutput* picture(txtOutput& out, const Window& extent, Window window, int32_t w, int32_t h, const List* list,
                      std::vector<Zoom>* zooms, bool primary);
  void appendComment(const char* text);
  btColor layerColour(int32_t layer) const;

  btMask& mask_;
  const maskLayerColours& colours_;
  txtOutput& out_;
  maskReportSettings settings_;
  Window whole_{{-1, 0}, {1, 1}};
  std::string comments_;
  int32_t groups_ = 0;
};
