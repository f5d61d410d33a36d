// The DXF writer: the text it writes for each kind, line ends, names, and a
// read back through our own reader.
#include <gtest/gtest.h>

#include "database/hierarchy_walk.h"
#include "dxf/dxf_writer.h"
#include "dxf_test_support.h"
#include "platform/fileutil.h"

namespace lom::dxf::test {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Writes with the unit text given; returns the file's text with LF line ends
// after checking that every line ended with CR LF.
std::string Write(Layout& layout, const std::string& unit, const std::string& name) {
  SaveOptions options;
  options.dxf = {unit, "0.0", "0.5"};
  const std::string path = ScratchDir("write") + "/" + name + ".dxf";
  const FileResult result = SaveDxfFile(layout, path, options).Run();
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.messages.empty());
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text));
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
    if (text[i] != '\r') lf += text[i];
  }
  return lf;
}

TEST(DxfWriter, RectangleInTheUnit1000) {
  Layout layout;
  layout.InitLayers();
  layout.MainSymbol()->InsertRectangle(0, 0, 1000000, 500000, 0);
  const std::string text = Write(layout, "1000", "rect");
  EXPECT_NE(text.find("  9\n$ACADVER\n  1\nAC1006\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$SNAPMODE\n 70\n0\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$REGENMODE\n 70\n     1\n"), std::string::npos);
  const std::string vertices =
      "  0\nVERTEX\n  8\nLayer_0\n 10\n0.000000\n 20\n0.000000\n"
      "  0\nVERTEX\n  8\nLayer_0\n 10\n1.000000\n 20\n0.000000\n"
      "  0\nVERTEX\n  8\nLayer_0\n 10\n1.000000\n 20\n0.500000\n"
      "  0\nVERTEX\n  8\nLayer_0\n 10\n0.000000\n 20\n0.500000\n"
      "  0\nVERTEX\n  8\nLayer_0\n 10\n0.000000\n 20\n0.000000\n  0\nSEQEND\n";
  EXPECT_NE(text.find(" 70\n1\n" + vertices), std::string::npos) << text.substr(text.find("ENTITIES"));
  EXPECT_EQ(text.find("BLOCKS"), std::string::npos);  // no symbols besides the main one
  EXPECT_NE(text.find("  0\nLAYER\n  2\nLayer_0\n 70\n0\n 62\n1\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("  0\nENDSEC\n  0\nEOF\n"));
}

TEST(DxfWriter, WideWiresAsCirclesAndRectangles) {
  const int32_t points[] = {0, 0, 1000, 0, 1000, 1000};
  for (const auto& [style, circles] : {std::pair{0, 3u}, std::pair{1, 1u}, std::pair{2, 1u}}) {
    Layout layout;
    layout.InitLayers();
    layout.MainSymbol()->InsertWire(points, 3, 100, style, 0);
    const std::string text = Write(layout, "1", "wire" + std::to_string(style));
    EXPECT_EQ(Count(text, "CIRCLE\n"), circles) << style;
    EXPECT_EQ(Count(text, "POLYLINE\n"), 2u) << style;
  }
}

TEST(DxfWriter, MirroredReferenceAndBlankNames) {
  Layout layout;
  layout.SetLayer(std::make_unique<LayerDescription>(3, "poly gate", -1, 0, 0, 0, 0, 1));
  SymbolDescription* cell = layout.NewSymbol(1, "my cell");
  cell->InsertCircle(0, 0, 1000, 3);
  layout.MainSymbol()->InsertReference(cell->Number(), {-1, 0, 0, 1, 2000, 0});
  layout.MainSymbol()->InsertArray(cell->Number(), 0, 0, 3000, 0, 0, 2000, 3, 2, 1.0, 0.0);
  const std::string text = Write(layout, "1", "mirror");
  EXPECT_NE(text.find("  2\nmy_cell\n 10\n2.000000\n 20\n0.000000\n 30\n0.0\n 41\n-1.0\n 42\n1.0\n"),
            std::string::npos);
  // The array is one INSERT with its column and row counts and spacings.
  EXPECT_EQ(Count(text, "  0\nINSERT\n"), 2u);
  EXPECT_NE(text.find(" 70\n3\n 71\n2\n 44\n1.000000\n 45\n1.000000\n"), std::string::npos);
  EXPECT_NE(text.find("  2\npoly_gate\n"), std::string::npos);
  EXPECT_NE(text.find("*MODEL_SPACE"), std::string::npos);

  // Read back with the same unit: symbols, references and layer names come back.
  Layout back;
  const std::string path = ScratchDir("write") + "/mirror.dxf";
  ReadOptions options;
  options.dxf = {"1", "0.0", "0.5"};
  ASSERT_TRUE(LoadDxfFile(back, path, options).Run().ok);
  const SymbolDescription* cellBack = back.FindSymbolByName("my_cell");
  ASSERT_NE(cellBack, nullptr);
  EXPECT_EQ(back.Symbols().size(), 2u);
  const auto refs = RecordsOf(back.MainSymbol());
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(ReadMatrix(refs[0], kRefMatrix), (TransformMatrix{-1, 0, 0, 1, 2000, 0}));
  ASSERT_EQ(RecordType(refs[1]), ObjectType::Array);
  EXPECT_EQ(Int(refs[1], kArraySymbol), cellBack->Number());
  EXPECT_EQ(ArrayElementMatrix(refs[1], 2, 1), (TransformMatrix{1, 0, 0, 1, 2000, 1000}));
  EXPECT_EQ(back.FindLayerByName("poly_gate"), 1);  // no digits in the name: the first free slot
  EXPECT_EQ(RecordType(cellBack->FirstObject()), ObjectType::Circle);
}

// A skewed array has no INSERT of its own and is written element by element:
// 3000 x 3000 of them once made an 801 MB file from 258 bytes of GDS-II in
// silence. Past the file's copy limit nothing is written and the reason given.
TEST(DxfWriter, SkewedArrayBeyondTheFileCopyLimitIsRefused) {
  Layout layout;
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertCircle(0, 0, 1000, 3);
  layout.MainSymbol()->InsertArray(cell->Number(), 0, 0, 3000 * 200000, 0, 3000 * 100000, 3000 * 200000, 3000,
                                   3000, 1.0, 0.0);
  const std::string path = ScratchDir("skewed") + "/skewed.dxf";
  SaveOptions options;
  options.dxf = {"1", "0.0", "0.5"};
  const FileResult result = SaveDxfFile(layout, path, options).Run();
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].text, FileCopyLimitMessage());
  EXPECT_FALSE(FileExists(path));
}

// The editor asks the options form before the save; a cancelled form writes nothing.
TEST(DxfWriter, CancelledFormWritesNothing) {
  Layout layout;
  const std::string path = ScratchDir("cancel") + "/none.dxf";
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  RegisterDxfFormats();
  SetFileOptionSources({}, [](int32_t, SaveOptions&) { return false; });
  EXPECT_FALSE(layout.SaveFile(path, kFormatDxf));
  SetFileOptionSources({}, {});
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
}  // namespace lom::dxf::test
