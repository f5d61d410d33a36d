// One copy operation between layouts: which source symbols it has already
// brought into which target layout. A symbol placed a thousand times is then
// copied once, and a symbol met again while it is being copied is not
// entered a second time. The outermost scope of an operation owns the record.
#pragma once

#include <set>
#include <utility>

namespace lom {

class Layout;
class SymbolDescription;

class ImportScope {
 public:
  ImportScope();
  ~ImportScope();
  ImportScope(const ImportScope&) = delete;
  ImportScope& operator=(const ImportScope&) = delete;

  // True the first time a source symbol is brought into a target layout
  // within the current operation.
  static bool FirstVisit(const SymbolDescription* source, const Layout* target);

 private:
  using Done = std::set<std::pair<const SymbolDescription*, const Layout*>>;
  static Done*& Current();
  Done own_;
  bool owner_ = false;
};

}  // namespace lom
