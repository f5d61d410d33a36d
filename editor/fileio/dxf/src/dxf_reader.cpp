// The DXF reader: the sections, the layer table, blocks and the layer mapping.
#include "dxf_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "database/buffer_alloc.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "dxf/dxf_reader.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"

namespace lom {

LoadDxfFile::LoadDxfFile(Layout& layout, std::string fileName, const ReadOptions& options)
    : reader_(std::make_unique<dxf::DxfReader>(layout, std::move(fileName), options)) {}
LoadDxfFile::~LoadDxfFile() = default;
FileResult LoadDxfFile::Run() { return reader_->Run(); }
FileResult LoadDxfFile::RunOnText(std::string text) { return reader_->RunOnText(std::move(text)); }
int LoadDxfFile::ErrorCount() const { return reader_->ErrorCount(); }
int LoadDxfFile::WarningCount() const { return reader_->WarningCount(); }

namespace dxf {

DxfReader::DxfReader(Layout& layout, std::string fileName, const ReadOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), readOptions_(options), names_(layout) {}

namespace {

// A file's bytes in one block of the document store's allocator: a large
// file lands in huge pages, whose first touch is a few faults instead of
// one per 4 KB page.
class FileText {
 public:
  FileText() = default;
  ~FileText() { BufferFree(data_); }
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  bool Read(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const size_t expected =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    bool ok = Grow(expected + 1);  // one more: the end shows without another call
    while (ok) {
      if (size_ == capacity_ && !(ok = Grow(2 * capacity_))) break;  // the file grew
      const ssize_t n = ::read(fd, data_ + size_, capacity_ - size_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      size_ += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
  }
  std::string_view View() const { return {data_, size_}; }

 private:
  bool Grow(size_t bytes) {
    void* block = BufferRealloc(data_, bytes);
    if (!block) return false;
    data_ = static_cast<char*>(block);
    capacity_ = bytes;
    return true;
  }

  char* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace

FileResult DxfReader::Run() {
  FileText text;
  if (!text.Read(fileName_)) return result_.Fail();
  return RunOnView(text.View());
}

FileResult DxfReader::RunOnView(std::string_view text) {
  options_ = DxfOptionValues(readOptions_.dxf, result_);
  PairReader in(text);
  in_ = &in;
  while (in.Next() && in.code() == 999) {
  }
  if (!in.Is("SECTION")) {
    Error(CFormat("The file %s is not a valid DXF file", fileName_.c_str()));
    return result_.Fail();
  }
  bool found = false;
  try {
    found = ReadSections();
  } catch (const FileCopyLimitReached&) {
    in_ = nullptr;
    Error(FileCopyLimitMessage());
    return result_.Fail();
  }
  in_ = nullptr;
  if (entitiesCut_) return result_.Fail();  // a cut drawing opens nothing
  if (!found) {
    Error(CFormat("The file %s does not contain an ENTITIES section", fileName_.c_str()));
    return result_.Fail();
  }
  if (tooManyLayers_)
    Warning("File contains too many layers.\nAdditional layers are placed in layer 1.");
  coordinateLimit_.Report(result_);
  ReportDropped();
  return result_;
}

// One warning with what was left out by design, kind by kind in the order met.
void DxfReader::ReportDropped() {
  if (dropped_.empty()) return;
  std::string list;
  for (const auto& [name, count] : dropped_)
    list += (list.empty() ? "" : ", ") + std::to_string(count) + " " + name;
  Warning("The file holds entities that are not read (hatches, traces, multiple inserts and\n"
          "3-D entities): " + list + ".");
}

void DxfReader::Error(const std::string& text) {
  if (++errors_ <= LoadDxfFile::kMaxShown) result_.Error(text);
}

void DxfReader::Warning(const std::string& text) {
  if (++warnings_ <= LoadDxfFile::kMaxShown) result_.Warning(text);
}

// At a group 0 SECTION: reads each section by its name (group 2) and goes on
// at the next SECTION; true when an ENTITIES section was read.
bool DxfReader::ReadSections() {
  bool entities = false, cut = false;
  while (in_->Is("SECTION")) {
    if (!in_->Next()) break;
    if (in_->code() != 2) {
      SkipSection();
    } else if (in_->ValueIs("ENTITIES")) {
      in_->Next();
      ReadEntities(layout_.MainSymbol());
      entities = true;
      entitiesCut_ = in_->AtCut();
    } else if (in_->ValueIs("BLOCKS")) {
      ReadBlocks();
    } else if (in_->ValueIs("TABLES")) {
      ReadTables();
    } else {
      SkipSection();
    }
    // Now at ENDSEC (or the end): on to the next SECTION or EOF.
    cut = cut || !in_->Is("ENDSEC");
    while (!in_->Is("SECTION") && !in_->Is("EOF") && in_->Next()) {
    }
    if (!in_->Is("SECTION")) break;
  }
  // A file cut inside its entities is an error; cut after them, it reads
  // up to its end, but says so.
  if (in_->badCode())
    Error(CFormat("Invalid group code in line %ld", in_->line()));
  else if (in_->badNumber())
    Error(CFormat("Invalid number in line %ld", in_->line()));
  else if (entitiesCut_)
    Error(CFormat("Unexpected end of file.\nThe ENTITIES section ends in line %ld without ENDSEC.",
                  in_->Lines()));
  else if (cut || !in_->Is("EOF"))
    Warning("The file ends without ENDSEC or EOF: it may be incomplete.");
  return entities;
}

void DxfReader::SkipSection() {
  while (in_->Next() && !in_->Is("ENDSEC")) {
  }
}

// The LAYER table: each entry's name (group 2) makes its layer.
void DxfReader::ReadTables() {
  bool inLayerTable = false, inLayerEntry = false;
  while (in_->Next() && !in_->Is("ENDSEC")) {
    if (in_->code() == 0) {
      if (in_->ValueIs("TABLE")) {
        in_->Next();
        inLayerTable = in_->code() == 2 && in_->ValueIs("LAYER");
      }
      inLayerEntry = inLayerTable && in_->Is("LAYER");
    } else if (inLayerEntry && in_->code() == 2) {
      MapLayer(in_->value());
    }
  }
}

void DxfReader::ReadBlocks() {
  in_->Next();
  while (in_->code() == 0 && !in_->Is("ENDSEC") && !in_->Is("EOF")) {
    if (in_->Is("BLOCK"))
      ReadBlock();
    else if (!in_->Next())
      break;
  }
}

// One BLOCK … ENDBLK into the symbol of its name; the base point becomes the
// symbol's origin. The model and paper space blocks hold nothing of their own.
void DxfReader::ReadBlock() {
  Entity header;
  ReadEntity(header);
  std::string name;
  double bx = 0, by = 0;
  for (const Group& g : header.groups) {
    if (g.code == 2) name = g.value.substr(0, 63);
    if (g.code == 10) bx = g.number;
    if (g.code == 20) by = g.number;
  }
  const bool space =
      StartsWithNoCase(name, "*MODEL_SPACE") || StartsWithNoCase(name, "*PAPER_SPACE");
  SymbolDescription* symbol = name.empty() || space ? nullptr : SymbolOfName(name);
  if (!name.empty() && !space && !symbol) Error("Unable to create symbol call");
  ReadEntities(symbol);
  if (in_->Is("ENDBLK")) ReadEntity(entity_);
  if (symbol && (Coord(bx) != 0 || Coord(by) != 0)) symbol->ShiftAllObjects(Coord(bx), Coord(by));
}

// Entities up to ENDSEC or ENDBLK; a null symbol skips them.
void DxfReader::ReadEntities(SymbolDescription* symbol) {
  symbol_ = symbol;
  // The buffer grows in large steps while the file fills it (fewer moves of
  // its records), and gives the spare back at the end.
  constexpr size_t kLargestStep = 212992, kFirstStep = 2048;
  if (symbol)
    symbol->SetGrowthStep(static_cast<uint32_t>(
        std::clamp<size_t>((in_->Size() - in_->Position()) / 8, kFirstStep, kLargestStep)));
  ReadEntityList();
  // Texts were given unselected; the selection is cleared once for them all.
  if (symbol && textsRead_) symbol->DeselectAll();
  textsRead_ = false;
  if (symbol) {
    symbol->SetGrowthStep(SymbolDescription::kDefaultGrowthStep);
    symbol->ShrinkBuffer();
  }
}

void DxfReader::ReadEntityList() {
  while (in_->code() == 0 && !in_->Is("ENDSEC") && !in_->Is("ENDBLK") && !in_->Is("EOF")) {
    Entity& e = entity_;
    ReadEntity(e);
    if (symbol_) Dispatch(e);
    const int percent = in_->Size() ? static_cast<int>(in_->Position() * 100 / in_->Size()) : 0;
    if (percent != progress_) ReportProgress(readOptions_.progress, progress_ = std::min(percent, 100));
    if (e.groups.empty() && in_->code() != 0) break;
  }
}

// Layer slot of a DXF layer name: the layer of that name; else the number of
// its first three digits when that slot is free; else the first free slot
// from 1; else slot 0. -1 (and the too-many-layers flag) when none is left.
// A name once mapped keeps its slot for the rest of the read.
int DxfReader::MapLayer(std::string_view name) {
  if (lastLayerSlot_ >= 0 && name == lastLayerName_) return lastLayerSlot_;
  int slot;
  if (const auto known = layerSlots_.find(name); known != layerSlots_.end()) {
    slot = known->second;
  } else {
    slot = NewLayerSlot(name);
    if (slot >= 0) layerSlots_.emplace(std::string(name), slot);
  }
  if (slot >= 0) lastLayerName_ = name, lastLayerSlot_ = slot;
  return slot;
}

int DxfReader::NewLayerSlot(std::string_view name) {
  if (const int found = layout_.FindLayerByName(name); found >= 0) return found;
  int slot = -1;
  std::string digits;
  for (char c : name)
    if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 3) digits += c;
  if (!digits.empty() && std::stoi(digits) <= 255 && !layout_.Layer(std::stoi(digits)))
    slot = std::stoi(digits);
  for (int i = 1; slot < 0 && i < 256; ++i)
    if (!layout_.Layer(i)) slot = i;
  if (slot < 0 && !layout_.Layer(0)) slot = 0;
  if (slot < 0) {
    tooManyLayers_ = true;
    return -1;
  }
  layout_.SetLayer(std::make_unique<LayerDescription>(slot, std::string(name), -1, 0, 0, 0, 0, 1));
  return slot;
}

}  // namespace dxf
}  // namespace lom
