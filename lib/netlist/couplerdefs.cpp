// The definitions of the splitter and coupler unit and its registration.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "netlist/couplers.h"
#include "netlist/elmpictured.h"
#include "netlist/shapeargs.h"
#include "platform/angles.h"

namespace {

using namespace mlShapeArgs;
using Mark = mlDef_Pictured::Mark;



// Extra printf arguments are evaluated and ignored, so a format with one %d may leave b at 0:
// formatted("MMI2x%d", 8) gives "MMI2x8". snprintf cuts the result at 159 characters plus the
// terminator, so a longer class path or name would be shortened silently.
std::string formatted(const char* format, int32_t a, int32_t b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// A count argument truncated toward zero (finite by then).
double countAt(const exprValue* arguments, int32_t count, uint32_t i) {
  // The result stays a double so that the caller can check its range before casting: converting a
  // double outside the int32_t range is undefined. 4.9 gives 4 and 0.7 gives 0.
  return std::trunc(number(arguments, count, i));
}

// The S-bends of a junction's branches (length L, offsets o1 and o2): each
// arc's radius (L² + o²)/(4|o|) must be finite, which also needs an offset.
bool branchesDrawable(double L, double o1, double o2) {
  for (double o : {o1, o2}) {
    // A zero offset divides by zero, which gives infinity for L > 0 and NaN for L = 0; isfinite
    // rejects both, as it does an L * L that overflows. With L = 400 and o = 5.75 the radius is
    // 160033.0625 / 23, about 6958.
    const double R = (L * L + o * o) / (4 * std::fabs(o));
    if (!std::isfinite(R)) return false;
  }
  return true;
}

// The coordinates follow the shape from mlDef_Yblunt::makeDefaultInstance, so the two must change
// together. Its input width 5 is the span -2.5 to 2.5, its length 40 the span 0 to 40, and its
// blunt width 2 the span 0.75 to 2.75, centred on the offset 1.75.
const Mark kYbluntMarks[] = {
    {"Win", -3, -2.5, -3, 2.5, drawDimensionStyle},
    {"Length", 0, 0, 40, 0, drawDimensionStyle},
    {"Wblunt", 40, 0.75, 40, 2.75, drawDimensionStyle},
    {"Offset", 30, 0, 30, 1.75, drawDimensionStyle},
    {"Wout1", 37, -3, 38, 0.6, drawDimensionStyle},
    {"Wout2", 38, 2.9, 36, 7.4, drawDimensionStyle},
    {"Alpha1", 37, -3, 40, -4, markLabelAtEnd, true, 1, -2, 2, 0},
    {"Alpha2", 38, 7.5, 40, 8, markLabelAtStart, true, 1, 2, 2, 0},
};
// Matched to the default S-junction: the taper ends at 40, the junction at 40 + 50 = 90, and the
// channels of width 8 and 5 span -10 to -2 and 2 to 7, leaving the blunt width 4 between them.
const Mark kSjunctionMarks[] = {
    {"Win", -3, -1.5, -3, 1.5, drawDimensionStyle},
    {"Length taper", 0, -12, 40, -12, drawDimensionStyle},
    {"Length junction", 0, -15, 90, -15, drawDimensionStyle},
    {"Wblunt", 30, -3, 30, 2, drawDimensionStyle},
    {"Width channel 1", 40, -10, 40, -2, drawDimensionStyle},
    {"Width channel 2", 40, 2, 40, 7, drawDimensionStyle},
    {"Seperation", 88, -15, 88, 15, drawDimensionStyle},
};
// Matched to the default mode splitter: taper 20, blunt width 3 (-1.5 to 1.5) and separation 15
// (-9.5 to 5.5).
const Mark kYjunctionMarks[] = {
    {"Win", -4, -1.5, -4, 1.5, drawDimensionStyle},
    {"Length taper", 0, -12, 20, -12, drawDimensionStyle},
    {"Wblunt", 22, -1.5, 22, 1.5, drawDimensionStyle},
    {"Width channel 1", 40, -6.5, 40, -3.5, drawDimensionStyle},
    {"Width channel 2", 40, 2.5, 40, 5.5, drawDimensionStyle},
    {"Seperation", 90, -9.5, 90, 5.5, drawDimensionStyle},
};
// Matched to the default directional coupler: input separation 20, output separation 40, straight
// length 80 (20 to 100) and gap 3 (8.5 to 11.5).
const Mark kCouplerMarks[] = {
    {"Inp. sep.", -2, 0, -2, 20, drawDimensionStyle},
    {"Out. sep.", 130, -10, 130, 30, drawDimensionStyle},
    {"Length DC", 20, 0, 100, 0, drawDimensionStyle},
    {"Gap", 40, 8.5, 40, 11.5, drawDimensionStyle},
    {"Bend radius", 100, 25, 115, 20, drawDimensionStyle},
};
// Matched to the default 1x6 coupler: the access length 20 puts the channel at 20 to 120. Outputs
// of width 8 with gap 5 repeat every 13, so one spans 2.5 to 10.5, and the marked gap runs from
// -15.5 to -10.5.
const Mark kMMI1xNMarks[] = {
    {" Input Width", 18, -2.5, 18, 2.5, drawDimensionStyle},
    {" Output width", 130, 2.5, 130, 10.5, drawDimensionStyle},
    {"Width channel", 55, -50, 55, 50, drawDimensionStyle},
    {"Length channel", 20, -30, 120, -30, drawDimensionStyle},
    {"Gap", 130, -15.5, 130, -10.5, drawDimensionStyle},
};
const Mark kStarBaseMarks[] = {
    {"Rin", 0.5, 1.8, 15, 0, drawDimensionStyle},
    {"Rout", 16, 0, 32.5, 4, drawDimensionStyle},
    {"Ain", 1, 0, 3, 1.5, drawDimensionStyle, true, 0, 2, 2, 1},
    {"Aout", 31, 0, 27, 2, drawDimensionStyle, true, 0, 2, -2, 1},
};

// Moves the whole set of marks vertically by y0. The constructor passes 0 for two inputs and 13
// otherwise; 13 is the input pitch of the default instance, separation 8 plus width 5. A change to
// those default sizes has to be carried over here and to that 13.
std::vector<Mark> mmi2xNMarks(double y0) {
  return {{" Input Width", 18, y0 - 2.5, 18, y0 + 2.5, drawDimensionStyle},
          {" Output width", 130, y0 - 4, 130, y0 + 4, drawDimensionStyle},
          {"Width channel", 55, y0 - 44, 55, y0 + 56, drawDimensionStyle},
          {"Length channel", 20, y0 - 30, 120, y0 - 30, drawDimensionStyle},
          {" Output sep", 130, y0 - 22, 130, y0 - 17, drawDimensionStyle},
          {"Input sep", 15, y0 + 2.5, 15, y0 + 10.5, markLabelAtEnd}};
}

const char* const kMMIDescription = "The output ports are co0..N, with N the number of outputs.\n";
const char* const kStarDescription =
    "Portnames are i0..N and o0..M, which is a small change with respect to the standard ci* and co* names due to "
    "the high (possible) channel count. This way the coupler can have 1000 array guides.\n";
const char* const kJunctionPath = "ptolemy/brantel/layout/library/combine/comb3rd/btYjunction.java";

// A blunt branch or junction: one input and two outputs, numbered, fluid.
mlPicturedDescription junctionDescription(const char* name, int32_t group, mlPicturedMarks marks) {
  // Members not named here keep their defaults. kindFluid is set whatever the group, so the
  // definitions registered under groupOptics carry it too.
  return {.name = name,
          .group = group,
          .ports = boundAll,
          .numbered = true,
          .inputs = 1,
          .outputs = 2,
          .kind = kindNoBaseType | kindFluid,
          .marks = std::move(marks)};
}

}  // namespace

// ---- the shared base ----------------------------------------------------------------------------

void mlDef_CouplerMN::addMMIArguments(int32_t M, int32_t N, double lengthOfBody) {
  // M and N enter only the class path and the default channel width. The five arguments added here
  // take indices 0 to 4, and the create methods read them by number, so a derived constructor must
  // call this first and append its own from index 5.
  addClassPath("ptolemy/brantel/layout/library/combine/comb1st/btMMI.java");
  addClassPath("ptolemy/brantel/actor/optics/layout/IOMxN/generic/optMMI_MxN.java");
  addClassPath(
      formatted("ptolemy/brantel/actor/optics/layout/IOMxN/generic/derive/optMMI%dx%d.java", M, N).c_str());
  addArgument(lengthArgument("Input width channel", 5));
  addArgument(lengthArgument("Output width channel", 5));
  // The default widens with the outputs so that the untouched arguments pass the checks in create:
  // for N = 8 it is 180, while eight outputs of width 5 with seven gaps of 5 need 75. An open
  // definition has N = 0 and gets 100.
  addArgument(lengthArgument("Width channel", 10.0 * N + 100));
  addArgument(lengthArgument("Length channel", lengthOfBody));
  addArgument(lengthArgument("Length access", 10));
}

// ---- the blunt branch and the junctions ----------------------------------------------------------

mlDef_Yblunt::mlDef_Yblunt(stdError_Interface* sink)
    : mlDef_CouplerMN(sink, junctionDescription("Yblunt", groupNSide, kYbluntMarks)) {
  // The order of these calls is the contract with create, which reads by index: widths 0 to 2,
  // length 3, blunt width 4, offset 5 and angles 6 and 7. The angles are declared in degrees.
  for (const char* name : {"Win", "Wout1", "Wout2"}) addArgument(lengthArgument(name, 5));
  addArgument(lengthArgument("Length", 20));
  addArgument(optional("Wblunt", 1, unitLength));
  addArgument(optional("Offset", 0, unitLength));
  addArgument(optional("Alpha1", 15, unitDegree));
  addArgument(optional("Alpha2", 15, unitDegree));
}

mlNetlistObj* mlDef_Yblunt::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // The constructor takes radians, so the last two values are 10 and 20 degrees written out;
  // create converts its degree arguments to the same unit.
  return new netYblunt(cs, this, 5, 3, 6, 40, 2, 1.75, 0.17453292519943295, 0.3490658503988659);
}

// Negative widths are refused without a message.
mlNetlistObj* mlDef_Yblunt::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles&, int32_t n,
                                   uint32_t position, mlNetwork*) {
  // This has to come before the range checks: every comparison with NaN is false, so a NaN width
  // would pass Win < 0 unnoticed.
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  const double Win = number(a, n, 0), Wo1 = number(a, n, 1), Wo2 = number(a, n, 2);
  if (Win < 0 || Wo1 < 0 || Wo2 < 0) return nullptr;
  return withPosition(new netYblunt(cs, this, Win, Wo1, Wo2, number(a, n, 3), number(a, n, 4), number(a, n, 5),
                                    lom::DegreesToRadians(number(a, n, 6)), lom::DegreesToRadians(number(a, n, 7))),
                      position);
}

// Registered once per group under the same name. The arguments get indices 0 to 6, and "Length
// junction" is the total length including the taper: the defaults 500 and 100 leave 400 for the
// branches.
mlDef_Sjunction::mlDef_Sjunction(stdError_Interface* sink, int32_t group)
    : mlDef_CouplerMN(sink, junctionDescription("Sjunction", group, kSjunctionMarks)) {
  addClassPath(kJunctionPath);
  for (const char* name : {"Width input", "Width channel 1", "Width channel 2"}) addArgument(lengthArgument(name, 5));
  addArgument(lengthArgument("Blunt", 2));
  addArgument(lengthArgument("Length junction", 500));
  addArgument(lengthArgument("Length taper", 100));
  addArgument(lengthArgument("Separation", 30));
}

mlNetlistObj* mlDef_Sjunction::makeDefaultInstance(mlNetwork* net, const mlCS_Def* cs, const refStdFunction&) const {
  // The shape is built from a network passed by reference, so without one there is no instance.
  // The 50 is the branch length after the taper of 40, not the total.
  return net ? new netYjunction(*net, cs, this, 3, 8, 5, 4, 40, 50, 20) : nullptr;
}

mlNetlistObj* mlDef_Sjunction::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles&, int32_t n,
                                      uint32_t position, mlNetwork* net) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  const double Win = number(a, n, 0), W1 = number(a, n, 1), W2 = number(a, n, 2), Wb = number(a, n, 3);
  const double Lj = number(a, n, 4), Lt = number(a, n, 5), S = number(a, n, 6);
  // The || chain stops at the first failing test, so one message is reported per call and the
  // order of the tests decides which. A junction as long as its taper is accepted and leaves
  // branches of length 0.
  if (refuseWhen(*this, Win < 0 || W1 < 0 || W2 < 0, "Width is too small", position) ||
      refuseWhen(*this, Lt < 0.1 || Lj < Lt, "Length is too small", position))
    return nullptr;
  // Equality is accepted: widths 5 and 5 with a blunt of 2 need a separation of at least 12. This
  // case is reported as a note through message rather than through refuseWhen.
  if (W1 + W2 + Wb > S) {
    message(msgNote, "Separation too small", static_cast<int32_t>(position));
    return nullptr;
  }
  // The offsets are a quarter of what the separation leaves beside one channel and the blunt: (30
  // - 5 - 2) / 4 = 5.75 for the defaults. After the check above neither can be negative, but one
  // is 0 when the other channel has width 0 and the rest fills the separation exactly. The network
  // is tested last, so bad arguments are reported even without one.
  if (refuseWhen(*this, !branchesDrawable(Lj - Lt, (S - W1 - Wb) / 4, (S - W2 - Wb) / 4),
                 "Arguments give a bend beyond the number range", position) || !net)
    return nullptr;
  // The constructor wants the branch length alone, hence Lj - Lt instead of the declared total.
  return withPosition(new netYjunction(*net, cs, this, Win, W1, W2, Wb, Lt, Lj - Lt, S), position);
}

// One class serves two registered elements, told apart by name and group. The second parameter of
// widthArgument is the profile slot that create reads with widthProfile; the two width arguments
// still occupy indices 1 and 2, so the blunt width is number 3.
mlDef_Yjunction::mlDef_Yjunction(stdError_Interface* sink, const char* name, int32_t group)
    : mlDef_CouplerMN(sink, junctionDescription(name, group, kYjunctionMarks)) {
  addClassPath(kJunctionPath);
  addArgument(lengthArgument("Width input", 1));
  addArgument(widthArgument("Width channel 1", 0));
  addArgument(widthArgument("Width channel 2", 1));
  addArgument(lengthArgument("Blunt", 1));
  addArgument(lengthArgument("Length taper", 10));
  addArgument(lengthArgument("Seperation", 20));
  addArgument(angleArgument("Alpha1", 5));
  addArgument(angleArgument("Alpha2", 5));
}

mlNetlistObj* mlDef_Yjunction::makeDefaultInstance(mlNetwork* net, const mlCS_Def* cs,
                                                   const refStdFunction& w) const {
  // Both channels share the profile w. The angles 5 and 2 are in degrees, unlike those of
  // netYblunt.
  return net ? new netModeSplitter(*net, cs, this, 2, w, w, 3, 20, 15, 5, 2) : nullptr;
}

// The branches part by the sum of the tangents of their angles: it must
// be positive (and each angle below a right angle) for them to reach the
// separation.
mlNetlistObj* mlDef_Yjunction::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles& profiles,
                                      int32_t n, uint32_t position, mlNetwork* net) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  const double Win = number(a, n, 0), Wb = number(a, n, 3), Lt = number(a, n, 4), S = number(a, n, 5);
  const double a1 = number(a, n, 6), a2 = number(a, n, 7);
  if (refuseWhen(*this, Win < 0, "Width is too small", position)) return nullptr;
  // A true result from checkWidthProfile means the profile cannot be used. Slots 0 and 1 are the
  // ones declared for channels 1 and 2 in the constructor.
  if (checkWidthProfile(profiles, 0) || checkWidthProfile(profiles, 1)) return nullptr;
  if (refuseWhen(*this, Lt < 0.1, "Length is too small", position)) return nullptr;
  // The bound is needed because the tangent repeats every 180 degrees: 185 would look like 5 and
  // pass the sum test.
  const bool square = std::fabs(a1) >= 90 || std::fabs(a2) >= 90;
  // One angle may be negative if the other outweighs it: 5 and -2 give about 0.087 - 0.035 = 0.052
  // and pass, while 5 and -5 give 0 and are refused. Written as !(sum > 0), the test would refuse
  // a NaN as well.
  if (refuseWhen(*this, square || !(std::tan(lom::DegreesToRadians(a1)) + std::tan(lom::DegreesToRadians(a2)) > 0),
                 "The angles must open the branches", position) ||
      !net)
    return nullptr;
  // The angles go on in degrees as they were read; the radians above serve the check only.
  return withPosition(new netModeSplitter(*net, cs, this, Win, widthProfile(profiles, 0), widthProfile(profiles, 1),
                                          Wb, Lt, S, a1, a2),
                      position);
}

mlDef_DirCoupler::mlDef_DirCoupler(stdError_Interface* sink)
    : mlDef_CouplerMN(sink, {.name = "DirectionalCoupler",
                             .group = groupSplitters,
                             .ports = boundAll,
                             .numbered = true,
                             .inputs = 2,
                             .outputs = 2,
                             .kind = kindNoBaseType,
                             .marks = kCouplerMarks}) {
  // Indices 0 to 6 are read by number in create: the two widths, the two separations, the radius,
  // the straight length and the gap.
  addClassPath("ptolemy/brantel/layout/library/combine/comb1st/btDirCoupler.java");
  addArgument(lengthArgument("Width lower channel", 5));
  addArgument(lengthArgument("Width upper channel", 5));
  addArgument(lengthArgument("Seperation between input branches", 50));
  addArgument(lengthArgument("Seperation between output branches", 100));
  addArgument(lengthArgument("Bend radius", 100));
  addArgument(lengthArgument("Length DC", 500));
  addArgument(lengthArgument("Gap", 5));
}

mlNetlistObj* mlDef_DirCoupler::makeDefaultInstance(mlNetwork* net, const mlCS_Def* cs, const refStdFunction&) const {
  // The values follow the constructor order used in create: widths 5 and 5, separations 20 and 40,
  // radius 20, straight length 80 and gap 3.
  return net ? new netDirectionalCoupler(*net, cs, this, 5, 5, 20, 40, 20, 80, 3) : nullptr;
}

// The S-bends need a radius and move sideways by 4 radii at most.
mlNetlistObj* mlDef_DirCoupler::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles&, int32_t n,
                                       uint32_t position, mlNetwork* net) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  const double W1 = number(a, n, 0), W2 = number(a, n, 1), Si = number(a, n, 2), So = number(a, n, 3);
  const double R = number(a, n, 4), L = number(a, n, 5), G = number(a, n, 6);
  // Half of both widths together; with the gap it makes the distance between the centre lines of
  // the two straight guides.
  const double c = (W1 + W2) / 2;
  // Each of the two branches takes half of the difference between the outer separation and G + c,
  // and the larger end decides. For the defaults c = 5, the differences are 50 - 5 - 5 = 40 and
  // 100 - 5 - 5 = 90, so shift is 45, well under 4 * 100. fabs covers branches that bend inward
  // because the gap is wide.
  const double shift = std::fmax(std::fabs(Si - G - c), std::fabs(So - G - c)) / 2;
  // The radius is tested before the shift, so a zero or negative radius gets its own message
  // instead of the one about the separation. The network comes last, after every argument has been
  // judged.
  if (refuseWhen(*this, W1 < 0 || W2 < 0, "Width is too small", position) ||
      refuseWhen(*this, Si < W1 + W2, "Input seperation is too small", position) ||
      refuseWhen(*this, So < W1 + W2, "Output seperation is too small", position) ||
      refuseWhen(*this, L < 0, "Length is too small", position) ||
      refuseWhen(*this, G < 0, "Gap is too small", position) ||
      refuseWhen(*this, R <= 0, "Bend radius is too small", position) ||
      refuseWhen(*this, shift > 4 * R, "Seperation is too large for the bend radius", position) || !net)
    return nullptr;
  return withPosition(new netDirectionalCoupler(*net, cs, this, W1, W2, Si, So, R, L, G), position);
}

// ---- the multimode-interference couplers ---------------------------------------------------------

namespace {

// Whether name is prefix and at most digits decimal digits.
bool numbered(const char* name, const char* prefix, size_t digits) {
  // The bare prefix counts as a match, since no digits are required: with "ci" and 2, both "ci"
  // and "ci07" pass, while "ci100" and "cix" fail. Neither name nor prefix may be null. Stepping
  // past the prefix is in bounds because strncmp has matched all p characters.
  const size_t p = std::strlen(prefix);
  if (std::strncmp(name, prefix, p) != 0) return false;
  const char* rest = name + p;
  if (std::strlen(rest) > digits) return false;
  for (; *rest; ++rest)
    if (*rest < '0' || *rest > '9') return false;
  return true;
}

}  // namespace

// An outputs value of 0 stands for the open definition, whose count comes from an argument and
// which declares 99 ports. The string behind .name is a temporary that lives only until the base
// constructor returns.
mlDef_MMI1xN::mlDef_MMI1xN(stdError_Interface* sink, int32_t outputs)
    : mlDef_CouplerMN(sink, {.name = (outputs ? formatted("MMI1x%d", outputs) : std::string("MMI1xN")).c_str(),
                             .group = outputs ? groupMMI1xN : groupSplitters,
                             .ports = boundAll,
                             .numbered = true,
                             .inputs = 1,
                             .outputs = outputs ? outputs : 99,
                             .kind = kindNoBaseType,
                             .description = kMMIDescription,
                             .marks = kMMI1xNMarks}),
      N(outputs) {
  // The shared arguments fill indices 0 to 4, so the gap is number 5 and the count, present in the
  // open definition alone, number 6.
  addMMIArguments(1, N, 200);
  addArgument(lengthArgument("Gap", 5));
  if (N == 0) addArgument(numberArgument("Outputs", 4));
}

mlNetlistObj* mlDef_MMI1xN::makeDefaultInstance(mlNetwork* net, const mlCS_Def* cs, const refStdFunction&) const {
  // One input and six outputs; the input separation is 0 because a single input has no neighbour.
  return net ? new netMMI_MxN(*net, cs, this, 5, 8, 100, 100, 20, 0, 5, 1, 6) : nullptr;
}

mlNetlistObj* mlDef_MMI1xN::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles&, int32_t n,
                                   uint32_t position, mlNetwork* net) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  // With seven or more arguments the count is read from index 6, otherwise the fixed N applies. It
  // remains a double until refuseCount has passed it, and only then is it cast.
  const double outputs = n >= 7 ? countAt(a, n, 6) : N;
  if (refuseCount(*this, outputs, mlMaxCouplerPorts, "Outputs", position)) return nullptr;
  const double Win = number(a, n, 0), Wout = number(a, n, 1), Wch = number(a, n, 2), Lch = number(a, n, 3);
  const double Lacc = number(a, n, 4), G = number(a, n, 5);
  // The channel must be strictly wider than the outputs with the gaps between them: four outputs
  // of 5 with gaps of 5 need 3 * 5 + 4 * 5 = 35, so 35 is refused and the default 100 passes. An
  // input as wide as the channel is accepted.
  if (refuseWhen(*this, Win < 0 || Wout < 0, "Width is too small", position) ||
      refuseWhen(*this, Wch < 0, "Width channel is too small", position) ||
      refuseWhen(*this, Lch < 0 || Lacc < 0, "Length is too small", position) ||
      refuseWhen(*this, Wch <= (outputs - 1) * G + outputs * Wout, "Channel width is too small", position) ||
      refuseWhen(*this, Win > Wch, "Channel is too small", position) || !net)
    return nullptr;
  return withPosition(
      new netMMI_MxN(*net, cs, this, Win, Wout, Wch, Lch, Lacc, 0, G, 1, static_cast<int32_t>(outputs)), position);
}

mlDef_MMI2xN::mlDef_MMI2xN(stdError_Interface* sink, int32_t inputs, int32_t outputs)
    : mlDef_CouplerMN(sink, {.name = nameFor(inputs, outputs).c_str(),
                             .group = outputs ? groupMMI2xN : groupSplitters,
                             .ports = boundAll,
                             .numbered = true,
                             .inputs = inputs,
                             .outputs = outputs,
                             .kind = kindNoBaseType,
                             .description = kMMIDescription,
                             .marks = mmi2xNMarks(inputs == 2 ? 0 : 13)}),
      M(inputs),
      N(outputs) {
  // Indices 5 and 6 hold the separations. The open counts follow with outputs before inputs, so
  // "Outputs" is number 7 and "Inputs" number 8; create depends on that order.
  addMMIArguments(2, N, 500);
  addArgument(lengthArgument("Input separation", 0.5));
  addArgument(lengthArgument("Output separation", 0.5));
  if (N == 0) addArgument(numberArgument("Outputs", 4));
  if (M == 0) addArgument(numberArgument("Inputs", 4));
}

// Runs while the base is still being constructed, when M and N are not yet set, so it must work
// from its parameters alone. (2, 8) gives "MMI2x8", (2, 0) "MMI2xN" and (0, 0) "MMI_MxN". With a
// fixed output count the inputs are ignored and the name says 2.
std::string mlDef_MMI2xN::nameFor(int32_t inputs, int32_t outputs) {
  if (outputs) return formatted("MMI2x%d", outputs);
  return inputs ? "MMI2xN" : "MMI_MxN";
}

// The base fills the buffer and its own result is dropped; the answer here depends only on whether
// a fixed count exceeds 99. An open count is 0 and does not.
bool mlDef_MMI2xN::defaultPortName(char* buffer) const {
  mlElmDef::defaultPortName(buffer);
  return M > 99 || N > 99;
}

// An open definition declares 0 outputs, so its port names are accepted by pattern: "ci" and "co"
// with up to two digits, "i" and "o" with up to three. "o123" passes, "co123" does not. With a
// fixed N the answer of the base is final. The null test must precede numbered, which reads the
// string.
bool mlDef_MMI2xN::hasPort(const char* name) const {
  if (mlElmDef::hasPort(name)) return true;
  if (N != 0 || !name) return false;
  return numbered(name, "ci", 2) || numbered(name, "co", 2) || numbered(name, "i", 3) || numbered(name, "o", 3);
}

mlNetlistObj* mlDef_MMI2xN::makeDefaultInstance(mlNetwork* net, const mlCS_Def* cs, const refStdFunction&) const {
  // Four inputs when the input count is open, two otherwise. The marks are moved by 13 in the same
  // case, so the two conditions belong together.
  return net ? new netMMI_MxN(*net, cs, this, 5, 8, 100, 100, 20, 8, 5, M == 0 ? 4 : 2, 6) : nullptr;
}

mlNetlistObj* mlDef_MMI2xN::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles&, int32_t n,
                                   uint32_t position, mlNetwork* net) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  // Outputs are read from index 7 and inputs from index 8, the order in which the constructor
  // appended them; a shorter list falls back to the fixed counts.
  const double outputs = n >= 8 ? countAt(a, n, 7) : N, inputs = n >= 9 ? countAt(a, n, 8) : M;
  if (refuseCount(*this, outputs, mlMaxCouplerPorts, "Outputs", position) ||
      refuseCount(*this, inputs, mlMaxCouplerPorts, "Inputs", position))
    return nullptr;
  const double Win = number(a, n, 0), Wout = number(a, n, 1), Wch = number(a, n, 2), Lch = number(a, n, 3);
  const double Lacc = number(a, n, 4), Si = number(a, n, 5), So = number(a, n, 6);
  // A and C are the pitches of the inputs and outputs, width plus separation. The larger pitch
  // decides which side is tested: two of its guides with one separation between them must fit in
  // the channel. With widths 5, separations 0.5 and a channel of 120, taper is 120 - 10 - 0.5 =
  // 109.5.
  const double A = Si + Win, C = So + Wout;
  const double taper = A <= C ? Wch - 2 * Wout - So : Wch - 2 * Win - Si;
  // Unlike the 1xN coupler, a channel that the outputs fill exactly is accepted: here each output
  // counts with a whole pitch C, so one more separation than there are gaps is already included.
  if (refuseWhen(*this, Win < 0 || Wout < 0 || Wch < 0, "Width is too small", position) ||
      refuseWhen(*this, taper < 0, "Width taper is too small", position) ||
      refuseWhen(*this, Lch < 0 || Lacc < 0, "Length is too small", position) ||
      refuseWhen(*this, Si < 0 || So < 0, "Gap is too small", position) ||
      refuseWhen(*this, Wch < C * outputs, "Channel width is too small for output", position) ||
      refuseWhen(*this, Wch < 2 * A, "Channel width is too small for input", position) ||
      refuseWhen(*this, Win > Wch || Wout > Wch, "Channel is too small", position) || !net)
    return nullptr;
  // The constructor takes inputs before outputs, the reverse of the argument list; both are
  // int32_t, so a swap would compile without complaint.
  return withPosition(new netMMI_MxN(*net, cs, this, Win, Wout, Wch, Lch, Lacc, Si, So, static_cast<int32_t>(inputs),
                                     static_cast<int32_t>(outputs)),
                      position);
}

// ---- the star couplers ---------------------------------------------------------------------------

mlDef_StarBase::mlDef_StarBase(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "StarBase",
                            .group = groupOptics,
                            .ports = boundAll,
                            .extraPorts = 1,
                            .kind = kindNoBaseType,
                            .marks = kStarBaseMarks}) {
  // The two angles come first and the two radii after them, with the angles in degrees; create
  // reads them as indices 0 to 3.
  addArgument(angleArgument("Ain", 20));
  addArgument(angleArgument("Aout", 30));
  addArgument(lengthArgument("Rin", 100));
  addArgument(lengthArgument("Rout", 200));
}

mlNetlistObj* mlDef_StarBase::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // The angles are in radians here: 15 degrees with radius 15 on the input side, 20 degrees with
  // radius 25 on the output side.
  return new netStarBase(cs, this, 0.2617993877991494, 15, 0.3490658503988659, 25);
}

mlNetlistObj* mlDef_StarBase::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles&, int32_t n,
                                     uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  const double Ain = number(a, n, 0), Aout = number(a, n, 1), Rin = number(a, n, 2), Rout = number(a, n, 3);
  // The limits apply to the angles in degrees, before conversion, and are inclusive: 0.1 and 85
  // are both accepted.
  if (refuseWhen(*this, Ain < 0.1 || Aout < 0.1, "Angle too small", position) ||
      refuseWhen(*this, Ain > 85 || Aout > 85, "Angle too big", position) ||
      refuseWhen(*this, Rin < 0.1 || Rout < 0.1, "Radius too small", position))
    return nullptr;
  // The constructor pairs each angle with its radius, while the arguments list both angles first.
  // All four are doubles, so the compiler would not catch a mixed-up order.
  return withPosition(new netStarBase(cs, this, lom::DegreesToRadians(Ain), Rin, lom::DegreesToRadians(Aout), Rout), position);
}

mlDef_StarCoupler::mlDef_StarCoupler(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "StarCoupler",
                            .group = groupSplitters,
                            .ports = boundAll,
                            .extraPorts = 1,
                            .kind = kindNoBaseType}) {
  // These take indices 0 to 5. The counts are declared as plain numbers, so fractions can arrive
  // and create truncates them.
  addArgument(lengthArgument("FocalLength", 5000));
  addArgument(numberArgument("pitchFPR", 10));
  addArgument(numberArgument("nArray", 100));
  addArgument(numberArgument("pitchInOut", 20));
  addArgument(numberArgument("nChannel", 16));
  addArgument(exprArgRecord::makeBoolean("Rowland", 1, 0));
}

mlNetlistObj* mlDef_StarCoupler::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // In constructor order: focal length 200, pitchFPR 2, ten array guides, pitchInOut 3, four
  // channels, Rowland on.
  return new netStarCoupler(cs, this, 200, 2, 10, 3, 4, true);
}

// The array must fit the focal length: its half angle is an arcsine.
mlNetlistObj* mlDef_StarCoupler::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles&, int32_t n,
                                        uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  const double R = number(a, n, 0), P = number(a, n, 1), q = number(a, n, 3);
  const double array = countAt(a, n, 2), channels = countAt(a, n, 4);
  // The limit applies to the magnitude, so a negative count within it goes on with its sign.
  // Short-circuiting matters here: the cast inside the arrayFits test is reached only after
  // refuseCount has let the value through, so the order of the tests must stay.
  if (refuseCount(*this, std::fabs(array), mlMaxStarChannels, "nArray", position) ||
      refuseCount(*this, std::fabs(channels), mlMaxStarChannels, "nChannel", position) ||
      refuseWhen(*this, !netStarCoupler::arrayFits(R, P, static_cast<int32_t>(array)),
                 "The array does not fit the focal length", position))
    return nullptr;
  return withPosition(new netStarCoupler(cs, this, R, P, static_cast<int32_t>(array), q,
                                         static_cast<int32_t>(channels), countAt(a, n, 5) != 0),
                      position);
}

// A side given as 0 is open and declares 99 ports. kindNoBaseType is set only when neither fixed
// count exceeds 32, so 4x32 has it and 4x50 does not; open sides count as 0 and do not clear it.
mlDef_StarCouplerMxN::mlDef_StarCouplerMxN(stdError_Interface* sink, int32_t inputs, int32_t outputs)
    : mlDef_CouplerMN(sink, {.name = nameFor(inputs, outputs).c_str(),
                             .group = inputs || outputs ? groupStarMxN : groupSplitters,
                             .ports = boundBox | boundCenter,
                             .numbered = true,
                             .inputs = inputs ? inputs : 99,
                             .outputs = outputs ? outputs : 99,
                             .kind = inputs <= 32 && outputs <= 32 ? uint32_t{kindNoBaseType} : 0u,
                             .description = kStarDescription}),
      M(inputs),
      N(outputs) {
  // A fixed side leaves out its count argument, which moves everything behind it down by one. The
  // index arithmetic in create mirrors this order, so the two must be changed together. Width
  // profile slots 0 and 1 do not move.
  addArgument(lengthArgument("Focal length", 5541.25));
  addArgument(exprArgRecord::makeBoolean("Rowland", 1, 0));
  if (M == 0) addArgument(numberArgument("nInput", 16));
  addArgument(numberArgument("pitchFPR", 10));
  addArgument(widthArgument("Width input guide", 0));
  addArgument(lengthArgument("Length input guide", 10));
  if (N == 0) addArgument(numberArgument("nOutput", 100));
  addArgument(numberArgument("pitchInOut", 20));
  addArgument(widthArgument("Width output guide", 1));
  addArgument(lengthArgument("Length output guide", 10));
}

// (4, 32) gives "StarCoupler4x32", (4, 0) "StarCoupler4xN" and (0, 4) "StarCouplerNx4". It is
// called before M and N are set and so relies on its parameters only.
std::string mlDef_StarCouplerMxN::nameFor(int32_t inputs, int32_t outputs) {
  if (inputs && outputs) return formatted("StarCoupler%dx%d", inputs, outputs);
  if (inputs) return formatted("StarCoupler%dxN", inputs);
  if (outputs) return formatted("StarCouplerNx%d", outputs);
  return "StarCouplerMxN";
}

// Works as in mlDef_MMI2xN, but here the result does become true, for the registered arrays of 100
// guides and more.
bool mlDef_StarCouplerMxN::defaultPortName(char* buffer) const {
  mlElmDef::defaultPortName(buffer);
  return M > 99 || N > 99;
}

mlNetlistObj* mlDef_StarCouplerMxN::makeDefaultInstance(mlNetwork* net, const mlCS_Def* cs,
                                                        const refStdFunction& w) const {
  // Ten outputs stand before four inputs in this constructor. Both guides have length 10 and share
  // the profile w.
  return net ? new netStarCouplerMxN(*net, cs, this, 200, 15, 10, 6, 4, true, 10, w, 10, w) : nullptr;
}

mlNetlistObj* mlDef_StarCouplerMxN::create(const mlCS_Def* cs, exprValue&, exprValue* a, exprWidthProfiles& profiles,
                                           int32_t n, uint32_t position, mlNetwork* net) {
  if (refuseNonFinite(*this, a, n, position)) return nullptr;
  // p and q are the indices of pitchFPR and pitchInOut. With both sides open p = 3 and q = 7,
  // nInput is 2 and nOutput q - 1 = 6; with both fixed p = 2 and q = 5. Width and length follow
  // each pitch, so the lengths are always at p + 2 and q + 2.
  const uint32_t p = M ? 2 : 3, q = N ? p + 3 : p + 4;
  const double inputs = M ? M : countAt(a, n, 2), outputs = N ? N : countAt(a, n, q - 1);
  const double F = number(a, n, 0), pitchFPR = number(a, n, p), pitchInOut = number(a, n, q);
  const double Li = number(a, n, p + 2), Lo = number(a, n, q + 2);
  const bool rowland = countAt(a, n, 1) != 0;
  if (checkWidthProfile(profiles, 0) || checkWidthProfile(profiles, 1)) return nullptr;
  // Both counts are checked before arrayFits casts the output count, which || guarantees. The
  // outputs are the array here, so they are what has to fit the focal length.
  if (refuseWhen(*this, Li < 0 || Lo < 0, "Length is too small", position) ||
      refuseWhen(*this, F < 1, "Focus Length is too small", position) ||
      refuseCount(*this, inputs, mlMaxCouplerPorts, "nInput", position) ||
      refuseCount(*this, outputs, mlMaxCouplerPorts, "nOutput", position) ||
      refuseWhen(*this, !netStarCoupler::arrayFits(F, pitchFPR, static_cast<int32_t>(outputs)),
                 "The array does not fit the focal length", position) ||
      !net)
    return nullptr;
  // Outputs go before inputs, each count next to a pitch; exchanging the two would still compile.
  return withPosition(new netStarCouplerMxN(*net, cs, this, F, pitchFPR, static_cast<int32_t>(outputs), pitchInOut,
                                            static_cast<int32_t>(inputs), rowland, Li, widthProfile(profiles, 0), Lo,
                                            widthProfile(profiles, 1)),
                      position);
}

// ---- registration --------------------------------------------------------------------------------

void registerElement_Couplers(mlElementRegistry& registry, stdError_Interface* sink) {
  // A 0 must not enter these lists, since it stands for an open side and would register an open
  // definition again. Nine sides and eight arrays give 18 half-open and 72 fixed star couplers.
  static const int32_t kSides[] = {1, 2, 4, 8, 16, 20, 32, 40, 64};
  static const int32_t kArrays[] = {32, 50, 64, 100, 128, 150, 200, 400};
  registry.add(new mlDef_Yblunt(sink));
  registry.add(new mlDef_Sjunction(sink, groupFluidics));
  registry.add(new mlDef_Sjunction(sink, groupOptics));
  registry.add(new mlDef_Yjunction(sink, "Yjunction", groupFluidics));
  registry.add(new mlDef_Yjunction(sink, "ModeSplitter", groupOptics));
  registry.add(new mlDef_DirCoupler(sink));
  registry.add(new mlDef_StarBase(sink));
  registry.add(new mlDef_StarCoupler(sink));
  registry.add(new mlDef_StarCouplerMxN(sink, 0, 0));
  // Each size gives two half-open definitions: k = 4 yields "StarCoupler4xN" and "StarCouplerNx4".
  for (int32_t k : kSides) {
    registry.add(new mlDef_StarCouplerMxN(sink, k, 0));
    registry.add(new mlDef_StarCouplerMxN(sink, 0, k));
  }
  for (int32_t m : kSides)
    for (int32_t n : kArrays) registry.add(new mlDef_StarCouplerMxN(sink, m, n));
  // The open MMI couplers: 1xN, 2xN and MxN, in which a 0 marks the count that is read from the
  // arguments.
  registry.add(new mlDef_MMI1xN(sink, 0));
  registry.add(new mlDef_MMI2xN(sink, 2, 0));
  registry.add(new mlDef_MMI2xN(sink, 0, 0));
  // Fixed sizes run from 2 to 16 outputs, 15 definitions for each of the two families.
  for (int32_t n = 2; n <= 16; ++n) {
    registry.add(new mlDef_MMI1xN(sink, n));
    registry.add(new mlDef_MMI2xN(sink, 2, n));
  }
}
