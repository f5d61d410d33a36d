/*
 * Compares the aspect ratios of picture and panel to find the limiting direction, then derives the
 * other size from it.
 */
#include "pixmill/fit.h"

namespace pixmill {

PictureRect FitPicture(int pictureWidth, int pictureHeight, int panelWidth, int panelHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || panelHeight <= 0) return {};
  const double r = static_cast<double>(pictureWidth) / pictureHeight;
  const double q = static_cast<double>(panelWidth) / panelHeight;
  PictureRect rect;
  // A 200 x 100 picture in a 400 x 400 panel becomes 360 x 180 at left 20, top 110.
  if (r > q) {
    rect.width = panelWidth - 40;
    rect.left = 20;
    rect.height = static_cast<int>(rect.width / r);
    rect.top = (panelHeight - rect.height) / 2;
  } else {
    rect.height = panelHeight - 40;
    rect.top = 20;
    rect.width = static_cast<int>(r * rect.height);
    rect.left = (panelWidth - rect.width) / 2;
  }
  return rect;
}

}  // namespace pixmill
