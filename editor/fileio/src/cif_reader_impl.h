// The state and the statement readers of one CIF read (see cif_reader.h for
// the command object and cif_reader.cpp for the dialect).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cif_input.h"
#include "cif_members.h"
#include "database/coordinate_limit.h"
#include "database/layout.h"
#include "database/logfont.h"
#include "database/transform_matrix.h"

namespace lom {

class CifFields;

class CifReader {
 public:
  static constexpr size_t kStatementChars = 65533;  // kept of one statement
  static constexpr size_t kCommentChars = 65535;    // kept of one comment
  // Arrays with more columns or rows are refused (a guard for hostile files).
  static constexpr int32_t kMaxArrayCount = 65535;
  // Whole coordinates up to this size are scaled by a whole scale (at most
  // kMostWholeScale) in integers: the products stay below 2^53, where the
  // double's product is exact too.
  static constexpr int64_t kWholeRange = int64_t{1} << 34;
  static constexpr double kMostWholeScale = 1 << 16;

  CifReader(Layout& layout, std::string fileName, const ReadOptions& options);

  FileResult Run();
  FileResult RunOnText(std::string_view text);
  int ErrorCount() const { return errors_; }
  int WriterVersion() const { return version_; }

 private:
  // ---- the loop (cif_reader.cpp) ----
  void ReadFile();
  void ReadHeader();
  void ReadStatement(int c);
  void UpdateProgress();
  void SkipBlanks();
  bool ReadText();
  bool ReadCommentText();
  void DropStatement();
  void Finish();

  // ---- errors ----
  void Error(const std::string& text);
  void SyntaxError();
  void StatementError(const char* what);
  void FieldError(const char* kind, const char* field);
  void CoordinateError(const char* kind);

  // ---- standard statements (cif_reader_shapes.cpp) ----
  void ReadBox();
  bool TakeNumbersInPlace(int64_t* values, int& count, int most, std::string_view& text);
  void ReadPointList(bool wire);
  bool StreamPoints(std::vector<int32_t>& values, int64_t& count, int64_t most);
  void ReadRound();
  bool ParseRound(int32_t& radius, int32_t& x, int32_t& y);
  void InsertRoundPair(int32_t r1, int32_t x, int32_t y, int32_t r2);
  bool HasLayer(std::string_view text);
  void SetScale(double scale);
  // A coordinate beyond the range of +-1e9 is limited to it, and said once.
  int32_t Scaled(int64_t v) const {
    if (wholeScale_ != 0 && v >= -kWholeRange && v <= kWholeRange) {
      const int64_t product = v * wholeScale_;
      if (product >= -kMaxCoordinate && product <= kMaxCoordinate)
        return static_cast<int32_t>(product);
    }
    return coordinateLimit_(static_cast<double>(v) * scale_);
  }
  // Half of `twice` scaled and rounded half away from zero (the corners of a
  // box about its centre).
  int32_t ScaledHalf(int64_t twice) const {
    if (wholeScale_ != 0 && twice >= -kWholeRange && twice <= kWholeRange) {
      const int64_t product = twice * wholeScale_;
      if (product >= -2 * int64_t{kMaxCoordinate} && product <= 2 * int64_t{kMaxCoordinate})
        return static_cast<int32_t>((product + (product > 0) - (product < 0)) / 2);
    }
    return coordinateLimit_(static_cast<double>(twice) * 0.5 * scale_);
  }

  // ---- symbols and calls (cif_reader_symbols.cpp) ----
  void ReadDefinition();
  void BeginDefinition();
  void EndDefinition();
  std::string ReadSymbolName(int32_t number);
  void UseSymbol(int32_t number, const std::string& fileName);
  void SkipDefinition();
  void WidenGrowthStep();
  void LeaveDefinition();
  void ReadCall();
  bool ReadTransformations(CifFields& f, TransformMatrix& m);
  bool MayPlace(int32_t number, std::string_view text, SymbolDescription::ParentCheck& check);
  void CheckPlacedSymbols();

  // ---- layers (cif_reader_layers.cpp) ----
  void ReadLayer();
  bool CreateLayerFromComment(const std::string& shortName);
  int FirstFreeLayer() const;
  void AddLayer(std::unique_ptr<LayerDescription> layer, const std::string& shortName);

  // ---- comments and extensions (cif_reader_comments.cpp) ----
  void ReadComment();
  void IdentifyWriter(std::string_view header);
  void ExamineComment();
  bool ReadExtension(std::string_view keyword, CifFields& f);
  void ReadRing(CifFields& f);
  void ReadRect(CifFields& f);
  void ReadArcWire(CifFields& f);
  void ReadFont(CifFields& f);
  void ReadTransform(CifFields& f);
  void ReadTextComment(CifFields& f);
  void ReadScriptComment(CifFields& f, ObjectType kind);
  void ReadGroup(CifFields& f);
  void ReadArray(CifFields& f);
  void ReadWireStyle(CifFields& f);
  void ReadMeasurement(CifFields& f);
  void ReadNode(CifFields& f);
  void ReadGuides(CifFields& f, std::vector<int32_t>& guides);

  ObjectRecord* Inserted(ObjectRecord* r, int32_t memberCount = CifMemberMarks::kNotAnOwner);

  Layout& layout_;
  std::string fileName_;
  ReadOptions options_;
  CifInput in_;
  FileResult result_;

  int errors_ = 0;
  int64_t statement_ = 0;
  int version_ = -1;
  bool decodeEscapes_ = false;  // "(LomEscapes);" seen: names hold percent escapes
  int lastProgress_ = -1;
  int64_t nextProgressAt_ = 0;  // no new percentage before this many characters
  bool end_ = false;
  bool cut_ = false;  // the file ends inside a statement, a comment, a definition or an owner's members
  bool insertFailed_ = false;
  mutable CoordinateLimit coordinateLimit_;  // coordinates beyond +-1e9 limited and counted

  std::string stmt_;     // text of the statement being read
  std::string comment_;  // text of the comment being read, as it is
  char skipNext_ = 0;    // a fallback statement that an extension comment replaces

  SymbolDescription* symbol_ = nullptr;  // receives the objects
  double scale_ = 10.0;                  // database units per file unit
  int64_t wholeScale_ = 10;              // the scale when it is a small whole number, else 0
  bool inDefinition_ = false;
  uint32_t definitionStep_ = 0;  // the growth step a definition may reach
  int currentLayer_ = 1;
  int wireStyle_ = 0;
  LOGFONTA font_;
  TransformMatrix textMatrix_;
  bool haveTextMatrix_ = false;
  CifMemberMarks members_;
  std::vector<int32_t> points_;

  struct Placement {
    int32_t number;
    int64_t statement;
  };
  std::vector<Placement> forwardPlacements_;  // of symbols not defined when placed
  std::unordered_set<int32_t> placed_;         // symbols some symbol places
};

}  // namespace lom
