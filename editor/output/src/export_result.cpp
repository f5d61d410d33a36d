#include "output/export_result.h"

#include <memory>
#include <streambuf>
#include <string_view>

#include "platform/cnumber.h"
#include "platform/fileutil.h"

namespace lom {

namespace {

// A stream buffer that hands the text to an atomic file in blocks of 1 MB,
// so that no writer holds its whole file. tellp() gives the bytes so far.
// The block is not cleared first: a small file touches only its first pages.
class AtomicFileBuffer : public std::streambuf {
 public:
  explicit AtomicFileBuffer(AtomicFile& file) : file_(file), block_(std::make_unique_for_overwrite<char[]>(kBlock)) {
    setp(block_.get(), block_.get() + kBlock);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() ? 0 : -1; }
  pos_type seekoff(off_type off, std::ios_base::seekdir way, std::ios_base::openmode which) override {
    if (off != 0 || way != std::ios_base::cur || !(which & std::ios_base::out)) return pos_type(off_type(-1));
    return pos_type(off_type(written_ + (pptr() - pbase())));
  }

 private:
  static constexpr size_t kBlock = 1 << 20;

  bool Drain() {
    const std::streamsize n = pptr() - pbase();
    if (n > 0 && !file_.Write(std::string_view(pbase(), static_cast<size_t>(n)))) return false;
    written_ += n;
    setp(block_.get(), block_.get() + kBlock);
    return true;
  }

  AtomicFile& file_;
  std::unique_ptr<char[]> block_;
  int64_t written_ = 0;
};

}  // namespace

FileResult WriteExportFile(const std::string& fileName,
                             const std::function<FileResult(std::ostream&)>& write) {
  AtomicFile file(fileName);
  AtomicFileBuffer buffer(file);
  std::ostream out(&buffer);
  FileResult result = write(out);
  if (!result.ok) return result;  // the temporary file goes with `file`
  out.flush();
  if (!out || !file.Commit()) {
    return result.WriteError(fileName, file.Error());
  }
  return result;
}

bool Refuse(FileResult& result, std::string text) {
  if (!text.empty()) result.Fail().Error(std::move(text));
  return result.ok;
}

std::string TooLargeText(int64_t maxBytes) {
  return CFormat("The file would be larger than %.0f MB; nothing has been written.",
                 double(maxBytes) / (1024 * 1024));
}

std::string EmptyLayerText(int layer) {
  return CFormat("Layer %d holds no objects: the file written is empty.", layer);
}

std::string ShapeCount(int64_t n) {
  return n == 1 ? std::string("1 shape") : CFormat("%lld shapes", static_cast<long long>(n));
}

namespace {

// "; <keep> keeps them." or, where no setting would, the end of the sentence.
std::string Keeps(const std::string& keep, int64_t n) {
  if (keep.empty()) return ".";
  return "; " + keep + (n == 1 ? " keeps it." : " keeps them.");
}

}  // namespace

// "3 shapes were lost or moved by more than 0.01 um (one step of the file);
// <keep> keeps them."
void AddShapesLost(FileResult& result, int64_t n, const std::string& what, const std::string& keep) {
  if (n <= 0) return;
  result.Add(MsgKind::Warning, kShapesLostCaption,
             CFormat("%s %s %s", ShapeCount(n).c_str(), n == 1 ? "was" : "were", what.c_str()) + Keeps(keep, n));
}

// "2 shapes were moved by more than one step of the file (0.0001 inch) or
// changed in area by more than 1 %; <keep> keeps them."
void AddShapesChanged(FileResult& result, int64_t n, const std::string& moved, const std::string& keep) {
  if (n <= 0) return;
  result.Add(MsgKind::Warning, kShapesChangedCaption,
             CFormat("%s %s moved by more than %s or changed in area by more than 1 %%", ShapeCount(n).c_str(),
                     n == 1 ? "was" : "were", moved.c_str()) +
                 Keeps(keep, n));
}

bool ShapesLost(const FileResult& result) {
  for (const FileMessage& m : result.messages)
    if (m.caption == kShapesLostCaption) return true;
  return false;
}

}  // namespace lom
