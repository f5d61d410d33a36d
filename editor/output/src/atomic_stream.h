// An output stream onto an AtomicFile, passed on in blocks of 1 MB, so that
// a flash file is never held whole in memory. Shared by the flash writers.
#pragma once

#include <ostream>
#include <memory>
#include <streambuf>
#include <string>

#include "platform/fileutil.h"

namespace lom {

class AtomicFileBuffer : public std::streambuf {
 public:
  explicit AtomicFileBuffer(AtomicFile& file) : file_(file) { setp(block_, block_ + sizeof block_); }
  ~AtomicFileBuffer() override { sync(); }

 protected:
  int sync() override {
    const bool ok = file_.Write(std::string_view(pbase(), static_cast<size_t>(pptr() - pbase())));
    setp(block_, block_ + sizeof block_);
    return ok ? 0 : -1;
  }
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

 private:
  AtomicFile& file_;
  char block_[1 << 20];
};

// Runs write(out) onto a temporary file beside fileName and puts it in place
// when the result is ok; otherwise the target stays as it was.
template <class Result, class Write>
Result WriteThroughAtomicFile(const std::string& fileName, Write write) {
  AtomicFile file(fileName);
  auto buffer = std::make_unique<AtomicFileBuffer>(file);
  std::ostream out(buffer.get());
  Result result = write(out);
  out.flush();
  buffer.reset();
  if (!result.ok) {
    file.Abort();
    return result;
  }
  if (!out || !file.Ok() || !file.Commit()) {
    result.ok = false;
    result.error = "Unable to write " + fileName + (file.Error().empty() ? "" : " (" + file.Error() + ")");
  }
  return result;
}

}  // namespace lom
