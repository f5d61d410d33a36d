// A layout with every object kind, saved as CIF without the editor's
// extensions and as GDS-II: klayout's strmxor finds the two files equal.
// Circles and rings are the exception: CIF carries them as round flashes and
// round wires that klayout makes into polygons of its own, so those two
// layers are compared with a tolerance of 0.1 micrometre. Texts are compared
// through their glyph polygons, which both files hold as ordinary polygons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <filesystem>

#include "database/layout.h"
#include "database/settings.h"
#include "fileio/cif_reader.h"
#include "fileio/cif_writer.h"
#include "gdsii/gds_reader.h"
#include "gdsii/gds_writer.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "truetype/truetype_text.h"

namespace lom {
namespace {

// Every object kind: shapes on layers 1 to 8 in two symbols, a reference, an
// array, a text, a measurement, a node and a group.
void Fixture(Layout& layout) {
  for (int n = 1; n <= 8; ++n)
    layout.SetLayer(std::make_unique<LayerDescription>(n, "layer " + std::to_string(n), -1, 0, 0, 0, 0, 1));
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 4000, 2000, 1);
  cell->InsertBox(8000, 0, 4000, 1000, 30.0, 2);
  SymbolDescription* main = layout.MainSymbol();
  const int32_t poly[] = {0, 10000, 6000, 10000, 3000, 16000, 1000, 13000};
  main->InsertPolygon(poly, 4, 3);
  // Straight flat and extended wires (CIF joins the segments of a bent one
  // with round flashes, GDS-II paths are mitred), and a bent round wire.
  const int32_t wire[] = {20000, 0, 30000, 0};
  main->InsertWire(wire, 2, 1000, 1, 4);
  const int32_t wire2[] = {20000, 20000, 30000, 20000};
  main->InsertWire(wire2, 2, 1000, 2, 4);
  const int32_t wire3[] = {20000, 40000, 30000, 40000, 30000, 48000};
  main->InsertWire(wire3, 3, 1000, 0, 4);
  main->InsertCircle(-20000, 0, 3000, 5);
  main->InsertRing(-20000, 20000, 4000, 1000, 6);
  main->InsertArcWire(-40000, 0, -36000, 0, -40000, 4000, MakeArcWidthWord(800, 1, false), 7);
  main->InsertReference(cell->Number(), {0, 1, 1, 0, 50000, 0});
  main->InsertArray(cell->Number(), 60000, 0, 60000 + 3 * 10000, 0, 60000, 2 * 5000, 3, 2, 1.0, 0.0);
  main->DeselectAll();
  InsertTrueTypeText(*main, "Text 8", 2000, 0, -20000, 30.0, 8, DefaultTextFont());
  main->DeselectAll();
  main->InsertMeasurement(0, -30000, 10000, -30000);
  main->InsertNode(0, -40000, 0, 8);
}

// CIF wires have round ends (klayout's wire mode 2); layers missing on one
// side count as empty. The layers strmxor lists with differences ("5/0"), or "failed" when it did not run.
std::set<std::string> XorLayers(const std::string& options, const std::string& a, const std::string& b) {
  const std::string command =
      "LD_LIBRARY_PATH=/usr/lib/klayout /usr/lib/klayout/strmxor -l -aw 2 " + options + " " + a + " " + b + " 2>&1";
  std::set<std::string> layers;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"failed"};
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string layer;
    if (fields >> layer && layer.find('/') != std::string::npos && std::isdigit(layer[0])) layers.insert(layer);
  }
  return pclose(pipe) == -1 ? std::set<std::string>{"failed"} : layers;
}

TEST(GdsCifPeer, CifWithoutExtensionsAndGdsAreXorIdentical) {
  const char* strmxor = "/usr/lib/klayout/strmxor";
  if (!FileExists(strmxor)) GTEST_SKIP() << "klayout's strmxor is missing";
  const auto dir = std::filesystem::temp_directory_path() / ("lom_gds_cif_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string cif = (dir / "fixture.cif").string(), plain = (dir / "plain.cif").string(),
                    gds = (dir / "fixture.gds").string();
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  Layout original;
  Fixture(original);
  ASSERT_TRUE(ShowFileMessages(SaveCifFile(original, cif, SaveAsOptions{}).Run(SaveCifFile::kAllLayers)));
  // The CIF fixture with the extensions is what both files are made from.
  Layout layout;
  ASSERT_TRUE(ShowFileMessages(LoadCifFile(layout, cif).Run()));
  SaveAsOptions noExtensions;
  noExtensions.noExtensions = true;
  ASSERT_TRUE(ShowFileMessages(SaveCifFile(layout, plain, noExtensions).Run(SaveCifFile::kAllLayers)));
  ASSERT_TRUE(ShowFileMessages(SaveGdsFile(layout, gds).Run()));
  const std::set<std::string> curves = {"5/0", "6/0"};
  const std::set<std::string> exact = XorLayers("", plain, gds);
  for (const std::string& layer : exact) EXPECT_TRUE(curves.count(layer)) << layer << " differs";
  EXPECT_TRUE(XorLayers("-t 0.1", plain, gds).empty());
  for (const std::string& text : messages.Texts())  // every character became polygons
    EXPECT_EQ(text.find("Problem converting"), std::string::npos) << text;
  // The comparison is not blind: the glyphs are in the file (against an
  // empty one layer 8 differs), and without the array the files differ.
  const std::string empty = (dir / "empty.gds").string();
  Layout nothing;
  ASSERT_TRUE(ShowFileMessages(SaveGdsFile(nothing, empty).Run()));
  EXPECT_TRUE(XorLayers("", empty, gds).count("8/0"));
  for (const auto& symbol : layout.Symbols())
    for (ObjectRecord* r = symbol->FirstObject(); r; r = SymbolDescription::NextObject(r))
      if (RecordType(r) == ObjectType::Array) {
        symbol->DeleteObject(r);
        break;
      }
  const std::string changed = (dir / "changed.gds").string();
  ASSERT_TRUE(ShowFileMessages(SaveGdsFile(layout, changed).Run()));
  EXPECT_TRUE(XorLayers("", plain, changed).count("1/0"));
}

}  // namespace
}  // namespace lom
