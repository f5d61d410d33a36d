// The elements of the mask: what each answers of the element interface, its
// text form, its extent; the fixed polygon and wire with their outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/txtreadyoutputs.h"
#include "mask/annotations.h"
#include "mask/curveelements.h"
#include "mask/maskgroup.h"
#include "mask/lomdll_writer.h"
#include "mask_test_support.h"

using namespace masktest;

namespace {

std::string textOf(btMaskElement& element) {
  txtStringOutput out(8192);
  element.write(out);
  return out.text();
}

// Puts the wire on layer 3, the number that the text form L(3) and the export test further down
// rely on. The caller gets a bare pointer and has to give it an owner.
btMaskFixWire* wire(std::initializer_list<shapePoint> points, double width) {
  ccVarArray<shapePoint> centre;
  for (const shapePoint& p : points) centre.append(p);
  return new btMaskFixWire(shapeSettings(3, 50), constantWidth(width), {0, 0}, {0, 0}, centre);
}

// Copies the points out, because the polygon that toPolygon makes belongs to the caller and dies
// with the unique_ptr at the end of this function.
std::vector<shapePoint> outlineOf(btMaskElement& element) {
  std::unique_ptr<shapeFixPolygon<ccNoObject>> outline(element.toPolygon());
  return std::vector<shapePoint>(outline->begin(), outline->end());
}

// Asks one object of each class in the table the same questions. The answers go by kind: 0 for
// polygon and wire, which have geometry of their own, 1 for the label and the annotations, 2 for
// the call, 3 for group and region.
TEST(MaskElements, InterfaceAnswersByClass) {
  struct Case {
    const char* name;
    btMaskElement* element;
    bool group, annotation, region, children;
    int kind, link;
    const char* typeName;
  } cases[] = {
      {"polygon", square(1, 0, 0), false, false, false, false, 0, 0, "Fixed size polygon"},
      {"wire", wire({{0, 0}, {1, 0}}, 1), false, false, false, false, 0, 0, "Fixed size Wire"},
      {"label", new btNodeLabel("n", 0, 0, 0), false, false, false, false, 1, 0, "NodeLabel"},
      {"comment", new btMaskComment("c", 0, 0, 0), false, true, false, false, 1, 0, "MaskComment"},
      {"arrow", new btTextArrow({0, 0}, {1, 1}, "a", 0), false, true, false, false, 1, 0, "TextArrow"},
      {"bezier", new btTextArrowBezier({0, 0}, {1, 1}, {1, 0}, {0, 1}, "b", 0), false, true, false, false, 1, 0,
       "TextArrow"},
      {"region", new btRegionDefine({0, 0}, {1, 1}, 3, "z"), false, false, true, false, 3, 0, "RegionDefine"},
      {"group", new btMaskGroup("g", 1), true, false, false, true, 3, 0, "Group"},
      {"call", new btMaskGroupCall("c", 2), false, false, false, true, 2, 1, "GrpDefCall"},
  };
  btMask mask(8);
  mask.addLayer(btMaskLayer("all", 1, true), false);
  lomscript::HostCallbacks host = recordingHost();
  lomdll_writer writer(nullptr, &mask, nullptr, &host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    btMaskElement::Ref held(c.element);
    EXPECT_EQ(c.element->isGroup(), c.group);
    EXPECT_EQ(c.element->isAnnotation(), c.annotation);
    EXPECT_EQ(c.element->isRegion(), c.region);
    EXPECT_EQ(c.element->hasChildren(), c.children);
    EXPECT_EQ(c.element->kind(), c.kind);
    EXPECT_EQ(c.element->groupLink(nullptr), c.link);
    EXPECT_STREQ(c.element->typeName(), c.typeName);
    // Neither the polygon (layer 1) nor the wire (layer 3) lies on 77, so those two have to answer
    // false and the others true.
    int32_t other = 77;
    EXPECT_EQ(c.element->onLayer(&other), c.kind != 0) << "elements without geometry are on every layer";
    if (c.kind == 1 || c.region) {
      EXPECT_EQ(c.element->layer(), 30000) << "the annotation layer";
    }
    if (c.kind != 0) {
      size_t before = hostRecord().calls.size();
      EXPECT_TRUE(c.element->exportTo(writer));
      EXPECT_EQ(hostRecord().calls.size(), before) << "nothing delivered";
    }
  }
}

// Fixes each text form character by character. Three details are easy to miss: the arrows' last
// argument is written in hexadecimal without a prefix (0x40404 gives 40404), the Bezier arrow
// writes its third point before its second ((3,4) ahead of (1,2)), and the region's name does not
// appear.
TEST(MaskElements, TextForms) {
  struct Case {
    btMaskElement* element;
    const char* text;
  } cases[] = {
      {new btNodeLabel("in0", 1.5, -2, 3), "L(30000)afId()btNodeLabel:in0,3,1.5,-2"},
      {new btMaskComment("note", 0, 0, 0), "L(30000)afId()btMaskComment:note,0,0,0"},
      {new btTextArrow({0, 0}, {10, 5}, "w", 0x40404), "L(30000)afId()btArrow:w,40404,0,0,10,5"},
      {new btTextArrowBezier({0, 0}, {1, 2}, {3, 4}, {5, 6}, "b", 0x20008),
       "L(30000)afId()btArrowBezier:b,20008,0,0,3,4,1,2,5,6"},
      {new btRegionDefine({-1, -2}, {3, 4}, 2, "zoom name"), "L(30000)afId()btRegion:2,-1,-2,3,4"},
      {polygon(4, {{0, 0}, {1, 0}, {0, 1}}), "L(4)afId()shFixPolygon(0,0,1,0,0,1)"},
      {wire({{0, 0}, {10, 0}}, 2), "L(3)afId()shFixWire(0,0,10,0 :: 0,0 0,0 : fun(...))"},
      {new btMaskGroup("top", 1), "L(0)afId()btGroup:top"},
  };
  for (const Case& c : cases) {
    btMaskElement::Ref held(c.element);
    EXPECT_EQ(textOf(*c.element), c.text);
  }
}

// Each text keeps one place for the closing zero: 3000 characters shrink to 2047, 767 or 127, one
// less than 2048, 768 and 128. A null text reads back as an empty string, not as a null pointer.
TEST(MaskElements, TextsAreCutToTheirBuffers) {
  std::string long3000(3000, 'c');
  btMaskComment comment(long3000.c_str(), 0, 0, 0);
  EXPECT_EQ(std::string(comment.text()), long3000.substr(0, 2047));
  btNodeLabel label(long3000.c_str(), 0, 0, 0);
  EXPECT_EQ(std::strlen(label.text()), 127u);
  btTextArrow arrow({0, 0}, {1, 1}, long3000.c_str(), 0);
  EXPECT_EQ(std::strlen(arrow.label), 767u);
  btMaskGroup group(long3000.c_str(), 0);
  EXPECT_EQ(std::strlen(group.name()), 127u);
  btMaskLayer layer(long3000.c_str(), 1, true);
  EXPECT_EQ(std::strlen(layer.name), 127u);
  btNodeLabel none(nullptr, 0, 0, 0);
  EXPECT_STREQ(none.text(), "");
}

TEST(MaskElements, Extents) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  btTextArrow arrow({0, 0}, {10, 5}, "", 0);
  EXPECT_EQ(arrow.getBounds(x0, y0, x1, y1), 1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 11, 5}));
  // The ends are given in descending order and the control points lie 100 away, yet the box equals
  // the plain arrow's, including its right edge of 11, one more than the end.
  btTextArrowBezier curved({10, 5}, {0, 0}, {100, 100}, {-100, -100}, "", 0);
  curved.getBounds(x0, y0, x1, y1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 11, 5})) << "from its two ends";

  btNodeLabel label("abcd", 10, 20, 0);
  label.getBounds(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 9.5);
  EXPECT_DOUBLE_EQ(y0, 19.5);
  EXPECT_DOUBLE_EQ(x1, 10.9);
  EXPECT_DOUBLE_EQ(y1, 20.5);

  // The boundary bit decides on the extent, so the zoom bit beside it changes nothing; the
  // zoom-only region further down is the counterpart.
  btRegionDefine boundary({-1, -2}, {3, 4}, btRegionDefine::defineBoundary | btRegionDefine::defineZoom, "");
  EXPECT_EQ(boundary.getBounds(x0, y0, x1, y1), 1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({-1, -2, 3, 4}));
}

// The element's base transform is applied before the placement. The corner (1,0) turns by 90
// degrees to (0,1) and then moves by 5 to (5,1); in the other order it would land on (0,6). A null
// element gives an empty reference.
TEST(MaskElements, PlacedReferenceOwnsAndPlacesTheElement) {
  btMaskFixPolygon* element = square(1, 0, 0);
  element->baseTransform = afRotation(M_PI / 2);
  btMaskElement::Ref held = maskElementRef(element, afTranslation(5, 0));
  EXPECT_EQ(held.useCount(), 1);
  shapePoint corner = held->placement.map(1, 0);  // turned first, then moved
  EXPECT_NEAR(corner.x, 5, 1e-12);
  EXPECT_NEAR(corner.y, 1, 1e-12);
  EXPECT_TRUE(maskElementRef(nullptr, afTranslation(1, 1)).isEmpty());
}

TEST(MaskElements, RegionWithoutBoundaryBitHasNoExtent) {
  btRegionDefine zoomOnly({-1, -2}, {3, 4}, btRegionDefine::defineZoom, "z");
  double x0 = 7, y0 = 7, x1 = 7, y1 = 7;
  EXPECT_EQ(zoomOnly.getBounds(x0, y0, x1, y1), 0);
  EXPECT_EQ(x0, 7);
  shapePoint low{7, 7}, high{7, 7};
  EXPECT_EQ(zoomOnly.getBoundingBox(low, high), 0);

  btMask mask(8);
  mask.addElement(new btRegionDefine({-1, -2}, {3, 4}, btRegionDefine::defineZoom, "z"));
  // Unlike the region, the mask does overwrite the sevens, with the reversed box of 1e100 and
  // -1e100 that stands for no extent.
  mask.getBounds(&low, &high);
  EXPECT_EQ(low.x, 1e100) << "no 1e20 seed box reaches the bounds";
  EXPECT_EQ(high.x, -1e100);
}

// The point test answers 1 inside, 0 outside and 2 on the outline, corners included. The same
// square is asked in both directions, because this answer must not depend on the order of the
// points, while signedArea does: 1 counterclockwise, -1 clockwise.
TEST(MaskElements, PolygonPointTestAreaAndCentre) {
  std::unique_ptr<btMaskFixPolygon> ccw(square(1, 0, 0)), cw(polygon(1, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  struct Case {
    double x, y;
    int answer;
  } cases[] = {{0.5, 0.5, 1}, {1.5, 0.5, 0}, {1, 0.5, 2}, {0, 0.5, 2}, {0, 0, 2}, {0.5, 1, 2}, {-0.1, 0.5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ccw->isInside(c.x, c.y), c.answer) << c.x << "," << c.y;
    EXPECT_EQ(cw->isInside(c.x, c.y), c.answer) << "clockwise " << c.x << "," << c.y;
  }
  EXPECT_EQ(ccw->signedArea(), 1);
  EXPECT_EQ(cw->signedArea(), -1);
  EXPECT_EQ(cw->area(), 1);
  std::unique_ptr<btMaskFixPolygon> triangle(polygon(1, {{0, 0}, {2, 0}, {1, 2}}));
  EXPECT_EQ(triangle->isInside(1, 0), 2);
  EXPECT_EQ(triangle->isInside(1, 3), 0);

  ccw->applyTransform(afTranslation(10, 0));
  shapePoint centre = ccw->getCenter();
  EXPECT_EQ(centre.x, 10.5);
  EXPECT_EQ(centre.y, 0.5);
  EXPECT_EQ(ccw->isInside(10.5, 0.5), 1);
  EXPECT_EQ(ccw->isInside(0.5, 0.5), 0);
  double x0, y0, x1, y1;
  ccw->getBounds(x0, y0, x1, y1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({10, 0, 11, 1}));
  EXPECT_EQ(outlineOf(*ccw)[2].x, 11) << "a placed polygon's outline is in mask coordinates";

  // The four variables still hold 10, 0, 11, 1 from the box above, so the zeros prove that a
  // polygon without points writes its extent.
  std::unique_ptr<btMaskFixPolygon> empty(new btMaskFixPolygon(shapeSettings(1, 50), 0));
  EXPECT_EQ(empty->getExtent(x0, y0, x1, y1, false), 1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 0, 0}));
}

// Half the width, here 1, goes to each side of the centre line. The outline runs along the right
// side first and back along the left, so centre point i of n appears at i and at 2n-1-i.
TEST(MaskElements, WireOutlinesAreMitredAndReachTheWriter) {
  std::unique_ptr<btMaskFixWire> straight(wire({{0, 0}, {10, 0}}, 2));
  EXPECT_EQ(outlineOf(*straight), (std::vector<shapePoint>{{0, -1}, {10, -1}, {10, 1}, {0, 1}}));
  double x0, y0, x1, y1;
  straight->getBounds(x0, y0, x1, y1);
  EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, -1, 10, 1})) << "the outline's box";

  std::unique_ptr<btMaskFixWire> corner(wire({{0, 0}, {10, 0}, {10, 10}}, 2));
  std::vector<shapePoint> outline = outlineOf(*corner);
  // The bend at (10,0) shows at 1 and 4: the outer mitre reaches (11,-1), the inner one draws back
  // to (9,1). The size is asserted because the next lines index the outline.
  ASSERT_EQ(outline.size(), 6u);
  EXPECT_NEAR(outline[1].x, 11, 1e-12);
  EXPECT_NEAR(outline[1].y, -1, 1e-12);
  EXPECT_NEAR(outline[4].x, 9, 1e-12);
  EXPECT_NEAR(outline[4].y, 1, 1e-12);

  btMask mask(8);
  mask.addLayer(btMaskLayer("w", 3, true), false);
  btMaskFixWire* placed = wire({{0, 0}, {10, 0}}, 2);
  placed->applyTransform(afTranslation(0, 5));
  mask.addElement(placed);
  lomscript::HostCallbacks host = recordingHost();
  EXPECT_TRUE(mask.exportHost(nullptr, nullptr, nullptr, &host));
  ASSERT_EQ(hostRecord().polygons.size(), 1u);
  EXPECT_EQ(hostRecord().polygons[0], (std::vector<shapePoint>{{0, 4}, {10, 4}, {10, 6}, {0, 6}}));
}

// The curve lives in the frame of its start, so start and end are compared as one relative
// transform. Its slope is the chord length times k0 along x at the beginning, and times k1 along
// the end frame's direction at the end. For "back" the chord is 8: the slope starts as (16,0) and
// ends as (-8,0).
TEST(MaskElements, BezierBetweenFramesMeetsBothFramesWithTheirTangents) {
  struct Case {
    const char* name;
    affineTransform start, end;
    double k0, k1;
  } cases[] = {
      {"straight", affineTransform(), afTranslation(10, 0), 1, 1},
      {"turned start", afTranslateRotate(5, 5, M_PI / 2), afTranslateRotate(5, 5, M_PI / 2).compose(afTranslation(10, 0)), 1, 1},
      {"quarter turn", affineTransform(), afTranslateRotate(10, 10, M_PI / 2), 1, 0.5},
      {"back", affineTransform(), afTranslateRotate(0, 8, M_PI), 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    maskBezierCurve curve(shapeSettings(2, 20), constantWidth(1), c.start, c.end, c.k0, c.k1, 0, 1);
    affineTransform relative = c.start.inverse().compose(c.end);
    double length = std::hypot(relative.tx, relative.ty);
    std::unique_ptr<btCurve> centre(curve.makeCurve(shapeZeroWidth()));
    auto* poly = dynamic_cast<btPolynom*>(centre.get());
    ASSERT_NE(poly, nullptr);
    shapePoint p, d;
    poly->evaluateCentre(0, &p, &d, nullptr, nullptr);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    EXPECT_NEAR(d.x, length * c.k0, 1e-9);
    EXPECT_NEAR(d.y, 0, 1e-9);
    poly->evaluateCentre(1, &p, &d, nullptr, nullptr);
    EXPECT_NEAR(p.x, relative.tx, 1e-9);
    EXPECT_NEAR(p.y, relative.ty, 1e-9);
    EXPECT_NEAR(d.x, length * c.k1 * relative.m00, 1e-9);
    EXPECT_NEAR(d.y, length * c.k1 * relative.m10, 1e-9);
  }
  // End (10,0) and slope (10,0) at both ends leave a cubic nothing but its linear term: 3*10 -
  // 2*10 - 10 = 0 for the square and 10 + 10 - 2*10 = 0 for the cube.
  maskBezierCurve straight(shapeSettings(2, 20), constantWidth(2), affineTransform(), afTranslation(10, 0), 1, 1, 0, 1);
  EXPECT_EQ(straight.c1, (shapePoint{10, 0}));
  EXPECT_EQ(straight.c2, (shapePoint{0, 0}));
  EXPECT_EQ(straight.c3, (shapePoint{0, 0}));
  EXPECT_EQ(textOf(straight), "L(2)afId()CurveInBetween ");
  double x0, y0, x1, y1;
  straight.getBounds(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 0, 1e-9);
  EXPECT_NEAR(x1, 10, 1e-9);
  EXPECT_NEAR(y0, -1, 1e-9);
  EXPECT_NEAR(y1, 1, 1e-9);
  EXPECT_EQ(outlineOf(straight).size(), 40u) << "twenty samples on each side";
}

// Describes the same quarter circle twice, by radius and angle and by its end point (10,10), so
// both elements must give the same outline around (0,10).
TEST(MaskElements, TaperedBendsFollowTheirArc) {
  btMaskBendFunTaper bend(shapeSettings(4, 30), constantWidth(1), 10, M_PI / 2, 0, 1);
  btMaskC_BendFunTaper reach(shapeSettings(4, 30), constantWidth(1), 10, 10, 0, 1);
  EXPECT_EQ(textOf(bend), "L(4)afId()Bend,");
  EXPECT_STREQ(bend.typeName(), "General Bend");
  EXPECT_STREQ(reach.typeName(), "cBendFunTaper");
  EXPECT_NEAR(reach.radius, 10, 1e-12);
  EXPECT_NEAR(reach.angle, M_PI / 2, 1e-12);
  for (btMaskElement* element : {static_cast<btMaskElement*>(&bend), static_cast<btMaskElement*>(&reach)}) {
    std::vector<shapePoint> outline = outlineOf(*element);
    ASSERT_EQ(outline.size(), 60u);
    for (const shapePoint& p : outline) {
      double r = std::hypot(p.x, p.y - 10);
      EXPECT_TRUE(std::fabs(r - 9.5) < 1e-6 || std::fabs(r - 10.5) < 1e-6) << p.x << "," << p.y;
    }
    // Thirty samples a side put the last point of the first side at 29. There the arc heads up at
    // (10,10), so left means 0.5 towards smaller x.
    EXPECT_NEAR(outline[29].x, 9.5, 1e-6) << "the left boundary ends at the arc's end";
    EXPECT_NEAR(outline[29].y, 10, 1e-6);
  }
}

}  // namespace
