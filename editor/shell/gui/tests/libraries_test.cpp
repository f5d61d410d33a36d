// The libraries panel: ten libraries at most, closing tabs, and a library
// symbol dropped on a view (definitions copied, the overwrite question, a
// selected reference at the snapped point).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "database/layout.h"
#include "database/object_record.h"
#include "dxf/dxf_formats.h"
#include "fileio/file_io.h"
#include "gdsii/gds_formats.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "editor_fixture.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"
#include "widgets/libraries.h"

namespace {

// Drives the libraries panel of a real main window, with chip.cif as the library each time. The
// window starts in SetUp, libraries come in through OpenLibraries, and Pick turns a tree node into
// the symbol that DropLibrarySymbol copies into a new layout. The results are read back from the
// tabs, the tree and the target layout. The fixture's messages_ records boxes and dialogs and
// answers the dialogs through onDialog, so the test needs no user.
class Libraries : public lom::testing::EditorFixture {
 protected:
  void SetUp() override { StartWindow(); }
  static QString Chip() { return QString(LOM_GUI_FIXTURES) + "/chip.cif"; }
  // Selects the node of the symbol in the library tree.
  lom::SymbolDescription* Pick(const char* name) {
    QTreeWidget* tree = window_->Libraries()->Tree();
    // The search is recursive because used symbols sit below their users; of several nodes with
    // the name the first is taken, and null means none matched.
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return nullptr;
    tree->setCurrentItem(found.front());
    return window_->Libraries()->SelectedSymbol();
  }
};

TEST_F(Libraries, TenAtMostClosingSelectsTheLastTab) {
  lom::TLibraries* libs = window_->Libraries();
  // The same path is opened ten times, and each open counts as a library of its own.
  for (int i = 0; i < 10; ++i) window_->OpenLibraries({Chip()});
  EXPECT_EQ(libs->Count(), 10);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_TRUE(window_->LibrariesPanel()->isVisible());
  window_->OpenLibraries({Chip()});
  EXPECT_EQ(libs->Count(), 10);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"Only 10 libraries can be open simultaneously."});
  EXPECT_EQ(messages_.boxes.back().caption, "Error");
  EXPECT_EQ(libs->Tabs()->count(), 10);
  EXPECT_EQ(libs->Tabs()->tabText(0), "chip.cif");
  // The tab bar gets its size from pending layout events, so they must run before its height is
  // checked.
  QApplication::processEvents();
  EXPECT_TRUE(libs->Tabs()->isVisible());
  EXPECT_GT(libs->Tabs()->height(), 5);

  while (libs->Count() > 3) window_->CloseLibrary();
  // Of three tabs the middle one closes; index 1 afterwards is the last of the two left.
  libs->Tabs()->setCurrentIndex(1);
  window_->CloseLibrary();
  EXPECT_EQ(libs->Count(), 2);
  EXPECT_EQ(libs->Tabs()->currentIndex(), 1);
  EXPECT_GT(libs->Tree()->topLevelItemCount(), 0) << "the tree shows the last library";
  window_->CloseLibrary();
  window_->CloseLibrary();
  EXPECT_EQ(libs->Count(), 0);
  EXPECT_EQ(libs->Tree()->topLevelItemCount(), 0);
  EXPECT_FALSE(window_->LibrariesPanel()->isVisible());
}

TEST_F(Libraries, DroppedSymbolIsCopiedAndPlacedSelectedAtTheSnappedPoint) {
  window_->OpenLibraries({Chip()});
  lom::TLayoutWindow* w = window_->NewLayout();
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  lom::Layout& target = *w->GetLayout();
  lom::SymbolDescription* row = Pick("row");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(w->View()->DropLibrarySymbol(*row, 123, 77));
  EXPECT_NE(target.FindSymbolByNameString("row"), nullptr);
  EXPECT_NE(target.FindSymbolByNameString("inverter"), nullptr) << "the symbols it uses come too";
  lom::SymbolDescription* main = target.CurrentSymbol();
  EXPECT_EQ(main->SelectedCount(), 1);
  ASSERT_EQ(main->CurrentType(), lom::ObjectType::Reference);
  // The drop's own conversion is repeated, pixel to layout and then to the grid, so the expected
  // point follows the current zoom.
  const lom::UnitPoint at = w->View()->ScreenToLayout(123, 77);
  int32_t x = 0, y = 0;
  window_->Engine().Grid().SnapPoint(at.X, at.Y, x, y);
  EXPECT_EQ(lom::ReadMatrix(main->CurrentObject(), lom::kRefMatrix), lom::TransformMatrix::Translation(x, y));
  EXPECT_TRUE(messages_.dialogs.empty()) << "nothing to overwrite";

  // The target's own "inverter" differs: the overwrite question; cancelling
  // pastes nothing, accepting replaces it.
  lom::SymbolDescription* inverter = target.FindSymbolByNameString("inverter");
  // The extra rectangle makes this definition differ from the library's symbol of the same name,
  // which brings up the question.
  inverter->InsertRectangle(0, 0, 5000, 5000, 1);
  const int32_t objects = inverter->ObjectCount();
  const int32_t placed = main->ObjectCount();
  messages_.onDialog = [](lom::DialogRequest&) { return false; };
  EXPECT_FALSE(w->View()->DropLibrarySymbol(*Pick("row"), 50, 50));
  EXPECT_EQ(messages_.dialogs, std::vector<std::string>{"TOverwriteDlg"});
  EXPECT_EQ(main->ObjectCount(), placed);
  EXPECT_EQ(inverter->ObjectCount(), objects);
  messages_.onDialog = [](lom::DialogRequest&) { return true; };
  EXPECT_TRUE(w->View()->DropLibrarySymbol(*Pick("row"), 50, 50));
  EXPECT_EQ(main->ObjectCount(), placed + 1);
  // The pointer from before the drop is read again, so the test relies on the replacement keeping
  // the same SymbolDescription object.
  EXPECT_TRUE(inverter->SameDefinition(*Pick("inverter")));
}

}  // namespace
