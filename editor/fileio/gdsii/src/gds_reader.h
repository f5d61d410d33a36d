// The reader's state and its one function per record kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/coordinate_limit.h"
#include "database/file_options.h"
#include "database/symbol.h"
#include "database/symbol_names.h"
#include "gds_input.h"

namespace lom {
class Layout;
class LayerDescription;
}  // namespace lom

namespace lom::gds {

// What one element (BOUNDARY … ENDEL) has said so far.
struct ElementState {
  uint8_t type = 0;  // the record that opened it, 0 after ENDEL
  int layer = -1, dataType = -1;
  int32_t width = 1;
  int pathType = 0;
  int32_t symbol = 0;
  bool hasSymbol = false;
  int32_t columns = -1, rows = -1;
  bool reflect = false, absoluteMag = false, absoluteAngle = false;
  double mag = 1.0, angle = 0.0;
  bool hasPoints = false;
  bool tooManyPoints = false;  // its XY records hold more than one object can
};

class GdsReader {
 public:
  GdsReader(Layout& layout, std::string fileName, const ReadOptions& options);

  FileResult Run();
  FileResult RunOn(GdsInput& in, bool readLayerMap);
  int ErrorCount() const { return errorCount_; }

 private:
  // header (gds_reader.cpp)
  bool ReadHeader(GdsInput& in);
  void ReadBody(GdsInput& in);
  void Dispatch();
  void StructureRecord();
  void Finish(bool readLayerMap);
  void Error(const std::string& text);
  std::string CutFileText(uint64_t recordStart) const;
  // True when the record holds at least `bytes` of data; otherwise an error.
  bool NeedData(size_t bytes) { return record_.DataSize() >= bytes || DataTooShort(bytes); }
  bool DataTooShort(size_t bytes);
  void UpdateProgress(uint64_t position);
  void ProgressAt(uint64_t position) {
    if (position >= nextProgress_) UpdateProgress(position);
  }

  // elements (gds_reader_elements.cpp)
  void OpenElement();
  void LayerRecord();
  void DataTypeRecord(const char* name);
  void NameRecord(bool structure);
  bool BoundaryAtOnce(GdsInput& in);
  bool RectangleAtOnce(const uint8_t* data, int layer);
  void XyRecord();
  void TakeFollowingXy();
  bool NextIsXy();
  bool OutlineFits(int count, int most);
  void DecodePoints(const uint8_t* data, size_t count, size_t first = 0);
  void StringRecord();
  void MakeBoundary();
  void MakePath();
  void MakeBox();
  void MakeReference();
  void MakeArray();
  bool MagnificationFits();
  int ElementLayer();
  // Layers above 255 are read as 255 (with a warning at the end).
  int ClampedLayer(int layer) {
    if (layer <= 255) return layer;
    highLayers_ = true;
    return 255;
  }
  // The layout's layer of a number (made when missing), remembered for the
  // following elements.
  LayerDescription* LayerOf(int layer) { return layers_[layer] ? layers_[layer] : MakeLayer(layer); }
  LayerDescription* MakeLayer(int layer);
  SymbolDescription* SymbolOfName(const std::string& fileName);
  SymbolInserts::ParentCheck PlacementCheck(int32_t placed);
  bool MayPlace(int32_t placed);
  void NoteMade(int32_t number);
  uint8_t* MadeState(int32_t number);  // null for a symbol this read has not made
  void Inserted(const void* record) {
    if (!record) return Error("Unable to allocate more memory.");
    if (symbol_->UsedWords() > growthStep_ && growthStep_ < largestStep_) WidenGrowthStep();
  }
  void WidenGrowthStep();
  void WidenGrowthStepForTexts();  // before a text's glyph records

  Layout& layout_;
  std::string fileName_;
  ReadOptions options_;
  FileResult result_;
  SymbolNameMap names_;
  Record record_;
  LayerDescription* layers_[256] = {};
  std::vector<int32_t> points_;
  int pointCount_ = 0;
  double scale_ = 1.0;
  CoordinateLimit coordinateLimit_;  // coordinates beyond +-1e9 limited and counted
  bool unitScale_ = true;
  GdsInput* in_ = nullptr;
  uint64_t size_ = 0, nextProgress_ = 0;
  double freeBytes_ = -1;  // free memory at the first structure
  uint32_t growthStep_ = 0, largestStep_ = 0;  // of the symbol being read
  int progress_ = -1;

  int errorCount_ = 0;
  bool error_ = false, stop_ = false, truncated_ = false;

  bool inStructure_ = false;
  SymbolDescription* symbol_ = nullptr;
  // Texts were given to symbol_ unselected: its selection is cleared once when it ends.
  bool symbolHasTexts_ = false;
  void EndSymbol();
  ElementState element_;
  // Symbols this read made, and those it has placed: a symbol it made that
  // nothing places yet cannot be below any other, so placing a symbol in it
  // needs no walk of the hierarchy to rule out a cycle.
  static constexpr uint8_t kMade = 1, kMadeAndPlaced = 2;
  int32_t firstMade_ = 0;
  std::vector<uint8_t> made_;    // of the symbols numbered from firstMade_ on
  bool symbolUnplaced_ = false;  // symbol_ was made by this read and is not placed yet

  int degenerateElements_ = 0;  // too few points, or an AREF without columns or rows
  int droppedPaths_ = 0;        // path types without an equivalent (4: variable extensions)
  int oversizedOutlines_ = 0;   // boundaries and paths of more points than an object holds
  int badMagnifications_ = 0;   // placements magnified by 0 or less, or beyond the layout's range
  int labels_ = 0;  // TEXT elements made text objects
  bool longNames_ = false, manyPoints_ = false, highLayers_ = false, unknownRecords_ = false,
       absolute_ = false;
};

}  // namespace lom::gds
