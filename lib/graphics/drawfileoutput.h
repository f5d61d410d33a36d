// The pictures that live in files of their own: drawFileOutput names the file
// "%s%04d.%s" (prefix, picture number, extension; "%s.%s" for a negative
// number) and opens it; drawToAnyFile only names a file that something else
// supplies.
//
// The prefix is a path prefix, not a folder: the default "/tmp/bt_svg" with
// number 3 and extension "ps" names /tmp/bt_svg0003.ps. A leading "~" is the
// user folder. The file is written as text (CR LF line ends) into a fresh file
// beside the target, renamed over it when the picture is deleted; a file that
// cannot be opened is reported as a warning naming it, and the picture then
// writes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "data/label.h"
#include "data/txtreadyoutputs.h"
#include "graphics/drawoutput.h"

class drawFileOutput : public txtStringOutput, public drawOutput {
 public:
  drawFileOutput(const char* prefix, const char* extension, int32_t number, uint32_t width, uint32_t height,
                 const btColor& background, bool open);
  ~drawFileOutput() override;

  // The picture file's name ("~" expanded).
  const char* path() const { return path_.c_str(); }
  bool isOpen() const;

  // The numbered name of a picture file, before "~" expansion.
  static strLabelSize<1024> fileName(const char* prefix, const char* extension, int32_t number);

 protected:
  // Writes text to the picture file when it is open.
  void put(const char* text);
  void putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Ends the file: it replaces its target when everything was written.
  void closeFile();

 private:
  strLabelSize<1024> path_;
  std::unique_ptr<txtFileOutputStream> file_;
};

// A numbered name and nothing else: its shapes draw nothing.
class drawToAnyFile : public drawFileOutput {
 public:
  drawToAnyFile(const char* prefix, const char* extension, int32_t number, uint32_t width, uint32_t height,
                const btColor& background)
      : drawFileOutput(prefix, extension, number, width, height, background, false) {}

  void polygon(const btColor&, bool, pointList&, pointList&) override {}
  void polyline(const btColor&, pointList&, pointList&) override {}
};
