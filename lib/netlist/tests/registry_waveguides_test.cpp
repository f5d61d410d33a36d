// The registration of the waveguide, curve and shape unit: its fixed order,
// and for every definition the group, the argument list (name, unit, how an
// omitted value arrives) and the port list.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "netlist/elmdef.h"
#include "netlist/waveguides.h"

namespace {

// Each argument as name:unit with "?" when optional and "-" when left unset.
std::string argumentText(const mlElmDef& def) {
  // Two flags stand for an omitted value that stays unset, and both give the same "-". An optional
  // argument with neither flag has a real default and ends in "?" alone. Width:21|Length:21?-|
  // reads: Width required, Length optional and left unset.
  std::string text;
  for (uint32_t i = 0; i < def.arguments.count(); ++i) {
    const exprArgRecord& a = def.arguments[i];
    text += std::string(a.name.c_str()) + ":" + std::to_string(a.unit);
    if (a.optional) text += "?";
    if (a.undefinedDefault || a.undefinedDefaultShown) text += "-";
    text += "|";
  }
  return text;
}

// Walks the ports by index, so the text records their order as well as their names: two swapped
// ports make a different string. Each name is closed by "|", which keeps "ci0|ci1|" apart from a
// single longer name.
std::string portText(const mlElmDef& def) {
  std::string text;
  for (uint32_t i = 0; i < def.portCount(); ++i) text += std::string(def.portName(static_cast<int32_t>(i))) + "|";
  return text;
}

const char* const kStandard = "Bil|Bir|Bol|Bor|cin|lin|rin|ccen|lcen|rcen|cout|lout|rout|";
const char* const kBox = "Bil|Bir|Bol|Bor|";
// Built at run time from kBox, which is a constant and therefore ready before this string is
// initialised.
const std::string kTrianglePorts = std::string(kBox) + "Ref|cia|coa|cib|cob|cic|coc|CG|";

// What one definition must look like. The lists are std::string because several rows join a shared
// list and extra ports when the table is built.
struct Row {
  const char* name;
  int32_t group;
  std::string arguments, ports;
};

// A row's position is the index the definition must have in the registry, so a new element needs
// its row at the place where it is registered, not at the end.
TEST(RegistryWaveguides, OrderGroupsArgumentsAndPorts) {
  const std::string offsetBend = "Width:21|Length:21?-|Offset:21?-|";
  // ViewPoints is optional but brings a default, hence no "-"; the three derivatives arrive unset
  // when omitted.
  const std::string centrePath = "XY:21|Width:21|ViewPoints:0?|dXY:0?-|ddXY:0?-|dddXY:0?-|";
  const Row rows[] = {
      {"Offset", 6, "Forward:21|Sideward:21|Rotation:25|", "cin|cout|"},
      {"Rectangle", 21, "Width:21|Length:21?-|", kStandard},
      {"Straight", 2, "Width:21|Length:21?-|", kStandard},
      {"StraightOffset", 2, "Width:21|Length:21?-|Offset:21?-|", kStandard},
      {"RectangleRounded", 2, "Width:21|Length:21?|Radius:21|", std::string(kStandard) + "C|N|E|S|W|"},
      {"Bend", 4, "Width:21|Length:21|Offset:21|", kStandard},
      {"BendPolar", 4, "Width:21|Radius:21|Angle:25|", kStandard},
      {"BendS", 4, "Width:21|Radius:21|Offset:21|", kStandard},
      {"SBend", 4, offsetBend, kStandard},
      {"BendCosine", 4, offsetBend, kStandard},
      {"BendSine", 4, offsetBend, kStandard},
      {"SB_Bend", 4, "Width:21|Length:21|Offset bend:21|Offset straight:21|", kStandard},
      {"SBBendPolar", 4, "Width:21|Length:21|Radius:21|Angle:25|", kStandard},
      {"CurveBoundary", 5, "XY:21|", "Bil|Bir|Bol|Bor|cin|cout|"},
      {"CurveSymmetric", 5, "XYsym:21|", kStandard},
      {"InBetween", 5, "Width:21|L0:21?-|L1:21?-|", kStandard},
      {"CenterPath", 5, centrePath, std::string(kStandard) + "Ref|"},
      {"CurveUpDown", 5, "XYup:21|XYlow:21|", kStandard},
      {"CopyCenterPath", 5, "Element:0|Width:21|Location [-1..1]:0?|ViewPoints:0?|", std::string(kStandard) + "Ref|"},
      {"CenterPathFile", 5, "Curve file:0|Width:21|ViewPoints:0?|", std::string(kStandard) + "Ref|"},
      {"CopyCurveUpDown", 5, "Element:0|Location [-1..1]:0|Element:0|Location [-1..1]:0|", kStandard},
      {"CenterPathW", 5, "XY:21|Width Offset:21|Width:21|ViewPoints:0?|dXY:0?-|ddXY:0?-|dddXY:0?-|",
       std::string(kStandard) + "Ref|"},
      {"CurveUpDownW", 5, "XYup:21|Width-offset:21|XYlow:21|Width-offset:21|", kStandard},
      {"PositionDivider", 6, "Ratio:0|", "ci0|ci1|cout|"},
      {"PortRelator", 6, "setX:0|setY:0|setA:0|X:21|Y:21|A:25|", "cin|cout|"},
      {"Polynom", 5, "Width:21|x-Coef:21|y-Coef:21|t-scale:0?|", kStandard},
      {"Triangle", 2, "", kTrianglePorts},
      {"Triangle3L", 2, "a-side:21?|b-side:21?|c-side:21?|", kTrianglePorts},
      {"TriangleL2A", 2, "", kTrianglePorts},
      {"Triangle2LA", 2, "", kTrianglePorts},
      {"Circle", 3, "Radius:21?|", std::string(kBox) + "C|N|E|S|W|"},
      {"Donut", 3, "Outer radius:21?|Inner radius:21?|", std::string(kBox) + "C|No|Eo|So|Wo|Ni|Ei|Si|Wi|"},
      {"Ellipse", 3, "", std::string(kBox) + "C|N|E|S|W|F1|F2|"},
      {"Polygon", 2, "xy:21|", std::string(kStandard) + "C|"},
      {"Wire", 2, "", kStandard},
  };
  mlElementRegistry registry;
  registerElement_Waveguides(registry, nullptr);
  // Fatal, because the loop below reads the registry at each row's index and must not run past its
  // end.
  ASSERT_EQ(registry.count(), std::size(rows));
  for (uint32_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const mlElmDef& def = *registry.at(i);
    EXPECT_STREQ(def.name(), r.name) << i;
    EXPECT_EQ(def.group, r.group) << r.name;
    // Rows with an empty list are checked with their own element's tests.
    if (!r.arguments.empty()) {
      EXPECT_EQ(argumentText(def), r.arguments) << r.name;
    }
    EXPECT_EQ(portText(def), r.ports) << r.name;
    // Compares addresses: the lookup by name has to reach the very object stored at this index, so
    // two rows with one name could not both pass.
    EXPECT_EQ(registry.findElement(r.name, false), &def) << r.name;
  }
  // Rectangle and Straight are two registered objects of one type. What sets them apart is data
  // such as the name and the group, 21 against 2.
  const mlElmDef* rectangle = registry.findElement("Rectangle", false);
  const mlElmDef* straight = registry.findElement("Straight", false);
  EXPECT_NE(rectangle, straight);
  EXPECT_EQ(typeid(*rectangle), typeid(*straight));
}

// Every call appends the whole unit again.
TEST(RegistryWaveguides, EveryCallAppendsTheUnit) {
  mlElementRegistry registry;
  registerElement_Waveguides(registry, nullptr);
  // Taken from the registry, so this test holds when elements are added. With the 35 rows above,
  // the second "Offset" sits at index 35 and the last "Wire" at 69.
  const uint32_t once = registry.count();
  registerElement_Waveguides(registry, nullptr);
  ASSERT_EQ(registry.count(), 2 * once);
  EXPECT_STREQ(registry.at(once)->name(), "Offset");
  EXPECT_STREQ(registry.at(2 * once - 1)->name(), "Wire");
}

}  // namespace
