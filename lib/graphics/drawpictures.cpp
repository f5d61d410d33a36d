// The picture factory.
#include "graphics/drawpictures.h"

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "data/txtoutputstream.h"
#include "graphics/drawplotfiles.h"
#include "graphics/drawsvg.h"

namespace {

using picture = txtOutputFactories::picture;

drawFileOutput* hpglPicture(int32_t kind, const char* prefix, int32_t number, const btColor& background) {
  // The caller passes 10 to 31: 10 to 20 become series A, sizes 0 to 10, and 21 to 31 series B,
  // sizes 0 to 10. Kind 14 is A with 4, kind 25 B with 4.
  const char series = kind <= 20 ? 'A' : 'B';
  const int size = kind <= 20 ? kind - 10 : kind - 21;
  uint32_t width = 0, height = 0;
  drawSVG_HPGL::paperSize(series, size, width, height);
  return new drawSVG_HPGL(prefix, number, background, width, height);
}

// The name points into the drawing's own storage, so the drawing must outlive any use of that
// pointer.
picture filePicture(drawFileOutput* drawing) { return picture{drawing, drawing->path()}; }

}  // namespace

picture drawNewPicture(txtOutput& owner, int32_t kind, int32_t number, int32_t width, int32_t height,
                       const uint8_t colour[3], const char* fileName) {
  const btColor background{colour[0], colour[1], colour[2]};
  const char* streamName = owner.stream() ? owner.stream()->name() : "";
  const char* prefix = fileName && fileName[0] ? fileName : streamName;
  // The other known kinds, 1 and 10 to 31, do not use the caller's size, so any width and height
  // pass for them.
  const bool sized = kind == 0 || kind == 2 || kind == 3 || (kind >= 4 && kind <= 9) || kind == 34;
  if (sized && (width < 1 || height < 1)) {
    owner.message(msgWarning, "Graph output: picture size below 1", 0);
    return {};
  }
  const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  static const char* const kBitmaps[6] = {"bmp", "jpg", "png", "pcx", "pnm", "xpm"};
  switch (kind) {
    case 0:
      // Kinds 0, 2 and 3 write into the owner's text and so report no file name.
      return {new drawSVG_JavaScript(&owner, w, h, number, background), nullptr};
    case 1:
      return filePicture(new drawSVG_PostScript(prefix, number, background));
    case 2:
      return {new drawSVG_W3C(&owner, w, h, number, background), nullptr};
    case 3:
      return {new drawSVG_W3C_nb(&owner, w, h, number, ""), nullptr};
    case 34:
      // Here the stream name is the prefix and fileName serves as the extension: "report", "gif"
      // and 3 name report0003.gif.
      return filePicture(new drawToAnyFile(streamName, fileName, number, w, h, background));
    default:
      break;
  }
  if (kind >= 4 && kind <= 9) return filePicture(new drawPDC(prefix, number, kBitmaps[kind - 4], w, h, background));
  if (kind >= 10 && kind <= 31) return filePicture(hpglPicture(kind, prefix, number, background));
  // An unknown kind yields an empty picture without a message.
  return {};
}
