// The walks over the mask tree. Each walker runs its walk in its constructor;
// a node without an element is passed over.
#pragma once

#include <string>

#include "data/txtoutput.h"
#include "mask/mask.h"
#include "mask/maskexport.h"
#include "num/viewdc.h"

// The box of the elements of one list that are not groups: (1e100, 1e100)
// to (-1e100, -1e100) when none has an extent. Group levels are not entered.
class btMask::boundML : public Tree::LinearWalker {
 public:
  explicit boundML(const List& list) { walk(list); }
  void visit(Ref& element) override {
    if (!element || element->isGroup()) return;
    double x0 = 1e20, y0 = 1e20, x1 = -1e20, y1 = -1e20;
    if (!element->getBounds(x0, y0, x1, y1)) return;
    xmin = std::fmin(xmin, x0), ymin = std::fmin(ymin, y0);
    xmax = std::fmax(xmax, x1), ymax = std::fmax(ymax, y1);
  }
  double xmin = 1e100, ymin = 1e100, xmax = -1e100, ymax = -1e100;
};

// Widens the given box over the extent of every group in the tree.
class btMask::grpBound : public Tree::HierWalkerConditionalNode {
 public:
  grpBound(const List& list, shapePoint& lowerLeft, shapePoint& upperRight) : low_(lowerLeft), high_(upperRight) {
    walk(list);
  }
  bool visit(Ref& element, int, Node*) override {
    if (!element || !element->isGroup()) return true;
    shapePoint a{0, 0}, b{0, 0};
    element->getBoundingBox(a, b);
    auto near = [](double u, double v) { return std::fabs(u - v) <= 1e-10; };
    if (near(a.x, 1e100) && near(a.y, 1e100) && near(b.x, -1e100) && near(b.y, -1e100)) return true;
    low_.x = std::fmin(low_.x, std::fmin(a.x, b.x)), low_.y = std::fmin(low_.y, std::fmin(a.y, b.y));
    high_.x = std::fmax(high_.x, std::fmax(a.x, b.x)), high_.y = std::fmax(high_.y, std::fmax(a.y, b.y));
    return true;
  }

 private:
  shapePoint& low_;
  shapePoint& high_;
};

// Lets every element see its node (no element of the mask keeps it).
class btMask::groupfind : public Tree::HierWalkerConditionalNode {
 public:
  explicit groupfind(const List& list) { walk(list); }
  bool visit(Ref& element, int, Node* node) override {
    if (element) element->groupLink(node);
    return true;
  }
};

// Places every main-level element by t after its own placement.
class btMask::mainlvl : public Tree::LinearWalker {
 public:
  mainlvl(const List& list, const affineTransform& t) : t_(t) { walk(list); }
  void visit(Ref& element) override {
    if (element) element->setPlacement(t_.compose(element->placement));
  }

 private:
  affineTransform t_;
};

// The text dump of the tree: "{", one line per element, "}" per level,
// indented by two blanks per level.
class btMask::saveML : public Tree::HierWalker {
 public:
  saveML(const List& list, txtOutput& out) : out_(out) { walk(list, 0); }
  void enterLevel(int depth) override { indent(depth).write("{\n"); }
  int leaveLevel(int depth) override {
    indent(depth).write("}\n");
    return 0;
  }
  void visit(Ref& element, int depth) override {
    if (!element) return;
    indent(depth);
    element->write(out_);
    out_.write(";\n");
  }

 private:
  txtOutput& indent(int depth) {
    if (depth > 0) out_.write(std::string(2 * static_cast<size_t>(depth), ' ').c_str());
    return out_;
  }
  txtOutput& out_;
};

// The export walk: every main-level element on a layer that the writer
// selects and the mask enables goes to the writer, placed by the writer's top
// transform when that is not the identity. The first failure ends the export.
class btMask::exportML : public Tree::LinearWalker {
 public:
  exportML(maskExport& writer, const List& list, const btMask& mask)
      : writer_(writer), mask_(mask), identity_(writer.top().isIdentity()) {
    walk(list);
  }
  void visit(Ref& element) override {
    if (!ok || !element) return;
    if (!writer_.isLayerSelected(element->layer()) || !mask_.isLayerEnabled(element.get())) return;
    if (identity_) {
      ok = element->exportTo(writer_);
      return;
    }
    affineTransform own = element->placement;
    element->setPlacement(writer_.top().compose(own));
    ok = element->exportTo(writer_);
    element->setPlacement(own);
  }
  bool ok = true;

 private:
  maskExport& writer_;
  const btMask& mask_;
  bool identity_;
};

// Shows one list on a view: geometry placed by the view's transform, texts
// and arrows only at the top (not inside a called group), group calls by
// their contents, groups and regions not at all. With a layer filter other
// than -1 only the elements on that layer are shown; with the mask's layer
// table in use the view decides per layer.
class btMask::displayMainLevel : public Tree::LinearWalker {
 public:
  displayMainLevel(const List& list, viewDC& view, int32_t filter, btMask& mask)
      : view_(view), mask_(mask), filter_(filter), identity_(view.top().isIdentity()) {
    walk(list);
  }
  void visit(Ref& element) override {
    if (!element) return;
    switch (element->kind()) {
      case 3:
        return;
      case 1:
        if (view_.count() > 1) return;
        [[fallthrough]];
      case 2:
        if (onFilterLayer(*element)) element->display(mask_, view_);
        return;
      default:
        if (onFilterLayer(*element)) showGeometry(*element);
    }
  }

 private:
  bool onFilterLayer(btMaskElement& element) { return filter_ == -1 || element.onLayer(&filter_); }
  void showGeometry(btMaskElement& element) {
    if (mask_.layerTableInUse() && !view_.accepts(element.layer())) return;
    affineTransform own = element.placement;
    if (!identity_) element.setPlacement(view_.top().compose(own));
    element.display(mask_, view_);
    if (!identity_) element.setPlacement(own);
  }

  viewDC& view_;
  btMask& mask_;
  int32_t filter_;
  bool identity_;
};
