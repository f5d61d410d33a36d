// One run of the boolean engine: two operand groups, the operations on them and the
// result lists handed out.
#pragma once

#include <clipper.hpp>
#include <cstdint>
#include <memory>
#include <vector>

namespace lombool {

// Group 0 is the result of the last operation (Clipper's rings, read with the even-odd rule:
// Clipper draws their boundaries right but not always their directions) together with the
// polygons added to group 0 since (read with the non-zero rule, see polygon_input.h). Group
// 1 holds the polygons added to it since the last operation.
class BooleanRun {
 public:
  // Each step throws BooleanError (or std::bad_alloc, or Clipper's exception) on failure;
  // the caller then marks the run as failed, after which the steps do nothing.
  // `simple`: the polygon does not cross itself and is taken as it is (polygon_input.h).
  void AddPolygon(const int32_t* xy, int32_t count, int32_t group, bool simple = false);
  void Operate(int32_t op);
  // The result list, owned by the run; null when the run has failed.
  int32_t* Polygons();

  void MarkFailed() noexcept { failed_ = true; }
  bool Failed() const noexcept { return failed_; }

 private:
  void FoldGroup0();

  ClipperLib::Paths result_;
  ClipperLib::Paths added_[2];
  std::vector<std::unique_ptr<std::vector<int32_t>>> lists_;
  bool failed_ = false;
};

}  // namespace lombool
