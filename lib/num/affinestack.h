// A stack of transforms whose bottom is always the identity: the placement
// stack of the runner, the view drawing context and the mask writers.
#pragma once

#include <cstdint>

#include "data/stack.h"
#include "num/affine.h"

class affineStack : public ccVarStack<affineTransform> {
 public:
  explicit affineStack(uint32_t capacity) : ccVarStack<affineTransform>(capacity) { push(affineTransform()); }
};
