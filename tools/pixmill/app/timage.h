// The picture control: shows its image stretched to its bounds.
#pragma once

#include <QWidget>

class QImage;

namespace pixmill {

class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetPicture(const QImage* picture) {
    picture_ = picture;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage* picture_ = nullptr;
};

}  // namespace pixmill
