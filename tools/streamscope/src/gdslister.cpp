/*
 * Walks a stream from its header to its end and writes a text line, or several, for each record.
 * The four opening records must come in a fixed order, and the first that fails ends the run.
 * After them a loop reads one record at a time and passes it to a handler, which fills line_,
 * notes_ and box_; these are written out when the handler returns. Errors go both into the text
 * and into a message box, and are kept in result_.
 */
#include "gdslister_impl.h"

#include <cstdio>
#include <memory>

#include "platform/cnumber.h"
#include "platform/messages.h"
#include "streamscope/gdsfields.h"

namespace streamscope {

ListResult GdsLister::Run() {
  text_.Clear();
  text_.AppendLine("File: \"" + name_ + "\"");
  text_.AppendLine("");
  if (ListHeader() && ListBgnLib() && ListLibName() && ListUnits()) ListBody();
  return result_;
}

// Returns false in every case, so a caller can report and leave the chain in Run with one
// statement.
bool GdsLister::FailHeader(const std::string& message) {
  text_.AppendLine(message);
  lom::ShowError(message);
  result_ = {false, message};
  return false;
}

bool GdsLister::ListHeader() {
  uint8_t b[6];
  // The bytes are the length 6 (four bytes of record head and two of data), type 0 and data type
  // 2; the version follows at b + 4.
  if (reader_.ReadRaw(b, 6) < 6 || b[0] != 0 || b[1] != 6 || b[2] != 0 || b[3] != 2) {
    return FailHeader("The file " + name_ + " is not a valid GDS-II file.");
  }
  text_.AppendLine(lom::CFormat("0002 HEADER, GDS-II version: %d", GetUInt16(b + 4)));
  return true;
}

bool GdsLister::ListBgnLib() {
  uint8_t b[26];
  if (reader_.ReadRaw(b, 2) < 2) return FailHeader("Missing BGNLIB record.");
  unsigned size = GetUInt16(b);
  // 28 is the length field (2), the type bytes (2) and two dates of six 2-byte numbers (24). It is
  // checked before the other 26 bytes are read into b.
  if (size != 28) return FailHeader(lom::CFormat("Illegal size of BGNLIB record: %u", size));
  if (reader_.ReadRaw(b, 26) < 26 || b[0] != 1 || b[1] != 2) {
    return FailHeader("Missing BGNLIB record.");
  }
  text_.AppendLine("0102 BGNLIB");
  const char* labels[2] = {"     Last mod. date/time:   ", "     Last access date/time: "};
  for (int i = 0; i < 2; ++i) {
    // The length is no longer in b, so the dates start after the two type bytes, at b + 2 and b +
    // 14.
    const uint8_t* v = b + 2 + 12 * i;
    text_.AppendLine(labels[i] + lom::CFormat("%02d-%02d-%02d %02d:%02d:%02d", GetUInt16(v),
                                              GetUInt16(v + 2), GetUInt16(v + 4), GetUInt16(v + 6),
                                              GetUInt16(v + 8), GetUInt16(v + 10)));
  }
  return true;
}

bool GdsLister::ListLibName() {
  Record r;
  std::string error;
  ReadStatus status = reader_.Next(r, error);
  // A bad length has its own message from the reader; any other failure or another record counts
  // as a missing LIBNAME.
  if (status == ReadStatus::BadLength) return FailHeader(error);
  if (status != ReadStatus::Ok || r.type != 0x02 || r.dataType != 0x06) {
    return FailHeader("Missing LIBNAME record.");
  }
  text_.AppendLine("0206 LIBNAME, Library name: " + NameText(r.data, r.size, false));
  return true;
}

bool GdsLister::ListUnits() {
  for (;;) {
    Record r;
    std::string error;
    ReadStatus status = reader_.Next(r, error);
    if (status == ReadStatus::BadLength) return FailHeader(error);
    if (status != ReadStatus::Ok) return FailHeader("Missing UNITS record.");
    if (r.type != 0x03 || r.dataType != 0x05) {
      // Records ahead of UNITS are listed and skipped, so the loop ends only with UNITS or a
      // failed read.
      text_.AppendLine(lom::CFormat("%2X%2X (Ignored by Lomira)", r.type, r.dataType));
      continue;
    }
    // Two 8-byte reals are read below.
    if (r.size < 16) return FailHeader(lom::CFormat("UNITS record too short (length %u).", r.length));
    double user = GetReal8(r.data), meters = GetReal8(r.data + 8);
    text_.AppendLine("0305 UNITS");
    text_.AppendLine(lom::CFormat("     Database unit in user-units: %le", user));
    text_.AppendLine(lom::CFormat("     Database unit in meters:     %le", meters));
    // One unit of 0.01 micrometre is 1e-8 m: with a database unit of 1e-9 m the scale is 0.1, so
    // 250 database units make 25.
    scale_ = 1e8 * meters;
    return true;
  }
}

void GdsLister::ListBody() {
  while (!stop_) {
    Record r;
    std::string error;
    ReadStatus status = reader_.Next(r, error);
    // Data that runs out while stop_ is still false has brought no record that ends the listing.
    if (status == ReadStatus::End) {
      StreamError(r, "Missing ENDLIB record.");
      return;
    }
    if (status != ReadStatus::Ok) {
      StreamError(r, error);
      return;
    }
    ListRecord(r);
  }
}

void GdsLister::StreamError(const Record& r, const std::string& message) {
  // The length can be bad before the type is known; only a known type gives a prefix such as
  // "1003>".
  text_.AppendLine(r.typeKnown ? lom::CFormat("%02X%02X>", r.type, r.dataType) + message
                               : message);
  lom::ShowError(message);
  result_ = {false, message};
}

void GdsLister::Note(std::string text) {
  notes_ += "     ";
  notes_ += text;
  notes_ += '\n';
}

// Does not end anything at once: ListRecord still writes the line and its notes, then shows box_,
// and ListBody leaves its loop at the next test of stop_.
void GdsLister::Stop(const std::string& boxText) {
  Mark();
  box_ = boxText;
  stop_ = true;
}

void GdsLister::StopWithLine(const std::string& text) {
  // Drops what the handler has already added and keeps the five-character prefix, whose last
  // character Stop turns into ">".
  line_.resize(5);
  Append(text);
  Stop(text);
}

// To be called before fields are read from r.data; after false the error line is already in place
// and the handler should just return.
bool GdsLister::Need(const Record& r, size_t bytes) {
  if (r.size >= bytes) return true;
  StopWithLine(lom::CFormat("%s record too short (length %u).", RecordName(r.type), r.length));
  return false;
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

void GdsLister::ListRecord(const Record& r) {
  // Type 0x0D with data type 0x02 gives "0D02 "; the space at index 4 is the one Mark overwrites.
  line_.assign({kHex[r.type >> 4], kHex[r.type & 15], kHex[r.dataType >> 4],
                kHex[r.dataType & 15], ' '});
  notes_.clear();
  box_.clear();
  if (r.type <= 0x07) {
    ListStructureRecord(r);
  } else if (IsElementStart(r.type)) {
    // ListFixedText reports whether it dealt with the record; only what it leaves goes on to
    // ListElementField.
    ListElementStart(r);
  } else if (!ListFixedText(r)) {
    ListElementField(r);
  }
  text_.AppendLine(line_);
  for (size_t start = 0; start < notes_.size();) {
    // Note ends each note with a line feed, so find succeeds for every note.
    size_t end = notes_.find('\n', start);
    text_.AppendLine(std::string_view(notes_).substr(start, end - start));
    start = end + 1;
  }
  if (!box_.empty()) {
    lom::ShowError(box_);
    result_ = {false, box_};
  }
}

ListResult DumpGdsFile(const std::string& path, TextBuffer& text) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    // Run is not reached without a file, so the same two opening lines are written here.
    text.Clear();
    text.AppendLine("File: \"" + path + "\"");
    text.AppendLine("");
    text.AppendLine("Cannot open file!");
    lom::ShowError("Cannot open file!");
    return {false, "Cannot open file!"};
  }
  // The source works on the handle that f owns, so f must stay open until Run has returned.
  FileSource source(f.get());
  return GdsLister(source, path, text).Run();
}

ListResult DumpGdsBytes(const uint8_t* data, size_t size, const std::string& name,
                        TextBuffer& text) {
  MemorySource source(data, size);
  return GdsLister(source, name, text).Run();
}

}  // namespace streamscope
