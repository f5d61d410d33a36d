// Layers of a CIF file. "L name" selects the layer of that short name; an
// unknown one is created, from the layer comment that follows when there is
// one: "(Lomira: index long-name/fill outline datatype polarity)".
#include <algorithm>
#include <cstring>

#include "cif_fields.h"
#include "cif_reader_impl.h"
#include "fileio/cif_names.h"

namespace lom {
namespace {

constexpr size_t kMaxLayerName = 127;

struct LayerLook {
  int32_t fill = -1, outline = -1, fillStyle = kFillSolid, outlineStyle = 0;
  int32_t dataType = 0, clearField = 1;
};

// The fields after the '/' of a layer comment, each optional from the right:
// the fill word (colour, fill style in bits 24-27, outline style in bits
// 28-31), the outline word (colour), the GDS-II data type and the polarity.
LayerLook ReadLook(std::string_view text) {
  LayerLook look;
  CifFields f(text);
  uint32_t w;
  if (!f.Hex(w)) return look;
  look.fill = static_cast<int32_t>(w & 0xFFFFFF);
  const int fillStyle = static_cast<int>((w >> 24) & 15), outlineStyle = static_cast<int>(w >> 28);
  look.fillStyle = fillStyle <= kFillHollow ? fillStyle : kFillSolid;
  look.outlineStyle = outlineStyle <= 4 ? outlineStyle : 0;
  if (f.Hex(w)) look.outline = static_cast<int32_t>(w & 0xFFFFFF);
  if (f.Hex(w)) look.dataType = static_cast<int32_t>(w & 0xFFFF);
  if (f.Hex(w)) look.clearField = w != 0 ? 1 : 0;
  return look;
}

// "L<n>" whose comment begins with the same number n: that number is the
// index, whatever version the head names (the script engine writes such
// layers under a head without a version). The number is taken from the
// comment only then.
bool TakeIndexOfShortName(const std::string& shortName, CifFields& f, int32_t& index) {
  if (shortName.size() < 2 || shortName.size() > 7 || shortName[0] != 'L') return false;
  int32_t n = 0;
  for (size_t i = 1; i < shortName.size(); ++i) {
    if (!IsDigit(shortName[i])) return false;
    n = n * 10 + (shortName[i] - '0');
  }
  if (!IsDigit(f.Current())) return false;
  const size_t start = f.Position();
  int32_t given = -1;
  if (f.Int(given) && given == n && !IsDigit(f.Current())) {
    index = given;
    return true;
  }
  f.SetPosition(start);
  return false;
}

}  // namespace

void CifReader::ReadLayer() {
  if (!ReadText()) return;
  size_t begin = 1;
  while (begin < stmt_.size() && IsCifBlank(static_cast<unsigned char>(stmt_[begin]))) ++begin;
  size_t end = begin;
  while (end < stmt_.size() && !IsCifBlank(static_cast<unsigned char>(stmt_[end]))) ++end;
  if (end == begin) return SyntaxError();
  const std::string shortName = UnescapeCifName(
      std::string_view(stmt_).substr(begin, end - begin), CifNameKind::ShortName, decodeEscapes_);
  const int known = layout_.FindLayerByShortName(shortName);
  if (known >= 0) {
    currentLayer_ = known;
    return;
  }
  SkipBlanks();
  const bool commentFollows = in_.Peek() == '(';
  if (commentFollows) {
    ++statement_;
    if (!ReadCommentText() || CreateLayerFromComment(shortName)) return;
  }
  AddLayer(std::make_unique<LayerDescription>(FirstFreeLayer(), shortName, -1, -1, kFillSolid, 0,
                                              0, 1),
           shortName);
  if (commentFollows) ExamineComment();
}

// A comment with "Lomira:" or "VivavudOrez:" defines the layer: its index
// (in files of version 2.70 and later; older ones take a short name that
// begins with a digit as the index, and a short name "L<n>" the number n
// that the comment repeats), its long name up to '/' ('~' read as a blank)
// and its look.
bool CifReader::CreateLayerFromComment(const std::string& shortName) {
  size_t at = std::string::npos, keyLength = 0;
  for (const char* key : {"Lomira:", "VivavudOrez:"}) {
    at = comment_.find(key);
    keyLength = std::strlen(key);
    if (at != std::string::npos) break;
  }
  if (at == std::string::npos) return false;
  CifFields f(comment_, at + keyLength);
  f.SkipBlanks();
  int32_t index = -1;
  if (version_ >= 270) {
    if (IsDigit(f.Current()) || f.Current() == '-') f.Int(index);
  } else if (!TakeIndexOfShortName(shortName, f, index) && IsDigit(shortName[0])) {
    size_t pos = 0;
    index = static_cast<int32_t>(std::min<int64_t>(ReadDigits(shortName, pos), 256));
  }
  if (index < 0 || index >= Layout::kLayerSlots || layout_.Layer(index)) index = FirstFreeLayer();
  f.SkipBlanks();
  const std::string_view rest = f.Rest();
  const size_t slash = rest.find('/');
  std::string name = UnescapeCifName(rest.substr(0, slash), CifNameKind::LayerName, decodeEscapes_);
  if (name.size() > kMaxLayerName) name.resize(kMaxLayerName);
  const LayerLook look =
      slash == std::string_view::npos ? LayerLook{} : ReadLook(rest.substr(slash + 1));
  AddLayer(std::make_unique<LayerDescription>(index, name, look.fill, look.outline, look.fillStyle,
                                              look.outlineStyle, look.dataType, look.clearField),
           shortName);
  return true;
}

int CifReader::FirstFreeLayer() const {
  for (int i = 0; i < Layout::kLayerSlots; ++i)
    if (!layout_.Layer(i)) return i;
  return -1;
}

// Puts a new layer into its slot and makes it current; with every slot in
// use the layer is refused and the current layer stays.
void CifReader::AddLayer(std::unique_ptr<LayerDescription> layer, const std::string& shortName) {
  if (layer->Number() < 0) return StatementError("Too many layers.");
  layer->shortName = shortName;
  currentLayer_ = layer->Number();
  layout_.SetLayer(std::move(layer));
}

}  // namespace lom
