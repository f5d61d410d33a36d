// The listing text of streamscope: lines separated by line feeds in one block,
// with the number of lines and the first line the window shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace streamscope {

class TextBuffer {
 public:
  // The block starts at this size on the first line and never grows by less.
  static constexpr size_t kInitialSize = 10000;

  // Appends text and a line feed. The block grows geometrically, so a listing
  // of n bytes costs O(n); when it cannot grow the line is dropped silently.
  void AppendLine(std::string_view text);
  // Frees the block and sets every count to zero (a stream stays set).
  void Clear();
  // From now on appended lines go straight to the stream and are not kept,
  // so a listing of any length takes constant memory (the command-line
  // lister); WriteFailed tells whether a write to it failed.
  void StreamTo(std::FILE* out) { stream_ = out; }
  bool WriteFailed() const { return streamFailed_; }

  size_t Size() const { return block_.size(); }  // allocated bytes
  size_t Used() const { return used_; }           // bytes of text, without the NUL
  int64_t LineCount() const { return lines_; }
  int Growths() const { return growths_; }        // how often the block was reallocated
  std::string_view Text() const { return {block_.data(), used_}; }

  // Line index (0 = first) without its line feed; empty past the end.
  std::string_view Line(int64_t index) const;
  // Up to count lines from first on.
  std::vector<std::string_view> Lines(int64_t first, int count) const;

  // Writes the text with CR LF line ends. Shows "Unable to create the file!"
  // (or "Unable to write the file!") in a box captioned "Error" and returns false on failure.
  bool SaveText(const std::string& path) const;

  int64_t firstLine = 0;  // index of the first line shown

 private:
  bool Reserve(size_t needed);

  // Every kIndexStep-th line start is remembered so that paging deep into a
  // long listing does not scan it from the top.
  static constexpr int kIndexShift = 8;
  std::vector<char> block_;
  size_t used_ = 0;
  int64_t lines_ = 0;
  int growths_ = 0;
  std::vector<size_t> lineIndex_;
  std::FILE* stream_ = nullptr;
  bool streamFailed_ = false;
};

}  // namespace streamscope
