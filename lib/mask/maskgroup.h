// Group elements of the mask: a group keeps the tree node whose child list
// holds its contents (given by the mask when the group is opened); its extent
// is the box of those contents. A group call is how the netlist expansion
// makes a named group of a component's elements.
#pragma once

#include <cstdint>

#include "mask/maskelement.h"

class btMaskGroup : public btControlElement {
 public:
  btMaskGroup(const char* groupName, int32_t number);

  bool isGroup() const override { return true; }
  bool hasChildren() const override { return true; }
  int kind() const override { return 3; }
  const char* name() const override { return name_; }
  void setNode(Node* node) override { node_ = node; }
  Node* node() const { return node_; }
  int32_t number() const { return number_; }

  // The box of the contents' main level; 0 (no extent) without contents.
  int getBounds(double& x0, double& y0, double& x1, double& y1) override;
  int getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) override;
  const char* typeName() const override { return "Group"; }
  using shapes2d<ccNoObject>::draw;  // the shape's own, beside the element's
  void draw(btMask&, drawOutput&) override {}
  void display(btMask&, viewDC&) override {}
  txtOutput& writeDescription(txtOutput& out) override;

 protected:
  virtual const char* textTag() const { return "btGroup"; }

 private:
  char name_[128];
  int32_t number_;
  Node* node_ = nullptr;
};

class btMaskGroupCall : public btMaskGroup {
 public:
  btMaskGroupCall(const char* groupName, int32_t number)
      : shapes2d<ccNoObject>(ccNoObject{}, shapeSettings(), false), btMaskGroup(groupName, number) {}

  bool isGroup() const override { return false; }
  int kind() const override { return 2; }
  int groupLink(Node*) override { return 1; }
  const char* typeName() const override { return "GrpDefCall"; }
  // Shows the called group's contents placed by the call.
  void display(btMask& mask, viewDC& view) override;

 protected:
  const char* textTag() const override { return "btGroupCall"; }
};
