// What the editor itself writes to the registry store: the first-run defaults
// of the docking tool bars and tool panels, the file association in the
// classes root, and the main window's placement. The components that persist
// their own layout under the tool-bar keys read and write them themselves.
// Registry failures are silent: the step that fails is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lom {

inline constexpr const char* kEditorRegistryKey = "Software\\Dorvan\\Lomira\\4.2";

// Before any window exists: creates the editor's key, then "layerpanel" with
// its two tool panels and "tbleft"/"tbtop" with their tool bars when they are
// missing. An existing "layerpanel" has both panels locked, the first panel's
// former LOCKED value kept in its LOCKED2.
void WriteToolPanelDefaults();

// Sets the default value of a classes-root key (creating it) to a text.
void SetClassesRootValue(std::string_view keyPath, std::string_view text);

// The association of ".cif" and ".gds" with "Lomira4.Document", opened by
// the program through the command line and DDE (application "Lomira4", topic
// "system"). Rewritten at every start; an existing document class keeps its
// icon and extension mappings and gets its open command rewritten.
void RegisterFileTypes(const std::string& programPath);
void RegisterFileTypes();  // for the running program

// The main window's placement and appearance under "<editor key>\MainWindow".
struct WindowPlacement {
  int32_t left = 0, top = 0, width = 800, height = 600;
  uint32_t full = 0;       // non-zero: maximised
  uint32_t style = 5;      // appearance code
  uint32_t autoadapt = 0;  // 1: the appearance follows the desktop's colours
  bool storedBounds = false;  // read: the bounds were stored (else they are the defaults)
};

// Nothing when the editor's key does not exist (the window keeps its design);
// otherwise the defaults above with every value "MainWindow" holds.
std::optional<WindowPlacement> ReadWindowPlacement();

// Writes full, style and autoadapt, and the bounds too unless the window is
// maximised or minimised (so a normal size survives a maximised session).
void WriteWindowPlacement(const WindowPlacement& placement, bool writeBounds);

}  // namespace lom
