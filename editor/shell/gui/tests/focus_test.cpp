// Where the keys go: after File > New, File > Open and after a dialog or
// message box closes (by the mouse as well), the layout view has the focus in
// an active main window, so the mode letters, space and the shortcuts work.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "editor_fixture.h"
#include "modal_script.h"
#include "shell/about_box.h"
#include "shell/qt_messages.h"

namespace lom {
namespace {

class KeyboardFocus : public testing::EditorFixture {
 protected:
  void SetUp() override {
    StartWindow();
    QApplication::setActiveWindow(window_.get());
  }
  // The view of the active layout window holds the keys, in the active window.
  void ExpectKeysInTheView(const char* after) {
    QApplication::processEvents();
    TLayoutWindow* w = window_->ActiveLayoutWindow();
    ASSERT_NE(w, nullptr) << after;
    EXPECT_EQ(QApplication::focusWidget(), w->View()) << after << ": the keys are with "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nobody");
    EXPECT_EQ(QApplication::activeWindow(), window_.get()) << after;
  }
  // Space switches between the last mode and mode 0 where the view has the keys.
  void ExpectSpaceTogglesTheMode(const char* after) {
    TLomEngine& e = window_->Engine();
    e.SetMode(3);
    e.SetMode(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(e.GetMode(), 3u) << after;
    e.SetMode(0);
    EXPECT_TRUE(w_->SymbolTree()->parentWidget()->isVisible()) << after << ": the symbol panel stays";
  }
  // Ctrl+G (show grid) reaches its action.
  void ExpectShortcutsWork(const char* after) {
    const bool grid = window_->Engine().Settings().ShowGrid;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_NE(window_->Engine().Settings().ShowGrid, grid) << after;
    window_->Engine().SetShowGrid(grid);
  }
};

TEST_F(KeyboardFocus, NewAndOpenGiveTheKeysToTheView) {
  window_->Action("ActionFileNew")->trigger();
  w_ = window_->ActiveLayoutWindow();
  ExpectKeysInTheView("New");
  ExpectSpaceTogglesTheMode("New");
  ExpectShortcutsWork("New");

  w_ = window_->OpenLayoutFile(CopyChip("chip.cif"));
  ASSERT_NE(w_, nullptr);
  ExpectKeysInTheView("Open");
  ExpectSpaceTogglesTheMode("Open");
}

TEST_F(KeyboardFocus, AMessageBoxClosedWithTheMouseGivesTheKeysBack) {
  w_ = window_->NewLayout();
  QtMessages boxes(window_.get());
  ScopedMessages real(&boxes);
  // The keys were elsewhere (the layer list) when the box came.
  window_->LayerList()->setFocus();
  testing::ModalScript script({[](QWidget* box) {
    auto* ok = static_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
  }});
  ShowError("Something to read.");
  EXPECT_EQ(script.Done(), 1u);
  ExpectKeysInTheView("a message box");
  ExpectShortcutsWork("a message box");
  ExpectSpaceTogglesTheMode("a message box");
}

TEST_F(KeyboardFocus, ADialogClosedWithTheMouseGivesTheKeysBack) {
  w_ = window_->NewLayout();
  window_->LayerList()->setFocus();
  testing::ModalScript script({[](QWidget* dialog) {
    QTest::mouseClick(static_cast<TAboutBox*>(dialog)->OKButton, Qt::LeftButton);
  }});
  window_->Action("ActionHelpAbout")->trigger();
  EXPECT_EQ(script.Done(), 1u);
  ExpectKeysInTheView("the About box");
  ExpectShortcutsWork("the About box");
}

}  // namespace
}  // namespace lom
