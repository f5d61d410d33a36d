// The bytes a GDS-II reader consumes, from a file (read in 1 MB blocks into
// one window) or from memory (fuzzing, benchmarks), one record at a time.
// A record is not copied: its data is read where it lies in the window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "gdsii/gds_codec.h"

namespace lom::gds {

class GdsInput {
 public:
  // The whole input in memory (not copied: it must outlive the input).
  GdsInput(const uint8_t* data, size_t size)
      : begin_(data), cur_(data), end_(data + size), size_(size) {}
  GdsInput() = default;
  ~GdsInput();
  GdsInput(const GdsInput&) = delete;
  GdsInput& operator=(const GdsInput&) = delete;

  // Reads a file through the window; false when it cannot be opened.
  bool Open(const std::string& path);
  uint64_t Size() const { return size_; }
  uint64_t Position() const { return base_ + static_cast<uint64_t>(cur_ - begin_); }

  // The next n bytes, valid until the next call; null (and the rest of the
  // data consumed) when fewer than n are left.
  const uint8_t* Take(size_t n) {
    if (!Have(n)) return nullptr;
    const uint8_t* p = cur_;
    cur_ += n;
    return p;
  }
  // True when n bytes lie at Peek() (the window moved to take them); false,
  // the rest of the data consumed, when fewer than n are left.
  bool Have(size_t n) {
    if (static_cast<size_t>(end_ - cur_) >= n || Fill(n)) return true;
    cur_ = end_;
    return false;
  }
  // True when n bytes lie at Peek() (the window moved to take them); unlike
  // Have(), nothing is consumed when fewer are left.
  bool Holds(size_t n) { return static_cast<size_t>(end_ - cur_) >= n || Fill(n); }
  const uint8_t* Peek() const { return cur_; }
  void Skip(size_t n) { cur_ += n; }  // n at most what Have() promised

 private:
  bool Fill(size_t n);

  FILE* file_ = nullptr;
  std::unique_ptr<uint8_t[]> window_;  // not cleared: read() fills what is used
  size_t windowSize_ = 0;
  const uint8_t* begin_ = nullptr;  // the byte at position base_
  const uint8_t* cur_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t size_ = 0, base_ = 0;
};

// One record: its type, data type byte and data (length minus the header),
// which lies in the input's window until the next record is read.
struct Record {
  uint8_t type = 0, dataType = 0;
  uint32_t length = 0;  // the whole record, header included
  const uint8_t* data = nullptr;
  size_t DataSize() const { return length - 4; }
};

enum class RecordResult { Ok, End, BadLength };

// Reads the next record. End: fewer than 4 bytes left, or the data ends
// inside the record. BadLength: a length below 4 or odd (record.length holds
// it; the header is consumed).
inline RecordResult ReadRecord(GdsInput& in, Record& record) {
  if (!in.Have(4)) return RecordResult::End;
  const uint8_t* header = in.Peek();
  record.length = GetUInt16(header);
  record.type = header[2];
  record.dataType = header[3];
  if (record.length < 4 || (record.length & 1)) {
    in.Skip(4);
    return RecordResult::BadLength;
  }
  if (!in.Have(record.length)) return RecordResult::End;
  record.data = in.Peek() + 4;
  in.Skip(record.length);
  return RecordResult::Ok;
}

}  // namespace lom::gds
