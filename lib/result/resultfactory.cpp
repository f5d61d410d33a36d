/*
 * Builds new results from a type code and sizes, and puts a value under a new leading dimension.
 * The creators reject negative sizes while they are still signed, then choose the element type by
 * code and leave the shape to a template. Construction runs inside one wrapper that turns lack of
 * memory into the factory's own error. Widening goes through the same creators, so their checks
 * and errors apply to it too.
 */
#include "result/resultfactory.h"

#include <array>
#include <memory>
#include <new>

#include "data/stderror.h"
#include "result/resultitem.h"
#include "result/resultmatrix.h"
#include "result/resultmatrixnd.h"

namespace {

// Must run before the casts to unsigned, where a size of -1 would turn into 4294967295. Zero
// passes.
template <class Sizes>
void requireSizes(const Sizes& sizes) {
  for (int32_t size : sizes) {
    if (size < 0) TR2L_RAISE("Negative size for a new result");
  }
}

// A storage failure while building is refused like a too large shape.
template <class Make>
btResult* built(Make make) {
  // Only std::bad_alloc is translated; other errors raised during construction pass through
  // unchanged.
  try {
    return make();
  } catch (const std::bad_alloc&) {
    TR2L_RAISE("Matrix too large");
  }
}

// By example, (0, 0) and (0, 1) give a scalar, (3, 0) and (3, 1) a series of three, (0, 2) a
// matrix without rows. scalarValue is used for the scalar only.
template <class T>
btResult* scalarOrSeries(const T& scalarValue, uint32_t n, uint32_t m) {
  return built([&]() -> btResult* {
    if (n == 0 && m <= 1) return new btResItemSub<T>(scalarValue, "", 0);
    if (m <= 1) return new btResArrayItemSub<T>(n, "", 0);
    return new btResMatrixItemSub<T>(n, m, "", 0);
  });
}

template <class T, uint32_t N>
btResult* item(const std::array<int32_t, N>& sizes) {
  typename btResMatrixNDItemSub<T, N>::Sizes unsignedSizes{};
  for (uint32_t k = 0; k < N; ++k) unsignedSizes[k] = static_cast<uint32_t>(sizes[k]);
  return built([&]() -> btResult* { return new btResMatrixNDItemSub<T, N>(unsignedSizes, "", 0); });
}

template <uint32_t N>
btResult* createND(int32_t code, const std::array<int32_t, N>& sizes) {
  // Sizes are tested before the code, so a negative size is the error reported even when the code
  // is unknown too.
  requireSizes(sizes);
  switch (code) {
    case resultInt: return item<int32_t, N>(sizes);
    case resultDouble: return item<double, N>(sizes);
    case resultComplex: return item<std::complex<double>, N>(sizes);
    case resultPoint: return item<shapePoint, N>(sizes);
    case resultText: return item<strLabelSize<768>, N>(sizes);
    default: TR2L_RAISE("Undefined result type");
  }
}

}  // namespace

btResult* createResult(int32_t code, int32_t n, int32_t m) {
  requireSizes(std::array<int32_t, 2>{n, m});
  const auto un = static_cast<uint32_t>(n), um = static_cast<uint32_t>(m);
  switch (code) {
    case resultNone: return scalarOrSeries<exprValue>(exprValue(int32_t{0}), un, um);
    case resultInt: return scalarOrSeries<int32_t>(0, un, um);
    case resultDouble: return scalarOrSeries<double>(0.0, un, um);
    case resultComplex: return scalarOrSeries<std::complex<double>>({}, un, um);
    case resultPoint: return scalarOrSeries<shapePoint>({}, un, um);
    case resultText: return scalarOrSeries<strLabelSize<768>>({}, un, um);
    case resultTime: return scalarOrSeries<lowTime>(lowTime(), un, um);
    case resultDuration: return scalarOrSeries<lowTimeDuration>(lowTimeDuration(), un, um);
    default: TR2L_RAISE("Undefined result type");
  }
}

btResult* createResult3D(int32_t code, int32_t s0, int32_t s1, int32_t s2) {
  return createND<3>(code, {s0, s1, s2});
}
btResult* createResult4D(int32_t code, int32_t s0, int32_t s1, int32_t s2, int32_t s3) {
  return createND<4>(code, {s0, s1, s2, s3});
}
btResult* createResult5D(int32_t code, int32_t s0, int32_t s1, int32_t s2, int32_t s3, int32_t s4) {
  return createND<5>(code, {s0, s1, s2, s3, s4});
}
btResult* createResult6D(int32_t code, int32_t s0, int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5) {
  return createND<6>(code, {s0, s1, s2, s3, s4, s5});
}

btResult* upConvertArray(const exprValue& value, int32_t count) {
  const uint32_t d = value.dimensionCount();
  // A value without data has no result to ask for its code, so the element type falls back to
  // script values.
  const int32_t code = value.hasData() ? value.result()->typeCode() : resultNone;
  auto size = [&](uint32_t k) { return static_cast<int32_t>(value.dimensionSize(k)); };
  // Owns the new result until release, so an error raised while setting elements still frees it.
  std::unique_ptr<btResult> made;
  switch (d) {
    case 0: made.reset(createResult(code, count, 0)); break;
    case 1: made.reset(createResult(code, count, size(0))); break;
    case 2: made.reset(createResult3D(code, count, size(0), size(1))); break;
    case 3: made.reset(createResult4D(code, count, size(0), size(1), size(2))); break;
    case 4: made.reset(createResult5D(code, count, size(0), size(1), size(2), size(3))); break;
    case 5: made.reset(createResult6D(code, count, size(0), size(1), size(2), size(3), size(4))); break;
    default: TR2L_RAISE("Array up-conversion not yet supported for dimension higher then 5");
  }
  // Flat elements, whatever the shape: converted, or a copy of the value.
  const bool holdsValues = dynamic_cast<btResultItem<exprValue>*>(made.get()) != nullptr;
  // An element of script values can share what it is given, so each one gets its own clone.
  for (int32_t i = 0; i < count; ++i) made->setElementAt(holdsValues ? value.clone() : value, static_cast<uint32_t>(i));
  return made.release();
}
