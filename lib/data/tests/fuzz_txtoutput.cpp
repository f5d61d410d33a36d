// Fuzzes the text output: the input bytes are read as a sequence of
// operations (texts with tabs and newlines, tables, spans, widths, cells,
// rows, XML elements, fields, dates, formats, levels) on a space-padded
// memory output and on an XML output. Raised errors are fine; a crash, an
// overflow or a leak is not.
#include <cstdint>
#include <cstring>
#include <string>

#include "data/txtreadyoutputs.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t number() {
    int32_t value = 0;
    for (int i = 0; i < 4; ++i) value = static_cast<int32_t>((static_cast<uint32_t>(value) << 8) | byte());
    return value;
  }
  // A text of up to 255 bytes (the length byte first); long runs repeat it.
  std::string text() {
    size_t length = byte();
    std::string text;
    for (size_t i = 0; i < length && more(); ++i) text += static_cast<char>(byte() | 1);
    if (byte() == 0xff) text = std::string(40000, text.empty() ? '\t' : text[0]) + text;
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void apply(txtOutput& out, Reader& in) {
  const std::string text = in.text();
  switch (in.byte() % 24) {
    case 0: out.write(text.c_str()); break;
    case 1: out.cell(text.c_str()); break;
    case 2: out.newRow(); break;
    case 3: out.tableOpen(in.number(), in.byte() & 1, in.byte() & 1); break;
    case 4: out.tableClose(); break;
    case 5: out.setCellSpan(in.number(), in.number()); break;
    case 6: out.setColumnWidth(in.number(), in.number()); break;
    case 7: out.cellOpen(0, 0, in.number(), in.number()); break;
    case 8: out.cellClose(); break;
    case 9: out.xmlOpen(text.c_str(), in.byte() & 1 ? text.c_str() : nullptr); break;
    case 10: out.xmlClose(); break;
    case 11: out.tableBegin(); break;
    case 12: out.dateField(text.c_str(), "d", in.byte() & 1, false); break;
    case 13: out.dateTimeField(text.c_str(), "d", in.byte() & 1, false); break;
    case 14: out.textField(text.c_str(), "v", "f", 1, true, nullptr, 0, in.byte() & 1, in.byte() & 1, false); break;
    case 15: out.labelledCheckBox(text.c_str(), true, "f", nullptr, in.byte() & 1, in.byte() & 1, true); break;
    case 16: out.cellReal(text.c_str(), 1.5); break;
    case 17: out.message(in.number() % 300, text.c_str(), 0); break;
    case 18: out.newLine(in.byte() % 4); break;
    case 19: out.symbol(in.number()); break;
    case 20: out.xmlTextElement(text.c_str(), text.c_str()); break;
    case 21: out.setNumbering(in.byte() & 1); break;
    case 22: out.textAreaField(in.number(), text.c_str(), "f", 1, 1, true, nullptr, 0, in.byte() & 1, in.byte() & 1, false); break;
    default: out.headerRow(text.c_str(), "b", nullptr); break;
  }
}

void run(txtOutput& out, const uint8_t* data, size_t size) {
  Reader in(data, size);
  for (int steps = 0; in.more() && steps < 1000; ++steps) {
    try {
      apply(out, in);
    } catch (stdError_Range) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Raised errors go to a silent sink instead of standard error.
  txtOutputNoppes silent;
  stdErrorSinkScope quiet(&silent);
  {
    txtStringOutput out(64);
    run(out, data, size);
  }
  {
    txtStringOutputStream stream(0);
    txtXmlOutput xml(&stream);
    run(xml, data, size);
  }
  return 0;
}
