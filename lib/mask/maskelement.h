// The element interface of the mask database.
//
// Every element of a mask is also a shape (its shape part): the shape's
// settings hold the element's layer, its placement puts it into the mask, and
// the shape's outline is what the writers receive. Geometry elements keep the
// base answers below; elements without mask geometry (texts, arrows, regions,
// groups) derive from btControlElement, which exports nothing and answers
// true, so a writer never sees them.
//
// Elements are held by counted reference in the mask's tree; a group level is
// a tree node with a child list.
#pragma once

#include <cstdint>

#include "data/refptr.h"
#include "data/tree.h"
#include "num/shapes2d.h"

class btMask;
class maskExport;
class txtOutput;

class btMaskElement : public virtual shapes2d<ccNoObject> {
 public:
  using Ref = ccRefPtr<btMaskElement>;
  using Node = ccTreeNode<Ref>;

  // True when the number is the element's layer.
  virtual bool onLayer(const int32_t* layer) { return layer && *layer == this->layer(); }
  // Offers the element's layer to the writer, then hands it the shape's
  // polygons; false when the writer refuses the layer or a polygon.
  virtual bool exportTo(maskExport& writer);
  virtual int groupLink(Node*) { return 0; }
  virtual bool isGroup() const { return false; }
  virtual bool isAnnotation() const { return false; }
  virtual bool isRegion() const { return false; }
  virtual const char* name() const { return ""; }
  virtual bool hasChildren() const { return false; }
  // 0 geometry, 1 text or arrow, 2 group call, 3 group or region.
  virtual int kind() const { return 0; }
  virtual void setNode(Node*) {}
  // The element in a report picture, and on a view (its shape by default).
  using shapes2d<ccNoObject>::draw;  // the shape's own, beside the element's
  virtual void draw(btMask& mask, drawOutput& out) { shapes2d<ccNoObject>::draw(out); }
  virtual void display(btMask& mask, viewDC& view) { this->drawInView(view); }

  // "L(layer)", the placement's text form and the shape's, no line end.
  void write(txtOutput& out);
  int32_t layer() const { return this->settings.layer; }
};

// Base of the elements without mask geometry: on every layer, exported as
// nothing. Their shape part sits on the annotation layer 30000 and answers
// the process-wide empty polygon as its outline.
class btControlElement : public btMaskElement {
 public:
  bool onLayer(const int32_t*) override { return true; }
  bool exportTo(maskExport&) override { return true; }
  shapes2d<ccNoObject>* makeSource(int) override;
  affineTransform transformAt(double, double) override { return affineTransform(); }

  // The layer and count of every annotation's shape settings.
  static shapeSettings annotationSettings() { return shapeSettings(30000, 1); }
};

// A counted reference that owns a new element placed by T (after the
// element's own base transform); components append these to their lists.
inline btMaskElement::Ref maskElementRef(btMaskElement* element, const affineTransform& placement) {
  if (element) element->applyTransform(placement);
  return btMaskElement::Ref(element);
}

// Copies text into a fixed buffer of size bytes, cut to size - 1 characters.
void maskCopyText(char* buffer, size_t size, const char* text);
