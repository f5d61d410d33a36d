// The picture of the clipboard layout offered to other programs: SVG
// ("image/svg+xml", a 640-unit view box along the longer side) and PNG (as
// many pixels), 0.2 mm per unit, rendered only when a program asks for one
// of them. Before the
// editor exits, RenderAll puts both in the data so they outlive it. Windows
// metafile pictures have no consumer on Linux; SVG and PNG stand in.
#pragma once

#include "viewmodel/draw_settings.h"

#include <QByteArray>
#include <QMimeData>

#include <cstdint>
#include <functional>

namespace lom {

class Layout;

class ClipboardPicture : public QMimeData {
 public:
  static constexpr const char* kSvg = "image/svg+xml";
  static constexpr const char* kPng = "image/png";

  // The layout (the editor's clipboard layout) and the background question
  // must outlive this object, or RenderAll or Forget must have been called;
  // width and height are the picture's extent in database units as the copy
  // stored them. The drawing settings (the view's: background, fill, levels,
  // interiors, outlines) are asked at each rendering.
  ClipboardPicture(Layout& layout, int64_t width, int64_t height, std::function<DrawSettings()> settings);

  QStringList formats() const override;
  bool hasFormat(const QString& mime) const override;
  // Renders every format into the data; the layout is not needed afterwards.
  void RenderAll();
  // Lets go of the layout without rendering: the picture offers nothing more.
  void Forget();
  // True while the formats are still drawn from the layout on request.
  bool Pending() const { return layout_ != nullptr; }

  QByteArray Svg() const;
  QByteArray Png() const;

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override;

 private:
  Layout* layout_;
  int64_t width_, height_;
  std::function<DrawSettings()> settings_;
};

}  // namespace lom
