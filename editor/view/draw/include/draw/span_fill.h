// Polygons of many points filled row by row on Qt's raster engine. Qt's
// aliased scan converter keeps each row's crossings in an unbalanced tree:
// an outline with thousands of crossings in one row (a star, a comb, a
// spiral) costs the square of them in every row, a minute for a bitmap of
// ten stars of 8,000 points. Here the edges that span a row are kept in
// order of their crossings from one row to the next, so that the work grows
// with the outline and the spans drawn. A pixel is filled when its centre
// lies inside by the winding rule, as in Qt's aliased fill; the spans go to
// the painter as rectangles, with its brush and raster operation.
#pragma once

#include <QPainter>
#include <QPoint>

#include <cstddef>

namespace lom {

// Outlines of fewer points are left to QPainter::drawPolygon.
inline constexpr size_t kSpanFillPoints = 512;

// Fills the closed outline (painter coordinates) with the painter's brush by
// the winding rule, without its pen, on the rows and columns of the device.
// False, nothing drawn, when the painter does not paint on a raster device
// or transforms by more than a translation of whole pixels: QPainter draws
// those.
bool FillPolygonSpans(QPainter& painter, const QPoint* points, size_t n);

}  // namespace lom
