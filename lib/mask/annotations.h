// Annotation elements of the mask: node labels, comments, straight and curved
// arrows with a label, and regions that mark a report boundary or a zoom
// window. They sit on the annotation layer 30000, are never exported, and
// take part in the mask bounds through their extent. Texts are cut to their
// buffer less one character.
#pragma once

#include <cstdint>

#include "mask/maskelement.h"

// Style flags of the arrows: bits 0-7 the head at the second end, 8-15 the
// head at the first end, 16-18 where the label goes.
enum maskArrowStyle : int32_t {
  arrowHeadNone = 0,
  arrowHeadT = 1,
  arrowHeadOpen = 4,
  arrowHeadClosed = 8,
  arrowHeadReversedOpen = 16,
  arrowHeadReversedClosed = 32,
  arrowLabelAtStart = 0x10000,
  arrowLabelAtEnd = 0x20000,
  arrowLabelCentre = 0x40000,
};

class btMaskTextBase : public btControlElement {
 public:
  btMaskTextBase(double x, double y, int32_t placementCode);

  int kind() const override { return 1; }
  virtual const char* text() const = 0;
  using shapes2d<ccNoObject>::draw;  // the shape's own, beside the element's
  void draw(btMask& mask, drawOutput& out) override;
  void display(btMask& mask, viewDC& view) override;

  // "bt<kind name>:<text>,<placement code>,<x>,<y>".
  txtOutput& writeDescription(txtOutput& out) override;
  // From (x - 0.5, y - 0.5) to (x + 0.5 + 0.1 n, y + 0.5) for a text of n
  // characters (1 for no text).
  int getBounds(double& x0, double& y0, double& x1, double& y1) override;
  int getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) override;

  double x, y;
  int32_t placementCode;
};

class btNodeLabel : public btMaskTextBase {
 public:
  btNodeLabel(const char* label, double x, double y, int32_t placementCode);
  const char* text() const override { return label_; }
  const char* typeName() const override { return "NodeLabel"; }

 private:
  char label_[128];
};

class btMaskComment : public btMaskTextBase {
 public:
  btMaskComment(const char* comment, double x, double y, int32_t placementCode);
  bool isAnnotation() const override { return true; }
  const char* text() const override { return comment_; }
  const char* typeName() const override { return "MaskComment"; }

 private:
  char comment_[2048];
};

class btTextArrow : public btControlElement {
 public:
  btTextArrow(const shapePoint& from, const shapePoint& to, const char* label, int32_t style);

  bool isAnnotation() const override { return true; }
  int kind() const override { return 1; }
  const char* typeName() const override { return "TextArrow"; }
  using shapes2d<ccNoObject>::draw;  // the shape's own, beside the element's
  void draw(btMask& mask, drawOutput& out) override;
  void display(btMask& mask, viewDC& view) override;
  // "btArrow:<label>,<style in hex>,<x0>,<y0>,<x1>,<y1>".
  txtOutput& writeDescription(txtOutput& out) override;
  // The box of the two points, one unit wider to the right; always 1.
  int getBounds(double& x0, double& y0, double& x1, double& y1) override;
  int getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) override;

  shapePoint p0, p1;
  char label[768];
  int32_t style;
};

// A curved arrow: P0 and P1 its ends, P2 and P3 its end tangents (the
// drawing's order); the text form writes each end followed by its tangent,
// the order in which scripts give them.
class btTextArrowBezier : public btTextArrow {
 public:
  btTextArrowBezier(const shapePoint& from, const shapePoint& to, const shapePoint& fromTangent,
                    const shapePoint& toTangent, const char* label, int32_t style);

  // "btArrowBezier:<label>,<style in hex>,<P0>,<P2>,<P1>,<P3>".
  txtOutput& writeDescription(txtOutput& out) override;
  using shapes2d<ccNoObject>::draw;  // the shape's own, beside the element's
  void draw(btMask& mask, drawOutput& out) override;
  void display(btMask& mask, viewDC& view) override;

  shapePoint p2, p3;
};

// A region of the mask: bit 0 of the flags marks a report boundary, bit 1 a
// zoom window (named by zoomName).
class btRegionDefine : public btControlElement {
 public:
  enum { defineBoundary = 1, defineZoom = 2 };
  btRegionDefine(const shapePoint& lowerLeft, const shapePoint& upperRight, int32_t flags, const char* zoomName);

  bool isRegion() const override { return true; }
  int kind() const override { return 3; }
  const char* typeName() const override { return "RegionDefine"; }
  using shapes2d<ccNoObject>::draw;  // the shape's own, beside the element's
  void draw(btMask&, drawOutput&) override {}
  void display(btMask&, viewDC&) override {}
  // "btRegion:<flags in hex>,<x0>,<y0>,<x1>,<y1>" (the zoom name is not written).
  txtOutput& writeDescription(txtOutput& out) override;
  // The two corners for a boundary region; a region without the boundary bit
  // has no extent of its own (0, the values stay as they were).
  int getBounds(double& x0, double& y0, double& x1, double& y1) override;
  int getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) override;

  shapePoint lowerLeft, upperRight;
  int32_t flags;
  char zoomName[768];
};
