/*
 * Reads CIF input into a layout kept together with the messages, error count and writer version of
 * that read, and builds a sample layout for the writer tests to save and compare. During a read,
 * guards set the shared script engine state and redirect messages, and undo both on return. The
 * sample depends on insertion order: an owner such as a text, group or script is inserted first,
 * and the records after it are its members.
 */
#include "cif_test_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lom::test {

// An empty listing gives no lines, and a final newline adds no empty one.
std::vector<std::string> CifRead::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(Listing());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::unique_ptr<CifRead> ReadCifText(std::string_view text, bool scripts) {
  auto read = std::make_unique<CifRead>();
  ScriptEnginesFound engines(scripts);
  // The recorder lives in the heap object, so its address stays valid when the pointer is
  // returned. The guard must exist before ShowFileMessages runs, or the messages would miss the
  // recorder.
  ScopedMessages scoped(&read->messages);
  LoadCifFile reader(*read->layout, "memory.cif");
  read->ok = ShowFileMessages(reader.RunOnText(text));
  read->errors = reader.ErrorCount();
  read->version = reader.WriterVersion();
  return read;
}

std::unique_ptr<CifRead> ReadCifFile(const std::string& path) {
  auto read = std::make_unique<CifRead>();
  // Script engines are switched off here whatever the machine has, so results don't vary with the
  // installation.
  ScriptEnginesFound engines(false);
  ScopedMessages scoped(&read->messages);
  LoadCifFile reader(*read->layout, path);
  read->ok = ShowFileMessages(reader.Run());
  read->errors = reader.ErrorCount();
  read->version = reader.WriterVersion();
  return read;
}

// Copies the whole probe result before changing its engines, so the destructor can put it back.
// Nested guards must end in reverse order.
ScriptEnginesFound::ScriptEnginesFound(bool found) : saved_(ProbedScriptEngines()) {
  ProbedScriptEngines().engines = found ? ScriptEngineFlags{true, true, true, true} : ScriptEngineFlags{};
}

ScriptEnginesFound::~ScriptEnginesFound() { ProbedScriptEngines() = saved_; }

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lomcif.XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the buffer must be writable and root_ is taken
  // only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the file is flushed before its
  // path is returned. Binary mode keeps line ends as given.
  std::ofstream(Path(name), std::ios::binary) << bytes;
  return Path(name);
}

std::string TempFolder::Read(const std::string& name) const { return ReadFileBytes(Path(name)); }

// A file that can't be opened gives an empty string, not an error.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

LOGFONTA Font(const char* face, int32_t height, int32_t weight) {
  LOGFONTA f;
  f.lfHeight = height;
  f.lfWeight = weight;
  f.lfItalic = 1;
  f.lfCharSet = 0;
  f.lfPitchAndFamily = 34;
  // A face name too long for the field is cut, and still ends in a null.
  std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", face);
  return f;
}

void Member(ObjectRecord* r) { r[0] |= kMemberBit; }

void AddLayers(Layout& layout) {
  layout.SetLayer(std::make_unique<LayerDescription>(1, "Metal 1", -1, -1, 0, 0, 0, 1));
  auto poly = std::make_unique<LayerDescription>(2, "Poly/Si (gate)", Rgb(255, 0, 0),
                                                 Rgb(0, 0, 255), 2, 1, 3, 0);
  poly->shortName = "CPG";
  layout.SetLayer(std::move(poly));
  layout.SetLayer(std::make_unique<LayerDescription>(5, "Via ~5% open", Rgb(10, 20, 30),
                                                     Rgb(40, 50, 60), kFillHollow, 4, 7, 1));
}

// Symbol 1: the primitives, a node, a measurement and guide lines.
void AddPrimitives(SymbolDescription& s) {
  s.InsertRectangle(0, 0, 4000, 2000, 1);
  s.InsertRectangle(-3, -1, 0, 2, 1);  // odd: its centre is on a half unit
  s.InsertBox(5000, 1000, 3000, 1000, 30.0, 1);
  s.InsertBox(-5000, 1000, 3000, 1000, 90.0, 2);
  const int32_t triangle[] = {0, 3000, 2000, 3000, 1000, 5000};
  s.InsertPolygon(triangle, 3, 2);
  std::vector<int32_t> many;
  // Twelve zigzag points plus two closing corners make 14, enough for the writer to break the
  // statement's line twice at five points each.
  for (int i = 0; i < 12; ++i) many.insert(many.end(), {i * 100, (i % 2) * 300 + 6000});
  many.insert(many.end(), {1100, 7000, 0, 7000});
  s.InsertPolygon(many.data(), 14, 2);
  s.InsertCircle(8000, 8000, 750, 5);
  s.InsertRing(-8000, 8000, 1500, 200, 5);
  // One path serves three wires, cut to its first 4, 3 and 2 points, for end styles 0, 1 and 2.
  const int32_t path[] = {0, -1000, 2000, -1000, 2000, -3000, 4000, -3000};
  s.InsertWire(path, 4, 100, 0, 1);
  s.InsertWire(path, 3, 150, 1, 1);
  s.InsertWire(path, 2, 200, 2, 1);
  s.InsertArcWire(0, -8000, 1000, -8000, 0, -7000, MakeArcWidthWord(120, 1, false), 2);
  s.InsertArcWire(0, -8000, -1000, -8000, 0, -9000, MakeArcWidthWord(80, 2, true), 2);
  s.InsertNode(500, 600, 45.5, 1);
  s.InsertMeasurement(0, 0, 4000, 3000);
  s.verticalGuides = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, -500};
  s.horizontalGuides = {250};
}

// A text whose glyphs are its members.
void AddText(SymbolDescription& s, int32_t x, int32_t y, const char* text, int glyphs) {
  ObjectRecord* t = s.InsertText(x, y, glyphs, text, 600, Font("DejaVu Sans", -600, 700), 1);
  // A turn by 60 degrees: cos 60 = 0.5 and sin 60 = 0.866.
  WriteMatrix(t, kTextMatrix,
              {0.5, 0.8660254037844386, -0.8660254037844386, 0.5, static_cast<double>(x),
               static_cast<double>(y)});
  for (int i = 0; i < glyphs; ++i) {
    const int32_t glyph[] = {x + 400 * i, y, x + 400 * i + 300, y, x + 400 * i + 150, y + 500};
    Member(s.InsertPolygon(glyph, 3, 1));
  }
}

// Symbol 2: texts, nested groups and a turned, mirrored reference to symbol 1.
void AddOwners(SymbolDescription& s) {
  AddText(s, 0, 0, "AB", 2);
  // Opening and closing parentheses are equal in number here, but the second ")" comes before its
  // "(", so comparing counts alone would not show the imbalance.
  AddText(s, 0, 2000, "f(x)) (y", 1);
  // The 4 counts all records below the group: the inner group, its two rectangles and the circle.
  // The 2 counts direct members only. Both must change with the insertions below.
  s.InsertGroup(100, 200, 4, 2);  // the inner group (3 records) and a circle
  Member(s.InsertGroup(100, 200, 2, 2));
  Member(s.InsertRectangle(0, 0, 100, 100, 1));
  Member(s.InsertRectangle(200, 0, 300, 100, 2));
  Member(s.InsertCircle(500, 500, 50, 5));
  // The determinant is 0*0 - (-1)*(-1) = -1, hence the mirroring.
  TransformMatrix m{0, -1, -1, 0, 10000, -20000};  // mirrored and turned
  s.InsertReference(1, m);
}

void AddScripts(SymbolDescription& s) {
  ObjectRecord* c = s.InsertScriptObject(ObjectType::CScript, 100, 100, 2, 2, 1000,
                                         "box(0, 0, 10, 10);\r\nbox(20, 0, 30, 10);", 500,
                                         Font("Arial", -500, 400), 1);
  // Scale 2 and offset 100 take the script's second box from x 20..30 to 140..160, which is the
  // second rectangle inserted below.
  WriteMatrix(c, kScriptMatrix, {2, 0, 0, 2, 100, 100});
  Member(s.InsertRectangle(100, 100, 120, 120, 1));
  Member(s.InsertRectangle(140, 100, 160, 120, 1));
  // The quoted "(" leaves this script with two opening parentheses and one closing.
  s.InsertScriptObject(ObjectType::LuaScript, 0, 0, 1, 1, 10, "poly(\"a(\")", 250,
                       Font("Courier", -250, 400), 2);
  const int32_t p[] = {0, 0, 10, 0, 0, 10};
  Member(s.InsertPolygon(p, 3, 2));
}

}  // namespace

// The every_kind.cif fixture is compared with the writer's text for this layout, so a change that
// alters that text needs the fixture rewritten.
void BuildEveryKindLayout(Layout& layout) {
  AddLayers(layout);
  AddPrimitives(*layout.NewSymbol(1, "cell A"));
  AddOwners(*layout.NewSymbol(2, "cell;B~%"));
  layout.NewSymbol(3, "empty");
  SymbolDescription& main = *layout.MainSymbol();
  // The end points lie one step past the last element: 30000 / 3 columns and 20000 / 2 rows both
  // give a step of 10000.
  main.InsertArray(1, 0, 0, 30000, 0, 0, 20000, 3, 2, 1.0, 0.0);
  main.InsertArray(2, 50000, 0, 70000, 0, 50000, 30000, 2, 3, -0.5, 45.0);
  main.InsertReference(2, {1.5, 0, 0, 1.5, -40000, 5000});
  main.InsertReferenceAt(3, 0, 0);
  main.InsertReference(1, {-1, 0, 0, -1, 0, -50000});
  AddScripts(main);
  main.verticalGuides = {-100000, 100000};
}

}  // namespace lom::test
