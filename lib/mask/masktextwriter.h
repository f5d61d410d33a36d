// What the two text writers of the mask (CIF and MSK) share: the output (a
// file replaced whole, or a sink of the caller's), statements written one
// at a time with CR LF line ends, the short-write report and the error
// code. A writer destroyed before close leaves an older file as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mask/layercolors.h"
#include "mask/maskexport.h"
#include "mask/masksink.h"

class maskTextWriter : public maskExport {
 public:
  // Error codes beyond the shared ones (maskWriterErrorText).
  enum : int32_t { codeCoordinate = 7 };

  ~maskTextWriter() override;

  // Opens the output and writes the writer's head: the path with a leading
  // "~" expanded, or the caller's sink. colours may be null (what that
  // means is the writer's).
  bool open(const char* path, const maskLayerColorTable* colours);
  bool open(maskOutputSink& sink, const maskLayerColorTable* colours);

  void markSplitFailure() override { errorCode_ = 5; }
  const char* errorText() override { return maskWriterErrorText(errorCode_); }
  int32_t errorCode() const { return errorCode_; }

 protected:
  // format names the writer in its messages ("CIF", "MSK").
  maskTextWriter(stdError_Interface* errorTarget, btMask* mask, void* context, const char* name,
                 uint32_t boundaryDefault, int32_t wireDefault, const char* format);

  // The start of the file, written once the output is open.
  virtual bool writeHead() = 0;
  bool isOpen() const { return sink_ != nullptr; }
  // Writes the text; a failure reports the short write (code 2).
  bool put(std::string_view text);
  // Completes the output; false (code 2) when it could not be.
  bool finish();
  bool fail(int32_t code);
  bool shortWrite();
  // The coordinate times scale, rounded half away from zero, when it fits
  // 32 bits; otherwise an error naming it (code 7).
  bool scaled(double micrometres, double scale, int32_t& out);
  // A layer's colour from the table given at open; false without either.
  bool colourOf(int32_t layer, maskLayerColor& colour) const;

  const maskLayerColorTable* colours_ = nullptr;

 private:
  // Opens the path (a leading "~" expanded); false with code 2 and the
  // short-write message when it cannot be made.
  bool openFile(const char* path);

  const char* format_;
  int32_t errorCode_ = 0;
  std::unique_ptr<maskFileSink> file_;
  maskOutputSink* sink_ = nullptr;
};

// The line end of the text files the writers make.
inline constexpr std::string_view maskLineEnd = "\r\n";
