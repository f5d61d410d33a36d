/*
 * Derives a group's extent from the children of its tree node and draws a called group's children
 * under the call's placement; with no node or no children there is no extent and nothing is drawn.
 */
#include "mask/maskgroup.h"

#include "data/txtoutput.h"
#include "mask/mask.h"
#include "num/viewdc.h"

btMaskGroup::btMaskGroup(const char* groupName, int32_t number)
    : shapes2d<ccNoObject>(ccNoObject{}, shapeSettings(), false), number_(number) {
  maskCopyText(name_, sizeof name_, groupName);
}

int btMaskGroup::getBounds(double& x0, double& y0, double& x1, double& y1) {
  if (!node_ || !node_->hasChildren()) return 0;
  shapePoint lowerLeft, upperRight;
  btMask::listBounds(node_->children(), &lowerLeft, &upperRight);
  setBounds(lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y);
  x0 = lowerLeft.x, y0 = lowerLeft.y, x1 = upperRight.x, y1 = upperRight.y;
  return 1;
}

int btMaskGroup::getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) {
  double x0, y0, x1, y1;
  if (!getBounds(x0, y0, x1, y1)) return 0;
  lowerLeft = {x0, y0};
  upperRight = {x1, y1};
  return 1;
}

txtOutput& btMaskGroup::writeDescription(txtOutput& out) { return out.printf("%s:%s", textTag(), name_); }

void btMaskGroupCall::display(btMask& mask, viewDC& view) {
  Node* group = node();
  if (!group || !group->hasChildren()) return;
  // Composing with the current top makes nested calls accumulate their placements; the pop after
  // the list must match, or later elements would be drawn displaced.
  view.push(view.top().compose(placement));
  mask.displayList(group->children(), view, mask.displayLayer());
  view.pop();
}
