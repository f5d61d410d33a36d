/*
 * Holds the editor's commands as one constant table and finds them by name. A row gives the name,
 * the menu text, the shortcut and a slash-separated place; rows of edit modes add a mode number.
 * The menu list is separate and meets the rows only through equal place texts, so renaming a menu
 * means changing both. Each list is built on first use and stays unchanged, so callers may keep
 * references into it.
 */
#include "shell/action_table.h"

namespace lom {

// Names are the keys and have to stay unique: FindActionSpec could not reach a second row with the
// same name. The prefix of a name does not settle its place: ActionFileCloseLib stands under
// Libraries and ActionEditMove under Popup.
const std::vector<ActionSpec>& ActionTable() {
  // A local static is filled on the first call, so even code running during another source file's
  // static initialization finds the rows. An empty shortcut text means none, and & marks Qt's
  // mnemonic letter. Only the Modes rows give a fifth value, 0 to 11; the others take the struct's
  // default. It is the edit mode itself: ActionModeScript carries 9, the mode in which a click
  // calls InsertScriptObjectAt, so a new row must not shift the existing numbers.
  static const std::vector<ActionSpec> table = {
      // File
      {"ActionFileNew", "&New", "Ctrl+N", "File"},
      {"ActionFileOpen", "&Open...", "Ctrl+O", "File"},
      {"ActionFileOpenLib", "Open &library...", "", "File"},
      {"ActionFileSave", "&Save", "Ctrl+S", "File"},
      {"ActionFileSaveAs", "Save &As...", "Ctrl+Shift+S", "File"},
      {"ActionFileExportLayer", "&Export layer...", "Ctrl+E", "File"},
      {"ActionFileReadLayermap", "&Read layer map...", "", "File"},
      {"ActionFileSaveLayermap", "Save layer &map...", "", "File"},
      {"ActionFileMetafile", "&Create metafile...", "", "File"},
      {"ActionFilePrintSetup", "Pr&int setup...", "", "File"},
      {"ActionFilePrint", "&Print...", "Ctrl+P", "File"},
      {"ActionFileExit", "E&xit", "Alt+F4", "File"},
      {"ActionMRU1", "MRU1", "", "File"},
      {"ActionMRU2", "MRU2", "", "File"},
      {"ActionMRU3", "MRU3", "", "File"},
      {"ActionMRU4", "MRU4", "", "File"},
      {"ActionFileCloseLib", "&Close library", "", "Libraries"},
      // Edit
      {"ActionEditUndo", "&Undo", "Ctrl+Z", "Edit"},
      {"ActionEditCut", "Cu&t", "Ctrl+X", "Edit"},
      {"ActionEditCopy", "&Copy", "Ctrl+C", "Edit"},
      {"ActionEditPaste", "&Paste", "Ctrl+V", "Edit"},
      {"ActionEditDelete", "&Delete", "Del", "Edit"},
      {"ActionEditDuplicate", "Dup&licate...", "Ctrl+D", "Edit"},
      {"ActionEditDelDuplicates", "Delete duplicate &objects", "", "Edit"},
      {"ActionEditTransform", "T&ransform...", "", "Edit"},
      {"ActionEditMove", "&Move...", "Alt+F7", "Popup"},
      {"ActionEditRotate", "&Rotate...", "Alt+F8, Ctrl+R", "Edit"},
      {"ActionEditScale", "&Scale...", "Alt+F9", "Edit"},
      {"ActionEditMirror", "M&irror...", "Alt+F10", "Popup"},
      {"ActionEditGrowShrink", "&Grow/shrink", "", "Popup"},
      {"ActionEditMirrorH", "Mirror &horizontally", "Ctrl+H", "Edit"},
      {"ActionEditMirrorV", "Mirror &vertically", "Ctrl+M", "Edit"},
      {"ActionEditMerge", "&Merge", "Ctrl+F7", "Edit/Shaping"},
      {"ActionEditIntersect", "&Intersect", "Ctrl+F8", "Edit/Shaping"},
      {"ActionEditXOR", "&XOR", "Ctrl+F9", "Edit/Shaping"},
      {"ActionEditSubtract", "&Subtract", "Ctrl+F10", "Edit/Shaping"},
      {"ActionEditInvert", "I&nvert...", "Ctrl+Shift+F10", "Edit/Shaping"},
      {"ActionEditConvertIntoPolygons", "Convert into &polygons", "Ctrl+Q", "Edit/Shaping"},
      {"ActionEditRoundCorners", "Round corners...", "Ctrl+Shift+R", "Edit/Shaping"},
      {"ActionEditConnectWires", "&Connect wires", "Ctrl+Shift+Q", "Edit/Shaping"},
      {"ActionEditConvertArcIntoWire", "Convert into &wire", "", "Edit/Shaping"},
      {"ActionEditClipSlice", "Cl&ip and slice...", "", "Edit"},
      {"ActionEditProperties", "Pr&operties...", "Alt+Return", "Edit"},
      {"ActionEditDeselectAll", "Deselect all", "Esc", "Popup"},
      {"ActionEditRemoveNode", "Remove node(s)", "", "Popup"},
      {"ActionEditRoundNodes", "Round node(s)...", "", "Popup"},
      // Layout
      {"ActionLayoutSnapGrid", "Snap to &grid", "Ctrl+Y", "Layout"},
      {"ActionLayoutSnapGuidelines", "Snap to g&uidelines", "", "Layout"},
      {"ActionLayoutSnapOrtho", "Snap &orthogonal", "", "Layout"},
      {"ActionLayoutSingleLayer", "&Single layer", "", "Layout"},
      {"ActionLayoutLockSymbols", "&Lock symbols / groups", "", "Layout"},
      {"ActionLayoutGridSetup", "&Grid setup...", "", "Layout"},
      {"ActionLayoutGridPlus", "G&rid +", "", "Layout"},
      {"ActionLayoutGridMinus", "Gr&id -", "", "Layout"},
      {"ActionLayoutAddLayers", "&Add layers...", "", "Layout/Layers"},
      {"ActionLayoutRemoveLayers", "&Remove layers...", "", "Layout/Layers"},
      {"ActionLayoutLayerProperties", "&Layer properties...", "", "Layout/Layers"},
      {"ActionLayoutMaskSize", "&Mask size...", "", "Layout"},
      {"ActionLayoutPreferences", "&Preferences...", "", "Layout"},
      {"ActionLayoutCenter", "&Center at (0,0)", "", "Layout/Special"},
      {"ActionLayoutFlatten", "&Flatten", "Ctrl+Alt+F", "Layout/Special"},
      {"ActionLayoutInsertText", "&Insert text...", "", "Layout/Special"},
      {"ActionLayoutAreaCalculator", "&Area calculator...", "Ctrl+A", "Layout/Special"},
      {"ActionCrossSection", "&View cross section", "", "Popup"},
      {"ActionWireThickness", "&Wire settings...", "", "Popup"},
      {"ActionTextProperties", "&Text properties...", "", "Popup"},
      // Arrange
      {"ActionArrangeCombine", "&Combine...", "Ctrl+L", "Arrange"},
      {"ActionArrangeGroup", "&Group", "", "Arrange"},
      {"ActionArrangeUncombine", "&Break apart", "Ctrl+K", "Arrange"},
      {"ActionArrangeFlatten", "&Flatten selection", "", "Arrange"},
      {"ActionArrangeOpen", "&Open symbol", "PgDown", "Arrange"},
      {"ActionArrangeClose", "C&lose symbol", "PgUp", "Arrange"},
      {"ActionArrangeClone", "Clone definition...", "", "Arrange"},
      {"ActionArrangeNew", "Create empty symbol...", "", "Arrange"},
      {"ActionRerunScript", "Rerun script", "", "Popup"},
      // View
      {"ActionViewZoomin", "&Zoom in...", "F2", "View"},
      {"ActionViewZoomout", "Zoom &out", "F3", "View"},
      {"ActionViewZoomall", "Zoom &all", "F4", "View"},
      {"ActionViewShowGrid", "&Show grid", "Ctrl+G", "View"},
      {"ActionViewFill", "&Fill", "Ctrl+F", "View"},
      {"ActionViewShowCoordinates", "Show &coordinates", "", "View"},
      {"ActionViewShowRulers", "Show r&ulers", "", "View"},
      {"ActionViewLockAspect", "&Lock aspect ratio", "", "View"},
      {"ActionViewShowInteriors", "&Show interiors", "Ctrl+I", "View/Symbols"},
      {"ActionViewShowBorders", "Show &outlines", "Ctrl+B", "View/Symbols"},
      {"ActionViewLevels", "&Number of levels...", "", "View/Symbols"},
      {"ActionViewShowGroups", "Show group outlines", "", "View"},
      {"ActionViewShowScripts", "Show script outlines", "", "View"},
      {"ActionViewWaferOutline", "&Show wafer outline", "", "View/Background"},
      {"ActionViewMaskDimensions", "Show &mask dimensions", "", "View/Background"},
      {"ActionViewBkWhite", "&White", "", "View/Background"},
      {"ActionViewBkBlack", "&Black", "", "View/Background"},
      {"ActionViewRedraw", "&Redraw window", "F12", "View"},
      {"ActionHideMeasurement", "&Hide measurement", "", "Popup"},
      {"ActionAddMeasurement", "Insert measurement", "", "Popup"},
      // Modes
      {"ActionModeArrow", "Edit objects", "", "Modes", 0},
      {"ActionModeNodes", "Edit nodes", "", "Modes", 1},
      {"ActionModeZoom", "Zoom", "", "Modes", 2},
      {"ActionModeRect", "Insert rectangles", "", "Modes", 3},
      {"ActionModePoly", "Insert polygons", "", "Modes", 4},
      {"ActionModeWire", "Insert wires", "", "Modes", 5},
      {"ActionModeCircle", "Insert circles", "", "Modes", 6},
      {"ActionModeArcwire", "Insert arc-wires and rings", "", "Modes", 7},
      {"ActionModeText", "Insert text", "", "Modes", 8},
      {"ActionModeScript", "Script", "", "Modes", 9},
      {"ActionModeMeasure", "Measure", "", "Modes", 10},
      {"ActionModeCrosssection", "View cross section", "", "Modes", 11},
      // Window, layer panel and help
      {"ActionShowFile", "&File", "", "Window/Toolbars"},
      {"ActionShowEdit", "&Edit", "", "Window/Toolbars"},
      {"ActionShowLayout", "&Layout", "", "Window/Toolbars"},
      {"ActionShowArrange", "&Arrange", "", "Window/Toolbars"},
      {"ActionShowView", "&View", "", "Window/Toolbars"},
      {"ActionShowHelp", "&Help", "", "Window/Toolbars"},
      {"ActionShowModeselector", "M&ode selector", "", "Window/Toolbars"},
      {"ActionShowLayerSettings", "Layer &settings", "", "Window/Toolbars"},
      {"ActionShowLayers", "&Layers", "", "Window"},
      {"ActionShowLibs", "L&ibraries", "", "Window"},
      {"ActionWindowStyle", "Appearance...", "", "Window"},
      {"ActionShowAllLayers", "&Show all layers", "", "Window"},
      {"ActionHideAllLayers", "&Hide all layers", "", "Window"},
      {"ActionShowIndices", "Show layer &indices", "", "Window"},
      {"ActionHelpContents", "&Lomira Help", "", "Help"},
      {"ActionHelpAbout", "&About...", "", "Help"},
  };
  // Nothing is added after construction, so no reallocation can move the rows that FindActionSpec
  // points to.
  return table;
}

// Walks the rows from the top and compares the whole name, case included. ActionEditUndo is the
// 18th row, so 17 rows are passed before its address is returned, while "&Undo" or
// "actioneditundo" finds nothing. The row still belongs to the table, so callers must not delete
// it.
const ActionSpec* FindActionSpec(std::string_view name) {
  // The loop variable has to be a reference: with a copy, the returned address would point to a
  // local that is gone after the return.
  for (const ActionSpec& a : ActionTable())
    if (name == a.name) return &a;
  // An unknown or empty name ends here, so callers have to test the result before using it.
  return nullptr;
}

// A parent comes before its submenus, so a caller building menus in one pass has Edit when it
// reaches Edit/Shaping. The places Popup, Modes and Libraries occur in the table but not here, so
// walking these paths alone does not reach their rows.
const std::vector<const char*>& ActionMenus() {
  // The elements are plain char pointers, so compare their text and not the pointers: equal
  // literals here and in the action table need not share an address. The spelling has to match the
  // rows exactly, case included.
  static const std::vector<const char*> menus = {
      "File", "Edit", "Edit/Shaping", "Layout", "Layout/Layers", "Layout/Special", "Arrange",
      "View", "View/Symbols", "View/Background", "Window", "Window/Toolbars", "Help"};
  return menus;
}

}  // namespace lom
