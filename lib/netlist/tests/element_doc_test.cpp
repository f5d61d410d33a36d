// The element documentation through a recording output: the section of a
// definition, its port row and argument rows, the preview picture's window,
// dimension lines and port arrows, composite previews through the network,
// and the whole registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "graphics/drawoutput.h"
#include "html/reportoutputs.h"
#include "html/txthtmloutput.h"
#include "mask/crosssection.h"
#include "netlist/elmdoc.h"
#include "netlist/netobj.h"
#include "netlist/registry.h"
#include "netlist/tests/netlist_fixture.h"
#include "netlist/waveguides.h"
#include "num/affine.h"
#include "num/elementary.h"

namespace {

// What a picture recorded, kept by the output that made it.
struct PictureLog {
  // Set by the output when the picture is requested; the remaining fields are filled by the
  // picture itself as it is drawn and destroyed.
  int32_t kind = 0, width = 0, height = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the window
  std::vector<std::string> marks;         // "dim LABEL STYLE r,g,b x0,y0 x1,y1"
  int polygons = 0;
};

// Rotations by pi leave residues such as 1e-15 where 0 is meant. Snapping them to 0 also avoids
// "-0", so marks can be compared as exact strings.
std::string num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return text;
}

class RecordingPicture : public drawOutput {
 public:
  // Keeps a reference to the log, which therefore has to outlive the picture.
  RecordingPicture(PictureLog& log, uint32_t w, uint32_t h) : drawOutput(nullptr, w, h, {255, 255, 255}), log_(log) {}
  // The window is read at the very end because the drawing code sets it after construction. The
  // scale maps the window onto a unit range, so its inverse is the window's extent: origin -2 and
  // scale 1/24 give a right edge of 22. The values in the log are valid once the picture has been
  // deleted.
  ~RecordingPicture() override {
    log_.x0 = originX();
    log_.y0 = originY();
    log_.x1 = originX() + 1 / scaleX();
    log_.y1 = originY() + 1 / scaleY();
  }
  // Shapes are merely counted and polylines are dropped, so the marks hold nothing but
  // annotations.
  void polygon(const btColor&, bool, pointList&, pointList&) override { ++log_.polygons; }
  void polyline(const btColor&, pointList&, pointList&) override {}
  // The colour is captured at the time of the call, which lets tests tell the red dimension lines
  // from the blue port arrows.
  void dimensionLine(const shapePoint& p, const shapePoint& q, const char* label, uint32_t flags) override {
    char style[16];
    std::snprintf(style, sizeof style, "0x%x", flags);
    log_.marks.push_back(std::string("dim ") + label + " " + style + " " + rgb() + " " + num(p.x) + "," + num(p.y) +
                         " " + num(q.x) + "," + num(q.y));
  }
  // Writes the flags in decimal, omits the colour and leaves out the last two points, so an arc
  // never matches the pattern arrows() looks for.
  void bezierArrow(const shapePoint& p0, const shapePoint& p1, const shapePoint&, const shapePoint&,
                   const char* label, uint32_t flags) override {
    log_.marks.push_back(std::string("arc ") + label + " " + std::to_string(flags) + " " + num(p0.x) + "," +
                         num(p0.y) + " " + num(p1.x) + "," + num(p1.y));
  }

 private:
  std::string rgb() const {
    return std::to_string(color().red) + "," + std::to_string(color().green) + "," + std::to_string(color().blue);
  }
  PictureLog& log_;
};

// A plain text output whose picture factory answers recording pictures.
class RecordingOutput : public txtStringOutput {
 public:
  RecordingOutput() : txtStringOutput(1 << 16) {}
  // The picture is returned as a raw pointer and its log stays here. The logs are held through
  // unique_ptr because a picture keeps a reference to its log, and growth of the vector must not
  // move it. The two trailing arguments are ignored.
  drawOutput* newPicture(int32_t kind, int32_t width, int32_t height, const uint8_t*, const char*) override {
    pictures.push_back(std::make_unique<PictureLog>());
    pictures.back()->kind = kind;
    pictures.back()->width = width;
    pictures.back()->height = height;
    return new RecordingPicture(*pictures.back(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  }
  std::vector<std::unique_ptr<PictureLog>> pictures;
};

// Moves on by one character after a hit, so overlapping occurrences count separately.
int count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Port arrows are recognised by their style flags together with blue. A definition's own line with
// the same flags would be red and is not picked up. The order of drawing is kept.
std::vector<std::string> arrows(const PictureLog& log) {
  std::vector<std::string> out;
  for (const std::string& m : log.marks)
    if (m.find(" 0x20104 0,0,255 ") != std::string::npos) out.push_back(m);
  return out;
}

// ---- test definitions ------------------------------------------------------------------------

// Only "cin" and "cout"; a 20 x 4 box as default; hidden or variant on demand.
struct TwoEnds : mlBoundCenter {
  TwoEnds(stdError_Interface* sink, const char* name, bool hidden = false, bool variant = false)
      : mlBoundCenter(sink, name, 1, 0, groupBasic, boundCenter), hidden_(hidden), variant_(variant) {
    // One argument, so that the section has an argument row to write.
    addArgument(exprArgRecord::makeWidthProfile("Width", 0, 1));
  }
  // Ignores the requested width and the network: the box is 20 by 4, centred on the x axis, so it
  // spans y from -2 to 2 and the expected windows can be worked out by hand.
  mlNetlistObj* makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const override {
    return new RectComponent(cs, this, 20, 4);
  }
  // Lies at y = 3, above both the box and the enlarged window that ends at 2.4. The window tests
  // thereby also show that annotations do not widen the picture.
  void drawDocumentation(drawOutput& out) const override { out.dimensionLine({0, 3}, {20, 3}, "Length", 0x40808); }
  bool isHidden() const override { return hidden_; }
  bool isVariant() const override { return variant_; }
  // The documentation takes its sample from makeDefaultInstance, so the regular factory can answer
  // null here.
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
  bool hidden_, variant_;
};

// Inputs ci0 to ci3 on the left edge looking left, one output.
class FourIn : public RectComponent {
 public:
  using RectComponent::RectComponent;
  // Places input i at (0, 3 * i) turned by pi, so its arrow points towards negative x; ci2 sits at
  // (0, 6). Any other code, cout among them, goes to the base class.
  affineTransform portTransform(uint32_t code) override {
    for (int i = 0; i < 4; ++i)
      if (code == mlPortCode(("ci" + std::to_string(i)).c_str())) return afTranslateRotate(0, 3 * i, M_PI);
    return RectComponent::portTransform(code);
  }
};
struct MultiPort : mlBound_MN {
  // Four inputs and one output with flags 0, so there is no additional plain cin.
  explicit MultiPort(stdError_Interface* sink) : mlBound_MN(sink, "FourToOne", 0, 4, 1, groupSplitters, 0, 0) {}
  mlNetlistObj* makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const override {
    return new FourIn(cs, this, 30, 10);
  }
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
};

// A composite of two boxes end to end; with a stray member that nothing
// places when floating is set.
class PairCombiner : public netCombiner_FixedW {
 public:
  PairCombiner(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, bool floating)
      : netCombiner_FixedW(net, cs, def, "pair", mlConstantWidthOne()), floating_(floating) {}
  // Adds the members under this composite's own number, joins them and then publishes the outer
  // ports. Joining b's cin to a's cout puts b at x = 10, so the pair covers x from 0 to 15.
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override {
    const int32_t a = net.addComponent(ownNumber, new RectComponent(cs, definition, 10, 2));
    const int32_t b = net.addComponent(ownNumber, new RectComponent(cs, definition, 5, 2));
    net.joinPorts(a, mlPortCode("cout"), b, mlPortCode("cin"), affineTransform(), 0);
    if (floating_) {
      // Belongs to the composite but is joined to nothing, so no placement ever reaches it. It
      // carries the composite's definition, which is why the listing names it PairFloating.
      auto* stray = new RectComponent(cs, definition, 3, 1);
      stray->sourcePosition = 7;
      net.addComponent(ownNumber, stray);
    }
    // The composite's ports are those of its members: cin comes from the first box and cout from
    // the second, at x = 15.
    exportPortByName(a, "cin", "cin");
    exportPortByName(b, "cout", "cout");
    return true;
  }

 private:
  bool floating_;
};
struct Composite : mlBoundCenter {
  Composite(stdError_Interface* sink, bool floating)
      : mlBoundCenter(sink, floating ? "PairFloating" : "Pair", 0, 0, groupSplitters, boundCenter),
        floating_(floating) {}
  // The combiner needs a network by reference, so without one there is no instance and hence no
  // picture.
  mlNetlistObj* makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs, const refStdFunction&) const override {
    return network ? new PairCombiner(*network, cs, this, floating_) : nullptr;
  }
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
  bool floating_;
};

struct NoPicture : mlBoundCenter {
  // Does not override makeDefaultInstance, so there is nothing to draw, while the description and
  // the example still have to appear.
  explicit NoPicture(stdError_Interface* sink) : mlBoundCenter(sink, "Imaginary", 0, 0, groupBasic, 0) {}
  void writeDescription(txtOutput& out) const override { out.write("Never drawn."); }
  void writeExample(txtOutput& out) const override { out.write("EXAMPLE"); }
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
};

struct DocFixture {
  // The declaration order matters: the owner refers to the registry and the output, and the
  // network points to the owner. Destruction runs in reverse, so the network goes first.
  RecordingOutput out;
  mlElementRegistry registry;
  mlDocNetworkOwner owner{registry, out};
  mlNetwork net{&owner};
  DocFixture() { registerElement_Waveguides(registry, &net); }
  // Empties the network while the registry's definitions, which its components refer to, still
  // exist.
  ~DocFixture() { net.clear(); }
  mlElmDef& def(const char* name) {
    mlElmDef* found = registry.findElement(name, false);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // Returns a copy, so text taken earlier is unaffected by later output.
  std::string text() const { return out.text(); }
};

// ---- sections --------------------------------------------------------------------------------

TEST(ElementDoc, StraightSectionHasHeadingListsPortRowAndArgumentRows) {
  DocFixture f;
  ASSERT_TRUE(f.def("Straight").writeDocumentation(&f.net, f.out, false, 2, 3));
  const std::string text = f.text();
  // In plain text the link is its text and the markup around it is left out.
  EXPECT_EQ(text.rfind("Straight\n(element list)Arguments: Width, Length\n", 0), 0u) << text;
  EXPECT_EQ(text.find("Return values: "), std::string::npos);
  // The header, then flags 7: the box corners and the side ports as two links.
  EXPECT_NE(text.find("Argument            Type                Default"), std::string::npos) << text;
  // The row has an order of its own: a definition declares Bil first and lcen before rcen, as the
  // port declaration tests show, whereas here Bor comes first and rcen precedes lcen.
  EXPECT_NE(text.find("\nPorts    Bor, Bir, Bol, Bil, cin, lin, rin, ccen, rcen, lcen, cout, lout, rout"),
            std::string::npos)
      << text;
  // One row per argument, written by the argument records themselves.
  txtStringOutput rows(4096);
  // The column widths have to equal those of the documentation's table, since the rendered rows
  // are searched for as one piece of text. "Argument" in the header above is padded to 20
  // characters in the same way.
  rows.tableOpenWidths(0, 20, 20, 20, 0);
  for (uint32_t i = 0; i < f.def("Straight").arguments.count(); ++i) f.def("Straight").arguments[i].writeDoc(rows);
  rows.tableClose();
  EXPECT_NE(text.find(rows.text()), std::string::npos) << text << "\n--\n" << rows.text();
}

TEST(ElementDoc, PortRowKeepsPlainNamesAndRunsOnlyInOrder) {
  DocFixture f;
  TwoEnds two(&f.net, "TwoEnds");
  MultiPort multi(&f.net);
  two.writeDocumentation(&f.net, f.out, false, 2, 3);
  // Without the corner and side ports the names are written exactly as declared, with nothing
  // added for the absent ones.
  EXPECT_NE(f.text().find("\nPorts    cin, cout    \n"), std::string::npos) << f.text();
  EXPECT_EQ(f.text().find("BoundPort"), std::string::npos);
  multi.writeDocumentation(&f.net, f.out, false, 2, 3);
  EXPECT_NE(f.text().find("\nPorts    ci0, ci1, ci2, ci3, cout    \n"), std::string::npos) << f.text();
  // Triangle: the box corners, then its own ports, and its return values.
  DocFixture g;
  // Uses a fresh fixture, so a match cannot come from the sections written above.
  g.def("Triangle").writeDocumentation(&g.net, g.out, false, 2, 3);
  EXPECT_NE(g.text().find("\nPorts    Bor, Bir, Bol, Bil, Ref, cia, coa"), std::string::npos) << g.text();
  EXPECT_NE(g.text().find("\nReturn values: "), std::string::npos) << g.text();
  EXPECT_NE(g.text().find("\nReturn      Type    Description\n"), std::string::npos) << g.text();
}

TEST(ElementDoc, HiddenNeverVariantsOnlyWhenFull) {
  DocFixture f;
  TwoEnds hidden(&f.net, "Hid", true, false), variant(&f.net, "Var", false, true);
  for (bool full : {false, true}) {
    // False means that no section was written. Of the four calls, the variant with full set is the
    // one that writes, hence one heading and one picture at the end.
    EXPECT_FALSE(hidden.writeDocumentation(&f.net, f.out, full, 2, 3));
    EXPECT_EQ(variant.writeDocumentation(&f.net, f.out, full, 2, 3), full);
  }
  EXPECT_EQ(count(f.text(), "Var\n(element list)"), 1);
  EXPECT_EQ(f.text().find("Hid"), std::string::npos);
  EXPECT_EQ(f.out.pictures.size(), 1u);
}

TEST(ElementDoc, WithoutDefaultInstanceNoPictureAndNoLineEndForIt) {
  DocFixture f;
  NoPicture none(&f.net);
  // A missing picture does not make the section fail; the answer is still true.
  ASSERT_TRUE(none.writeDocumentation(&f.net, f.out, false, 2, 3));
  EXPECT_TRUE(f.out.pictures.empty());
  // Description, line end, then straight into the table.
  EXPECT_NE(f.text().find("Never drawn.\nArgument   "), std::string::npos) << f.text();
  EXPECT_NE(f.text().find("EXAMPLE\n"), std::string::npos);
}

// ---- pictures --------------------------------------------------------------------------------

TEST(ElementDoc, PictureWindowIsTheBoundsEnlargedByATenth) {
  DocFixture f;
  TwoEnds two(&f.net, "TwoEnds");
  two.writeDocumentation(&f.net, f.out, false, 2, 3);
  // One section makes one picture, and its kind is the fourth argument passed to
  // writeDocumentation.
  ASSERT_EQ(f.out.pictures.size(), 1u);
  const PictureLog& p = *f.out.pictures[0];
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.width, 360);
  EXPECT_EQ(p.height, 270);
  // The box spans (0, -2) to (20, 2).
  EXPECT_NEAR(p.x0, -2, 1e-9);
  EXPECT_NEAR(p.x1, 22, 1e-9);
  EXPECT_NEAR(p.y0, -2.4, 1e-9);
  EXPECT_NEAR(p.y1, 2.4, 1e-9);
  EXPECT_EQ(p.polygons, 1);
  // The picture is followed by a line end before the table.
  EXPECT_NE(f.text().find("\n\nArgument   "), std::string::npos) << f.text();
}

TEST(ElementDoc, DimensionLinesInRedAndOneBlueArrowPerDrawnPort) {
  DocFixture f;
  TwoEnds two(&f.net, "TwoEnds");
  two.writeDocumentation(&f.net, f.out, false, 2, 3);
  const PictureLog& p = *f.out.pictures[0];
  // One dimension line and two arrows, in that order. An arrow starts at its port and runs 10
  // units outwards.
  ASSERT_EQ(p.marks.size(), 3u);
  EXPECT_EQ(p.marks[0], "dim Length 0x40808 255,0,0 0,3 20,3");
  EXPECT_EQ(p.marks[1], "dim cin 0x20104 0,0,255 0,0 10,0");
  EXPECT_EQ(p.marks[2], "dim cout 0x20104 0,0,255 20,0 30,0");

  MultiPort multi(&f.net);
  multi.writeDocumentation(&f.net, f.out, false, 2, 3);
  // Index 1, because the first section already left its picture in the same output. The arrow
  // length stays 10 although this box is 30 wide, so it does not follow the size of the element.
  const std::vector<std::string> drawn = arrows(*f.out.pictures[1]);
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[2], "dim ci2 0x20104 0,0,255 0,6 -10,6");
  EXPECT_EQ(drawn[4], "dim cout 0x20104 0,0,255 30,0 40,0");
}

TEST(ElementDoc, EveryWaveguideDefinitionDrawsItsOwnMarks) {
  // Flags 7 draw only cin and cout; the side and corner ports get no arrow.
  DocFixture f;
  f.def("Straight").writeDocumentation(&f.net, f.out, false, 2, 3);
  const PictureLog& p = *f.out.pictures[0];
  const std::vector<std::string> drawn = arrows(p);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].rfind("dim cin ", 0), 0u);
  // The default Straight is 100 long, so cout sits at x = 100 and its arrow ends at 110.
  EXPECT_EQ(drawn[1], "dim cout 0x20104 0,0,255 100,0 110,0");
  // The definition's own dimension lines come first, in red.
  ASSERT_EQ(p.marks.size(), 4u);
  EXPECT_EQ(p.marks[0].rfind("dim Width ", 0), 0u);
  EXPECT_NE(p.marks[0].find(" 255,0,0 "), std::string::npos);
  EXPECT_EQ(p.marks[1].rfind("dim Length ", 0), 0u);
}

TEST(ElementDoc, EveryRegisteredPictureHasItsMarksInRedThenAnArrowPerDrawnPort) {
  DocFixture f;
  // Names that get no arrow even when declared. The count below relies on this list, so a further
  // undrawn port name has to be added here too.
  const std::vector<std::string> undrawn = {"Bor", "Bir", "Bol", "Bil", "lin", "rin", "rcen", "ccen", "lcen", "lout", "rout"};
  int pictured = 0;
  for (uint32_t i = 0; i < f.registry.count(); ++i) {
    const mlElmDef& def = *f.registry.at(i);
    // Cleared on every pass so that index 0 is the current definition's picture and an empty list
    // means that it drew none. The network is emptied for the same reason: no component of an
    // earlier definition remains.
    f.out.pictures.clear();
    f.net.clear();
    def.writeDocumentation(&f.net, f.out, true, 2, 3);
    if (f.out.pictures.empty()) continue;
    ++pictured;
    // The definition's own marks, drawn alone in red.
    PictureLog alone;
    {
      RecordingPicture picture(alone, 360, 270);
      // The documentation selects red before calling the definition, and the marks contain the
      // colour, so the comparison picture needs the same setting. Its window does not matter,
      // because marks are recorded in drawing coordinates.
      picture.setColor(255, 0, 0);
      def.drawDocumentation(picture);
    }
    const PictureLog& p = *f.out.pictures[0];
    size_t ports = 0;
    for (uint32_t k = 0; k < def.portCount(); ++k) {
      const std::string name = def.portName(static_cast<int32_t>(k));
      // Unnamed ports are not expected to get an arrow either.
      if (!name.empty() && std::find(undrawn.begin(), undrawn.end(), name) == undrawn.end()) ++ports;
    }
    // Must stop the test on a mismatch, since the loop below indexes the picture's marks by the
    // count of the other log.
    ASSERT_EQ(p.marks.size(), alone.marks.size() + ports) << def.name();
    for (size_t k = 0; k < alone.marks.size(); ++k) EXPECT_EQ(p.marks[k], alone.marks[k]) << def.name();
    EXPECT_EQ(arrows(p).size(), ports) << def.name();
    EXPECT_LT(p.x0, p.x1) << def.name();
    EXPECT_LT(p.y0, p.y1) << def.name();
  }
  // Without this the test would also pass if no definition had produced a picture.
  EXPECT_GT(pictured, 0);
}

TEST(ElementDoc, AnnotationsOffWriteTheTypeNameInstead) {
  DocFixture f;
  TwoEnds two(&f.net, "TwoEnds");
  // Slope 0 and offset 1: a constant width of 1.
  const refStdFunction width(new stdLin(0, 1));
  ASSERT_TRUE(two.drawPicture(&f.net, f.out, 2, 100, 50, width, false, false, true));
  const PictureLog& p = *f.out.pictures[0];
  // The recording picture does not log text, so this shows just that dimension lines and arrows
  // are gone; the written name is checked in the HTML test.
  EXPECT_TRUE(p.marks.empty());
  // Mirrored in y: the box is symmetric, the window the same.
  EXPECT_NEAR(p.y0, -2.4, 1e-9);
}

TEST(ElementDoc, CompositePlacedThroughTheNetworkAndLeftAgain) {
  DocFixture f;
  Composite pair(&f.net, false);
  ASSERT_TRUE(pair.writeDocumentation(&f.net, f.out, false, 2, 3));
  ASSERT_EQ(f.out.pictures.size(), 1u);
  const PictureLog& p = *f.out.pictures[0];
  // One polygon per member box. The pair is 15 long, so a tenth on both sides gives the window
  // from -1.5 to 16.5.
  EXPECT_EQ(p.polygons, 2);
  EXPECT_NEAR(p.x0, -1.5, 1e-9);
  EXPECT_NEAR(p.x1, 16.5, 1e-9);
  EXPECT_EQ(arrows(p).back(), "dim cout 0x20104 0,0,255 15,0 25,0");
  // Has to be checked before the floating composite below writes into the same output.
  EXPECT_EQ(f.text().find("Floating elements found"), std::string::npos) << f.text();
  // The composite and its members left the network with the picture.
  for (int32_t c = 1; c <= f.net.lastComponent(); ++c) EXPECT_EQ(f.net.componentAt(c), nullptr) << c;

  // A composite with a member nothing places: the floating report and the listing.
  Composite floating(&f.net, true);
  floating.writeDocumentation(&f.net, f.out, false, 2, 3);
  EXPECT_NE(f.text().find("Floating elements found"), std::string::npos) << f.text();
  EXPECT_NE(f.text().find(" : PairFloating in CS @"), std::string::npos) << f.text();
  // Without a network a composite has no picture.
  RecordingOutput alone;
  // Here the default instance itself is missing, so the answer is false. A missing picture factory
  // is a different case and still answers true.
  EXPECT_FALSE(pair.drawPicture(nullptr, alone, 2, 10, 10, mlConstantWidthOne(), true, true, false));
}

TEST(ElementDoc, NoPictureFactoryStillAnswersADrawnPreview) {
  // A plain output makes no picture: nothing is drawn, the line end stays.
  txtStringOutput plain(4096);
  mlElementRegistry registry;
  mlDocNetworkOwner owner(registry, plain);
  mlNetwork net(&owner);
  TwoEnds two(&net, "TwoEnds");
  // The answer depends on the default instance, which exists, and not on whether the output could
  // supply a picture.
  EXPECT_TRUE(two.writeDocumentation(&net, plain, false, 2, 3));
  EXPECT_NE(std::string(plain.text()).find("\n\nArgument   "), std::string::npos) << plain.text();
}

TEST(ElementDoc, HtmlPageHasTheLinksTheMarkupAndAnSvgPicture) {
  registerReportOutputs();
  txtStringOutputStream page(1 << 16);
  std::string html;
  {
    txtHtmlOutput out(&page, false, false);
    mlElementRegistry registry;
    mlDocNetworkOwner owner(registry, out);
    mlNetwork net(&owner);
    registerElement_Waveguides(registry, &net);
    // Contains characters that are markup in HTML, to follow a name through the heading and the
    // picture text.
    TwoEnds odd(&net, "A<b>&c");
    registry.findElement("Straight", false)->writeDocumentation(&net, out, false, 2, 3);
    odd.writeDocumentation(&net, out, false, 2, 2);
    // With annotations off the type name is drawn into the picture; for 100 by 80 it lands at x =
    // 10, y = 40, as expected below.
    EXPECT_TRUE(odd.drawPicture(&net, out, 2, 100, 80, mlConstantWidthOne(), false, false, false));
  }
  // Read after the block, when the HTML output has been destroyed and has finished writing to the
  // page.
  html = page.text();
  EXPECT_NE(html.find("<small><a href=\"#Alphabetic_List\">(element&nbsp;list)</a>\n</small>\n"), std::string::npos) << html;
  // The port row is split into two links: the corner names lead to BoundPort, the centre and side
  // names to ShapePort. Spaces inside a link become non-breaking.
  EXPECT_NE(html.find("<a href=\"#BoundPort\">Bor,&nbsp;Bir,&nbsp;Bol,&nbsp;Bil</a>"), std::string::npos) << html;
  EXPECT_NE(html.find("<a href=\"#ShapePort\">cin,&nbsp;lin,&nbsp;rin,&nbsp;ccen,&nbsp;rcen,&nbsp;lcen,&nbsp;cout,&nbsp;lout,&nbsp;rout</a>"),
            std::string::npos)
      << html;
  // Three pictures: the Straight section, the odd-named section and the direct drawPicture call.
  EXPECT_GE(count(html, "<svg"), 3) << html;
  // Names from the library are data: escaped in the heading and the picture.
  EXPECT_EQ(html.find("A<b>"), std::string::npos) << html;
  EXPECT_NE(html.find("A&lt;b&gt;&amp;c"), std::string::npos) << html;
  EXPECT_NE(html.find("fill:blue\" x=\"10\" y=\"40\">A&lt;b&gt;&amp;c</text>"), std::string::npos) << html;
}

// ---- the registry ----------------------------------------------------------------------------

TEST(ElementDoc, WholeRegistryWritesOneSectionPerListedDefinition) {
  for (bool full : {false, true}) {
    DocFixture f;
    uint32_t listed = 0;
    // Counts the expected sections with the same predicate that decides about listing, before
    // anything is written; the returned number and the headings in the text must both agree with
    // it.
    for (uint32_t i = 0; i < f.registry.count(); ++i) listed += mlIsDocumented(*f.registry.at(i), full) ? 1 : 0;
    ASSERT_GT(listed, 0u);
    EXPECT_EQ(mlWriteLibraryDocumentation(f.registry, f.out, full, 2, 3), listed);
    // Each section has its list link at the start of a line. A link at the very start of the text
    // has no line end before it and is added separately.
    EXPECT_EQ(count(f.text(), "\n(element list)") + (f.text().rfind("(element list)", 0) == 0 ? 1 : 0),
              static_cast<int>(listed));
    for (uint32_t i = 0; i < f.registry.count(); ++i) {
      const mlElmDef& d = *f.registry.at(i);
      // Looks for the name directly followed by the list link, because a bare name may also occur
      // in another section's text. Only absence is asserted here; the total above accounts for the
      // listed ones.
      const bool present = f.text().find(std::string(d.name()) + "\n(element list)") != std::string::npos;
      if (!mlIsDocumented(d, full)) {
        EXPECT_FALSE(present) << d.name();
      }
    }
  }
}

}  // namespace
