// The property dialogs of single objects as data. The object-properties
// command fills a request from the object's record, the user interface shows
// it (Messages().ShowDialog) and edits its texts in place, and the command
// reads the texts back into a working copy of the record (object_forms.h).
// Texts stay as the user typed them, so a dialog shown again after a number
// message comes back with the user's texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/logfont.h"
#include "platform/messages.h"

namespace lom {

class Layout;
class NodeTable;

// What every dialog with a layer control needs: the layout whose layers the
// combo box lists and the chosen layer.
struct LayerChoice {
  const Layout* layout = nullptr;
  int layer = 0;
};

struct RectanglePropsRequest : DialogRequest, LayerChoice {
  const char* DialogName() const override { return "TRectanglePropertiesDlg"; }
  std::string xmin, ymin, xmax, ymax;  // "Corner 1:", "Corner 2:"
};

struct BoxPropsRequest : DialogRequest, LayerChoice {
  const char* DialogName() const override { return "TBoxPropertiesDlg"; }
  std::string x, y, length, width, angle;  // angle in degrees
};

struct CirclePropsRequest : DialogRequest, LayerChoice {
  const char* DialogName() const override { return "TCirclePropDlg"; }
  std::string x, y, radius;
};

struct RingPropsRequest : DialogRequest, LayerChoice {
  const char* DialogName() const override { return "TRingPropDlg"; }
  std::string x, y, radius, width;
};

// End styles of wires and arc wires: 0 round, 1 flat, 2 extended.
struct ArcWirePropsRequest : DialogRequest, LayerChoice {
  const char* DialogName() const override { return "TArcWirePropDlg"; }
  std::string xstart, ystart, xc, yc, xstop, ystop, width;
  int endStyle = 0;
};

// Scales in percent, the angle in degrees; with the lock the y scale follows
// the x scale.
struct ScaledPlacement {
  std::string x, y, xscale, yscale, angle;
  bool lockAspect = true;
};

struct SymbolPropsRequest : DialogRequest, ScaledPlacement {
  const char* DialogName() const override { return "TSymbolPropDlg"; }
  std::vector<std::string> symbols;  // the symbols that may be placed, sorted
  std::string symbol;                // the chosen one; empty keeps the old
};

struct ArrayPropsRequest : DialogRequest {
  const char* DialogName() const override { return "TArrayPropDlg"; }
  std::vector<std::string> symbols;
  std::string symbol;
  std::string x, y, size, angle, rows, columns, rowSpacing, colSpacing;
  bool mirror = false;
};

// The polygon and wire dialogs edit a node table (node_table.h) in place.
struct NodeTableRequest : DialogRequest, LayerChoice {
  const char* DialogName() const override;
  NodeTable* table = nullptr;
  int selectedNode = -1;  // preselected row, -1 for none
  // Wires only.
  std::string width;
  int endStyle = 0;
  bool makeDefault = false;  // "Copy width and end-style to default settings"
};

// The text dialog, for inserting and for editing a text. The font is the
// record's (or the engine's) LOGFONT that the Font button edits in place.
struct TextPropsRequest : DialogRequest, LayerChoice, ScaledPlacement {
  const char* DialogName() const override { return "TInsertTextDlg"; }
  std::string text, height;
  LOGFONTA* font = nullptr;
};

// The default text height, angle and font.
struct TextSettingsRequest : DialogRequest {
  const char* DialogName() const override { return "TTextPropertiesDlg"; }
  std::string height, angle;
  LOGFONTA* font = nullptr;
};

// The default wire width and end style.
struct WireSettingsRequest : DialogRequest {
  const char* DialogName() const override { return "TWireSettingsDlg"; }
  std::string width;
  int endStyle = 0;
};

struct LayerSelectRequest : DialogRequest, LayerChoice {
  const char* DialogName() const override { return "TLayerSelectDlg"; }
};

// Sets a font chosen in the font chooser: face, weight and slant are taken,
// and the height goes back to the glyph resolution (-2048) whatever was chosen.
void TakeChosenFont(LOGFONTA& font, const std::string& face, bool bold, bool italic);
// The height every text font keeps after the font chooser, chosen or not.
inline constexpr int32_t kGlyphFontHeight = -2048;
// The height the font chooser shows its sample at.
inline constexpr int32_t kFontSampleHeight = 18;

}  // namespace lom
