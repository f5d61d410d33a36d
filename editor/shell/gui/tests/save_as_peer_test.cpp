// A layout saved through File > Save As in CIF, GDS-II and DXF is read back
// by klayout with the same merged area on every layer as klayout finds in
// the file it came from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "database/layout.h"
#include "dxf/dxf_formats.h"
#include "dxf/dxf_options.h"
#include "fileio/file_io.h"
#include "fileio/save_as_dialog.h"
#include "gdsii/gds_formats.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "shell/main_window.h"
#include "widgets/layout_window.h"

namespace {

// The layers' merged areas in square micrometres, smallest first.
std::vector<double> KlayoutAreas(const std::string& file) {
  // The -b switch runs klayout without its window, -r names the script, and -rd hands it the file
  // name as the variable infile. What klayout writes to stderr is dropped, as the areas are read
  // from its standard output.
  const std::string command = "klayout -b -r " + std::string(LOM_LAYER_AREAS) + " -rd infile=" +
                              file + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<double> areas;
  // Without a pipe the result is empty, just as when klayout prints nothing. The caller's size
  // checks turn both into a failure.
  if (!pipe) return areas;
  // The scan width of 255 leaves one byte for the terminating zero. Each key is read to step over
  // it and then dropped.
  char key[256];
  double area = 0;
  while (std::fscanf(pipe, "%255s %lf", key, &area) == 2) areas.push_back(area);
  pclose(pipe);
  // With the keys gone, sorting is what lets two files be compared when their layers are listed in
  // a different order.
  std::sort(areas.begin(), areas.end());
  return areas;
}

TEST(SaveAsPeer, KlayoutReadsEachSavedTypeWithTheSameLayerAreas) {
  if (!lom::FileExists("/usr/bin/klayout")) GTEST_SKIP() << "klayout is missing";
  // QApplication keeps references to argc and argv for its whole life, and it outlives this test,
  // so they are static.
  static int argc = 1;
  static char name[] = "shell_peer_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  lom::RegisterFileFormats();
  lom::RegisterGdsFormats();
  lom::RegisterDxfFormats();
  lom::testing::TempHome home;
  const std::string dir = home.ConfigFolder();
  const std::string source = std::string(LOM_GUI_FIXTURES) + "/chip.cif";
  const std::vector<double> expected = KlayoutAreas(source);
  // This also guards against an empty match: two failed klayout runs would give equal, empty
  // lists.
  ASSERT_GE(expected.size(), 3u);

  auto window = std::make_unique<lom::TLomMainWindow>();
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped(&messages);
  ASSERT_TRUE(window->Engine().OpenFile(source));
  struct Case {
    const char* file;
    int32_t format;
  };
  for (const Case& c : {Case{"out.cif", lom::kFormatCif}, Case{"out.gds", lom::kFormatGds},
                        Case{"out.dxf", lom::kFormatDxf}}) {
    SCOPED_TRACE(c.file);
    const std::string path = dir + "/" + c.file;
    // The handler is set anew on each pass because it captures c and path by reference, and both
    // end with the pass.
    messages.onDialog = [&](lom::DialogRequest& r) {
      if (std::string(r.DialogName()) == "TImportDxfDlg") {
        static_cast<lom::DxfOptionsRequest&>(r).options.unit = "1";  // micrometres, as klayout reads it
        return true;
      }
      auto& request = static_cast<lom::SaveAsRequest&>(r);
      lom::SaveAsDialogState s(request);
      s.SetFileName(path);
      s.ChangeFormat(c.format);
      s.Accept(request);
      return true;
    };
    // Triggering a disabled action does nothing, so the enabled states are refreshed first.
    window->UpdateActions();
    window->Action("ActionFileSaveAs")->trigger();
    ASSERT_TRUE(lom::FileExists(path)) << messages.Texts().size();
    const std::vector<double> got = KlayoutAreas(path);
    ASSERT_EQ(got.size(), expected.size());
    // The tolerance is relative: an area of 2000 may differ by 0.002.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6 * expected[i]);
  }
  for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
    if (auto* w = dynamic_cast<lom::TLayoutWindow*>(sub->widget())) w->GetLayout()->SetModified(false);
}

}  // namespace
