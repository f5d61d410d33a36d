// Every command of the editor's menus, tool bars and popups as one table:
// name, caption (with "&" before the access letter), shortcuts and the menu
// it sits in. The main window makes one QAction per row and binds a handler
// and an update rule to it by name; tests walk the table.
#pragma once

#include <string_view>
#include <vector>

namespace lom {

struct ActionSpec {
  const char* name;
  const char* caption;
  const char* shortcuts;  // Qt key sequences separated by ", "; "" for none
  const char* menu;       // "File", "Edit/Shaping", ...; "Popup" for actions outside the main menu (the view's popups, Esc)
  int mode = -1;          // the mouse mode of a mode action
};

const std::vector<ActionSpec>& ActionTable();
const ActionSpec* FindActionSpec(std::string_view name);

// The menus in menu-bar order; a submenu is written "Menu/Submenu".
const std::vector<const char*>& ActionMenus();

}  // namespace lom
