// The mask of one script run: an ordered tree of mask elements, the layer
// records, a cached bounding box, listeners and a re-entrant mutex.
//
// The run fills the tree (elements go to the innermost open group, or the
// main level), and every consumer walks it: the writers (only main-level
// geometry on an enabled layer reaches them), the bounds, the text dump. The
// mask owns its elements through counted references and, once given one, the
// runner that fills it.
//
// Locking: the element and tree operations hold the mutex for their whole
// run (re-entrant, so clear can call the partial clears); the layer queries,
// the bounds, the dump and the export drivers do not lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/eventproducer.h"
#include "data/refptr.h"
#include "data/store.h"
#include "data/tree.h"
#include "div/threads.h"
#include "mask/maskelement.h"

class exprRunnerBase;
class maskLayerColorTable;
class stdError_Interface;
struct btColor;
struct maskReportSettings;
class txtOutput;
namespace lomscript {
struct HostCallbacks;
}

// One layer record: only elements on an enabled layer are exported.
struct btMaskLayer {
  char name[128] = {};  // at most 127 characters; longer names are cut
  int32_t number = 0;
  uint8_t enabled = 0;

  btMaskLayer() = default;
  btMaskLayer(const char* layerName, int32_t layerNumber, bool isEnabled);
};

// Sent to the mask's listeners by btMask::clear (1, 1) and btMask::notifyUpdate (1, 2).
class clearGenMaskEvent : public ccEvent {
 public:
  clearGenMaskEvent() : ccEvent(1, 1) {}
};
class updateGenMaskEvent : public ccEvent {
 public:
  updateGenMaskEvent() : ccEvent(1, 2) {}
};
class ccProducermaskEvent : public ccEventProducerBase {
 public:
  using ccEventProducerBase::ccEventProducerBase;
};

class btMask {
 public:
  using Ref = btMaskElement::Ref;
  using Tree = ccStackTree<Ref>;
  using List = ccTreeList<Ref>;
  using Node = btMaskElement::Node;

  class boundML;
  class grpBound;
  class groupfind;
  class mainlvl;
  class saveML;
  class exportML;
  class displayMainLevel;
  class maskReport;

  explicit btMask(uint32_t layerCapacity);
  ~btMask();
  btMask(const btMask&) = delete;
  btMask& operator=(const btMask&) = delete;

  // --- the runner that fills the mask (not locked)
  // The mask shares the given reference; false when it held a different
  // runner before (the answer is made before the change).
  bool setRunner(const ccRefPtr<exprRunnerBase>& runner);
  // Lets go of the held runner unless it is this one (null: nothing).
  void releaseOtherRunner(const exprRunnerBase* runner);
  const ccRefPtr<exprRunnerBase>& runner() const { return runner_; }

  // --- filling (locked)
  // The mask owns the element from here on.
  void addElement(btMaskElement* element);
  void addElementRef(const Ref& element);
  // Adds the group element and makes its child list the level later
  // elements go into, until closeGroup.
  void openGroup(btMaskElement* group);
  // Back to the enclosing level; nothing when no group is open.
  void closeGroup();
  // Appends a copy (not locked; no test for an existing record).
  void addLayer(const btMaskLayer& layer, bool inUse);

  // --- emptying and notification (locked)
  void clearElements();
  void clearLayers();
  // Both clears, lets go of the runner, tells the listeners.
  void clear();
  int notifyUpdate();
  ccProducermaskEvent& events() { return events_; }

  // --- layers (not locked)
  // The number of the first record named as name up to its first '$'
  // (case-sensitive); -1 when none. Names of any length.
  int32_t findLayer(const char* name) const;
  // The enabled flag of the first record with the element's layer; false for
  // no element or no record.
  bool isLayerEnabled(const btMaskElement* element) const;
  uint32_t layerCount() const { return layers_.count(); }
  const btMaskLayer& layer(uint32_t i) const { return layers_[i]; }
  const ccVarArray<btMaskLayer>& layers() const { return layers_; }
  bool layerTableInUse() const { return layerTableInUse_; }
  void setLayerTableInUse(bool inUse) { layerTableInUse_ = inUse; }

  // --- bounds
  // The main level's box, from the cache (rebuilt when elements were added);
  // (1e100, 1e100) and (-1e100, -1e100) for an empty mask.
  void getBounds(shapePoint* lowerLeft, shapePoint* upperRight);
  // The box of the elements of one list that are not groups; always true.
  static bool listBounds(const List& list, shapePoint* lowerLeft, shapePoint* upperRight);
  // The union of the extents of every group in the tree (locked).
  void reportBounds(shapePoint& lowerLeft, shapePoint& upperRight);

  // --- walks
  // Places every main-level element by t after its own placement (locked).
  void transformTopLevel(const affineTransform& t);
  // Shows the main level on a view; a layer of -1 shows every layer, any
  // other only the elements on it (locked).
  void display(viewDC& view, int32_t layer);
  // The same for one list (a called group's contents).
  void displayList(const List& list, viewDC& view, int32_t layer);
  // The layer filter of the display in progress (-1: every layer).
  int32_t displayLayer() const { return displayLayer_; }
  // The text dump: the layer lines, then the tree between "{" and "}".
  bool save(txtOutput& out);
  // The dump into a file (replaced whole); false when it cannot be written.
  bool saveToFile(const char* path);
  // The report sections of the tree (maskreport.h) written to out; colours
  // answers the colour of a layer, false for a layer without one.
  bool report(const std::function<bool(int32_t, btColor&)>& colours, txtOutput& out,
              const maskReportSettings& settings);

  // --- export drivers (not locked): the host writer, which hands every
  // polygon to the editor's layer and polygon callbacks. Errors go to the
  // error target at level 200; false when the export failed. stopped is
  // asked before every polygon: once it answers true the hand-over ends
  // there ("Hand-over to the editor stopped").
  bool exportHost(stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList,
                  const lomscript::HostCallbacks* host, const std::function<bool()>& stopped = {});
  // The file writers (mask/gdswriter.h, mask/cifwriter.h, mask/mskwriter.h):
  // the path's leading "~" is expanded, the file is replaced whole, and a
  // failed export leaves an older file as it was. colours may be null.
  bool exportGds(const char* path, stdError_Interface* errorTarget, void* context,
                 const ccVarArray<uint32_t>* layerList);
  bool exportCif(const char* path, bool standard, const maskLayerColorTable* colours, stdError_Interface* errorTarget,
                 void* context, const ccVarArray<uint32_t>* layerList);
  bool exportMsk(const char* path, const maskLayerColorTable* colours, stdError_Interface* errorTarget, void* context,
                 const ccVarArray<uint32_t>* layerList);

  const Tree& tree() const { return tree_; }
  Tree& tree() { return tree_; }
  ccMutex& mutex() { return mutex_; }

 private:
  void append(const Ref& element);
  void updateBounds();

  Tree tree_;
  ccVarArray<btMaskLayer> layers_;
  ccProducermaskEvent events_;
  bool boundsValid_ = false;
  bool layerTableInUse_ = false;
  int32_t displayLayer_ = -1;
  double xmin_ = 0, ymin_ = 0, xmax_ = 0, ymax_ = 0;
  ccMutex mutex_;
  ccRefPtr<exprRunnerBase> runner_;
};

// Every geometry element of the main level as "layer<TAB>type name<TAB>point
// count" followed by one "x<TAB>y" line per outline point (micrometres,
// mask coordinates, "%.6f"), whatever its layer's record says. Tests hand
// this text to scripts/mask_dump_gds.py, which turns it into a GDS-II file.
std::string maskOutlineDump(btMask& mask);
