/*
 * Cuts a byte stream into GDS-II records. RecordReader takes the length and type bytes from its
 * source, checks them and then reads the payload into one reused buffer. A record's data therefore
 * holds only until the next call of Next.
 */
#include "gdsstream.h"

#include <algorithm>
#include <cstring>

#include "platform/cnumber.h"
#include "streamscope/gdsfields.h"

namespace streamscope {

size_t FileSource::Read(uint8_t* dst, size_t n) {
  size_t done = 0;
  while (done < n) {
    // An empty block is refilled here, so a record may span two blocks.
    if (pos_ == end_) {
      pos_ = 0;
      end_ = std::fread(block_.data(), 1, block_.size(), f_);
      if (end_ == 0) break;
    }
    size_t take = std::min(n - done, end_ - pos_);
    std::memcpy(dst + done, block_.data() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

size_t MemorySource::Read(uint8_t* dst, size_t n) {
  size_t left = size_ - pos_;
  if (n > left) n = left;
  if (n) std::memcpy(dst, data_ + pos_, n);
  pos_ += n;
  return n;
}

ReadStatus RecordReader::Next(Record& r, std::string& error) {
  r = Record{};
  uint8_t head[2];
  size_t got = source_.Read(head, 2);
  if (got == 0) return ReadStatus::End;
  if (got < 2) {
    error = "Unexpected end of file.";
    return ReadStatus::Truncated;
  }
  r.length = GetUInt16(head);
  if (r.length < 4) {
    error = lom::CFormat("Invalid record length %u (less than 4).", r.length);
    return ReadStatus::BadLength;
  }
  if (source_.Read(head, 2) < 2) {
    error = lom::CFormat("Record length %u runs past the end of the file.", r.length);
    return ReadStatus::Truncated;
  }
  // Set before the parity check, so that an odd record can still be listed with its type, as in
  // "0D02>Odd record length 7."
  r.type = head[0];
  r.dataType = head[1];
  r.typeKnown = true;
  if (r.length % 2 != 0) {
    error = lom::CFormat("Odd record length %u.", r.length);
    return ReadStatus::BadLength;
  }
  r.size = r.length - 4;
  // The buffer only grows, which spares an allocation for most records.
  if (r.size > buffer_.size()) buffer_.assign(r.size, 0);
  if (source_.Read(buffer_.data(), r.size) < r.size) {
    error = lom::CFormat("Record length %u runs past the end of the file.", r.length);
    return ReadStatus::Truncated;
  }
  r.data = buffer_.data();
  return ReadStatus::Ok;
}

}  // namespace streamscope
