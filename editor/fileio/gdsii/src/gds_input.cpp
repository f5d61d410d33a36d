#include "gds_input.h"

#include <cstring>

#include "gdsii/gds_codec.h"

namespace lom::gds {

FileInput::~FileInput() {
  if (file_) std::fclose(file_);
}

bool FileInput::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  buffer_.resize(1 << 20);
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  std::fseek(file_, 0, SEEK_SET);
  return true;
}

size_t FileInput::Read(uint8_t* dst, size_t n) {
  const size_t got = std::fread(dst, 1, n, file_);
  position_ += got;
  return got;
}

size_t MemoryInput::Read(uint8_t* dst, size_t n) {
  const size_t left = size_ - static_cast<size_t>(position_);
  if (n > left) n = left;
  std::memcpy(dst, data_ + position_, n);
  position_ += n;
  return n;
}

RecordResult ReadRecord(GdsInput& in, Record& record) {
  uint8_t header[4];
  if (in.Read(header, 4) < 4) return RecordResult::End;
  record.length = static_cast<uint16_t>(GetInt16(header));
  record.type = header[2];
  record.dataType = header[3];
  if (record.length < 4 || (record.length & 1)) return RecordResult::BadLength;
  // The data vector only grows: it serves as the one reusable record buffer.
  if (record.data.size() < record.DataSize()) record.data.resize(record.DataSize());
  if (in.Read(record.data.data(), record.DataSize()) < record.DataSize()) return RecordResult::End;
  return RecordResult::Ok;
}

}  // namespace lom::gds
