// Symbol definitions (DS ... DF) and symbol calls (C) of a CIF file.
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "cif_fields.h"
#include "cif_reader_impl.h"
#include "database/units.h"
#include "fileio/cif_names.h"

namespace lom {
namespace {

constexpr const char* kAuxiliaryPrefix = "$LomAuto";

// A symbol buffer grows in large steps while a file fills it: a quarter of
// 80 % of the free memory, at most 212992 words and what is left of the
// file, at least 2048 words.
uint32_t GrowthStepFor(int64_t bytesLeft) {
  const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  const double freeBytes = pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 0;
  int64_t step = std::llround(freeBytes * 0.8 * 0.25);
  step = std::min<int64_t>({step, 212992, std::max<int64_t>(bytesLeft, 0)});
  return static_cast<uint32_t>(std::max<int64_t>(step, 2048));
}

// The name as the layout keeps it: parentheses become brackets and the name
// is cut to the longest a symbol name may be.
std::string LayoutName(std::string name) {
  std::replace(name.begin(), name.end(), '(', '[');
  std::replace(name.begin(), name.end(), ')', ']');
  if (name.size() > SymbolDescription::kMaxNameLength) name.resize(SymbolDescription::kMaxNameLength);
  return name;
}

}  // namespace

void CifReader::ReadDefinition() {
  if (!ReadText()) return;
  const char kind = stmt_.size() > 1 ? stmt_[1] : '\0';
  if (kind == 'S') return BeginDefinition();
  if (kind == 'F') return EndDefinition();
  SyntaxError();
}

// DS number [a b]: the objects up to DF go to symbol `number`, their
// coordinates scaled by 10 * a / b database units per file unit.
void CifReader::BeginDefinition() {
  if (inDefinition_) return StatementError("Nested symbol definition.");
  CifFields f(stmt_, 2);
  const std::string at = " in DS statement# " + std::to_string(statement_);
  int32_t number, a, b;
  if (!f.Int(number)) return Error("Missing symbol number" + at);
  double scale = 10.0;
  if (f.Count(a)) {
    if (!f.Count(b)) return Error("Missing scaling factor" + at);
    if (a == 0 || b == 0) return Error("Invalid scaling factor" + at);
    scale = 10.0 * a / b;
  }
  SetScale(scale);
  // Members never cross into another symbol: an owner of the main symbol
  // still expecting members ends here, as at a DF.
  if (members_.Outstanding()) SyntaxError();
  members_.CloseAll(*symbol_);
  UseSymbol(number, ReadSymbolName(number));
}

// The name of a "9" statement that follows the DS (one comment may come
// between); empty when there is none.
std::string CifReader::ReadSymbolName(int32_t number) {
  SkipBlanks();
  if (in_.Peek() == '(') {
    ++statement_;
    ReadCommentText();
    SkipBlanks();
  }
  if (in_.Peek() != '9') return {};
  ++statement_;
  if (!ReadText() || (stmt_.size() > 1 && IsDigit(stmt_[1]))) return {};
  size_t begin = 1;
  while (begin < stmt_.size() && IsCifBlank(static_cast<unsigned char>(stmt_[begin]))) ++begin;
  size_t end = begin;
  while (end < stmt_.size() && !IsCifBlank(static_cast<unsigned char>(stmt_[end]))) ++end;
  return UnescapeCifName(std::string_view(stmt_).substr(begin, end - begin), CifNameKind::Symbol,
                         decodeEscapes_);
}

// Makes symbol `number` current: an existing one of that number, or a new
// one named `name`. A symbol that already has the name is renamed with "_1"
// appended (made unique and cut to length, so that this always ends).
void CifReader::UseSymbol(int32_t number, const std::string& fileName) {
  if (fileName.rfind(kAuxiliaryPrefix, 0) == 0) return SkipDefinition();
  SymbolDescription* s = layout_.FindSymbolByNumber(number);
  if (!s) {
    const std::string name =
        LayoutName(fileName.empty() ? "Symbol " + std::to_string(number) : fileName);
    if (SymbolDescription* holder = layout_.FindSymbolByNameString(name))
      holder->SetName(layout_.UniqueSymbolName(name + "_1"));
    s = layout_.NewSymbol(number, name);
  }
  if (!s) return SkipDefinition();
  symbol_ = s;
  inDefinition_ = true;
  definitionStep_ = GrowthStepFor(in_.Size() - in_.Consumed());
  s->SetGrowthStep(SymbolDescription::kDefaultGrowthStep);
}

// A definition's buffer starts small and its growth step follows its size up to the
// large step of the file: a chain of thousands of small symbols must not take a
// large block each.
void CifReader::WidenGrowthStep() {
  const uint32_t step = symbol_->GrowthStep();
  if (step >= definitionStep_ || symbol_->UsedWords() < step) return;
  symbol_->SetGrowthStep(static_cast<uint32_t>(std::min<uint64_t>(2ull * step, definitionStep_)));
}

// Drops every statement up to and including the next D statement; reading
// goes on in the main symbol.
void CifReader::SkipDefinition() {
  for (;;) {
    SkipBlanks();
    const int c = in_.Peek();
    if (c < 0 || c == 'E') break;
    if (c == ';') {
      in_.Get();
      continue;
    }
    ++statement_;
    DropStatement();
    if (c == 'D') break;
  }
  LeaveDefinition();
}

void CifReader::LeaveDefinition() {
  members_.CloseAll(*symbol_);
  symbol_ = layout_.MainSymbol();
  SetScale(10.0);
  inDefinition_ = false;
}

void CifReader::EndDefinition() {
  if (!inDefinition_) Error("Unexpected DF statement.\nStatement: " + std::to_string(statement_));
  symbol_->SetGrowthStep(SymbolDescription::kDefaultGrowthStep);
  symbol_->ShrinkBuffer();
  if (members_.Outstanding()) SyntaxError();
  LeaveDefinition();
}

// C number [transformations]: a reference to symbol `number`.
void CifReader::ReadCall() {
  if (!ReadText()) return;
  CifFields f(stmt_, 1);
  int32_t number;
  if (!f.Int(number))
    return Error("Unexpected end of call statement# " + std::to_string(statement_) +
                 "\nSymbol index expected");
  TransformMatrix m;
  SymbolDescription::ParentCheck check;
  if (!ReadTransformations(f, m) || !MayPlace(number, stmt_, check)) return;
  Inserted(symbol_->InsertReference(number, m, check));
}

// M X|Y, R x y, S fx fy and T x y, each applied after the ones before it.
bool CifReader::ReadTransformations(CifFields& f, TransformMatrix& m) {
  const std::string at =
      "Unexpected end of symbol call statement# " + std::to_string(statement_) + "\n";
  for (;;) {
    f.SkipBlanks();
    const char letter = f.Current();
    f.SetPosition(f.Position() + 1);
    if (letter == 'M') {
      const std::string_view rest = f.Rest();
      const size_t axis = rest.find_first_of("XY");
      if (axis == std::string_view::npos)
        return Error(at + "Mirror direction X or Y expected"), false;
      f.SetPosition(f.Position() + axis + 1);
      if (rest[axis] == 'X') m.a = -m.a, m.c = -m.c, m.tx = -m.tx;
      else m.b = -m.b, m.d = -m.d, m.ty = -m.ty;
    } else if (letter == 'R') {
      int32_t x, y;
      if (!f.Int(x)) return Error(at + "X coordinate for rotation expected"), false;
      if (!f.Int(y)) return Error(at + "Y coordinate for rotation expected"), false;
      const double length = std::hypot(static_cast<double>(x), static_cast<double>(y));
      if (length == 0) continue;  // no direction: no rotation
      const double cs = x / length, sn = y / length;
      const TransformMatrix o = m;
      m.a = cs * o.a - sn * o.b, m.c = cs * o.c - sn * o.d, m.tx = cs * o.tx - sn * o.ty;
      m.b = sn * o.a + cs * o.b, m.d = sn * o.c + cs * o.d, m.ty = sn * o.tx + cs * o.ty;
    } else if (letter == 'S') {
      double sx, sy;
      if (!f.Decimal(sx)) return Error(at + "X factor for scaling expected"), false;
      if (!f.Decimal(sy)) return Error(at + "Y factor for scaling expected"), false;
      m.a *= sx, m.c *= sx, m.tx *= sx;
      m.b *= sy, m.d *= sy, m.ty *= sy;
    } else if (letter == 'T') {
      int32_t x, y;
      if (!f.Int(x)) return Error(at + "X coordinate of translation expected"), false;
      if (!f.Int(y)) return Error(at + "Y coordinate of translation expected"), false;
      m.tx += x * scale_, m.ty += y * scale_;
    } else if (!(std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) &&
                 std::isfinite(m.d) && std::isfinite(m.tx) && std::isfinite(m.ty))) {
      return Error(at + "Transformation beyond the range of numbers"), false;
    } else {
      return true;
    }
  }
}

// A placement that would make a symbol contain itself, or that places the
// main symbol, is an error of its statement. One of a symbol not defined yet is remembered: the symbol must
// be defined by the end of the file.
bool CifReader::MayPlace(int32_t number, std::string_view text,
                         SymbolDescription::ParentCheck& check) {
  // A placement closes a cycle only when the symbol being read is placed
  // somewhere already; until then the walk below the placed symbol (as long
  // as the chain under it) is left out, so a chain of any length reads in
  // linear time.
  check = placed_.count(symbol_->Number()) ? SymbolDescription::ParentCheck::Walk
                                           : SymbolDescription::ParentCheck::SelfOnly;
  // The main symbol holds the whole layout; once a symbol of the file
  // becomes the main symbol, a placement of -1 would place it in itself.
  if (number == Layout::kMainSymbolNumber || number == symbol_->Number() ||
      (check == SymbolDescription::ParentCheck::Walk && symbol_->WouldBeParent(number))) {
    Error("Recursive symbol call.\nStatement: " + std::to_string(statement_) + "\n" +
          std::string(text.substr(0, 200)));
    return false;
  }
  if (!layout_.FindSymbolByNumber(number)) forwardPlacements_.push_back({number, statement_});
  placed_.insert(number);
  return true;
}

// Placements of symbols the file never defined are reported, and each such
// symbol is made as an empty one so that every reference finds its symbol.
void CifReader::CheckPlacedSymbols() {
  for (const Placement& p : forwardPlacements_) {
    if (layout_.FindSymbolByNumber(p.number)) continue;
    Error("Undefined symbol " + std::to_string(p.number) +
          ".\nStatement: " + std::to_string(p.statement));
    layout_.NewSymbol(p.number, layout_.UniqueSymbolName("Symbol " + std::to_string(p.number)));
  }
}

}  // namespace lom
