// Linked into the value tests: with TR2L_VALUE_FORM=result in the
// environment, values made from numbers hold a result object instead of the
// number itself, so that the same tests check both forms give the same
// answers (ctest runs each such binary once per form).
#include <cstdlib>
#include <cstring>

#include "result/exprvaluedata.h"

namespace {

const bool kFormChosen = [] {
  const char* form = std::getenv("TR2L_VALUE_FORM");
  if (form && std::strcmp(form, "result") == 0) exprValueData::numbersInPlace = false;
  return true;
}();

}  // namespace
