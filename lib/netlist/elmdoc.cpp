// The documentation section of an element definition and its preview
// picture: a default instance in a cross section of its own, expanded into a
// mask of its own and drawn through the output's picture factory with the
// definition's dimension lines and an arrow per port.
#include "netlist/elmdoc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/textfunc.h"
#include "data/txtoutput.h"
#include "graphics/drawoutput.h"
#include "mask/crosssection.h"
#include "mask/mask.h"
#include "netlist/elmdef.h"
#include "netlist/netobj.h"
#include "netlist/registry.h"
#include "num/elementary.h"

namespace {

constexpr int32_t kPictureWidth = 360;
constexpr int32_t kPictureHeight = 270;
// The style of the port arrows: a tick at the port, a notched head at the
// other end, the label at the end.
constexpr uint32_t kPortArrowStyle = drawLabelEnd | drawStartTick | drawEndNotchedOn;
constexpr double kPortArrowLength = 10.0;

const char* const kBoundPorts[] = {"Bil", "Bir", "Bol", "Bor"};
const char* const kShapePorts[] = {"cin", "lin", "rin", "ccen", "lcen", "rcen", "cout", "lout", "rout"};
// Ports that get no arrow: the box corners and the side ports.
const char* const kUndrawnPorts[] = {"Bor", "Bir", "Bol", "Bil", "lin", "rin", "rcen", "ccen", "lcen", "lout", "rout"};

template <size_t N>
bool isOneOf(const char* name, const char* const (&names)[N]) {
  return std::any_of(std::begin(names), std::end(names), [name](const char* n) { return std::strcmp(name, n) == 0; });
}

// Whether the ports from index on are the given run, in order.
template <size_t N>
bool runAt(const mlElmDef& def, uint32_t index, const char* const (&run)[N]) {
  if (index + N > def.portCount()) return false;
  for (size_t i = 0; i < N; ++i)
    if (std::strcmp(def.portName(static_cast<int32_t>(index + i)), run[i]) != 0) return false;
  return true;
}

template <class List>
void writeNames(txtOutput& out, const char* label, const List& list) {
  out.write(label);
  for (uint32_t i = 0; i < list.count(); ++i) {
    if (i > 0) out.write(", ");
    out.writeText(list[i].name.c_str());
  }
  out.newLine();
}

// The port row: names in declaration order, the standard runs as links.
void writePortRow(const mlElmDef& def, txtOutput& out) {
  out.newRow();
  out.cell("Ports");
  out.setCellSpan(2);
  out.cellOpen(0, 0, txtOutput::styleBody, 0);
  for (uint32_t i = 0; i < def.portCount();) {
    if (i > 0) out.write(", ");
    if (runAt(def, i, kBoundPorts)) {
      out.linkTo("BoundPort", "Bor, Bir, Bol, Bil");
      i += std::size(kBoundPorts);
    } else if (runAt(def, i, kShapePorts)) {
      out.linkTo("ShapePort", "cin, lin, rin, ccen, rcen, lcen, cout, lout, rout");
      i += std::size(kShapePorts);
    } else {
      out.writeText(def.portName(static_cast<int32_t>(i)));
      ++i;
    }
  }
  out.cellClose();
}

void writeTable(const mlElmDef& def, txtOutput& out, const ccVarArray<mlElmDef::Arg>& returned) {
  out.tableOpenWidths(0, 20, 20, 20, 0);
  out.headerRow("Argument   ", "Type       ", "Default", nullptr);
  if (def.portCount() > 0) writePortRow(def, out);
  for (uint32_t i = 0; i < def.arguments.count(); ++i) def.arguments[i].writeDoc(out);
  if (!returned.isEmpty()) {
    out.headerRow("Return  ", "Type", "Description", nullptr);
    for (const mlElmDef::Arg& record : returned) record.writeDoc(out);
  }
  out.tableClose();
}

// Places a composite instance through the network with its input port at
// the origin and expands the network into the mask; the network's floating
// report and, when it found any, the component listing go to the output.
// Answers the component's number (0 when it could not be added).
int32_t placeComposite(mlNetwork& network, mlNetlistObj* instance, btMask& mask, txtOutput& out) {
  const int32_t number = network.addComponent(0, instance);
  if (number <= 0) return 0;
  const int32_t node = network.newNodeId();
  network.portToNode(number, instance->inputPort(), node, 0);
  network.setAbsolute(node, affineTransform(), 0);
  network.propagate();
  if (network.reportFloatingElements(out)) network.printComponents(out, -1, false);
  network.expandToMask(mask, genQuery, false, 0, nullptr);
  return number;
}

// The window: the mask's bounds enlarged by a tenth of their extent on each
// side; false for an empty mask.
bool pictureWindow(btMask& mask, shapePoint& lower, shapePoint& upper) {
  mask.getBounds(&lower, &upper);
  if (!(lower.x <= upper.x && lower.y <= upper.y)) return false;
  const double dx = (upper.x - lower.x) / 10, dy = (upper.y - lower.y) / 10;
  lower = {lower.x - dx, lower.y - dy};
  upper = {upper.x + dx, upper.y + dy};
  return true;
}

// An arrow from every drawn port along its direction, labelled with its name.
void drawPortArrows(const mlElmDef& def, mlNetlistObj& instance, drawOutput& picture, bool mirror) {
  picture.setColor(0, 0, 255);
  const affineTransform flip = mirror ? afMirror(2) : affineTransform();
  for (uint32_t i = 0; i < def.portCount(); ++i) {
    const char* name = def.portName(static_cast<int32_t>(i));
    if (!name[0] || isOneOf(name, kUndrawnPorts)) continue;
    const affineTransform frame = flip.compose(instance.portToPort(instance.inputPort(), mlPortCode(name)));
    picture.dimensionLine(frame.map(0, 0), frame.map(kPortArrowLength, 0), name, kPortArrowStyle);
  }
}

void drawTypeName(const mlElmDef& def, drawOutput& picture, int32_t width, int32_t height) {
  txtOutput* page = picture.output();
  if (!page) return;
  char position[64];
  std::snprintf(position, sizeof position, "x=\"%d\" y=\"%d\">", std::max(width / 10, 10), height / 2);
  const std::string element = std::string(" <text style=\"font-size:14;font-family:SansSerif;fill:blue\" ") +
                              position + xmlEscape(def.name()) + "</text>";
  page->writeRaw(element.c_str());
}

}  // namespace

// ---- view_out ----------------------------------------------------------------------------------

view_out::view_out(drawOutput& output) : viewDC(output, 0) { selectPen(1); }

void view_out::selectPen(int32_t index) {
  static const uint8_t kBlack[3] = {0, 0, 0};
  pen_ = index >= 0 && index <= 6 ? index : 1;
  setPen(kBlack, 1);
}

// ---- the section --------------------------------------------------------------------------------

bool mlIsDocumented(const mlElmDef& definition, bool full) {
  return !definition.isHidden() && (full || !definition.isVariant());
}

bool mlElmDef::writeDocumentation(mlNetwork* network, txtOutput& out, bool full, int32_t kind, int32_t level) const {
  if (!mlIsDocumented(*this, full)) return false;
  ccVarArray<Arg> returned(32);
  listReturnValues(returned);
  out.heading(name(), level);
  out.writeRaw("<small>");
  out.linkTo("Alphabetic_List", "(element list)");
  out.writeRaw("</small>\n");
  if (arguments.count() > 0) writeNames(out, "Arguments: ", arguments);
  if (!returned.isEmpty()) writeNames(out, "Return values: ", returned);
  writeDescription(out);
  writeExtraDocumentation(out);
  out.newLine();
  const refStdFunction profile(new stdLin(2.5, 3.0));
  if (drawPicture(network, out, kind, kPictureWidth, kPictureHeight, profile, true, true, false)) out.newLine();
  writeTable(*this, out, returned);
  writeExample(out);
  out.newLine();
  return true;
}

bool mlElmDef::drawPicture(mlNetwork* network, txtOutput& out, int32_t kind, int32_t width, int32_t height,
                           const refStdFunction& profile, bool annotate, bool arrows, bool mirror) const {
  const mlCS_Def crossSection("CS", 1);
  mlNetlistObj* made = makeDefaultInstance(network, &crossSection, profile);
  if (!made) return false;
  btMask mask(16);
  std::unique_ptr<mlNetlistObj> own;
  int32_t number = 0;
  if (made->isComposite()) {
    // Without a network a composite cannot be placed: no picture.
    if (!network || (number = placeComposite(*network, made, mask, out)) == 0) {
      if (!network) delete made;
      return false;
    }
  } else {
    own.reset(made);
    made->expandIntoMask(nullptr, mask, 0, genQuery);
  }
  static const uint8_t kWhite[3] = {255, 255, 255};
  std::unique_ptr<drawOutput> picture(out.newPicture(kind, width, height, kWhite, nullptr));
  if (picture) {
    if (mirror) mask.transformTopLevel(afMirror(2));
    shapePoint lower, upper;
    view_out view(*picture);
    if (pictureWindow(mask, lower, upper)) {
      picture->setWindow(lower, upper);
      view.setWindow(lower, upper);
      view.setRect(lower, upper);
    }
    mask.display(view, -1);
    picture->setColor(255, 0, 0);
    if (annotate) drawDocumentation(*picture);
    else drawTypeName(*this, *picture, width, height);
    if (arrows && portCount() > 0) drawPortArrows(*this, *made, *picture, mirror);
  }
  // The composite refers to the picture's cross section: it leaves the
  // network before the cross section goes.
  if (number != 0) network->deleteComponent(number);
  return true;
}

// ---- the library ----------------------------------------------------------------------------------

const mlElmDef* mlDocNetworkOwner::findElement(const char* typeName, bool prepare) {
  return registry_.findElement(typeName, prepare);
}

uint32_t mlWriteLibraryDocumentation(mlElementRegistry& registry, txtOutput& out, bool full, int32_t kind,
                                     int32_t level, const std::function<bool(const mlElmDef&)>& select) {
  mlDocNetworkOwner owner(registry, out);
  mlNetwork network(&owner);
  uint32_t written = 0;
  for (uint32_t i = 0; i < registry.count(); ++i) {
    if (select && !select(*registry.at(i))) continue;
    network.clear();
    if (registry.at(i)->writeDocumentation(&network, out, full, kind, level)) ++written;
  }
  network.clear();
  return written;
}
