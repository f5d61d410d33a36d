// Huge pages for the part of malloc's heap that holds a document.
#pragma once

namespace lom {

// Advises the heap grown since the last call to be held in 2 MB pages. The
// first call also has malloc grow its heap well ahead of its use, so that the
// new part is advised before most of its pages are touched.
void AdviseHeapGrowth();

}  // namespace lom
