// The GDS-II writer: the whole mask as one library with one structure, every
// polygon piece one BOUNDARY on its layer, datatype 0, in 1 nm database
// units (user unit 1 um).
//
// Layer numbers keep their value; one that a LAYER record cannot hold
// (outside 0..32767) is refused with a warning naming it, and its elements
// are left out. A boundary limit above 8190 points (the most an XY record's
// 16-bit length holds) is lowered to 8190 with a warning. A coordinate that
// does not fit 32 bits in database units ends the export with an error
// naming it. The library name is the file name after its last "/" or "\";
// the structure name that name up to its last point ("MAIN" when empty).
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "mask/maskexport.h"
#include "mask/masksink.h"

// The eight bytes of the excess-64, base-16 real of GDS-II.
void gdsReal8(double value, uint8_t out[8]);

class gdswriter : public maskExport {
 public:
  static constexpr uint32_t boundaryDefault = 600;
  static constexpr int32_t wireDefault = 200;
  static constexpr uint32_t boundaryCeiling = 8190;
  static constexpr int32_t highestLayer = 32767;
  // Error codes beyond the shared ones.
  enum : int32_t { codeCoordinate = 7 };

  gdswriter(stdError_Interface* errorTarget, btMask* mask, void* context);
  // Stops an export that was not closed: "GDS-II export aborted!" at level
  // 100, and an older file stays as it was.
  ~gdswriter() override;

  // Opens the path (a leading "~" expanded) and writes the library head.
  bool open(const char* path);
  // The same into a sink of the caller's; name gives the library name.
  bool open(maskOutputSink& sink, const char* name);
  bool writePolygon(const ccGenericStore<shapePoint>& points) override;
  bool chooseLayer(int32_t layer);
  bool writeBoundary(const ccGenericStore<shapePoint>& points);
  // ENDSTR and ENDLIB, then the file replaces its target.
  bool close();

  void markSplitFailure() override { errorCode_ = 6; }
  const char* errorText() override;
  int32_t errorCode() const { return errorCode_; }
  // The moment written into BGNLIB and BGNSTR; the current time when unset.
  void setTimestamp(std::time_t when) { timestamp_ = when; }

 private:
  bool writeHead(const std::string& libraryName);
  bool flush();
  bool fail(int32_t code);
  // The coordinate in database units as 4 big-endian bytes at out; false,
  // with the error, when it does not fit 32 bits.
  bool coordinateBytes(double micrometres, uint8_t* out);
  bool refuseLayer(int32_t layer);

  bool layerPending_ = false;
  bool layerGiven_ = false;
  bool layerRefused_ = false;
  int32_t errorCode_ = 0;
  uint16_t layer_ = 0;
  std::vector<uint8_t> buffer_;
  std::string structureName_;
  std::unique_ptr<maskFileSink> file_;
  maskOutputSink* sink_ = nullptr;
  std::vector<int32_t> refused_;
  std::time_t timestamp_ = static_cast<std::time_t>(-1);
};
