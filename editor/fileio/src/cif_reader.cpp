// The CIF reader's loop. A CIF file is a list of statements, each ended by
// ';' and selected by its first non-blank character; comments in parentheses
// nest. The first comment of the file may name the program that wrote it,
// which selects a few dialect differences of older writers (see
// IdentifyWriter). Statements after "E" are not read.
#include "cif_reader_impl.h"

#include <cmath>
#include <cstdio>

#include "fileio/cif_reader.h"

namespace lom {

// ---- the command object -------------------------------------------------------

LoadCifFile::LoadCifFile(Layout& layout, std::string fileName, const ReadOptions& options)
    : reader_(std::make_unique<CifReader>(layout, std::move(fileName), options)) {}
LoadCifFile::~LoadCifFile() = default;
FileResult LoadCifFile::Run() { return reader_->Run(); }
FileResult LoadCifFile::RunOnText(std::string_view text) { return reader_->RunOnText(text); }
int LoadCifFile::ErrorCount() const { return reader_->ErrorCount(); }
int LoadCifFile::WriterVersion() const { return reader_->WriterVersion(); }

// ---- the loop -------------------------------------------------------------------

CifReader::CifReader(Layout& layout, std::string fileName, const ReadOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), options_(options), font_(options.textFont) {
  stmt_.reserve(256);
}

// A file cut short opens nothing: saved again under its name, the part read
// would replace the whole. The layout keeps what was read, as after an error.
FileResult CifReader::Run() {
  if (!in_.Open(fileName_)) return result_.Fail();
  ReadFile();
  return cut_ ? result_.Fail() : result_;
}

FileResult CifReader::RunOnText(std::string_view text) {
  in_.OpenText(text);
  ReadFile();
  return cut_ ? result_.Fail() : result_;
}

void CifReader::ReadFile() {
  for (const auto& s : layout_.Symbols())
    placed_.insert(s->UsedSymbols().begin(), s->UsedSymbols().end());
  symbol_ = layout_.MainSymbol();
  SkipBlanks();
  ReadHeader();
  while (!end_) {
    SkipBlanks();
    const int c = in_.Peek();
    if (c < 0) break;
    if (c == ';') {  // an empty statement
      in_.Get();
      continue;
    }
    UpdateProgress();
    ++statement_;
    const char skip = skipNext_;
    skipNext_ = 0;
    if (skip && c == skip)
      DropStatement();
    else
      ReadStatement(c);
    if (inDefinition_) WidenGrowthStep();
  }
  Finish();
}

// The first statement, when it is a comment, names the writer of the file.
void CifReader::ReadHeader() {
  if (in_.Peek() != '(') return;
  ++statement_;
  if (!ReadCommentText()) return;
  IdentifyWriter(comment_);
}

void CifReader::ReadStatement(int c) {
  switch (c) {
    case '(':
      return ReadComment();
    case 'B':
      return ReadBox();
    case 'P':
      return ReadPointList(false);
    case 'W':
      return ReadPointList(true);
    case 'R':
      return ReadRound();
    case 'C':
      return ReadCall();
    case 'D':
      return ReadDefinition();
    case 'L':
      return ReadLayer();
    case '9':  // a symbol name away from its DS, and the user extensions
    case '0':
    case '1':
    case '2':
      ReadText();
      return;
    case 'E':
      in_.Get();
      end_ = true;
      return;
    default:
      if (ReadText()) SyntaxError();
  }
}

// The percentage is worked out again only once the input has passed the
// point where it can change (a little before, so rounding cannot hide it).
void CifReader::UpdateProgress() {
  if (in_.Size() <= 0 || in_.Consumed() < nextProgressAt_) return;
  const double size = static_cast<double>(in_.Size());
  const int percent = static_cast<int>(std::lround(in_.Consumed() * 100.0 / size));
  nextProgressAt_ = static_cast<int64_t>((percent + 0.5) * size / 100.0) - 2;
  if (percent == lastProgress_) return;
  lastProgress_ = percent;
  ReportProgress(options_.progress, percent);
}

void CifReader::SkipBlanks() {
  while (IsCifBlank(in_.Peek())) in_.Get();
}

// Reads the statement at the look-ahead up to its ';' into stmt_ (the first
// kStatementChars characters are kept). A statement cut off by the end of
// the file is reported and gives false.
bool CifReader::ReadText() {
  stmt_.clear();
  if (in_.TakeUntil(';', stmt_, kStatementChars)) return true;
  cut_ = true;
  Error("Unexpected end of file.\nStatement: " + std::to_string(statement_) + "\n" +
        stmt_.substr(0, 200));
  return false;
}

// Reads a comment at the look-ahead: up to the matching ')', nested
// parentheses counted, then everything up to the next ';'. comment_ keeps the
// text inside the outer parentheses as it is (a text's characters are
// counted exactly). An unterminated comment is reported and gives false.
bool CifReader::ReadCommentText() {
  comment_.clear();
  in_.Get();
  for (int depth = 1;;) {
    int c = in_.Get();
    if (c < 0) {
      cut_ = true;
      Error("Unexpected end of file.\nStatement: " + std::to_string(statement_) + "\n(" +
            comment_.substr(0, 199));
      return false;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) break;
    if (comment_.size() < kCommentChars) comment_.push_back(static_cast<char>(c));
  }
  for (int c = in_.Peek(); c >= 0; c = in_.Peek()) {
    in_.Get();
    if (c == ';') break;
  }
  return true;
}

// Reads and drops the statement at the look-ahead, however long.
void CifReader::DropStatement() {
  if (in_.Peek() == '(') {
    ReadCommentText();
    return;
  }
  for (int c = in_.Get(); c >= 0 && c != ';'; c = in_.Get()) {
  }
}

// A file that ends inside a definition, or before the members that an
// object announced, was cut short.
void CifReader::Finish() {
  const std::string at = "Unexpected end of file.\nStatement: " + std::to_string(statement_);
  cut_ = cut_ || inDefinition_ || members_.Outstanding();
  if (inDefinition_)
    Error(at + "\nDF expected");
  else if (members_.Outstanding())
    Error(at + "\nMember objects expected");
  members_.CloseAll(*symbol_);
  CheckPlacedSymbols();
  if (insertFailed_)
    result_.Error("Out of memory! Some symbols could not be loaded completely.");
  coordinateLimit_.Report(result_);
}

// ---- errors ---------------------------------------------------------------------

void CifReader::Error(const std::string& text) {
  if (++errors_ <= LoadCifFile::kMaxShownErrors) result_.Error(text);
}

void CifReader::SyntaxError() {
  Error("Syntax error.\nStatement: " + std::to_string(statement_) + "\n" + stmt_.substr(0, 200));
}

// "<what>\nStatement: <n>\n<text>"
void CifReader::StatementError(const char* what) {
  Error(std::string(what) + "\nStatement: " + std::to_string(statement_) + "\n" +
        stmt_.substr(0, 200));
}

// "Unexpected end of <kind> statement# <n>\n<field> expected"
void CifReader::FieldError(const char* kind, const char* field) {
  Error(std::string("Unexpected end of ") + kind + " statement# " + std::to_string(statement_) +
        "\n" + field + " expected");
}

void CifReader::CoordinateError(const char* kind) { FieldError(kind, "Coordinate value"); }

ObjectRecord* CifReader::Inserted(ObjectRecord* r, int32_t memberCount) {
  if (!r) insertFailed_ = true;
  members_.AfterInsert(*symbol_, r, memberCount);
  return r;
}

}  // namespace lom
