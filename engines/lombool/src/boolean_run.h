// One run of the boolean engine: two operand groups, the operations on them and the
// result lists handed out.
#pragma once

#include <clipper.hpp>
#include <cstdint>
#include <memory>
#include <vector>

namespace lombool {

class BooleanRun {
 public:
  // Each step throws BooleanError (or std::bad_alloc, or Clipper's exception) on failure;
  // the caller then marks the run as failed, after which the steps do nothing.
  void AddPolygon(const int32_t* xy, int32_t count, int32_t group);
  void Operate(int32_t op);
  // The result list, owned by the run; null when the run has failed.
  int32_t* Polygons();

  void MarkFailed() noexcept { failed_ = true; }
  bool Failed() const noexcept { return failed_; }

 private:
  ClipperLib::Paths groups_[2];
  bool merged_ = true;  // group 0 holds Clipper's rings of its region, with no overlaps
  std::vector<std::unique_ptr<std::vector<int32_t>>> lists_;
  bool failed_ = false;
};

}  // namespace lombool
