// Numbered picture files.
#include "graphics/drawfileoutput.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "data/userfiles.h"

// A name that does not fit 1023 characters gives the empty name, which opens
// nothing, rather than a cut name that would reach another file.
strLabelSize<1024> drawFileOutput::fileName(const char* prefix, const char* extension, int32_t number) {
  std::string name = prefix && prefix[0] ? prefix : "/tmp/bt_svg";
  if (number >= 0) {
    char digits[16];
    // At least four digits: 7 gives "0007" and 12345 stays whole, so numbers above 9999 still get
    // distinct names.
    std::snprintf(digits, sizeof digits, "%04d", number);
    name += digits;
  }
  name += ".";
  name += extension ? extension : "";
  strLabelSize<1024> result;
  if (name.size() < 1024) result = name.c_str();
  return result;
}

drawFileOutput::drawFileOutput(const char* prefix, const char* extension, int32_t number, uint32_t width,
                               uint32_t height, const btColor& background, bool open)
    : txtStringOutput(size_t{0}), drawOutput(nullptr, width, height, background) {
  // The picture is its own text output: what is written through output() collects in its
  // txtStringOutput base.
  setOutput(this);
  char expanded[userPathSize];
  expandUserPath(fileName(prefix, extension, number).c_str(), expanded, sizeof expanded);
  // The path is kept even when no file is opened, because drawToAnyFile needs only the name.
  path_ = expanded;
  if (open) file_ = std::make_unique<txtFileOutputStream>(path_.c_str(), "w");
}

// Harmless when a derived class has already closed the file, since closeFile leaves file_ null.
drawFileOutput::~drawFileOutput() { closeFile(); }

bool drawFileOutput::isOpen() const { return file_ && file_->isOpen(); }

void drawFileOutput::put(const char* text) {
  if (isOpen()) file_->writeText(text);
}

void drawFileOutput::putf(const char* format, ...) {
  // Without an open file the arguments are not even formatted.
  if (!isOpen()) return;
  va_list args;
  va_start(args, format);
  const std::string text = formatText(format, args);
  va_end(args);
  file_->writeText(text.c_str());
}

void drawFileOutput::closeFile() {
  if (file_) file_->close();
  // From here on isOpen is false, so later writes are dropped.
  file_.reset();
}
