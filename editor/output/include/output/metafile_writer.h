// Windows pictures written by our own code: an enhanced metafile (EMF) or a
// Windows metafile (WMF, with the placeable header that gives its size at
// 96 dpi). The recorder takes the few drawing commands the layout drawing
// uses, in device pixels with y growing downward, and builds the file in
// memory; Bytes() gives the finished file. Pens and brushes are created when
// they change and deleted when replaced, so the object table stays small.
//
//   MetafileRecorder r(MetafileKind::Emf, 800, 600);
//   r.SetBrush({MetaBrushStyle::Solid, 0xFFFFFF});
//   r.Polygon(points);
//   std::string file = r.Bytes();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

enum class MetafileKind { Emf, Wmf };

// ".wmf" in any case gives a WMF, any other name an EMF.
MetafileKind MetafileKindOf(std::string_view fileName);

// Colours are 0x00BBGGRR as everywhere in the layout.
enum class MetaPenStyle : uint32_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, None = 5 };
struct MetaPen {
  MetaPenStyle style = MetaPenStyle::Solid;
  int32_t width = 0;  // pixels; 0 and 1 draw one pixel wide
  uint32_t color = 0;
  bool operator==(const MetaPen&) const = default;
};

enum class MetaBrushStyle : uint32_t { Solid = 0, None = 1, Hatched = 2 };
// Hatches: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward
// diagonal, 4 cross, 5 diagonal cross.
struct MetaBrush {
  MetaBrushStyle style = MetaBrushStyle::None;
  uint32_t color = 0;
  uint32_t hatch = 0;
  bool operator==(const MetaBrush&) const = default;
};

// The binary raster operations of the device.
enum class MetaRop : uint32_t { Not = 6, Xor = 7, MaskPen = 9, CopyPen = 13, MergePen = 15 };

struct MetaPoint {
  int32_t x, y;
};

class MetafileRecorder {
 public:
  MetafileRecorder(MetafileKind kind, int width, int height);

  void SetPen(const MetaPen& pen);
  void SetBrush(const MetaBrush& brush);
  void SetRop(MetaRop rop);
  // Winding (true) or alternate filling of the polygons that follow.
  void SetWinding(bool winding);
  // Closed outlines filled with the brush and drawn with the pen; several
  // rings fill together (holes). Fewer than 2 points draw nothing.
  void Polygon(const std::vector<MetaPoint>& points);
  void PolyPolygon(const std::vector<std::vector<MetaPoint>>& rings);
  void Polyline(const std::vector<MetaPoint>& points);

  // The finished file (the end record added); the recorder takes no more commands.
  std::string Bytes();
  int Records() const { return records_; }

 private:
  void Begin();
  void Record(uint32_t type, const std::string& body);        // EMF
  void WmfRecord(uint16_t function, const std::string& body);  // WMF
  void Select(int kindSlot, const std::string& create, uint16_t wmfCreate);
  int WmfFreeSlot();

  MetafileKind kind_;
  int width_, height_;
  std::string out_;
  int records_ = 0;
  uint32_t maxRecordWords_ = 0;
  bool finished_ = false;
  MetaPen pen_;
  MetaBrush brush_;
  bool havePen_ = false, haveBrush_ = false;
  bool winding_ = false, haveFill_ = false;
  MetaRop rop_ = MetaRop::CopyPen;
  bool haveRop_ = false;
  // The object slots of the current pen (0) and brush (1): EMF handles
  // (1, 2 alternate with 3, 4) and WMF table indexes; -1 for none.
  int current_[2] = {-1, -1};
  std::vector<bool> wmfSlots_;
  int emfNextHandle_ = 1;
};

}  // namespace lom
