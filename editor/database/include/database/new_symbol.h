// Making a symbol from the selection of the current symbol, with the new
// symbol dialog ("TNewSymbolDlg") shown as data through Messages().ShowDialog.
#pragma once

#include <cstdint>
#include <string>

#include "database/layout.h"
#include "platform/messages.h"

namespace lom {

// The dialog holds the selection box and the name; its nine origin buttons
// (1 top left … 5 centre … 7 bottom left … 9 bottom right, 0 none) write the
// chosen corner, edge centre or centre of the box into the origin fields as
// micrometre text. The user may edit name and origin fields; accepting makes
// the symbol.
struct NewSymbolRequest : DialogRequest {
  const char* DialogName() const override { return "TNewSymbolDlg"; }
  int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::string name;      // EditName
  std::string xOrigin;   // EditXorg
  std::string yOrigin;   // EditYorg
  int originButton = 0;  // RB1..RB9
  // The handler of an origin button: checks it and fills the origin fields.
  void ClickOrigin(int button);
};

// Moves the current symbol's selection into a new symbol (or one it replaces,
// after asking) placed through a reference at the chosen origin; the
// symbol, or null when cancelled or refused. The dialog's origin button
// carries over from one use to the next.
SymbolDescription* NewSymbolFromSelection(Layout& layout);

inline constexpr const char* kSymbolNameParentheses =
    "A symbol name cannot contain the '(' or ')' characters!";

}  // namespace lom
