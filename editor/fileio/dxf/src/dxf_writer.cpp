// The DXF writer: the fixed header, the layer table, the blocks and the
// entities section, and the file with CR LF line ends.
#include "dxf_writer.h"

#include <algorithm>
#include <sstream>

#include "database/buffer_alloc.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "dxf/dxf_options.h"
#include "dxf/dxf_writer.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {

// Saves a layout as DXF text, refusing it before a file is opened when it would need too many
// INSERTs. DxfWriter appends group codes and values to one string, out_, in the order header,
// layer table, blocks, entities, so a block stands before the ENTITIES section that inserts it.
// With an AtomicFile set, Pair empties out_ into the file whenever it has grown large, and Flush
// makes the CR LF line ends. Text builds the same content without a file and keeps plain line
// ends.
SaveDxfFile::SaveDxfFile(Layout& layout, std::string fileName, const SaveOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), options_(options) {}

FileResult SaveDxfFile::Run() {
  FileResult result;
  // Arrays are written element by element, so a file of a few bytes could ask
  // for billions of inserts: their number is checked against the limits first.
  const int64_t inserts = dxf::InsertCount(layout_);
  if (!WithinFlatLimit(inserts) || !WithinFileCopyLimit(inserts)) {
    // The flat limit is named first: the file copy message appears only when the count is within
    // the flat limit and the copy limit alone refused it.
    result.Error(WithinFlatLimit(inserts) ? FileCopyLimitMessage() : FlatLimitMessage());
    return result.Fail();
  }
  // A unit that is no positive number puts an error into result but still gives a factor (1000 for
  // "0"), so Number has a nonzero divisor.
  const DxfValues values = DxfOptionValues(options_.dxf, result);
  AtomicFile file(fileName_);
  // Stays false unless the guarded function gets to its end, so an interrupted write counts as
  // failed.
  bool written = false;
  RunWithAllocationGuard([&] {
    written = dxf::DxfWriter(layout_, static_cast<double>(values.unitFactor)).WriteTo(file);
  });
  // Commit is called only after a complete write. A failure without an error text from the file
  // returns no write error, just the failed result.
  if (!written || !file.Commit()) {
    if (file.Error().empty()) return result.Fail();
    return result.WriteError(fileName_, file.Error());
  }
  return result;
}

namespace dxf {
namespace {

// The header variables: name, then pairs of group code and value ("-" for an
// empty value). Integer values of codes 62 and 70 are right-aligned in six
// characters, except the 0 of $SNAPMODE.
const char* const kHeaderVariables[] = {
    "$ACADVER 1 AC1006",
    "$INSBASE 10 0.0 20 0.0",
    "$EXTMIN 10 -150 20 -150",
    "$EXTMAX 10 150 20 150",
    "$LIMMIN 10 0.0 20 0.0",
    "$LIMMAX 10 300.0 20 225.0",
    "$VIEWCTR 10 7.378144 20 4.5",
    "$VIEWSIZE 40 9.0",
    "$SNAPMODE 70 0",
    "$SNAPUNIT 10 1.0 20 1.0",
    "$SNAPBASE 10 0.0 20 0.0",
    "$SNAPANG 50 0.0",
    "$SNAPSTYLE 70 0",
    "$SNAPISOPAIR 70 0",
    "$GRIDMODE 70 0",
    "$GRIDUNIT 10 0.0 20 0.0",
    "$ORTHOMODE 70 0",
    "$REGENMODE 70 1",
    "$FILLMODE 70 1",
    "$QTEXTMODE 70 0",
    "$DRAGMODE 70 2",
    "$LTSCALE 40 1.0",
    "$OSMODE 70 0",
    "$ATTMODE 70 1",
    "$TEXTSIZE 40 0.2",
    "$TRACEWID 40 0.05",
    "$TEXTSTYLE 7 STANDARD",
    "$CLAYER 8 0",
    "$CELTYPE 6 BYLAYER",
    "$CECOLOR 62 256",
    "$DIMSCALE 40 1.0",
    "$DIMASZ 40 0.18",
    "$DIMEXO 40 0.0625",
    "$DIMDLI 40 0.38",
    "$DIMRND 40 0.0",
    "$DIMDLE 40 0.0",
    "$DIMEXE 40 0.18",
    "$DIMTP 40 0.0",
    "$DIMTM 40 0.0",
    "$DIMTXT 40 0.18",
    "$DIMCEN 40 0.09",
    "$DIMTSZ 40 0.0",
    "$DIMTOL 70 0",
    "$DIMLIM 70 0",
    "$DIMTIH 70 1",
    "$DIMTOH 70 1",
    "$DIMSE1 70 0",
    "$DIMSE2 70 0",
    "$DIMTAD 70 0",
    "$DIMZIN 70 0",
    "$DIMBLK 1 -",
    "$DIMASO 70 1",
    "$DIMSHO 70 0",
    "$DIMPOST 1 -",
    "$DIMAPOST 1 -",
    "$DIMALT 70 0",
    "$DIMALTD 70 2",
    "$DIMALTF 40 25.4",
    "$DIMLFAC 40 1.0",
    "$LUNITS 70 2",
    "$LUPREC 70 4",
    "$AXISMODE 70 0",
    "$AXISUNIT 10 0.0 20 0.0",
    "$SKETCHINC 40 0.1",
    "$FILLETRAD 40 0.0",
    "$AUNITS 70 0",
    "$AUPREC 70 0",
    "$MENU 1 ACAD",
    "$ELEVATION 40 0.0",
    "$THICKNESS 40 0.0",
    "$VIEWDIR 10 0.0 20 0.0 30 0.0",
    "$LIMCHECK 70 0",
    "$BLIPMODE 70 1",
    "$CHAMFERA 40 0.0",
    "$CHAMFERB 40 0.0",
    "$FASTZOOM 70 1",
    "$SKPOLY 70 0",
    "$TDCREATE 40 2447732.6512363921",
    "$TDUPDATE 40 2447732.6512363921",
    "$TDINDWG 40 0.0000000000",
    "$TDUSRTIMER 40 0.0000000000",
    "$USRTIMER 70 1",
    "$ANGBASE 50 0.0",
    "$ANGDIR 70 0",
    "$PDMODE 70 0",
    "$PDSIZE 40 0.0",
    "$PLINEWID 40 0.0",
    "$COORDS 70 0",
    "$USERI1 70 0",
    "$USERI2 70 0",
    "$USERI3 70 0",
    "$USERI4 70 0",
    "$USERI5 70 0",
    "$USERR1 40 0.0",
    "$USERR2 40 0.0",
    "$USERR3 40 0.0",
    "$USERR4 40 0.0",
    "$USERR5 40 0.0",
};

}  // namespace

// An upper bound for what Object writes, so both must choose by OneInsertLattice. The sum is cut
// to the cap after each record, which keeps it from growing over a long symbol list.
int64_t InsertCount(const Layout& layout) {
  const int64_t cap = FlatCountCap();
  int64_t count = 0;
  for (const auto& s : layout.Symbols())
    for (const ObjectRecord* r : s->Objects()) {
      const ObjectType t = RecordType(r);
      if (t == ObjectType::Reference) count = std::min(cap, count + 1);
      DxfArrayLattice lattice;
      // An array that follows its elements' axes costs 1; a skewed one of 3 by 2 costs 6.
      if (t == ObjectType::Array)
        count = std::min(cap, count + (OneInsertLattice(r, lattice) ? 1 : ArrayElementCount(r)));
    }
  return count;
}

// Layer, BLOCK and INSERT names all pass through here, so a reference to "unit cell" finds its
// block as "unit_cell".
std::string DxfName(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

// The code is right-aligned in three characters, as in "  8".
void DxfWriter::Pair(int code, const std::string& value) {
  out_ += CFormat("%3d\n", code) + value + "\n";
  // This is the only place that flushes on the way. Text appended to out_ directly waits for the
  // next Pair, so a block can exceed kFlushBytes.
  if (file_ && out_.size() >= kFlushBytes) Flush();
}

// The text written so far goes to the file with CR LF line ends.
void DxfWriter::Flush() {
  std::string crlf;
  // The extra eighth is an estimate for the added CRs; more line ends than that only make the
  // string grow.
  crlf.reserve(out_.size() + out_.size() / 8);
  for (char c : out_) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  file_->Write(crlf);
  out_.clear();
}

// Setting file_ switches on the flushing in Pair. The last Flush writes the rest that never
// reached kFlushBytes, and file_ is cleared so no pointer to the caller's file remains. Write
// errors are not looked at on the way, only through Ok at the end.
bool DxfWriter::WriteTo(AtomicFile& file) {
  file_ = &file;
  Header();
  Tables();
  Blocks();
  Entities();
  Flush();
  file_ = nullptr;
  return file.Ok();
}

// Six decimals are written: with a factor of 1000 the database value 1500 becomes "1.500000".
void DxfWriter::Number(int code, double value) { Pair(code, CFormat("%lf", value / u_)); }

void DxfWriter::Header() {
  out_ += "  0\nSECTION\n  2\nHEADER\n";
  for (const char* line : kHeaderVariables) {
    std::istringstream fields(line);
    std::string name, value;
    int code;
    fields >> name;
    out_ += "  9\n" + name + "\n";
    while (fields >> code >> value) {
      // Reading by blanks cannot yield an empty field, hence the "-" in the table.
      if (value == "-") value.clear();
      if ((code == 62 || code == 70) && name != "$SNAPMODE") value = CFormat("%6s", value.c_str());
      Pair(code, value);
    }
  }
  out_ += "  0\nENDSEC\n";
}

void DxfWriter::Tables() {
  out_ += "  0\nSECTION\n  2\nTABLES\n";
  out_ += CFormat("  0\nTABLE\n  2\nLAYER\n 70\n%d\n", layout_.LayerCount());
  // Layer numbers may have gaps, so every slot is tried. Colours run from 1 to 7 and repeat: slot
  // 6 gets 7 and slot 7 gets 1.
  for (int i = 0; i < Layout::kLayerSlots; ++i)
    if (const LayerDescription* layer = layout_.Layer(i))
      out_ += "  0\nLAYER\n  2\n" + DxfName(layer->name) +
              CFormat("\n 70\n0\n 62\n%d\n  6\nCONTINUOUS\n", i % 7 + 1);
  out_ += "  0\nENDTAB\n  0\nENDSEC\n";
}

void DxfWriter::Blocks() {
  // A layout with a single symbol has nothing to insert and gets no BLOCKS section.
  if (layout_.Symbols().size() < 2) return;
  out_ += "  0\nSECTION\n  2\nBLOCKS\n";
  for (const char* space : {"*MODEL_SPACE", "*PAPER_SPACE"}) {
    // The second character tells the two names apart; paper space also carries group 67 with 1.
    out_ += space[1] == 'M' ? "  0\nBLOCK\n  8\n0\n" : "  0\nBLOCK\n 67\n1\n  8\n0\n";
    out_ += CFormat("  2\n%s\n 70\n0\n", space) + " 10\n0.0\n 20\n0.0\n 30\n0.0\n";
    out_ += CFormat("  3\n%s\n  1\n\n", space) + "  0\nENDBLK\n  8\n0\n";
  }
  // Starts at 1 because the first symbol is taken to be the main one, whose objects Entities
  // writes.
  for (size_t i = 1; i < layout_.Symbols().size(); ++i) {
    const SymbolDescription& s = *layout_.Symbols()[i];
    const std::string name = DxfName(s.Name());
    out_ += "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n";
    out_ += "  3\n" + name + "\n  1\n\n";
    Objects(s);
    out_ += "  0\nENDBLK\n";
  }
  out_ += "  0\nENDSEC\n";
}

void DxfWriter::Entities() {
  out_ += "  0\nSECTION\n  2\nENTITIES\n";
  // Without a main symbol the section is still written, but empty.
  if (const SymbolDescription* main = layout_.MainSymbol()) Objects(*main);
  out_ += "  0\nENDSEC\n  0\nEOF\n";
}

// Moves out_ to the caller, so a writer gives its text once.
std::string DxfWriter::Text() {
  Header();
  Tables();
  Blocks();
  Entities();
  return std::move(out_);
}

}  // namespace dxf
}  // namespace lom
