// The layer properties dialog offscreen: colour grids, the red invalid text,
// the outline that follows the fill, the short names and "Change...", and
// the write-back. With LOM_DOC_SHOTS set to a folder the dialog and the
// polygon node table are saved there as pictures for docs/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <cstdlib>
#include <memory>

#include "database/layer.h"
#include "editor_fixture.h"
#include "database/layout.h"
#include "engine/layer_properties.h"
#include "engine/node_table.h"
#include "engine/properties_requests.h"
#include "shell/properties_layer.h"
#include "shell/properties_nodes.h"

namespace lom {
namespace {

// Takes a layer form through its cycle: LoadLayerForm copies a layer into the request, Fill shows
// the request in the widgets, Read collects the widgets again and ApplyLayerForm writes the
// layout. Layer 3 is the one being edited; layer 5 is the neighbour for name clashes and short
// names. All steps share q, so a layout change made after SetUp reaches the dialog only when
// loading and filling are repeated.
class LayerDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::StartGuiApplication(); }
  void SetUp() override {
    for (int n : {3, 5}) {
      layout.SetLayer(std::make_unique<LayerDescription>(n, "metal" + std::to_string(n), Rgb(200, 40, 40),
                                                         Rgb(200, 40, 40), 3, 0, 0, 1));
    }
    LoadLayerForm(layout, 3, q);
    dialog.Fill(q);
  }
  // Reads the slider and not the text beside it, because a rejected text leaves the two different.
  // Index 0 is red.
  int Slider(bool outline, int i) const {
    return (outline ? dialog.outlineGroup : dialog.fillGroup).track[i]->value();
  }
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
  LayerPropsRequest q;
  TLayerPropsDlg dialog;
};

TEST_F(LayerDialog, OutlineFollowsTheFillWhileChecked) {
  EXPECT_EQ(dialog.windowTitle(), "Layer properties...");
  EXPECT_EQ(dialog.IndexLabel->text(), "3");
  EXPECT_TRUE(dialog.CheckBox2->isChecked());
  EXPECT_FALSE(dialog.outlineGroup.track[0]->isEnabled());
  EXPECT_TRUE(dialog.ShapeF[1]->isChecked());  // backward diagonal hatch
  // Only the fill is moved; the disabled outline slider has to follow through the change signal,
  // as it would when a user drags.
  dialog.fillGroup.track[1]->setValue(99);
  EXPECT_EQ(Slider(true, 1), 99);
  EXPECT_EQ(dialog.fillGroup.edit[1]->text(), "99");
}

TEST_F(LayerDialog, GridCellAndColourTexts) {
  dialog.fillGroup.grid[15]->click();
  EXPECT_EQ(Slider(false, 0), 224);
  EXPECT_EQ(Slider(false, 1), 224);
  EXPECT_EQ(Slider(false, 2), 224);
  // 256 is one past the largest channel value. The text stays as typed, in red, while the slider
  // and the form keep the last valid value, 224.
  dialog.fillGroup.edit[0]->setText("256");
  EXPECT_TRUE(dialog.fillGroup.edit[0]->styleSheet().contains("red"));
  EXPECT_EQ(Slider(false, 0), 224);
  EXPECT_EQ(dialog.Form().fill.r, 224);
  dialog.fillGroup.edit[0]->setText("255");
  EXPECT_FALSE(dialog.fillGroup.edit[0]->styleSheet().contains("red"));
  EXPECT_EQ(Slider(false, 0), 255);
}

TEST_F(LayerDialog, ShortNamesChangeIndexAndApply) {
  // One custom short name on another layer is enough to open the dialog for layer 3 with CheckBox1
  // off.
  layout.Layer(5)->shortName = "M5";
  LoadLayerForm(layout, 3, q);
  dialog.Fill(q);
  EXPECT_FALSE(dialog.CheckBox1->isChecked());
  EXPECT_TRUE(dialog.EditShortName->isEnabled());
  dialog.CheckBox1->click();
  EXPECT_EQ(dialog.EditShortName->text(), "L3");
  EXPECT_FALSE(dialog.EditShortName->isEnabled());
  // Queued before the click, because the button asks for the new number at once.
  messages.inputs = {"10"};
  dialog.ButtonChangeIndex->click();
  EXPECT_EQ(dialog.IndexLabel->text(), "10");
  dialog.ShapeF[7]->click();  // hollow
  // Layer 5 already has this name. Only the name is refused: the new number, the fill and the
  // short names are still applied.
  dialog.EditLayerName->setText("metal5");
  dialog.Read(q);
  EXPECT_EQ(ApplyLayerForm(layout, q), 10);
  EXPECT_EQ(messages.Texts().back(), "Layer name already exists!");
  ASSERT_NE(layout.Layer(10), nullptr);
  EXPECT_EQ(layout.Layer(10)->name, "metal3");
  EXPECT_EQ(layout.Layer(10)->FillStyle(), kFillHollow);
  EXPECT_EQ(layout.Layer(10)->shortName, "L10");
  // The checked box renames the other layers too, so M5 is replaced by L5.
  EXPECT_EQ(layout.Layer(5)->shortName, "L5");
}

// Pictures for docs/ (only when asked for).
TEST_F(LayerDialog, DocumentationPictures) {
  const char* folder = std::getenv("LOM_DOC_SHOTS");
  if (!folder) GTEST_SKIP() << "LOM_DOC_SHOTS not set";
  dialog.show();
  QApplication::processEvents();
  // Saving does not create the folder, so a path that does not exist fails the test here.
  EXPECT_TRUE(dialog.grab().save(QString(folder) + "/layer-properties.png"));
  std::vector<ObjectRecord> r(kPolygonPoints + 12, 0);
  r[0] = MakeHeader(static_cast<uint32_t>(r.size()), 3, ObjectType::Polygon);
  // Six points of an L-shaped outline, 40 by 30 um.
  const int32_t xy[] = {0, 0, 40000, 0, 40000, 10000, 25000, 10000, 25000, 30000, 0, 30000};
  for (int i = 0; i < 12; ++i) Int(r.data(), kPolygonPoints + i) = xy[i];
  NodeTable table(r.data());
  NodeTableRequest nq;
  nq.layout = &layout;
  nq.layer = 3;
  nq.table = &table;
  nq.selectedNode = 2;
  TPolygonPropDlg nodes;
  nodes.Prepare(nq);
  nodes.show();
  QApplication::processEvents();
  EXPECT_TRUE(nodes.grab().save(QString(folder) + "/polygon-node-table.png"));
}

}  // namespace
}  // namespace lom
