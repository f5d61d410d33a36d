// The bytes a GDS-II reader consumes, from a file (streamed through a large
// buffer) or from memory (fuzzing, benchmarks), one record at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lom::gds {

class GdsInput {
 public:
  virtual ~GdsInput() = default;
  // Up to n bytes into dst; fewer only at the end of the data.
  virtual size_t Read(uint8_t* dst, size_t n) = 0;
  virtual uint64_t Size() const = 0;
  uint64_t Position() const { return position_; }

 protected:
  uint64_t position_ = 0;
};

class FileInput : public GdsInput {
 public:
  ~FileInput() override;
  // False when the file cannot be opened.
  bool Open(const std::string& path);
  size_t Read(uint8_t* dst, size_t n) override;
  uint64_t Size() const override { return size_; }

 private:
  FILE* file_ = nullptr;
  uint64_t size_ = 0;
  std::vector<char> buffer_;
};

class MemoryInput : public GdsInput {
 public:
  MemoryInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Read(uint8_t* dst, size_t n) override;
  uint64_t Size() const override { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// One record: its type, data type byte and data (length minus the header).
struct Record {
  uint8_t type = 0, dataType = 0;
  uint32_t length = 0;  // the whole record, header included
  std::vector<uint8_t> data;
  size_t DataSize() const { return length - 4; }
};

enum class RecordResult { Ok, End, BadLength };

// Reads the next record. End: fewer than 4 bytes left, or the data ends
// inside the record. BadLength: a length below 4 or odd (record.length holds it).
RecordResult ReadRecord(GdsInput& in, Record& record);

}  // namespace lom::gds
