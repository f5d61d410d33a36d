/*
 * Collects a listing as text lines in one growing block, or writes them straight to a stream when
 * one is set. In the block each line ends in a line feed and a zero follows the last. lineIndex_
 * holds the start of one line in every 2^kIndexShift, from which Line scans forward. The views
 * handed out point into the block, so appending or clearing can invalidate them.
 */
#include "streamscope/textbuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/fileutil.h"
#include "platform/messages.h"

namespace streamscope {

bool TextBuffer::Reserve(size_t needed) {
  // Strictly less, because the caller counts text and line feed but also writes a closing zero at
  // the index needed.
  if (needed < block_.size()) return true;
  size_t grown = block_.empty() ? kInitialSize : block_.size() * 2;
  // Doubling is not enough for a line longer than the whole block.
  if (grown <= needed) grown = needed + kInitialSize;
  try {
    block_.resize(grown, '\0');
  } catch (const std::bad_alloc&) {
    return false;  // the old block and size stay
  } catch (const std::length_error&) {
    return false;
  }
  ++growths_;
  return true;
}

void TextBuffer::AppendLine(std::string_view text) {
  if (stream_) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    line += '\n';
    streamFailed_ |= std::fwrite(line.data(), 1, line.size(), stream_) != line.size();
    ++lines_;
    return;
  }
  if (!Reserve(used_ + text.size() + 1)) return;
  // Comes after Reserve and before the copy, so a line that finds no memory leaves neither text
  // nor an index entry behind.
  if ((lines_ & ((int64_t{1} << kIndexShift) - 1)) == 0) {
    try {
      lineIndex_.push_back(used_);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  char* start = block_.data() + used_;
  std::memcpy(start, text.data(), text.size());
  // A line feed inside the text (a file name can hold one) would split the line.
  for (char* lf = start; (lf = static_cast<char*>(std::memchr(lf, '\n', start + text.size() - lf)));) {
    *lf = ' ';
  }
  used_ += text.size();
  block_[used_++] = '\n';
  block_[used_] = '\0';
  ++lines_;
}

void TextBuffer::Clear() {
  // Swapping with an empty vector frees the memory, which clear() would keep.
  std::vector<char>().swap(block_);
  std::vector<size_t>().swap(lineIndex_);
  used_ = 0;
  lines_ = 0;
  firstLine = 0;
}

std::string_view TextBuffer::Line(int64_t index) const {
  if (index < 0 || index >= lines_) return {};
  // The shift picks the indexed line at or before the wanted one; the low bits say how many line
  // feeds to skip.
  size_t pos = lineIndex_[static_cast<size_t>(index >> kIndexShift)];
  for (int64_t skip = index & ((int64_t{1} << kIndexShift) - 1); skip > 0; --skip) {
    pos = static_cast<const char*>(std::memchr(block_.data() + pos, '\n', used_ - pos)) -
          block_.data() + 1;
  }
  const char* end = static_cast<const char*>(std::memchr(block_.data() + pos, '\n', used_ - pos));
  return {block_.data() + pos, static_cast<size_t>(end - (block_.data() + pos))};
}

std::vector<std::string_view> TextBuffer::Lines(int64_t first, int count) const {
  std::vector<std::string_view> out;
  if (first < 0) first = 0;
  for (int64_t i = first; i < lines_ && static_cast<int>(out.size()) < count; ++i) {
    out.push_back(Line(i));
  }
  return out;
}

bool TextBuffer::SaveText(const std::string& path) const {
  lom::AtomicFile file(path);  // replaces an older listing only when complete
  if (!file.Ok()) {
    lom::ShowError("Unable to create the file!");
    return false;
  }
  size_t start = 0;
  bool ok = true;
  while (ok && start < used_) {
    const char* lf = static_cast<const char*>(std::memchr(block_.data() + start, '\n', used_ - start));
    size_t end = lf ? static_cast<size_t>(lf - block_.data()) : used_;
    ok = file.Write({block_.data() + start, end - start});
    // The block holds bare line feeds, while the saved file gets CR LF line ends.
    if (ok && lf) ok = file.Write("\r\n");
    start = end + 1;
  }
  ok = ok && file.Commit();
  if (!ok) lom::ShowError("Unable to write the file!");
  return ok;
}

}  // namespace streamscope
