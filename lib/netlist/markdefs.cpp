// The definitions of the marker unit and its registration.
#include <cmath>
#include <iterator>
#include <string>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "result/exprvalue.h"
#include "graphics/drawoutput.h"
#include "netlist/elmpictured.h"
#include "netlist/marks.h"
#include "netlist/masktext.h"
#include "netlist/memsparts.h"
#include "netlist/shapeargs.h"

namespace {

using namespace mlShapeArgs;
using Mark = mlDef_Pictured::Mark;

// Centre, then outer and inner ends. netCrossBase::portTransform finds its ports by these names,
// so a port added or renamed here needs its entry in that table; without one its code falls
// through to standardPortTransform.
const char* const kCrossPorts[] = {"C", "No", "Eo", "So", "Wo", "Ni", "Ei", "Si", "Wi"};

// The coordinates are those of the default instance, width 20 and length 100: the length runs from
// x = 0 to 100, and the width from y = -10 to 10, across the shaft and not the head. A changed
// default size needs new coordinates here.
const Mark kArrowMarks[] = {{"Length", 0, 5, 100, 5, drawDimensionStyle}, {"Width", 10, -10, 10, 10, drawDimensionStyle}};
// Laid out for the default cross of 50 by 50 with bar 8, so the ends lie at half sizes: 25 and 4.
// Length runs along x, width along y.
const Mark kCrossMarks[] = {
    {"Length", -25, 10, 25, 10, drawDimensionStyle}, {"Width", 10, -25, 10, 25, drawDimensionStyle}, {"Bar width", -10, -4, -10, 4, drawDimensionStyle}};
const Mark kICrossMarks[] = {{"Width", -25, -40, -25, 40, markLabelAtStart},
                             {"Length", -40, 25, 40, 25, drawDimensionStyle},
                             {" Bar width", -20, -5, -20, 5, drawDimensionStyle},
                             {"Box width", -50, -50, -50, 50, markLabelAtEnd},
                             {"Box length", -60, -20, 60, -20, drawDimensionStyle}};
// The Maltese and the Brantel cross can share these marks because both get their default width of
// 50 from mlCrossFactory.
const Mark kMalteseMarks[] = {{"Width", -15, -25, -15, 25, drawDimensionStyle}};
const Mark kIMalteseMarks[] = {{"Width", -35, -25, -35, 25, drawDimensionStyle}, {"Box width", -50, -40, 50, -40, drawDimensionStyle}};
const Mark kVernierMarks[] = {{"Base", -2, -29, 2, -29, drawDimensionStyle}};

}  // namespace

// ---- arrow ---------------------------------------------------------------------------------------

mlDef_Arrow::mlDef_Arrow(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Arrow",
                            .group = groupMaskLib,
                            .ports = boundBox | boundCenter,
                            .description = "The Arrow is mainly usefull for mask alignment and/or markers.\n",
                            .marks = kArrowMarks}) {
  // The order of the addArgument calls fixes the index under which create reads a value with
  // number(): 0 is the width, 1 the length. The same holds for the definitions below.
  addArgument(lengthArgument("Width", 5));
  addArgument(lengthArgument("Length", 10));
  addClassPath("ptolemy/brantel/layout/library/curve/btArrow.java");
}

// Does not pass through the checks of create, so the sizes must meet them by themselves: 100 >= 20
// > 0. They differ from the argument defaults of 5 and 10.
mlNetlistObj* mlDef_Arrow::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netArrow(cs, this, 20, 100);
}

// Refused values give null, but a length shorter than the width is raised to it. Width 20 with
// length 10 gives a message and an arrow of length 20 that is all head, since netArrow starts the
// head at L - W = 0.
mlNetlistObj* mlDef_Arrow::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                  int32_t count, uint32_t position, mlNetwork*) {
  if (mlRefuseValues(*this, arguments, count, position)) return nullptr;
  const double W = number(arguments, count, 0);
  double L = number(arguments, count, 1);
  if (refuseWhen(*this, W <= 0, "Width must be > 0", position)) return nullptr;
  if (W > L) {
    message(msgRefused, "Length must be >= width, adjusted", static_cast<int32_t>(position));
    L = W;
  }
  return withPosition(new netArrow(cs, this, W, L), position);
}

// ---- crosses -------------------------------------------------------------------------------------

mlDef_CrossMark::mlDef_CrossMark(stdError_Interface* sink, const char* name, const char* classFile, const Mark* marks,
                                 uint32_t markCount, const char* what, const char* inverse, const char* inverseTitle)
    : mlDef_Pictured(sink, {.name = name,
                            .group = groupMaskLib,
                            .ports = boundBox,
                            .extraPorts = std::size(kCrossPorts),
                            .marks = {marks, markCount}}),
      what_(what),
      inverse_(inverse),
      inverseTitle_(inverseTitle) {
  for (const char* port : kCrossPorts) addPort(port);
  addClassPath((std::string(kCurveLibraryPath) + classFile).c_str());
}

// The text handed to the constructor has to end in a space, because the link to the inverse
// element follows it directly.
void mlDef_CrossMark::writeDescription(txtOutput& out) const {
  out.write(what_);
  out.linkTo(inverse_, inverseTitle_);
  out.newLine();
}

namespace {

// The checks "Cross" and "ICross" share.
bool refuseBars(mlElmDef& def, double W, double L, double B, uint32_t position) {
  // Checking stops at the first failure. What passes has 0 < B < W and B < L, so W and L need no
  // test of their own against 0 and the arms reach beyond the bar. Width 10, length 10 and bar 2
  // pass; width 2 with bar 2 is refused.
  return refuseWhen(def, W <= B, "Width must be > bar width", position) ||
         refuseWhen(def, L <= B, "Length must be > bar width", position) ||
         refuseWhen(def, B <= 0, "Bar width must be > 0", position);
}

}  // namespace

mlDef_Cross::mlDef_Cross(stdError_Interface* sink)
    : mlDef_CrossMark(sink, "Cross", "btCross.java", kCrossMarks, std::size(kCrossMarks),
                      "The Cross is the inverse of the ", "ICross", "Invese Cross") {
  addArgument(lengthArgument("Width", 10));
  addArgument(lengthArgument("Length", 10));
  addArgument(lengthArgument("Bar width", 2));
}

mlNetlistObj* mlDef_Cross::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netCross(cs, this, 50, 50, 8);
}

mlNetlistObj* mlDef_Cross::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                  int32_t count, uint32_t position, mlNetwork*) {
  const double W = number(arguments, count, 0), L = number(arguments, count, 1), B = number(arguments, count, 2);
  if (mlRefuseValues(*this, arguments, count, position) || refuseBars(*this, W, L, B, position)) return nullptr;
  return withPosition(new netCross(cs, this, W, L, B), position);
}

mlDef_ICross::mlDef_ICross(stdError_Interface* sink)
    : mlDef_CrossMark(sink, "ICross", "btICross.java", kICrossMarks, std::size(kICrossMarks),
                      "The Inverse Cross is the inverse of the ", "Cross", "Cross") {
  addArgument(lengthArgument("Width", 10));
  addArgument(lengthArgument("Length", 10));
  addArgument(lengthArgument("Bar width", 2));
  addArgument(lengthArgument("Box width", 20));
  addArgument(lengthArgument("Box length", 20));
}

mlNetlistObj* mlDef_ICross::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netICross(cs, this, 80, 80, 10, 100, 120);
}

// Besides the checks for the bars, the box must not be smaller than the hole. Equal sizes pass;
// the rim at the arm ends then has no thickness. A box 120 long and 100 wide around 80 by 80
// leaves 20 along x and 10 along y.
mlNetlistObj* mlDef_ICross::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                   int32_t count, uint32_t position, mlNetwork*) {
  const double W = number(arguments, count, 0), L = number(arguments, count, 1), B = number(arguments, count, 2);
  const double BW = number(arguments, count, 3), BL = number(arguments, count, 4);
  if (mlRefuseValues(*this, arguments, count, position) || refuseBars(*this, W, L, B, position) ||
      refuseWhen(*this, W > BW, "Box width size must be > width ", position) ||
      refuseWhen(*this, L > BL, "Box length must be > length", position))
    return nullptr;
  return withPosition(new netICross(cs, this, W, L, B, BW, BL), position);
}

namespace {

// "Maltese" and "BrantelCross": the width only.
template <class Component>
mlNetlistObj* makeSolid(mlElmDef& def, const mlCS_Def* cs, const exprValue* arguments, int32_t count,
                        uint32_t position) {
  const double W = number(arguments, count, 0);
  if (mlRefuseValues(def, arguments, count, position) || refuseWhen(def, W <= 0, "Width must be > 0.0", position))
    return nullptr;
  return withPosition(new Component(cs, &def, W), position);
}

// "IMaltese" and "IBrantelCross": the width and the box around it.
template <class Component>
mlNetlistObj* makeInverse(mlElmDef& def, const mlCS_Def* cs, const exprValue* arguments, int32_t count,
                          uint32_t position) {
  // A width equal to the box width passes, and the arms then touch the edge of the box. Width 50
  // in a box of 100 leaves a rim of 25.
  const double W = number(arguments, count, 0), BW = number(arguments, count, 1);
  if (mlRefuseValues(def, arguments, count, position) || refuseWhen(def, W <= 0, "Width must be > 0.0", position) ||
      refuseWhen(def, W > BW, "Box width must be > width ", position))
    return nullptr;
  return withPosition(new Component(cs, &def, W, BW), position);
}

}  // namespace

// The flag picks the constructor at compile time. The branch not taken is discarded, so Component
// needs just the constructor that fits its flag. The sizes are the ones the dimension marks are
// drawn for.
template <class Component, bool withBox>
mlNetlistObj* mlCrossFactory<Component, withBox>::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                                      const refStdFunction&) const {
  if constexpr (withBox)
    return new Component(cs, this, 50, 100);
  else
    return new Component(cs, this, 50);
}

// Hands over to the helper for the form at hand, so the four definitions below supply arguments
// and texts but need no create of their own.
template <class Component, bool withBox>
mlNetlistObj* mlCrossFactory<Component, withBox>::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                                         exprWidthProfiles&, int32_t count, uint32_t position,
                                                         mlNetwork*) {
  if constexpr (withBox)
    return makeInverse<Component>(*this, cs, arguments, count, position);
  else
    return makeSolid<Component>(*this, cs, arguments, count, position);
}

// The template bodies above are visible in this source file alone, so the four forms are
// instantiated here for code that knows just the class declarations. The flag must be true where
// the component takes a box width.
template class mlCrossFactory<netMaltese, false>;
template class mlCrossFactory<netIMaltese, true>;
template class mlCrossFactory<netBrantelCross, false>;
template class mlCrossFactory<netIBrantelCross, true>;

mlDef_Maltese::mlDef_Maltese(stdError_Interface* sink)
    : mlCrossFactory(sink, "Maltese", "btMaltese.java", kMalteseMarks, std::size(kMalteseMarks),
                     "The Maltese Cross is the inverse of the ", "IMaltese", "Inverse Maltese Cross") {
  addArgument(lengthArgument("Width", 50));
}

// makeInverse reads the width as argument 0 and the box width as argument 1, so this order must
// stay.
mlDef_IMaltese::mlDef_IMaltese(stdError_Interface* sink)
    : mlCrossFactory(sink, "IMaltese", "btIMaltese.java", kIMalteseMarks, std::size(kIMalteseMarks),
                     "The Inverse Maltese Cross is the inverse of the ", "Maltese", "Maltese Cross") {
  addArgument(lengthArgument("Width", 50));
  addArgument(lengthArgument("Box width", 100));
}

mlDef_BrantelCross::mlDef_BrantelCross(stdError_Interface* sink)
    : mlCrossFactory(sink, "BrantelCross", "btBrantelCross.java", kMalteseMarks, std::size(kMalteseMarks),
                     "The Brantel Cross is the inverse of the ", "IBrantelCross", "Inverse Brantel Cross") {
  addArgument(lengthArgument("Width", 50));
}

mlDef_IBrantelCross::mlDef_IBrantelCross(stdError_Interface* sink)
    : mlCrossFactory(sink, "IBrantelCross", "btIBrantelCross.java", kIMalteseMarks, std::size(kIMalteseMarks),
                     "The Inverse Brantel Cross is the inverse of the ", "BrantelCross", "Brantel Cross") {
  addArgument(lengthArgument("Width", 50));
  addArgument(lengthArgument("Box width", 100));
}

// ---- vernier -------------------------------------------------------------------------------------

mlDef_Vernier::mlDef_Vernier(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Vernier",
                            .group = groupMaskLib,
                            .ports = boundBox | boundSides | boundCenter,
                            .numbered = true,
                            .inputs = 1,
                            .outputs = 1,
                            .marks = kVernierMarks}) {
  // create reads base, resolution, stroke and reference as arguments 0 to 3. The defaults give 1 /
  // 0.2 = 5 steps, for which netVernier::ticks returns 6 teeth on each side of the middle one.
  addArgument(lengthArgument("Base", 4));
  addArgument(lengthArgument("Resolution", 0.2));
  addArgument(lengthArgument("Stroke", 1));
  addArgument(exprArgRecord::makeBoolean("Reference", 1, 0));
  addClassPath("ptolemy/brantel/layout/library/curve/btVernier.java");
  addDescriptionLines(
      {"Vernier can be used to measure position differences between two elements, e.g. for determining "
       "alignment accuracy between masks. Place a Vernier with reference=true and one with reference=false "
       "opposite each other by connecting the measurement cin to the reference cout; they are then separated "
       "by 1 um.",
       "The base width is the base size of a single tooth, the resolution the shift per tooth between the "
       "reference and the measurement vernier, and the stroke the total measurable shift. The number of teeth "
       "follows from the resolution and the stroke."});
}

// netVernier takes the network by reference and builds its teeth as members in it, so without a
// network the result is null.
mlNetlistObj* mlDef_Vernier::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                 const refStdFunction&) const {
  return network ? new netVernier(*network, cs, this, 4, 0.2, 1, true) : nullptr;
}

// The order of the checks matters: r > 0 is settled before S / r is formed, and the network is
// tested before it is dereferenced.
mlNetlistObj* mlDef_Vernier::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                    int32_t count, uint32_t position, mlNetwork* network) {
  const double W = number(arguments, count, 0), r = number(arguments, count, 1), S = number(arguments, count, 2);
  // The limit is mlVernierMaxTicks - 1 because netVernier::ticks adds one to the whole part of S /
  // r.
  if (mlRefuseValues(*this, arguments, count, position) ||
      refuseWhen(*this, W <= 0, "Width must be > 0.0", position) ||
      refuseWhen(*this, r <= 0, "Resolution must be > 0.0", position) ||
      refuseWhen(*this, S <= r, "Stroke must be > resolution", position) ||
      refuseCount(*this, S / r, mlVernierMaxTicks - 1, "Stroke / resolution", position) ||
      refuseWhen(*this, !network, "Element creation failed", position))
    return nullptr;
  // The flag arrives as a number and is first cut to its whole part: 1 and -2 count as true, 0 and
  // 0.5 as false.
  const bool reference = std::trunc(number(arguments, count, 3)) != 0;
  return withPosition(new netVernier(*network, cs, this, W, r, S, reference), position);
}

void mlDef_Vernier::writeExample(txtOutput& out) const {
  out.write("Example:\n");
  out.formattedTextOnly("%s", "<code>\n");
  out.write("mask::CScreate(\"Demo1\", RGB(255,0,0));\nmask::CScreate(\"Demo2\", RGB(0,0,255));\n"
            "mask::CSselect(\"Demo1\");\nml::Vernier(cin->[0] : 10,0.2,5,true);\n"
            "mask::CSselect(\"Demo2\");\nml::Vernier(cin->[0] : 10,0.2,5,false);\n");
  out.formattedTextOnly("%s", "</code>\n");
  out.newLine();
}

// ---- aligner marks and resolution target ---------------------------------------------------------

mlDef_AlignEVG620::mlDef_AlignEVG620(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "AlignEVG620", .group = groupMaskLib, .ports = 0, .extraPorts = 1}) {
  // netAlignEVG620::inputPort asks for this name. With ports = 0 and extraPorts = 1 it is the sole
  // port.
  addPort("C");
  // The position of an argument selects the mark group: the first is the layer of group 1 in
  // netAlignEVG620, the fifth that of group 5. The default 0 leaves a group out.
  for (const char* name : {"Mask layer 1", "Mask layer 2", "Mask layer 3", "Mask layer 4", "Mask layer 5"})
    addArgument(numberArgument(name, 0));
  addDescriptionLines({"The Electronics Visions EV620 maskaligner is supplied with this set of standard alignment "
                       "marks. Supplying a mask layer number as argument includes the associated mark in that layer.",
                       "Note: this element works directly with mask layers, not with cross sections."});
}

mlNetlistObj* mlDef_AlignEVG620::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netAlignEVG620(cs, this, {1, 2, 3, 4, 5});
}

// Layer numbers run from 0 (mark left out) to 255; others would reach the
// mask writers as layers no file can hold.
mlNetlistObj* mlDef_AlignEVG620::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                        int32_t count, uint32_t position, mlNetwork*) {
  int32_t layers[5] = {0, 0, 0, 0, 0};
  for (int32_t k = 0; k < 5; ++k) {
    // Cut to a whole number before the range check, so 255.9 becomes layer 255 and -0.5 counts as
    // 0, while 256 is refused.
    const double value = std::trunc(number(arguments, count, static_cast<uint32_t>(k)));
    // The negated form also refuses a NaN, which fails both comparisons. The check must come
    // before the cast below, whose result is undefined for values that do not fit.
    if (refuseWhen(*this, !(value >= 0 && value <= mlMaxMaskLayer), "Mask layers must be between 0 and 255",
                   position))
      return nullptr;
    layers[k] = static_cast<int32_t>(value);
  }
  return withPosition(new netAlignEVG620(cs, this, {layers[0], layers[1], layers[2], layers[3], layers[4]}), position);
}

mlDef_ResolutionTarget::mlDef_ResolutionTarget(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "ResolutionTarget", .group = groupMaskLib, .ports = 0, .extraPorts = 1}) {
  // netResolutionTarget uses this name for its input port and as the origin of its members, so
  // both sides must change together.
  addPort("wher");
  addArgument(lengthArgument("Size of Target", 5));
}

// Gives no default instance, so a caller has to be ready for null, as it is with mlDef_Vernier
// when there is no network.
mlNetlistObj* mlDef_ResolutionTarget::makeDefaultInstance(mlNetwork*, const mlCS_Def*, const refStdFunction&) const {
  return nullptr;
}

// The bound of 0.001 appears again in netResolutionTarget::makeGeometry, which returns false at or
// below it; change both together. The network is tested before it is dereferenced.
mlNetlistObj* mlDef_ResolutionTarget::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                             exprWidthProfiles&, int32_t count, uint32_t position,
                                             mlNetwork* network) {
  const double w = number(arguments, count, 0);
  if (refuseNonFinite(*this, arguments, count, position) || mlRefuseHuge(*this, arguments, count, position) ||
      refuseWhen(*this, w <= 0.001, "Width too low", position) ||
      refuseWhen(*this, !network, "Element creation failed", position))
    return nullptr;
  return withPosition(new netResolutionTarget(*network, cs, this, w), position);
}

// The definitions are allocated here and handed to the registry as bare pointers; this function
// keeps none of them. A new marker definition needs its own line here.
void registerElement_Markers(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlDef_Arrow(sink));
  registry.add(new mlDef_MaskText(sink));
  registry.add(new mlDef_SystemMaskText(sink));
  registry.add(new mlDef_Cross(sink));
  registry.add(new mlDef_ICross(sink));
  registry.add(new mlDef_Maltese(sink));
  registry.add(new mlDef_IMaltese(sink));
  registry.add(new mlDef_BrantelCross(sink));
  registry.add(new mlDef_IBrantelCross(sink));
  registry.add(new mlDef_Vernier(sink));
  registry.add(new mlDef_AlignEVG620(sink));
  registry.add(new mlDef_ResolutionTarget(sink));
}
