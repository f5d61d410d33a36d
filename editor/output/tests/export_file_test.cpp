#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "output/export_result.h"
#include "output/ps_writer.h"
#include "output/tap_writer.h"
#include "platform/fileutil.h"

namespace lom {
namespace {

class ExportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("lom_export_file_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path() const { return (dir_ / "out.txt").string(); }
  size_t Entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  std::filesystem::path dir_;
};

// Several blocks' worth arrives whole, and tellp counts what was written.
TEST_F(ExportFile, LargeTextArrivesWholeAndTellpCounts) {
  const std::string line(99, 'x');
  int64_t told = -1;
  const FileResult r = WriteExportFile(Path(), [&](std::ostream& out) {
    for (int i = 0; i < 30000; ++i) out << line << '\n';
    told = static_cast<int64_t>(out.tellp());
    return FileResult{};
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(told, 3000000);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(Path(), text));
  EXPECT_EQ(text.size(), 3000000u);
  EXPECT_EQ(Entries(), 1u);
}

// A writer that fails, or a target that cannot be written, leaves the old
// file as it was and no temporary file beside it.
TEST_F(ExportFile, FailureKeepsTheOldFile) {
  ASSERT_TRUE(WriteFileAtomically(Path(), "old"));
  FileResult r = WriteExportFile(Path(), [](std::ostream& out) {
    out << std::string(3 << 20, 'y');
    FileResult failed;
    failed.Error("stop");
    return failed.Fail();
  });
  EXPECT_FALSE(r.ok);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(Path(), text));
  EXPECT_EQ(text, "old");
  EXPECT_EQ(Entries(), 1u);
  r = WriteExportFile((dir_ / "missing" / "out.txt").string(), [](std::ostream& out) {
    out << "new";
    return FileResult{};
  });
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].caption, "Error");
}

// A layer past the flattening limit (one array of 20000 x 20000 boxes of 1 um,
// 4e8 objects against the default limit of 2e8) is refused with the limit's
// message as the flash writers refuse it; it is neither taken for an empty
// layer nor written over the file that was there. A circle on the layer
// beside the array makes no difference.
TEST_F(ExportFile, LayerPastTheFlatLimitIsRefusedAndTheOldFileStays) {
  for (const bool circle : {false, true}) {
    Layout layout;
    layout.NewSymbol(1, "Box")->InsertRectangle(0, 0, 1000, 1000, 1);
    layout.MainSymbol()->InsertArray(1, 0, 0, 20000 * 2000, 0, 0, 20000 * 2000, 20000, 20000, 1.0, 0.0);
    if (circle) layout.MainSymbol()->InsertCircle(0, 0, 500000, 1);
    PsOptions eps;
    eps.encapsulated = true;
    const struct {
      const char* name;
      std::function<FileResult()> run;
    } cases[] = {
        {"ps", [&] { return ExportPsFile(layout, Path(), 1, PsOptions{}); }},
        {"eps", [&] { return ExportPsFile(layout, Path(), 1, eps); }},
        {"tap", [&] { return ExportTapFile(layout, Path(), 1, TapOptions{}); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (circle ? " with a circle" : ""));
      ASSERT_TRUE(WriteFileAtomically(Path(), "old"));
      const FileResult r = c.run();
      EXPECT_FALSE(r.ok);
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_EQ(r.messages[0].caption, "Error");
      EXPECT_EQ(r.messages[0].text, FlatLimitMessage());
      std::string text;
      ASSERT_TRUE(ReadWholeFile(Path(), text));
      EXPECT_EQ(text, "old");
      EXPECT_EQ(Entries(), 1u);
    }
  }
}

}  // namespace
}  // namespace lom
