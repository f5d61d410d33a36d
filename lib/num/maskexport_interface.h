// What a shape hands its points to when it goes into a mask file or to the
// editor: the writers of the mask database implement it (they sit above the
// geometry, which only knows this interface).
#pragma once

#include "data/fieldvalues.h"
#include "data/store.h"
#include "num/affine.h"

class maskExport_Interface {
 public:
  virtual ~maskExport_Interface() = default;
  // A polygon in the shape's own coordinates and the placement that maps it
  // into the mask; true when the writer took it.
  virtual bool addTransformedPolygon(const ccGenericStore<shapePoint>& points, const affineTransform& placement) = 0;
  // A polygon already in mask coordinates (micrometres); true when taken.
  virtual bool addPolygon(const ccGenericStore<shapePoint>& points) = 0;
  // The opaque pointer the writer was made with (the export's console); a
  // shape passes it on when it builds the outline it hands over.
  virtual void* context() = 0;
};
