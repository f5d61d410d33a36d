// Where the picture sits in its panel: as large as fits with a margin of 20
// pixels, its aspect ratio kept, centred along the other direction.
#pragma once

namespace pixmill {

struct PictureRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};

// Nothing to fit (an empty rectangle) for a picture of zero width or height.
PictureRect FitPicture(int pictureWidth, int pictureHeight, int panelWidth, int panelHeight);

}  // namespace pixmill
