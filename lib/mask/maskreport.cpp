/*
 * Turns a mask into report sections and works out the layer colours and legend rows that go with
 * them. The tree walk gathers comment text in comments_ until a group arrives; section then takes
 * that text, draws the group's own elements through picture, and lets zoomRows add details for the
 * regions picture collected. When the walk counted no group, run sends the main level down the
 * same path. Comments must be gathered before section runs, and each picture must be deleted while
 * its table cell is still open.
 */
#include "mask/maskreport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/txtoutput.h"
#include "data/txtoutputkinds.h"
#include "mask/annotations.h"
#include "mask/layercolors.h"

namespace {

constexpr size_t kCommentLimit = 2047;
constexpr int32_t kBodyStyle = 10;

// Anything but groups and comments and arrows: node labels and regions
// count, so a group of labels gets its picture.
bool isGeometry(const btMaskElement* element) { return element && !element->isGroup() && !element->isAnnotation(); }

// Looks at the list's direct elements only, so a group that holds nothing but other groups counts
// as having no geometry.
bool holdsGeometry(const btMask::List* list) {
  if (!list) return false;
  for (auto* node = list->first(); node; node = node->next)
    if (isGeometry(node->value.get())) return true;
  return false;
}

// A window side of (almost) no length is widened by one unit, so that a
// picture of texts only (whose extent has no height) still has a scale.
void widen(double& low, double& high) {
  // A side from 5 to 5 becomes 4.5 to 5.5. Reversed bounds also pass this test and end up one unit
  // apart in the right order.
  if (!(high - low > 1e-9)) {
    const double middle = 0.5 * (low + high);
    low = middle - 0.5;
    high = middle + 0.5;
  }
}

void openBodyCell(txtOutput& out) {
  out.setCellVAlign(0);
  out.cellOpen(0, 0, kBodyStyle, 0);
}

}  // namespace

btMask::maskReport::maskReport(btMask& mask, const maskLayerColours& colours, txtOutput& out,
                               const maskReportSettings& settings)
    : mask_(mask), colours_(colours), out_(out), settings_(settings) {
  // Without this flag whole_ keeps its default box, which still serves visit as the extent of a
  // group that has none.
  if (settings_.flags & 0x1) mask_.reportBounds(whole_.lowerLeft, whole_.upperRight);
}

void btMask::maskReport::run() {
  walk(mask_.tree());
  if (groups_ > 0 || !holdsGeometry(&mask_.tree())) return;
  // No group: the main level gets the section a group would, with the
  // main level's comments.
  for (auto* node = mask_.tree().first(); node; node = node->next)
    if (auto* comment = dynamic_cast<btMaskComment*>(node->value.get())) appendComment(comment->text());
  Window extent;
  mask_.getBounds(&extent.lowerLeft, &extent.upperRight);
  section(settings_.description.c_str(), 0, &mask_.tree(), extent);
  comments_.clear();
}

void btMask::maskReport::appendComment(const char* text) {
  comments_ += text ? text : "";
  comments_ += "\n";
  // The limit covers the whole gathered text, newlines included; the earliest text is kept and the
  // tail dropped.
  if (comments_.size() > kCommentLimit) comments_.resize(kCommentLimit);
}

bool btMask::maskReport::visit(Ref& element, int depth, Node* node) {
  if (!element) return true;
  if (!element->isGroup()) {
    if (element->isAnnotation())
      if (auto* comment = dynamic_cast<btMaskComment*>(element.get())) appendComment(comment->text());
    return true;
  }
  // Groups below depth 4 get no section and are not counted in groups_.
  if (depth > 4) return true;
  ++groups_;
  // The result of getBoundingBox is not tested: a group without contents leaves the box untouched,
  // so it keeps whole_.
  Window extent = whole_;
  element->getBoundingBox(extent.lowerLeft, extent.upperRight);
  const ccTreeView<Ref> children = node ? node->children() : ccTreeView<Ref>();
  return section(element->name(), depth, &children, extent);
}

bool btMask::maskReport::section(const char* title, int depth, const List* list, const Window& extent) {
  std::unique_ptr<txtOutput> subDocument;
  // With this flag each section goes into its own sub-document, which the unique_ptr ends on
  // return; everything below must therefore write to the local out, not to out_.
  if (settings_.flags & 0x20) {
    subDocument.reset(out_.newSubDocument(subDocumentCssHtml, title, nullptr, nullptr));
    if (!subDocument) return false;
  }
  txtOutput& out = subDocument ? *subDocument : out_;
  out.heading(title, depth + 1);
  if (!holdsGeometry(list)) {
    // Without the flag the comments stay pending, so a following section can still take them
    // unless leaveLevel empties them first.
    if ((settings_.flags & 0x10) && !comments_.empty()) {
      out.writeText(comments_.c_str());
      out.endLine();
      comments_.clear();
    }
    return true;
  }
  const int32_t W = settings_.width, H = settings_.height;
  out.tableOpenWidths(0, W / 8, 80, 0);
  out.newRow();
  openBodyCell(out);
  const Window window = (settings_.flags & 0x1) ? whole_ : extent;
  std::vector<Zoom> zooms;
  // Deleting the picture is what writes it, so this has to happen before the cell closes. A null
  // result, from an output that makes no such picture, is harmless to delete.
  delete picture(out, extent, window, W, H, list, &zooms, true);
  out.cellClose();
  out.setCellVAlign(0);
  out.cell(comments_.c_str());
  comments_.clear();
  if (!zooms.empty() && settings_.type != 0) zoomRows(out, list, window, zooms);
  out.tableClose();
  return true;
}

void btMask::maskReport::zoomRows(txtOutput& out, const List* list, const Window& window,
                                  const std::vector<Zoom>& zooms) {
  const int32_t W = settings_.width, H = settings_.height;
  out.newRow();
  out.setCellSpan(1, 1);
  openBodyCell(out);
  out.writeText(zooms.size() == 1 ? "Zoom\n" : "Zoom(s)\n");
  // Half-size picture of the section's window with the zoom rectangles drawn over the elements. It
  // passes no zoom list, so the regions are not collected a second time.
  if (drawOutput* overview = picture(out, window, window, W / 2, H / 2, list, nullptr, false)) {
    overview->setColor(0, 0, 0);
    for (const Zoom& zoom : zooms) overview->rectangleBetween(zoom.lowerLeft, zoom.upperRight, false);
    delete overview;
  }
  out.cellClose();
  openBodyCell(out);
  out.tableOpenWidths(0, W / 8, 80, 0);
  for (const Zoom& zoom : zooms) {
    out.newRow();
    openBodyCell(out);
    out.writeText(zoom.name.c_str());
    out.newLine();
    out.printf("(%lg,%lg) - (%lg,%lg)\n", zoom.lowerLeft.x, zoom.lowerLeft.y, zoom.upperRight.x, zoom.upperRight.y);
    out.cellClose();
    openBodyCell(out);
    const Window detail{zoom.lowerLeft, zoom.upperRight};
    delete picture(out, detail, detail, 3 * W / 4, 3 * H / 4, list, nullptr, false);
    out.cellClose();
  }
  out.tableClose();
  out.cellClose();
}

drawOutput* btMask::maskReport::picture(txtOutput& out, const Window& extent, Window window, int32_t w, int32_t h,
                                        const List* list, std::vector<Zoom>* zooms, bool primary) {
  Window e = extent;
  widen(e.lowerLeft.x, e.upperRight.x);
  widen(e.lowerLeft.y, e.upperRight.y);
  widen(window.lowerLeft.x, window.upperRight.x);
  widen(window.lowerLeft.y, window.upperRight.y);
  // With a shared window the main picture keeps the full width but is cut to the group's height,
  // so all sections have one scale. For a mask 100 high, a group 25 high and h = 300, r is 0.25
  // and h becomes 75: both give 3 pixels per unit. The floor of 0.1 keeps very flat groups
  // visible, and the cap keeps the conversion to int32_t in range.
  if (primary && (settings_.flags & 0x1)) {
    const double r = std::max(0.1, (e.upperRight.y - e.lowerLeft.y) / (window.upperRight.y - window.lowerLeft.y));
    h = static_cast<int32_t>(std::min(1e6, h * r));
    window.lowerLeft.y = e.lowerLeft.y;
    window.upperRight.y = e.upperRight.y;
  }
  h = std::max(h, 1);
  const int32_t m = (settings_.flags & 0x8) ? 3 : 0;
  // The margin is 3 pixels above and below, expressed in layout units: a window 75 high on 300
  // pixels grows by 0.75 each way, and the picture gets 306 rows. The division relies on h being
  // at least 1.
  const double d = m * (window.upperRight.y - window.lowerLeft.y) / h;
  window.lowerLeft.y -= d;
  window.upperRight.y += d;
  // The aspect is settled last, against the same pixel size newPicture receives; changing the
  // window or the size after this would distort the layout.
  maskPictureAspect(window.lowerLeft.x, window.lowerLeft.y, window.upperRight.x, window.upperRight.y, std::max(w, 1),
                    h + 2 * m);
  const uint8_t background[3] = {settings_.background.red, settings_.background.green, settings_.background.blue};
  drawOutput* drawing = out.newPicture(settings_.type, std::max(w, 1), h + 2 * m, background, "");
  if (!drawing) return nullptr;
  drawing->setWindow(window.lowerLeft, window.upperRight);
  drawing->setEnabled(primary);
  // Only the main picture of a section passes a list, so zoom regions are gathered there, and only
  // with a picture kind other than 0 and the zoom flag set.
  const bool collect = zooms && settings_.type != 0 && (settings_.flags & 0x4);
  for (auto* node = list ? list->first() : nullptr; node; node = node->next) {
    btMaskElement* element = node->value.get();
    // Nested groups are left out here because the walk gives them sections of their own.
    if (!element || element->isGroup()) continue;
    drawing->setColor(layerColour(element->layer()));
    element->draw(mask_, *drawing);
    auto* region = dynamic_cast<btRegionDefine*>(element);
    if (collect && region && (region->flags & btRegionDefine::defineZoom))
      zooms->push_back({region->lowerLeft, region->upperRight, region->zoomName});
  }
  return drawing;
}

// The coarser direction sets the scale and the other side grows, so nothing shown is cut off. A
// window 0 to 10 both ways on 300 by 150 pixels needs 1/30 across and 1/15 up; 1/15 wins, and x
// becomes -5 to 15.
void maskPictureAspect(double& x0, double& y0, double& x1, double& y1, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  const double across = (x1 - x0) / w, up = (y1 - y0) / h, scale = std::max(across, up);
  // An empty, reversed or non-finite window gives no usable scale and is left unchanged.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  auto grow = [scale](double& low, double& high, int32_t pixels) {
    const double middle = 0.5 * (low + high), half = 0.5 * scale * pixels;
    low = middle - half, high = middle + half;
  };
  if (across < scale) grow(x0, x1, w);
  if (up < scale) grow(y0, y1, h);
}

btColor btMask::maskReport::layerColour(int32_t layer) const { return maskReportColour(colours_, layer); }

// A layer the colour table does not know (a run that declared no layers)
// takes its default colour: black would vanish on the usual black background.
btColor maskReportColour(const maskLayerColours& colours, int32_t layer) {
  btColor colour{0, 0, 0};
  if (colours && colours(layer, colour)) return colour;
  const maskLayerColor fallback = maskDefaultLayerColor(static_cast<uint32_t>(layer));
  return btColor{fallback.red, fallback.green, fallback.blue};
}

namespace {

// The layers of the elements a report draws (all but groups), in the order met.
class DrawnLayers : public btMask::Tree::HierWalker {
 public:
  void visit(btMask::Ref& element, int) override {
    if (element && !element->isGroup() && seen.insert(element->layer()).second) order.push_back(element->layer());
  }
  std::set<int32_t> seen;
  std::vector<int32_t> order;
};

}  // namespace

std::vector<maskLegendRow> maskLegend(btMask& mask, const maskLayerColours& colours) {
  DrawnLayers drawn;
  drawn.walk(mask.tree(), 0);
  std::vector<maskLegendRow> rows;
  std::set<int32_t> listed;
  for (uint32_t i = 0; i < mask.layerCount(); ++i) {
    const btMaskLayer& layer = mask.layer(i);
    btColor colour;
    const bool coloured = colours && colours(layer.number, colour);
    if (!coloured && !drawn.seen.count(layer.number)) continue;
    // When several records share a number the first one names the row; listed also keeps the
    // second pass from repeating it.
    if (!listed.insert(layer.number).second) continue;
    rows.push_back({layer.number, layer.name, maskReportColour(colours, layer.number)});
  }
  // What remains are layers that are drawn but have no record; sorting makes their rows
  // independent of the order in the tree.
  std::sort(drawn.order.begin(), drawn.order.end());
  for (int32_t layer : drawn.order)
    if (listed.insert(layer).second)
      rows.push_back({layer, "Layer " + std::to_string(layer), maskReportColour(colours, layer)});
  return rows;
}

bool btMask::report(const maskLayerColours& colours, txtOutput& out, const maskReportSettings& settings) {
  maskReport walker(*this, colours, out, settings);
  walker.run();
  return true;
}
