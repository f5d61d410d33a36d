// A layout read from text by one of the layer readers, with its result and
// the records of its main symbol.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/file_options.h"
#include "database/layout.h"
#include "database/symbol.h"

namespace lomtest {

struct Read {
  lom::Layout layout;
  lom::FileResult result;
  std::vector<const lom::ObjectRecord*> records;
};

inline std::unique_ptr<Read> ReadText(const std::string& text,
                                      const std::function<lom::FileResult(lom::Layout&, std::streambuf&)>& read) {
  auto r = std::make_unique<Read>();
  std::stringbuf in(text);
  r->result = read(r->layout, in);
  for (const lom::ObjectRecord* rec : r->layout.MainSymbol()->Objects()) r->records.push_back(rec);
  return r;
}

}  // namespace lomtest
