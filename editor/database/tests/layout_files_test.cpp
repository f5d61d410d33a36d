// The layout document's files: the format by extension, the dispatch to the
// registered readers and writers, and what the document does around them.
#include <functional>

#include "database/file_formats.h"
#include "database/hierarchy_walk.h"
#include "database/settings.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using test::FakeView;
using test::TempFolder;

// Only what follows the last dot of the file's own name counts, so a.cif.bak and dir.cif/file are
// both unknown. Two extensions, dwm and man, share one format.
TEST(FileFormats, CodeByExtensionInAnyLetterCase) {
  struct Case {
    const char* name;
    int32_t code;
  } cases[] = {
      {"a.cif", kFormatCif},    {"A.CIF", kFormatCif},     {"x/y.Gds", kFormatGds},
      {"d.dxf", kFormatDxf},    {"e.emk", kFormatEmk},     {"m.dwm", kFormatMann},
      {"m.MAN", kFormatMann},   {"g.gbr", kFormatGerber},  {"t.tap", kFormatTap},
      {"s.msk", kFormatMsk},    {"noext", kFormatUnknown}, {"dir.cif/file", kFormatUnknown},
      {"a.cif.bak", kFormatUnknown}, {"trailing.", kFormatUnknown}, {"", kFormatUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(Layout::FileFormatCode(c.name), c.code) << c.name;
}

// Readers and writers registered for one test; the table is emptied afterwards.
std::function<bool(Layout&, const std::string&)> g_read;
std::function<bool(Layout&, const std::string&, const SaveAsOptions&)> g_save;
// The registered functions below are plain ones that pass the call on to these objects, so a test
// can put a lambda with captures behind an entry of the table.
std::function<bool(Layout&, const std::string&, int)> g_export;

// The result carries no messages, so any box a test sees with these functions was raised by the
// layout itself.
FileResult Done(bool ok) { return FileResult{ok, {}}; }
FileResult Read(Layout& l, const std::string& f, const ReadOptions&) { return Done(g_read(l, f)); }
// Hands on only the save-as part of the options, which is what the tests look at.
FileResult Save(Layout& l, const std::string& f, const SaveOptions& o) {
  return Done(g_save(l, f, o.saveAs));
}
FileResult Export(Layout& l, const std::string& f, int layer, const SaveOptions&) {
  return Done(g_export(l, f, layer));
}
// Nothing is written by these two, so the paths under /tmp in the tests are names only.
FileResult Saved(Layout&, const std::string&, const SaveOptions&) { return Done(true); }
FileResult NotSaved(Layout&, const std::string&, const SaveOptions&) { return Done(false); }

class LayoutFiles : public DatabaseTest {
 protected:
  TempFolder folder;
  FakeView view;

  // The tables, the save-as settings, the option sources and the mask outline are shared by the
  // whole process. Left in place they would change later tests, and a lambda that holds a
  // reference to a test's local variable would be called after that variable is gone. A new global
  // setting used by a test must be reset here as well.
  void TearDown() override {
    for (int32_t f = 0; f < kFormatCount; ++f) {
      SetLayoutReader(f, nullptr);
      SetLayoutWriter(f, nullptr);
    }
    for (int t = 0; t < kExportTypeCount; ++t) SetLayerExporter(t, nullptr);
    SaveAsSettings() = {};
    SetFileOptionSources({}, {});
    DbSettings().maskOutline = nullptr;
  }
  // The Gerber exporter notes the layer of each export in layers.
  static void RecordGerberExports(std::vector<int>& layers) {
    // The vector is held by reference and must live as long as the exporter can be called. No file
    // is written.
    g_export = [&layers](Layout&, const std::string&, int layer) {
      layers.push_back(layer);
      return true;
    };
    SetLayerExporter(kExportGerber, Export);
  }
  // A reader that fills a layout as the file readers do: one definition and
  // a top level that places it unchanged.
  static void UseTopReader(int32_t format) {
    // The main symbol gets nothing but a reference to TOP at the origin, which is the shape that
    // lets an open choose TOP as the main symbol. The guide at 10 and the 100 by 50 rectangle are
    // there to be found again in the view and in the bounds. The reader object is shared, so
    // formats registered this way all read the same content.
    g_read = [](Layout& l, const std::string&) {
      SymbolDescription* top = l.NewSymbol(1, "TOP");
      top->InsertRectangle(0, 0, 100, 50, 1);
      top->verticalGuides = {10};
      l.MainSymbol()->InsertReferenceAt(1, 0, 0);
      return true;
    };
    SetLayoutReader(format, Read);
  }
};

// The file is looked for before the layout is cleared, so the rectangle survives and nothing is
// shown.
TEST_F(LayoutFiles, AMissingFileDoesNothing) {
  main.InsertRectangle(0, 0, 1, 1, 1);
  EXPECT_FALSE(layout.OpenFile(folder.Path("missing.cif")));
  EXPECT_EQ(main.ObjectCount(), 1);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(LayoutFiles, AFormatWithoutReaderIsAnUnknownFormatAndClosesTheWindow) {
  // The first two names have a format of their own but no registered reader, the other two have no
  // known format. The user gets the same message for both.
  for (const char* name : {"x.cif", "x.msk", "noext", "x.txt"}) {
    SCOPED_TRACE(name);
    messages.Clear();
    Layout l(&view);
    // The view outlives the layouts of the loop and keeps counting, so each pass compares with the
    // count at its start.
    const int closes = view.closeRequests;
    EXPECT_FALSE(l.OpenFile(folder.Write(name, "anything")));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Unknown file format"});
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(view.closeRequests, closes + 1);
    // The progress display is brought to its end on failure too, so it does not stay open.
    EXPECT_EQ(messages.progress, (std::vector<int>{0, 100}));
  }
}

TEST_F(LayoutFiles, AReadFileGetsItsMainSymbolGuidesAndAFreshUndoState) {
  UseTopReader(kFormatCif);
  Layout l(&view);
  // Were this circle kept, the bounds checked below would reach to -5.
  l.MainSymbol()->InsertCircle(0, 0, 5, 1);  // cleared by the open
  ASSERT_TRUE(l.OpenFile(folder.Write("Design.CIF", "")));
  EXPECT_EQ(l.format, kFormatCif);
  EXPECT_EQ(l.fileName, folder.Path("Design.CIF"));
  EXPECT_EQ(l.MainSymbol()->Name(), "TOP");
  // The reader left two symbols, the main one and TOP. TOP has taken over as the main symbol and
  // the one that merely placed it is gone.
  EXPECT_EQ(l.Symbols().size(), 1u);
  EXPECT_EQ(view.vertical, std::vector<int32_t>{10});  // guides handed to the rulers
  EXPECT_TRUE(l.MainSymbol()->BoundsValid());
  EXPECT_EQ(l.MainSymbol()->Bounds(), (BoundingBox{0, 0, 100, 50}));
  EXPECT_FALSE(l.IsModified());
  // Undo must be recording again after the open, or the user's first edits could not be taken
  // back.
  for (const auto& s : l.Symbols()) EXPECT_TRUE(s->UndoList().Recording());
  EXPECT_EQ(SymbolDescription::StatusText(), "No selected objects");
  EXPECT_EQ(view.closeRequests, 0);
}

// Both formats get the same content from the same reader, so the difference in the main symbol
// comes from the format code alone: GDS takes TOP, EMK keeps the symbol it started with.
TEST_F(LayoutFiles, OnlyHierarchicalFormatsChooseAMainSymbol) {
  UseTopReader(kFormatGds);
  UseTopReader(kFormatEmk);
  Layout gds(&view), emk(&view);
  ASSERT_TRUE(gds.OpenFile(folder.Write("a.gds", "")));
  ASSERT_TRUE(emk.OpenFile(folder.Write("a.emk", "")));
  EXPECT_EQ(gds.MainSymbol()->Name(), "TOP");
  EXPECT_EQ(emk.MainSymbol()->Name(), "MainSymbol");
  EXPECT_TRUE(view.vertical.empty());  // guides come only with CIF
}

// The reader fails after its first object. The object stays in the layout, and it does not count
// as an unsaved change.
TEST_F(LayoutFiles, AFailedReadKeepsWhatWasReadWithoutAView) {
  g_read = [](Layout& l, const std::string&) {
    l.MainSymbol()->InsertRectangle(0, 0, 1, 1, 1);
    return false;
  };
  SetLayoutReader(kFormatDxf, Read);
  EXPECT_FALSE(layout.OpenFile(folder.Write("a.dxf", "")));
  EXPECT_EQ(layout.MainSymbol()->ObjectCount(), 1);
  EXPECT_FALSE(layout.IsModified());
}

TEST_F(LayoutFiles, SaveWithoutNameWritesTheLayoutsOwnFileAgain) {
  std::vector<std::string> written;
  g_save = [&](Layout&, const std::string& f, const SaveAsOptions&) {
    written.push_back(f);
    return true;
  };
  SetLayoutWriter(kFormatDxf, Save);
  layout.fileName = "/tmp/own.dxf";
  layout.format = kFormatDxf;
  main.InsertRectangle(0, 0, 1, 1, 1);
  ASSERT_TRUE(layout.IsModified());
  // An empty name with format 0 stands for the layout's own name and format, so no dialog is
  // needed here.
  EXPECT_TRUE(layout.SaveFile("", 0));
  EXPECT_EQ(written, std::vector<std::string>{"/tmp/own.dxf"});
  // A successful save clears the modified state and empties the undo list.
  EXPECT_FALSE(layout.IsModified());
  EXPECT_EQ(main.UndoList().EntryCount(), 0);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(LayoutFiles, SaveOfANonLayoutFormatAsksForNameAndType) {
  SetLayoutWriter(kFormatGds, Saved);
  layout.fileName = "/tmp/in.emk";
  layout.format = kFormatEmk;
  // The layout came from an EMK file, a format it cannot be saved in, so an empty name leads to
  // the dialog. The handler refuses any other request, then answers with a new name and type,
  // which the layout takes over after the save.
  messages.onDialog = [](DialogRequest& request) {
    auto* save = dynamic_cast<SaveAsRequest*>(&request);
    if (!save) return false;
    EXPECT_EQ(save->fileName, "/tmp/in.emk");
    save->fileName = "/tmp/out.gds";
    save->format = kFormatGds;
    return true;
  };
  EXPECT_TRUE(layout.SaveFile("", 0));
  EXPECT_EQ(layout.fileName, "/tmp/out.gds");
  EXPECT_EQ(layout.format, kFormatGds);
  EXPECT_EQ(messages.dialogs, std::vector<std::string>{"ExtendedSaveAs"});

  messages.onDialog = [](DialogRequest&) { return false; };  // cancel
  // The save above changed the format to GDS, so it is set back to make the dialog appear again.
  // Cancelling gives false without a message, as the user already knows.
  layout.format = kFormatEmk;
  EXPECT_FALSE(layout.SaveFile("", 0));
  EXPECT_TRUE(Texts().empty());
}

TEST_F(LayoutFiles, ASaveWithoutExtensionsOrFlattenedIsAnExport) {
  SaveAsOptions seen;
  g_save = [&](Layout&, const std::string&, const SaveAsOptions& o) {
    seen = o;
    return true;
  };
  SetLayoutWriter(kFormatCif, Save);
  layout.fileName = "/tmp/kept.cif";
  layout.format = kFormatCif;
  main.InsertRectangle(0, 0, 1, 1, 1);
  SaveAsSettings().options.flatten = true;
  SaveAsSettings().options.removeEmpty = true;
  // False although the writer succeeded: a flattened file does not hold the full layout, so the
  // save counts as an export. The layout keeps its own name and stays modified, which prevents the
  // structure from being taken as saved.
  EXPECT_FALSE(layout.SaveFile("/tmp/flat.cif", kFormatCif));
  // The options reached the writer before they were reset, which the checks below could not tell
  // by themselves.
  EXPECT_TRUE(seen.flatten && seen.removeEmpty);
  EXPECT_EQ(layout.fileName, "/tmp/kept.cif");
  EXPECT_TRUE(layout.IsModified());
  EXPECT_FALSE(SaveAsSettings().options.flatten);  // reset after every save
  EXPECT_FALSE(SaveAsSettings().options.removeEmpty);
  EXPECT_TRUE(Texts().empty());
}

// A format that could have a writer but has none registered is called unknown. A writer that fails
// and a format that cannot be saved give the advice to try another name. None of the three gives
// the layout a file name.
TEST_F(LayoutFiles, SaveFailures) {
  // No writer for the format yet; a writer that fails; a format that has none.
  EXPECT_FALSE(layout.SaveFile("/tmp/a.cif", kFormatCif));
  SetLayoutWriter(kFormatGds, NotSaved);
  EXPECT_FALSE(layout.SaveFile("/tmp/a.gds", kFormatGds));
  EXPECT_FALSE(layout.SaveFile("/tmp/a.emk", kFormatEmk));
  const std::string unable =
      "Unable to save file! Please try again using a different folder or file name.";
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Unknown file format", unable, unable}));
  EXPECT_TRUE(layout.fileName.empty());
}

TEST_F(LayoutFiles, SaveWarnsAboutObjectsOutsideTheMask) {
  SetLayoutWriter(kFormatCif, Saved);
  // The outline lies around the origin, so 2000 by 1000 allows x from -1000 to 1000 and y from
  // -500 to 500. The first rectangle fills it exactly and passes, as the edge belongs to the mask.
  DbSettings().maskOutline = [] { return MaskOutline{true, 2000, 1000}; };
  main.InsertRectangle(-1000, -500, 1000, 500, 1);
  EXPECT_TRUE(layout.SaveFile("/tmp/in.cif", kFormatCif));
  EXPECT_TRUE(Texts().empty());
  // The top at 501 is one unit above the limit of 500. The save still succeeds, since this is a
  // warning only.
  main.InsertRectangle(0, 0, 10, 501, 1);
  EXPECT_TRUE(layout.SaveFile("/tmp/in.cif", kFormatCif));
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"The layout contains objects outside the mask dimensions!"});
  EXPECT_EQ(messages.boxes[0].caption, "Warning");
}

// A layout nesting deeper than opening follows (grown by edits) is saved
// whole, nothing lost, with a warning that the file will not open again.
TEST_F(LayoutFiles, SaveOfALayoutTooDeepToOpenWarns) {
  SetLayoutWriter(kFormatCif, Saved);
  layout.NewSymbol(1, "S1")->InsertRectangle(0, 0, 10, 10, 1);
  // Each symbol places the one before it, so the chain grows by one level per pass. It ends at
  // kMaxDepth + 1 symbols, and the reference in the main symbol makes the nesting deeper than the
  // limit.
  for (int32_t n = 2; n <= HierarchyWalk::kMaxDepth + 1; ++n)
    ASSERT_NE(layout.NewSymbol(n, "S" + std::to_string(n))
                  ->InsertReference(n - 1, TransformMatrix::Translation(0, 0), SymbolInserts::ParentCheck::SelfOnly),
              nullptr);
  main.InsertReferenceAt(HierarchyWalk::kMaxDepth + 1, 0, 0);
  EXPECT_TRUE(layout.SaveFile("/tmp/deep.cif", kFormatCif));
  EXPECT_EQ(Texts(),
            std::vector<std::string>{DepthLimitMessage() + " The file was saved whole, but it will not open again."});
  EXPECT_EQ(messages.boxes[0].caption, "Warning");
}

TEST_F(LayoutFiles, ExportOneLayerDispatchesByType) {
  // The layer must exist, or the export would be refused before its type matters.
  layout.SetLayer(std::make_unique<LayerDescription>(7, "Seven", -1, -1, 0, 0, 0, 1));
  std::vector<int> layers;
  RecordGerberExports(layers);
  EXPECT_TRUE(layout.ExportLayer(7, "/tmp/x.gbr", kExportGerber));
  // An empty path and the types 0 and 9 are refused without a message. The EMK type is a known one
  // without an exporter here, so that case is reported.
  EXPECT_FALSE(layout.ExportLayer(7, "", kExportGerber));
  EXPECT_FALSE(layout.ExportLayer(7, "/tmp/x", 0));
  EXPECT_FALSE(layout.ExportLayer(7, "/tmp/x", 9));
  EXPECT_TRUE(Texts().empty());
  EXPECT_FALSE(layout.ExportLayer(7, "/tmp/x.emk", kExportEmk));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Unknown file format"});
  // Only the first call reached the exporter.
  EXPECT_EQ(layers, std::vector<int>{7});
  EXPECT_FALSE(layout.IsModified());
}

// A layer the layout does not have would give a file of its header alone over
// the target: refused with the layers it has, the writer not called. A layer
// that is there without objects, or objects on a layer without an entry, are
// exported.
TEST_F(LayoutFiles, ExportOfALayerTheLayoutDoesNotHaveIsRefused) {
  layout.SetLayer(std::make_unique<LayerDescription>(1, "Metal 1", -1, -1, 0, 0, 0, 1));
  layout.SetLayer(std::make_unique<LayerDescription>(5, "Via", -1, -1, 0, 0, 0, 1));
  // Layer 9 has an object but no entry in the table, so it is missing from the list in the message
  // and can still be exported.
  main.InsertRectangle(0, 0, 10, 10, 9);
  std::vector<int> layers;
  RecordGerberExports(layers);
  EXPECT_FALSE(layout.ExportLayer(3, "/tmp/x.gbr", kExportGerber));
  EXPECT_EQ(Texts(), std::vector<std::string>{"The layout has no layer 3; its layers: 1 \"Metal 1\", 5 \"Via\""});
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  // The refusal comes before the writer is called, so an existing target file is not overwritten.
  EXPECT_TRUE(layers.empty());
  EXPECT_TRUE(layout.ExportLayer(5, "/tmp/x.gbr", kExportGerber));
  EXPECT_TRUE(layout.ExportLayer(9, "/tmp/x.gbr", kExportGerber));
  EXPECT_EQ(layers, (std::vector<int>{5, 9}));
  // A new layout has an empty table, not even layer 0, and the text says "none" in place of a
  // list.
  EXPECT_EQ(Layout().MissingLayerText(0), "The layout has no layer 0; its layers: none");
}

TEST_F(LayoutFiles, ExtendedSaveAsPresetsTheTypeFromTheName) {
  int32_t preset = 0;
  messages.onDialog = [&](DialogRequest& request) {
    // The cast is unchecked and relies on ExtendedSaveAs raising no other kind of request.
    preset = static_cast<SaveAsRequest&>(request).format;
    return true;
  };
  SaveAsSettings().format = kFormatDxf;
  ASSERT_TRUE(ExtendedSaveAs("/tmp/x.GDS"));
  EXPECT_EQ(preset, kFormatGds);
  // The name gives no type that can be saved, so the preset falls back to the one accepted in the
  // call before, GDS, and not to the DXF set at the start.
  ASSERT_TRUE(ExtendedSaveAs("/tmp/x.emk"));
  EXPECT_EQ(preset, kFormatGds);  // the last choice
}

TEST_F(LayoutFiles, LayoutToScreenFlipsYThroughTheViewOrTheOutputWindow) {
  // Screen y grows downwards, so the top left corner (1000, 1500) becomes (0, 0). The opposite
  // corner gives (3000 - 1000) * 0.5 = 1000 and (1500 + 500) * 0.25 = 500.
  view.window = {1000, -500, 3000, 1500, 2000, 2000, 0.5, 0.25};
  Layout l(&view);
  int32_t x = 1000, y = 1500;
  l.LayoutToScreen(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // The second point tests the rounding to the nearest pixel: 3 * 0.5 = 1.5 gives 2, and 3 * 0.25
  // = 0.75 gives 1. Cutting off would give 1 and 0.
  int32_t points[] = {3000, -500, 1003, 1497};
  int32_t device[4];
  l.LayoutToScreenCopy(device, points, 2);
  EXPECT_EQ(std::vector<int32_t>(device, device + 4), (std::vector<int32_t>{1000, 500, 2, 1}));

  // This layout has no view, so its own output window is used. The distances are 2000000000 units
  // on both axes, close to the limit of 32 bits, and at 1e-6 they become 2000.
  layout.output = {-1000000000, -1000000000, 1000000000, 1000000000, 0, 0, 1e-6, 1e-6};
  int32_t extremes[] = {1000000000, -1000000000};
  layout.LayoutToScreenPoints(extremes, 1);
  EXPECT_EQ(extremes[0], 2000);
  EXPECT_EQ(extremes[1], 2000);
}

TEST_F(LayoutFiles, UndoOfTheCurrentSymbol) {
  EXPECT_FALSE(layout.IsCurrentSymbolModified());
  layout.UndoCurrentSymbol();  // nothing to undo
  // The insert belongs to the step opened here, and one undo takes back the whole step.
  main.UndoList().BeginStep();
  main.InsertReferenceAt(layout.NewSymbol(3, "child")->Number(), 0, 0);
  EXPECT_TRUE(layout.IsCurrentSymbolModified());
  EXPECT_EQ(main.UsedSymbols().size(), 1u);
  layout.UndoCurrentSymbol();
  EXPECT_EQ(main.ObjectCount(), 0);
  // Undo must also withdraw the child from the list of used symbols, or the symbol would still
  // seem to place it.
  EXPECT_TRUE(main.UsedSymbols().empty());
  EXPECT_FALSE(layout.IsCurrentSymbolModified());
}

// The reader's and writer's messages are shown in their order, after the
// caller's options were filled; a cancelled options source reads or writes
// nothing.
TEST_F(LayoutFiles, ResultMessagesAreShownInOrderAndSourcesFillTheOptions) {
  SetLayoutReader(kFormatCif, [](Layout&, const std::string&, const ReadOptions& o) {
    FileResult r;
    // The weight in the text shows that the options filled by the source arrived in the reader.
    r.Error("first " + std::to_string(o.textFont.lfWeight));
    r.Warning("second");
    return r;
  });
  SetLayoutWriter(kFormatDxf, [](Layout&, const std::string&, const SaveOptions& o) {
    FileResult r;
    r.Warning("unit " + o.dxf.unit);
    return r;
  });
  int asked = 0;
  SetFileOptionSources(
      [&asked](int32_t, ReadOptions& o) {
        o.textFont.lfWeight = 700;
        // True for the first question only, so the second open counts as cancelled by the user.
        return ++asked == 1;
      },
      [](int32_t format, SaveOptions& o) {
        o.dxf.unit = "1";
        return format == kFormatDxf;
      });
  const std::string path = folder.Write("a.cif", "");
  EXPECT_TRUE(layout.OpenFile(path));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first 700", "second"}));
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  EXPECT_EQ(messages.boxes[1].caption, "Warning");
  messages.Clear();
  EXPECT_FALSE(layout.OpenFile(path));  // the source says cancel
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(layout.SaveFile("/tmp/lom_result_test.dxf", kFormatDxf));
  EXPECT_EQ(Texts(), std::vector<std::string>{"unit 1"});

  // The caller's own options: nothing is shown, the result tells.
  messages.Clear();
  ReadOptions options;
  // The source is not asked when the caller brings options: it would now say cancel, and yet the
  // file is read.
  const FileResult read = layout.OpenFile(path, options);
  EXPECT_TRUE(read.ok);
  // Both hold at once: ok tells that the reader finished, and Failed() that an error is among its
  // messages. A caller that tests only ok would miss the error.
  EXPECT_TRUE(read.Failed());
  EXPECT_EQ(read.messages.size(), 2u);
  EXPECT_TRUE(Texts().empty());
  const FileResult missing = layout.OpenFile(folder.Path("none.cif"), options);
  EXPECT_FALSE(missing.ok);
}

}  // namespace
}  // namespace lom
