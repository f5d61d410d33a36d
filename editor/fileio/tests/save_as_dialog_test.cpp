// The save-as dialog's logic as data: the type preset by the name, the boxes
// per type, the extension that follows the type, and what OK hands back.
#include "fileio/save_as_dialog.h"

#include <gtest/gtest.h>

namespace lom {
namespace {

std::array<bool, kSaveAsBoxes> Checked(const SaveAsDialogState& s) {
  std::array<bool, kSaveAsBoxes> checked;
  for (int i = 0; i < kSaveAsBoxes; ++i) checked[i] = s.Boxes()[i].checked;
  return checked;
}

bool AnyEnabled(const SaveAsDialogState& s) {
  for (const SaveAsCheckBox& b : s.Boxes())
    if (b.enabled) return true;
  return false;
}

TEST(SaveAsDialog, TypeFollowsTheNamesExtensionInAnyCase) {
  EXPECT_EQ(SaveAsDialogState("chip.GDS", kFormatCif).Format(), kFormatGds);
  EXPECT_EQ(SaveAsDialogState("chip.Dxf", kFormatCif).Format(), kFormatDxf);
  EXPECT_EQ(SaveAsDialogState("chip.emk", kFormatDxf).Format(), kFormatDxf);
  EXPECT_EQ(SaveAsDialogState("", kFormatGds).Format(), kFormatGds);
}

TEST(SaveAsDialog, BoxesPerType) {
  SaveAsDialogState s("chip.cif", kFormatCif);
  EXPECT_EQ(Checked(s), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_TRUE(AnyEnabled(s));
  s.ChangeFormat(kFormatGds);
  EXPECT_EQ(Checked(s), (std::array<bool, 4>{true, false, false, false}));  // the hierarchy is kept
  EXPECT_FALSE(AnyEnabled(s));
  s.ChangeFormat(kFormatDxf);
  EXPECT_EQ(Checked(s), (std::array<bool, 4>{true, false, false, false}));
  EXPECT_FALSE(AnyEnabled(s));
}

TEST(SaveAsDialog, ChangeOfTypeReplacesTheExtension) {
  SaveAsDialogState s("/home/u/chip.cif", kFormatCif);
  s.ChangeFormat(kFormatDxf);
  EXPECT_EQ(s.FileName(), "/home/u/chip.dxf");
  s.ChangeFormat(kFormatGds);
  EXPECT_EQ(s.FileName(), "/home/u/chip.gds");
  // Only the name's own extension: a dot in a folder name is left alone.
  SaveAsDialogState folder("/home/u.v/chip", kFormatCif);
  folder.ChangeFormat(kFormatGds);
  EXPECT_EQ(folder.FileName(), "/home/u.v/chip");
  // Paths longer than 127 characters keep their text.
  SaveAsDialogState longPath("/" + std::string(130, 'a') + ".cif", kFormatCif);
  longPath.ChangeFormat(kFormatGds);
  EXPECT_EQ(longPath.FileName().substr(longPath.FileName().size() - 4), ".cif");
}

// States ticked while CIF was selected survive a change of type but are
// handed back only for CIF: a full GDS-II save is not an export. The fifth
// flag is always clear.
TEST(SaveAsDialog, AcceptHandsBackTheRememberedStates) {
  SaveAsDialogState s("chip", kFormatCif);
  s.SetOption(kBoxFlatten, true);
  s.SetOption(kBoxRemoveUnused, true);
  s.ChangeFormat(kFormatGds);
  s.SetOption(kBoxRemoveEmpty, true);  // disabled for GDS-II: no effect
  SaveAsRequest request;
  request.options.fifth = true;
  s.Accept(request);
  EXPECT_EQ(request.fileName, "chip.gds");
  EXPECT_EQ(request.format, kFormatGds);
  EXPECT_FALSE(request.options.flatten);
  EXPECT_FALSE(request.options.removeUnused);
  EXPECT_FALSE(request.options.removeEmpty);
  EXPECT_FALSE(request.options.noExtensions);
  EXPECT_FALSE(request.options.fifth);
  s.ChangeFormat(kFormatCif);
  EXPECT_EQ(Checked(s), (std::array<bool, 4>{false, true, false, true}));
  request.options.fifth = true;
  s.Accept(request);
  EXPECT_EQ(request.fileName, "chip.cif");
  EXPECT_TRUE(request.options.flatten);
  EXPECT_TRUE(request.options.removeUnused);
  EXPECT_FALSE(request.options.removeEmpty);
  EXPECT_FALSE(request.options.fifth);
}

// The dialog as the layout's save shows it: ExtendedSaveAs stores the choice.
TEST(SaveAsDialog, ExtendedSaveAsStoresTheChoice) {
  RecordingMessages messages;
  ScopedMessages scoped(&messages);
  messages.onDialog = [](DialogRequest& r) {
    auto& request = static_cast<SaveAsRequest&>(r);
    SaveAsDialogState s(request);
    s.SetOption(kBoxNoExtensions, true);
    s.ChangeFormat(kFormatCif);
    s.Accept(request);
    return true;
  };
  ASSERT_TRUE(ExtendedSaveAs("/tmp/x.cif"));
  EXPECT_EQ(SaveAsSettings().fileName, "/tmp/x.cif");
  EXPECT_EQ(SaveAsSettings().format, kFormatCif);
  EXPECT_TRUE(SaveAsSettings().options.noExtensions);
  SaveAsSettings() = {};
  EXPECT_EQ(messages.dialogs, std::vector<std::string>{"ExtendedSaveAs"});
}

}  // namespace
}  // namespace lom
