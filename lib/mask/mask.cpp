/*
 * Builds, empties, measures and shows the element tree of a mask. Single elements enter through
 * append, which also marks the cached box stale, while openGroup and closeGroup move the level
 * they land on. The box is rebuilt on the next request, not on each addition. Tree walks are done
 * by small walker objects whose constructors do the whole job, so declaring one is the call.
 */
#include "mask/mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "expr/expression.h"
#include "mask/maskwalkers.h"

btMaskLayer::btMaskLayer(const char* layerName, int32_t layerNumber, bool isEnabled)
    : number(layerNumber), enabled(isEnabled ? 1 : 0) {
  maskCopyText(name, sizeof name, layerName);
}

btMask::btMask(uint32_t layerCapacity) : tree_(16), layers_(layerCapacity), events_(16) {}

btMask::~btMask() {
  clear();
  runner_.release();
}

// --- the runner -------------------------------------------------------------

bool btMask::setRunner(const ccRefPtr<exprRunnerBase>& runner) {
  // An empty reference on either side counts as no change, so only two different non-empty runners
  // give false.
  bool same = runner.isEmpty() || runner_.isEmpty() || runner.get() == runner_.get();
  runner_ = runner;
  return same;
}

void btMask::releaseOtherRunner(const exprRunnerBase* runner) {
  if (runner && runner_.get() != runner) runner_.release();
}

// --- filling ----------------------------------------------------------------

void btMask::append(const Ref& element) {
  tree_.add(element);
  boundsValid_ = false;
}

void btMask::addElement(btMaskElement* element) {
  ccMutexLock lock(mutex_);
  append(Ref(element));
}

void btMask::addElementRef(const Ref& element) {
  ccMutexLock lock(mutex_);
  append(element);
}

void btMask::openGroup(btMaskElement* group) {
  ccMutexLock lock(mutex_);
  Ref held(group);
  tree_.push(held);
  // Taken after the push, so level 0 is the new group's own child list and its owner the node that
  // holds the group.
  Node* node = tree_.level(0).owner();
  if (group) group->setNode(node);
  boundsValid_ = false;
}

void btMask::closeGroup() {
  ccMutexLock lock(mutex_);
  tree_.pop();
}

void btMask::addLayer(const btMaskLayer& layer, bool inUse) {
  layers_.append(layer);
  if (inUse) layerTableInUse_ = true;
}

// --- emptying ---------------------------------------------------------------

void btMask::clearElements() {
  // Open groups are popped first, so that the next element goes to the main level again.
  ccMutexLock lock(mutex_);
  while (tree_.depth() > 0) tree_.pop();
  tree_.clear();
  boundsValid_ = false;
}

void btMask::clearLayers() {
  ccMutexLock lock(mutex_);
  layers_.clear();
  boundsValid_ = false;
  layerTableInUse_ = false;
}

void btMask::clear() {
  ccMutexLock lock(mutex_);
  clearElements();
  clearLayers();
  runner_.release();
  clearGenMaskEvent event;
  // Sent last, so listeners find the mask already empty; the mutex is still held while they run.
  events_.notify(event);
}

int btMask::notifyUpdate() {
  ccMutexLock lock(mutex_);
  updateGenMaskEvent event;
  return events_.notify(event);
}

// --- layers -----------------------------------------------------------------

int32_t btMask::findLayer(const char* name) const {
  if (!name) return -1;
  const size_t length = std::strcspn(name, "$");
  for (const btMaskLayer& layer : layers_) {
    // Equal length is needed besides the matching characters: "M1$2" is looked up as "M1" and must
    // not find "M12".
    if (std::strlen(layer.name) == length && std::strncmp(layer.name, name, length) == 0) return layer.number;
  }
  return -1;
}

bool btMask::isLayerEnabled(const btMaskElement* element) const {
  if (!element) return false;
  for (const btMaskLayer& layer : layers_) {
    // The first record decides, even when a later one repeats the number with another flag.
    if (layer.number == element->layer()) return layer.enabled != 0;
  }
  return false;
}

// --- bounds -----------------------------------------------------------------

bool btMask::listBounds(const List& list, shapePoint* lowerLeft, shapePoint* upperRight) {
  boundML box(list);
  if (lowerLeft) *lowerLeft = {box.xmin, box.ymin};
  if (upperRight) *upperRight = {box.xmax, box.ymax};
  return true;
}

void btMask::updateBounds() {
  if (boundsValid_) return;
  groupfind links(tree_);
  shapePoint lowerLeft, upperRight;
  listBounds(tree_, &lowerLeft, &upperRight);
  xmin_ = lowerLeft.x, ymin_ = lowerLeft.y, xmax_ = upperRight.x, ymax_ = upperRight.y;
  boundsValid_ = true;
}

void btMask::getBounds(shapePoint* lowerLeft, shapePoint* upperRight) {
  updateBounds();
  if (lowerLeft) *lowerLeft = {xmin_, ymin_};
  if (upperRight) *upperRight = {xmax_, ymax_};
}

void btMask::reportBounds(shapePoint& lowerLeft, shapePoint& upperRight) {
  ccMutexLock lock(mutex_);
  updateBounds();
  // An inverted box to start the union from: real coordinates lie between -1e100 and 1e100, so the
  // first extent replaces both corners.
  lowerLeft = {1e100, 1e100};
  upperRight = {-1e100, -1e100};
  grpBound groups(tree_, lowerLeft, upperRight);
}

void btMask::transformTopLevel(const affineTransform& t) {
  ccMutexLock lock(mutex_);
  if (t.isIdentity()) return;
  mainlvl place(tree_, t);
}

void btMask::display(viewDC& view, int32_t layer) { displayList(tree_, view, layer); }

void btMask::displayList(const List& list, viewDC& view, int32_t layer) {
  ccMutexLock lock(mutex_);
  // A nested call can show a group's contents, so the outer filter is kept and put back: within a
  // display of layer 5, a call with -1 shows every layer, then 5 holds again.
  int32_t outer = std::exchange(displayLayer_, layer);
  displayMainLevel show(list, view, layer, *this);
  displayLayer_ = outer;
}
