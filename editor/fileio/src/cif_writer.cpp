// The CIF writer's file layout: the header, one line per layer (the short
// name's L statement and the layer comment), the symbol definitions and the
// main symbol written as a definition of its own that the top level calls.
//
// An array has no CIF statement. It is written as two auxiliary symbols
// before the symbol that holds it: a row symbol that calls the column symbol
// once per row, and a column symbol that calls the array's symbol once per
// column; the array itself becomes a call of the row symbol (after a
// "LomArray" comment that the reader takes instead).
#include "cif_writer_impl.h"

#include <algorithm>
#include <cmath>

#include "database/buffer_alloc.h"
#include "database/hierarchy_walk.h"
#include "database/units.h"
#include "fileio/cif_names.h"
#include "fileio/cif_writer.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"

namespace lom {
namespace {

constexpr const char* kScaledExpanded =
    "The layout contains scaled and/or stretched symbol references, which\n"
    "are not supported by the standard CIF 2.0 file format!\n\n"
    "They have been written expanded into the objects they place.";
constexpr const char* kScaled =
    "The layout contains scaled and/or stretched symbol references, which\n"
    "are not supported by the standard CIF 2.0 file format!\n\n"
    "You have to flatten the layout or uncombine these symbol instances to be\n"
    "compatible with the standard CIF 2.0 file format.\n";
constexpr const char* kWireStyles =
    "The layout contains wires with flat or extended end style, which\n"
    "are not supported by the standard CIF file format\n\n"
    "You need to convert these wires into polygons to be compatible\n"
    "with the standard CIF 2.0 file format.\n";
constexpr const char* kShortSegment =
    "An error occured while converting wires with a flat end style.\n"
    "The first or last wire segment was shorter than half the wire width.\n";

constexpr int kGuidesPerLine = 8;

}  // namespace

// ---- the command object -------------------------------------------------------

SaveCifFile::SaveCifFile(const Layout& layout, std::string fileName, const SaveOptions& options)
    : writer_(std::make_unique<CifWriter>(layout, std::move(fileName), options)) {}
SaveCifFile::~SaveCifFile() = default;
FileResult SaveCifFile::Run(int layer) { return writer_->Run(layer); }
std::string SaveCifFile::Text(int layer) { return writer_->Text(layer); }

// ---- the file -------------------------------------------------------------------

CifWriter::CifWriter(const Layout& layout, std::string fileName, const SaveOptions& options)
    : layout_(layout),
      fileName_(std::move(fileName)),
      options_(options.saveAs),
      extensions_(!options.saveAs.noExtensions),
      ringSegments_(options.ringSegments),
      circleSegments_(options.circleSegments) {}

// A flattened file that would hold more objects than the limit of the
// settings is refused before anything is written.
FileResult CifWriter::Run(int layer) {
  FileResult result;
  if (options_.flatten && layout_.MainSymbol() &&
      !WithinFlatLimit(FlatObjectCount(layout_, *layout_.MainSymbol(), FlatCountCap()))) {
    result.Error(FlatLimitMessage());
    return result.Fail();
  }
  AtomicFile file(fileName_);
  out_.StreamTo(&file);
  const bool written = RunWithAllocationGuard([&] { WriteFile(layer); }) && out_.Flush();
  out_.StreamTo(nullptr);
  if (!written) return file.Error().empty() ? result.Fail() : result.WriteError(fileName_, file.Error());
  if (expandLimitReached_) {  // the file would lack objects: the old one stays
    result.Error(FlatLimitMessage());
    return result.Fail();
  }
  if (!file.Commit()) return result.WriteError(fileName_, file.Error());
  ReportLimits(result);
  return result;
}

std::string CifWriter::Text(int layer) {
  WriteFile(layer);
  return std::move(out_.Data());
}

void CifWriter::WriteFile(int layer) {
  layer_ = layer;
  out_.Put("(CIF written by Lomira 4.1);").Eol().Put("(1 unit = 0.001 micron);").Eol();
  if (NamesNeedEscapes()) out_.Put("(LomEscapes);").Eol();
  WriteLayerTable();
  const auto& symbols = layout_.Symbols();
  nextFree_ = 1;
  for (const auto& s : symbols) {
    taken_.insert(s->Number());
    nextFree_ = std::max<int64_t>(nextFree_, int64_t{s->Number()} + 1);
  }
  if (!options_.flatten && symbols.size() > 1) {
    if (extensions_) out_.Put("(Symbol definitions:);").Eol();
    for (size_t i = 1; i < symbols.size(); ++i)
      if (!Excluded(*symbols[i])) WriteSymbolBlock(*symbols[i], symbols[i]->Number());
  }
  if (extensions_) out_.Put("(Top level:);").Eol();
  const int32_t mainNumber = TakeFreeNumber();
  WriteSymbolBlock(*layout_.MainSymbol(), mainNumber);
  out_.Put("C ").Num(mainNumber).Put(';').Eol().Put('E');
}

// True when a name to be written needs a percent escape: only then does the
// file carry the mark after which the reader decodes them (other writers'
// files may hold a '%' that is part of a name).
bool CifWriter::NamesNeedEscapes() const {
  const auto escaped = [](std::string_view name, CifNameKind kind) {
    return EscapeCifName(name, kind).find('%') != std::string::npos;
  };
  for (int i = 0; i < Layout::kLayerSlots; ++i) {
    const LayerDescription* l = layout_.Layer(i);
    if (l && (layer_ < 0 || layer_ == i) &&
        (escaped(l->shortName, CifNameKind::ShortName) || escaped(l->name, CifNameKind::LayerName)))
      return true;
  }
  for (const auto& s : layout_.Symbols())
    if (escaped(s->Name(), CifNameKind::Symbol)) return true;
  return false;
}

void CifWriter::WriteLayerTable() {
  if (extensions_) out_.Put("(Layer names:);").Eol();
  for (int i = 0; i < Layout::kLayerSlots; ++i) {
    const LayerDescription* layer = layout_.Layer(i);
    if (layer && (layer_ < 0 || layer_ == i)) WriteLayerLine(*layer);
  }
}

// "L short; (Lomira: index name/fill outline datatype polarity);", the last
// two left out for a clear-field layer of data type 0.
void CifWriter::WriteLayerLine(const LayerDescription& layer) {
  const auto styles = static_cast<uint32_t>(((layer.FillStyle() & 15) << 24) |
                                            ((layer.OutlineStyle() & 15) << 28));
  const uint32_t fill = (static_cast<uint32_t>(layer.FillColor()) & 0xFFFFFF) | styles;
  const uint32_t outline = (static_cast<uint32_t>(layer.OutlineColor()) & 0xFFFFFF) | styles;
  const std::string shortName =
      layer.shortName.empty() ? "L" + std::to_string(layer.Number()) : layer.shortName;
  out_.Put("L ").Put(EscapeCifName(shortName, CifNameKind::ShortName)).Put("; (Lomira: ");
  out_.Num(layer.Number()).Put(' ').Put(EscapeCifName(layer.name, CifNameKind::LayerName));
  out_.Put(CFormat("/%08x %08x", fill, outline));
  if (layer.dataType != 0 || !layer.clearField)
    out_.Put(CFormat(" %04x %01x", static_cast<unsigned>(layer.dataType) & 0xFFFF,
                     layer.clearField ? 1u : 0u));
  out_.Put(");").Eol();
}

bool CifWriter::IsEmptySymbol(int32_t number) const {
  const SymbolDescription* s = layout_.FindSymbolByNumber(number);
  return !s || s->IsEmpty();
}

bool CifWriter::Excluded(const SymbolDescription& s) const {
  return (options_.removeEmpty && s.IsEmpty()) || (options_.removeUnused && s.IsTopLevel());
}

void CifWriter::WriteSymbolBlock(const SymbolDescription& s, int32_t number) {
  auxiliary_.clear();
  nextArray_ = 0;
  if (!options_.flatten) WriteAuxiliarySymbols(s);
  out_.Put("DS").Num(number).Put(" 1 10;").Eol();
  out_.Put("9 ").Put(EscapeCifName(s.Name(), CifNameKind::Symbol)).Put(';').Eol();
  if (extensions_) {
    WriteGuides("LomVGuide", s.verticalGuides);
    WriteGuides("LomHGuide", s.horizontalGuides);
  }
  lastLayer_ = -1;
  WriteObjects(s, &s == layout_.MainSymbol());
  out_.Put("DF;").Eol();
}

// The row symbol N calls the column symbol N + 1 once per row; the column
// symbol calls the array's symbol once per column, scaled and turned as the
// array's elements are.
void CifWriter::WriteAuxiliarySymbols(const SymbolDescription& s) {
  for (const ObjectRecord* r : s.Objects()) {
    if (RecordType(r) != ObjectType::Array) continue;
    const ArrayView v(r);
    if (v.Magnification() == 0 || ExpandedHere(v)) continue;
    if (options_.removeEmpty && IsEmptySymbol(v.Symbol())) continue;
    const int32_t rowSymbol = TakeFreeNumber(), columnSymbol = TakeFreeNumber();
    auxiliary_.push_back(rowSymbol);
    const double ox = v.OriginX(), oy = v.OriginY();
    const int32_t rows = v.Rows(), columns = v.Columns();
    WriteAuxiliaryName(rowSymbol);
    for (int32_t i = 0; i < rows; ++i)
      out_.Put("C ").Num(columnSymbol).Put(" T").Num(dtoi(i * (v.RowEndX() - ox) / rows)).Put(' ')
          .Num(dtoi(i * (v.RowEndY() - oy) / rows)).Put(';').Eol();
    out_.Put("DF;").Eol();
    WriteAuxiliaryName(columnSymbol);
    for (int32_t i = 0; i < columns; ++i) {
      out_.Put("C ").Num(v.Symbol());
      WriteColumnPlacement(v.Magnification(), v.Rotation());
      out_.Put(" T").Num(dtoi(i * (v.ColumnEndX() - ox) / columns)).Put(' ')
          .Num(dtoi(i * (v.ColumnEndY() - oy) / columns)).Put(';').Eol();
    }
    out_.Put("DF;").Eol();
  }
}

// Symbols of the file's own (the main symbol's definition and the auxiliary
// array symbols) take the numbers after the largest one of the layout; when
// that is the largest number there is, free numbers from 1 on.
int32_t CifWriter::TakeFreeNumber() {
  for (;; ++nextFree_) {
    if (nextFree_ > INT32_MAX) nextFree_ = 1;
    const auto n = static_cast<int32_t>(nextFree_);
    if (taken_.insert(n).second) {
      ++nextFree_;
      return n;
    }
  }
}

// "$LomAuto<n>", which our reader skips; without extensions "Symbol <n>",
// blank and all.
void CifWriter::WriteAuxiliaryName(int32_t number) {
  out_.Put("DS").Num(number).Put(" 1 10;").Eol();
  out_.Put(extensions_ ? "9 $LomAuto" : "9 Symbol ").Num(number).Put(';').Eol();
}

void CifWriter::WriteGuides(const char* keyword, const std::vector<int32_t>& guides) {
  for (size_t i = 0; i < guides.size(); i += kGuidesPerLine) {
    const size_t n = std::min(guides.size() - i, static_cast<size_t>(kGuidesPerLine));
    out_.Put('(').Put(keyword).Put(' ').Num(static_cast<int64_t>(n)).Put(' ');
    for (size_t k = 0; k < n; ++k) out_.Num(guides[i + k]).Put(' ');
    out_.Put(");").Eol();
  }
}

// Every record in buffer order. Flattened, the main symbol hands its
// references and arrays to the hierarchy walk, which hands back every record
// of the placed symbols with the matrix that places it.
void CifWriter::WriteObjects(const SymbolDescription& s, bool main) {
  if (!(main && options_.flatten)) {
    for (const ObjectRecord* r : s.Objects()) WriteObject(r);
    return;
  }
  HierarchyWalk walk(layout_, layer_ < 0 ? HierarchyWalk::kAllLayers : layer_,
                     [this](const ObjectRecord* r, const TransformMatrix& m) {
                       WriteTransformed(r, m);
                     });
  walk.SetPrimitivesOnly(false);
  for (const ObjectRecord* r : s.Objects()) {
    const ObjectType t = RecordType(r);
    if (t == ObjectType::Reference)
      walk.WalkReference(r, TransformMatrix::Identity());
    else if (t == ObjectType::Array)
      walk.WalkArray(r, TransformMatrix::Identity());
    else
      WriteObject(r);
  }
}

void CifWriter::ReportLimits(FileResult& result) const {
  if (expandedPlacements_) result.Warning(kScaledExpanded);
  if (scaledReferences_) result.Warning(kScaled);
  if (wireStyleWritten_) result.Warning(kWireStyles);
  if (shortSegment_) result.Warning(kShortSegment);
}

// ---- text -------------------------------------------------------------------------

CifText& CifText::Points(const int32_t* points, int n) {
  for (int i = 0; i < n; ++i) {
    if (i > 0 && i % 5 == 0) Eol();
    Put(' ').Num(points[2 * i]).Put(' ').Num(points[2 * i + 1]);
  }
  return *this;
}

CifText& CifText::Lines(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') data_.push_back('\r');
    data_.push_back(c);
  }
  return *this;
}

}  // namespace lom
