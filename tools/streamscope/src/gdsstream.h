// Reading GDS-II records from a file or a memory block without ever trusting
// a length: each record is read whole into a buffer of its own length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace streamscope {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to n bytes to dst; fewer only at the end of the data.
  virtual size_t Read(uint8_t* dst, size_t n) = 0;
};

// Reads a file in large blocks: records are read a few bytes at a time.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f), block_(1 << 16) {}
  size_t Read(uint8_t* dst, size_t n) override;

 private:
  std::FILE* f_;
  std::vector<uint8_t> block_;
  size_t pos_ = 0, end_ = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Read(uint8_t* dst, size_t n) override;

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
};

struct Record {
  unsigned length = 0;  // as stored, header included
  uint8_t type = 0, dataType = 0;
  bool typeKnown = false;         // the two type bytes were read
  const uint8_t* data = nullptr;  // length - 4 bytes
  size_t size = 0;
};

enum class ReadStatus { Ok, End, Truncated, BadLength };

class RecordReader {
 public:
  explicit RecordReader(ByteSource& source) : source_(source), buffer_(256) {}
  // Reads the next record. End: no byte was left. Truncated and BadLength
  // fill error with the text for the listing.
  ReadStatus Next(Record& r, std::string& error);
  // Reads n raw bytes (the fixed-size records at the start of a stream).
  size_t ReadRaw(uint8_t* dst, size_t n) { return source_.Read(dst, n); }

 private:
  ByteSource& source_;
  std::vector<uint8_t> buffer_;
};

}  // namespace streamscope
