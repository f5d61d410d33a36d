// Fuzzes the form-field writers and the report functions' operations on an
// XHTML page in memory: random names (with classes), values, index suffixes,
// sizes and flags. What they write must stay a well-formed fragment (expat,
// after the HTML entities the converter uses are declared); raised errors are
// fine, a crash, an overflow or a broken attribute is not.
#include <expat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/stderror.h"
#include "data/txtoutputstream.h"
#include "html/reportfunctions.h"
#include "html/txthtmloutput.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool more() const { return at_ < size_; }
  int32_t number() { return static_cast<int32_t>(static_cast<int8_t>(byte())) * (byte() % 8 + 1) * 10; }
  // A zero-free text of up to 63 printable ASCII bytes.
  std::string text() {
    const size_t length = byte() % 64;
    std::string out;
    for (size_t i = 0; i < length && more(); ++i) out += static_cast<char>(' ' + byte() % 95);
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

bool wellFormed(const std::string& text) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const std::string document = "<!DOCTYPE f [<!ENTITY nbsp \"&#160;\">]><f>" + text + "</f>";
  const bool ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

void step(txtHtmlCSSOutput& page, Reader& in) {
  const std::string a = in.text(), b = in.text(), c = in.text();
  const bool f1 = in.byte() & 1, f2 = in.byte() & 1;
  switch (in.byte() % 16) {
    case 0: page.setFieldIndexes(in.number(), in.number(), in.number()); break;
    case 1: page.textField(nullptr, a.c_str(), b.c_str(), in.number(), f1, nullptr, in.byte() % 12, false, false, f2); break;
    case 2: page.textAreaField(1, a.c_str(), b.c_str(), in.number(), in.number(), f1, nullptr, in.byte() % 12, false, false, f2); break;
    case 3: page.checkBox(f1, a.c_str(), f2); break;
    case 4: page.dateField(a.c_str(), b.c_str(), f1, f2); break;
    case 5: page.dateTimeField(a.c_str(), b.c_str(), f1, f2); break;
    case 6: page.selectOpen(a.c_str(), in.number(), f1); page.option(b.c_str(), c.c_str(), f2); page.selectClose(); break;
    case 7: page.listOpen(a.c_str(), in.number(), f1, in.number(), f2); page.listClose(); break;
    case 8: page.button(a.c_str(), b.c_str(), in.byte()); break;
    case 9: page.fileField(a.c_str(), b.c_str()); break;
    case 10: page.hiddenField(a.c_str(), b.c_str()); break;
    case 11: page.formOpen(a.c_str(), in.number(), "", f1, b.c_str()); page.formClose(); break;
    case 12: dspReport::link(page, a.c_str(), b.c_str(), in.byte() % 4, c.c_str(), in.number(), a.c_str()); break;
    case 13: dspReport::menuItem(page, in.byte() % 3, a.c_str(), b.c_str(), in.byte() % 4, in.number()); break;
    case 14: page.timeStampField(a.c_str(), b.c_str(), f1); break;
    default: dspReport::anchor(page, a.c_str(), b.c_str()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  txtStringOutputStream text(1024);
  {
    txtHtmlCSSOutput page(&text, false);
    try {
      for (int i = 0; i < 16 && in.more(); ++i) step(page, in);
    } catch (const stdError_Range&) {
      return 0;
    }
  }
  if (!wellFormed(text.text())) std::abort();
  return 0;
}
