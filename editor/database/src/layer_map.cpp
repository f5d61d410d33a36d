// Writing and reading the layer-map file.
#include "database/layer_map.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "database/layout.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {
namespace {

// ReadFields cuts the fields by these widths and LayerMapLine writes them by its format strings:
// eight digits for styles and fill colour, then six, four and one. Both sides have to change
// together.
constexpr size_t kStyleDigits = 2, kColorDigits = 6, kDataTypeDigits = 4, kClearDigits = 1;
// The hexadecimal run of a long line with a data type of four digits.
constexpr size_t kLongRun = kStyleDigits + 2 * kColorDigits + kDataTypeDigits + kClearDigits;
// Eight hexadecimal digits fill the 32 bits that ReadHexPiece returns.
constexpr size_t kMaxDataTypeDigits = 8;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A piece of fixed width read as hexadecimal: leading blanks, then the hex
// digits it starts with; nothing when it starts with none.
std::optional<uint32_t> ReadHexPiece(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size() && IsBlank(piece[i])) ++i;
  uint32_t value = 0;
  size_t digits = 0;
  for (; i < piece.size() && std::isxdigit(static_cast<unsigned char>(piece[i])); ++i, ++digits) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(piece[i])));
    // In lower case the digits sort before the letters, so one comparison separates them: 'f'
    // gives 5 + 10 = 15.
    value = (value << 4) | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  // No digits is kept apart from a value of zero, so that the caller can leave its default in
  // place.
  if (digits == 0) return std::nullopt;
  return value;
}

// Cuts the next piece of the given width off the run (shorter at its end).
std::string_view NextPiece(std::string_view& run, size_t width) {
  // substr stops at the end of the run, so a short line yields short and finally empty pieces, and
  // the fields it lacks keep their defaults.
  std::string_view piece = run.substr(0, width);
  run.remove_prefix(piece.size());
  return piece;
}

// The defaults for a line without fields. A fill colour of -1 makes the LayerDescription
// constructor choose the default look; an outline colour of -1 alone makes it take over the fill
// colour.
struct LayerValues {
  int32_t fillColor = -1, outlineColor = -1, fillStyle = -1, outlineStyle = 0;
  int32_t dataType = 0, clearField = 1;
};

void ReadFields(std::string_view run, LayerValues& v) {
  // Trailing blanks must go first, because the length of the run decides the width of the data
  // type.
  run = TrimEnd(run);
  size_t dataTypeDigits = kDataTypeDigits;
  // Every digit beyond the usual 19 belongs to the data type: a run of 21 gives it six, and 2 + 6
  // + 6 + 6 + 1 uses up the run.
  if (run.size() > kLongRun)
    dataTypeDigits = std::min(kMaxDataTypeDigits, kDataTypeDigits + (run.size() - kLongRun));
  if (auto style = ReadHexPiece(NextPiece(run, kStyleDigits))) {
    // The low digit is the fill style and the high digit the outline style: "21" means fill style
    // 1 and outline style 2.
    v.fillStyle = static_cast<int32_t>(*style & 15);
    v.outlineStyle = static_cast<int32_t>((*style >> 4) & 15);
  }
  if (auto fill = ReadHexPiece(NextPiece(run, kColorDigits)))
    v.fillColor = static_cast<int32_t>(*fill);
  if (auto outline = ReadHexPiece(NextPiece(run, kColorDigits)))
    v.outlineColor = static_cast<int32_t>(*outline);
  if (auto type = ReadHexPiece(NextPiece(run, dataTypeDigits)))
    v.dataType = static_cast<int32_t>(*type);
  if (auto clear = ReadHexPiece(NextPiece(run, kClearDigits))) v.clearField = *clear != 0;
}

// Names are written on one line.
std::string OneLine(std::string name) {
  // A line break inside a name would split the entry in two when ReadLayerMap cuts the text into
  // lines.
  for (char& c : name)
    if (c == '\r' || c == '\n') c = ' ';
  return name;
}

}  // namespace

bool IsLayerMapHeader(std::string_view line) {
  return line.substr(0, 8) == "# Lomira" || line.substr(0, 8) == "# Intell";
}

std::string LayerMapLine(const LayerDescription& layer) {
  // Outline style, fill style and fill colour share one word: styles 2 and 1 with colour 255 give
  // 210000ff.
  const uint32_t style = (static_cast<uint32_t>(layer.FillColor()) & 0xFFFFFFu) |
                         ((static_cast<uint32_t>(layer.FillStyle()) & 15u) << 24) |
                         ((static_cast<uint32_t>(layer.OutlineStyle()) & 15u) << 28);
  std::string line = CFormat("%d ", layer.Number()) + OneLine(layer.name) + CFormat("/%08x", style);
  const bool clear = layer.clearField != 0;
  // The short form is enough when the omitted fields equal what reading restores by default: the
  // outline colour taken from the fill, data type 0 and the clear field set.
  if (layer.OutlineColor() == layer.FillColor() && layer.dataType == 0 && clear) return line;
  // %04x is only a minimum width. A data type above ffff makes the run longer, and ReadFields
  // recovers its width from that length.
  return line + CFormat("%06x%04x%01x", static_cast<uint32_t>(layer.OutlineColor()) & 0xFFFFFFu,
                        static_cast<uint32_t>(layer.dataType), clear ? 1u : 0u);
}

// Returns null for a line without a leading number, with a number beyond the slots or with an
// empty name, which ReadLayerMap then skips.
std::unique_ptr<LayerDescription> ParseLayerMapLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return nullptr;
  int64_t number = 0;
  // The value stops growing once it is past the last slot, so a long run of digits cannot
  // overflow, yet all of its digits are still consumed.
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
    if (number <= Layout::kLayerSlots) number = number * 10 + (line[i] - '0');
  if (number >= Layout::kLayerSlots) return nullptr;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::string_view rest = line.substr(i);
  // The last slash separates the fields, so a name that contains slashes survives as long as the
  // line has fields. Without a slash the whole rest is the name.
  const size_t slash = rest.rfind('/');
  const std::string_view name = TrimEnd(rest.substr(0, slash));
  if (name.empty()) return nullptr;
  LayerValues v;
  if (slash != std::string_view::npos) ReadFields(rest.substr(slash + 1), v);
  return std::make_unique<LayerDescription>(static_cast<int32_t>(number), name, v.fillColor,
                                            v.outlineColor, v.fillStyle, v.outlineStyle, v.dataType,
                                            v.clearField);
}

std::optional<std::string> LayerMapPathBeside(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "a.b/c" has no extension to replace, while
  // "a/c.txt" gives "a/c.map".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::nullopt;
  return std::string(path.substr(0, dot + 1)) + "map";
}

bool Layout::WriteLayerMap(const std::string& path) const {
  std::string text = std::string(kLayerMapHeader) + "\r\n";
  for (int n = 0; n < kLayerSlots; ++n)
    if (const LayerDescription* layer = Layer(n)) text += LayerMapLine(*layer) + "\r\n";
  std::string error;
  if (WriteFileAtomically(path, text, &error)) return true;
  ShowError("Unable to save file! " + error);
  return false;
}

bool Layout::ReadLayerMap(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  std::vector<std::string_view> lines;
  // The bound includes the size itself, so even an empty file yields one empty line and
  // lines.front() below is valid.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  // The header is checked before anything is deleted, so a file of another kind leaves the present
  // layers as they are.
  if (!IsLayerMapHeader(lines.front())) {
    ShowError("Invalid layer map file.");
    return false;
  }
  DeleteAllLayers();
  for (size_t k = 1; k < lines.size(); ++k)
    if (auto layer = ParseLayerMapLine(lines[k])) SetLayer(std::move(layer));
  return true;
}

bool Layout::InitLayers(const std::string& layerMapPath) {
  return FileExists(layerMapPath) && ReadLayerMap(layerMapPath);
}

}  // namespace lom
