// The windows of the editing commands' dialogs: transform, duplicate, clip
// and slice, and the symbol dialogs (new symbol with its origin buttons,
// main symbol, replace existing symbols). Each shows the request's fields,
// runs the request's own field rules while the user types, and writes the
// fields back into the request when the user accepts. Controls carry the
// names of the request fields' controls (EditRows, CheckBoxCircle, RB5 ...).
#pragma once

#include <QDialog>
#include <optional>

#include "platform/messages.h"

class QWidget;

namespace lom {

// Shows the window of one of those dialogs modally; no value for any other
// request.
std::optional<bool> ShowEditDialog(QWidget* parent, DialogRequest& request);
// The symbol dialogs alone (symbol_dialogs.cpp).
std::optional<bool> ShowSymbolDialog(QWidget* parent, DialogRequest& request);

}  // namespace lom
