/*
 * Formats, converts and delivers the text of an output, and keeps the XML nesting and line numbers
 * that shape it. Converted text goes through write, which counts it into the top table entry,
 * opens the style, runs convert and passes the result to the stream; the raw functions skip
 * counting and conversion. Both paths obey one suppress flag, which the XML part recomputes
 * whenever an element opens or closes or a filter is added. Error messages take the converted path
 * too and may throw once written.
 */
#include "data/txtoutput.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "data/cformat.h"
#include "data/messagelevels.h"
#include "data/txtoutputstream.h"

std::string txtOutput::formatText(const char* format, va_list args) {
  char first[1024];
  va_list copy;
  // The first pass consumes a copy, because a text that does not fit needs args again for the
  // second pass.
  va_copy(copy, args);
  const int length = tr2lFormatV(first, sizeof first, format ? format : "", copy);
  va_end(copy);
  if (length <= 0) return "";
  // The terminator must fit as well: 1023 characters still use the stack buffer, 1024 take the
  // second pass.
  if (static_cast<size_t>(length) < sizeof first) return std::string(first, static_cast<size_t>(length));
  std::string text(static_cast<size_t>(length) + 1, '\0');
  tr2lFormatV(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

// ---------------------------------------------------------------------------
// Conversion buffer

txtConvertBuffer::txtConvertBuffer() : data_(scratchBuffer()), capacity_(scratchBufferSize) {}

txtConvertBuffer::~txtConvertBuffer() {
  if (heap_) std::free(data_);
}

void txtConvertBuffer::reserve(size_t extra) {
  // Strictly less, so that one byte stays free for the terminator the callers write after the
  // text.
  if (extra < capacity_ - length_) return;
  // Keeps the doubling below from overflowing size_t.
  if (extra > std::numeric_limits<size_t>::max() / 4 - length_) throw std::bad_alloc();
  size_t wanted = 2 * (length_ + extra) + 10000;
  char* fresh = static_cast<char*>(heap_ ? std::realloc(data_, wanted) : std::malloc(wanted));
  if (!fresh) throw std::bad_alloc();
  // A scratch buffer cannot be passed to realloc, so its text and terminator are copied by hand.
  // The members change after the allocation succeeded, so a throw leaves the old block to the
  // destructor.
  if (!heap_) std::memcpy(fresh, data_, length_ + 1);
  data_ = fresh;
  capacity_ = wanted;
  heap_ = true;
}

void txtConvertBuffer::append(const char* text, size_t length) {
  reserve(length);
  std::memcpy(data_ + length_, text, length);
  length_ += length;
  data_[length_] = '\0';
}

void txtConvertBuffer::appendRepeated(char c, size_t count) {
  reserve(count);
  std::memset(data_ + length_, c, count);
  length_ += count;
  data_[length_] = '\0';
}

// ---------------------------------------------------------------------------
// XML structure

txtXmlInfo::txtXmlInfo(bool* suppress) : suppress_(suppress) { names_.push("document"); }

txtXmlInfo::~txtXmlInfo() = default;

void txtXmlInfo::xmlTag(const char*, bool, uint32_t, const char*) {}

void txtXmlInfo::xmlTextElement(const char*, const char*) {}

void txtXmlInfo::xmlEmptyElement(const char*, const char*) {}

void txtXmlInfo::xmlOpen(const char* name, const char* attributes) {
  names_.push(strLabelSize<768>(name));
  // Comes before the tag is written, so an element that matches a filter has its own opening tag
  // covered by the flag.
  recomputeSuppress();
  xmlTag(names_.top().c_str(), true, depth_, attributes);
  ++depth_;
}

bool txtXmlInfo::xmlClose() {
  if (names_.depth() == 0) TR2L_RAISE_SILENT("xml stack empty");
  if (depth_ == 0) TR2L_RAISE("xml counting wrong");
  // Lowered before the tag is written, so both tags of an element get the same depth: 0 for an
  // outermost element, 1 for one inside it.
  --depth_;
  const strLabelSize<768> name = names_.pop();
  xmlTag(name.c_str(), false, depth_, nullptr);
  // Comes after the closing tag, which is thus still written under the flag of the element being
  // closed.
  recomputeSuppress();
  return names_.depth() == 1;
}

void txtXmlInfo::addXmlFilter(const char* name, bool exact) {
  filters_.add(strLabelSize<768>(name), exact);
  recomputeSuppress();
}

void txtXmlInfo::recomputeSuppress() {
  *suppress_ = false;
  // Runs from the innermost element down to index 1, leaving out the root "document". With three
  // names on the stack it tests 2, then 1.
  for (uint32_t i = names_.depth(); i-- > 1;) {
    const char* name = names_.at(i)->c_str();
    for (uint32_t f = 0; f < filters_.count(); ++f) {
      const auto& entry = *filters_.at(f);
      const char* filter = entry.key.c_str();
      // Without exact, a filter "par" also matches "para", and an empty filter matches every
      // element below the root.
      const bool match = entry.value ? std::strcmp(name, filter) == 0
                                     : std::strncmp(name, filter, std::strlen(filter)) == 0;
      if (match) {
        *suppress_ = true;
        return;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Line numbering

void txtLineInfo::setNumbering(bool on) {
  numbering_ = on;
  // The counter is kept, so numbering resumes where it stopped when switched on again.
  if (!on) prefix_ = "";
}

const char* txtLineInfo::advanceLine() {
  if (!numbering_) return "";
  prefix_.format("%04u ", static_cast<uint32_t>(nextLine_));
  // Stays at the largest value instead of overflowing; later lines then repeat that number.
  if (nextLine_ < std::numeric_limits<int32_t>::max()) ++nextLine_;
  return prefix_.c_str();
}

// ---------------------------------------------------------------------------
// The output: construction, core writing, level report

txtOutput::tableSettings::tableSettings() {
  for (int i = 0; i < kColumns; ++i) widths[i] = 8 * (i + 1);
}

const char* txtOutput::cellStyleNames() {
  // Positions 1 to 9 equal the CellStyle values, but Body stands at position 0 while styleBody is
  // 10.
  return "Body\tHeader\tSubHeader\tGreen\tOrange\tRed\tBlue\tCyan\tMagenta\tYellow";
}

// The XML base is built before suppress_ is initialised, so its constructor may store the address
// but must not use the flag.
txtOutput::txtOutput(txtOutputStream* stream) : txtXmlInfo(&suppress_), stream_(stream) {
  tables_.push(tableSettings());
}

txtOutput::~txtOutput() = default;

void txtOutput::raw(const char* text) {
  if (!suppress_ && stream_ && text) stream_->writeText(text);
}

void txtOutput::rawv(const char* format, va_list args) {
  if (suppress_ || !stream_) return;
  stream_->writeText(formatText(format, args).c_str());
}

void txtOutput::rawf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  rawv(format, args);
  va_end(args);
}

txtOutput& txtOutput::write(const char* text) { return text ? write(text, std::strlen(text)) : *this; }

txtOutput& txtOutput::write(const char* text, size_t length) {
  tableSettings& table = tables_.top();
  // Added in 64 bits and capped, so a long cell cannot overflow the count. Source bytes are
  // counted, before conversion and even while suppressed.
  const int64_t counted = int64_t{table.characters} + static_cast<int64_t>(std::min<size_t>(length, INT32_MAX));
  table.characters = static_cast<int32_t>(std::min<int64_t>(counted, INT32_MAX));
  styleOpen();
  {
    txtConvertBuffer converted;
    // Runs even while suppressed, so line numbers advance over hidden text as well.
    convert(converted, text, length);
    if (!suppress_ && stream_) stream_->writeText(converted.c_str());
  }
  styleClose();
  return *this;
}

void txtOutput::convert(txtConvertBuffer& out, const char* text, size_t length) {
  const char* piece = text;
  const char* end = text + length;
  for (const char* at = text; at < end; ++at) {
    // Each newline is copied with the piece it ends, then the prefix follows. With numbering at 1,
    // "a\nb" becomes "a\n0001 b"; the first line of a text gets no prefix here.
    if (*at != '\n') continue;
    out.append(piece, static_cast<size_t>(at + 1 - piece));
    const char* prefix = advanceLine();
    out.append(prefix, std::strlen(prefix));
    piece = at + 1;
  }
  // Also runs for an empty rest, which leaves the buffer terminated even when the text is empty.
  out.append(piece, static_cast<size_t>(end - piece));
}

txtOutput& txtOutput::vprintf(const char* format, va_list args) {
  const std::string text = formatText(format, args);
  return write(text.data(), text.size());
}

txtOutput& txtOutput::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  return *this;
}

txtOutput& txtOutput::formattedTextOnly(const char* format, ...) {
  va_list args;
  va_start(args, format);
  rawv(format, args);
  va_end(args);
  return *this;
}

txtOutput& txtOutput::countedWrite(const char* text) {
  if (!text) return *this;
  // Counts newlines of the source text; this count is independent of the numbering counter.
  for (const char* at = text; (at = std::strchr(at, '\n')); ++at) {
    if (lineCount_ < std::numeric_limits<int32_t>::max()) ++lineCount_;
  }
  return write(text);
}

txtOutput& txtOutput::link(const char* target, int32_t action, const char* text, const char* extra,
                           const char* popup) {
  linkOpen(target, action, extra ? extra : "", popup);
  writeText(text);
  linkClose();
  return *this;
}

txtOutput& txtOutput::writeInt(int32_t value) { return printf("%d", value); }

txtOutput& txtOutput::writeUnsigned(uint32_t value) { return printf("%u", value); }

txtOutput& txtOutput::writeReal(double value) { return printf("%lg", value); }

txtOutput& txtOutput::putPoint(double x, double y) { return printf("[%lg,%lg]", x, y); }

txtOutput& txtOutput::newLine(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    endLine();
    // The prefix bypasses write, so it is not counted into the cell.
    raw(advanceLine());
  }
  return *this;
}

txtOutput& txtOutput::documentOpen(const char* title, const char* refreshAddress, int32_t refreshSeconds) {
  pageOpen(title, refreshAddress, refreshSeconds);
  return *this;
}

void txtOutput::message(int32_t level, const char* text, int32_t) {
  write("==Error handler==, level=");
  writeInt(level);
  if (level <= msgFatal) {
    // Tested from the highest threshold down with strict comparisons, so a level equal to a
    // threshold falls to a lower branch.
    if (level > msgReadError) write(" ## FATAL error ##");
    else if (level > msgStop) write(" # severe error ##");
    else if (level > msgError) write(" error");
    else if (level > msgWarningBandTop) write(" (error)");
    else if (level > msgIgnored) write(" (warning)");
    newLine(1);
  }
  writeText(text);
  newLine(1);
  // Thrown last, so the report already holds the message; suppression hides the text but does not
  // stop the throw.
  if (level >= msgStop) stdError_ThrowLevel(level);
}

void txtOutput::warning(const char* text, int32_t) {
  write("=Warning= ");
  writeText(text);
  newLine(1);
}
