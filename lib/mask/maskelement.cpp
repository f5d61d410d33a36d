#include "mask/maskelement.h"

#include <cstring>

#include "data/txtoutput.h"
#include "mask/maskexport.h"

bool btMaskElement::exportTo(maskExport& writer) {
  if (!writer.selectLayer(layer())) return false;
  return writeToMask(writer);
}

void btMaskElement::write(txtOutput& out) {
  out.printf("L(%d)", layer());
  this->placement.write(out);
  writeDescription(out);
}

shapes2d<ccNoObject>* btControlElement::makeSource(int) {
  // One empty polygon on the annotation layer for every element without
  // geometry; never deleted by them (ownsSource is false for all of them).
  static shapeFixPolygon<ccNoObject> empty(0, ccNoObject{}, annotationSettings());
  return &empty;
}

void maskCopyText(char* buffer, size_t size, const char* text) {
  if (size == 0) return;
  size_t length = text ? std::strlen(text) : 0;
  if (length > size - 1) length = size - 1;
  if (length) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}
