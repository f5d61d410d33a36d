// Fuzzes the HTML conversion and the link builder: the input is split into
// a mode byte and texts; the texts are converted in preformatted and plain
// mode (sometimes repeated past any scratch buffer) and given to buildLink
// as page, extra arguments and popup with the action and web context taken
// from the input. Raised errors are fine; a crash or an overflow is not.
#include <cstdint>
#include <string>

#include "data/stderror.h"
#include "data/txtoutputstream.h"
#include "html/txthtmloutput.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A zero-free text of up to 255 bytes; a marker byte repeats it at length.
  std::string text() {
    const size_t length = byte();
    std::string out;
    for (size_t i = 0; i < length && at_ < size_; ++i) {
      const char c = static_cast<char>(byte());
      out += c ? c : ' ';
    }
    if (byte() == 0xfe && !out.empty()) {
      std::string many;
      while (many.size() < 70000) many += out;
      out = many;
    }
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const uint8_t mode = in.byte();
  txtStringOutputStream text(1024);
  try {
    txtHtmlCSSOutput page(&text, false);
    page.setPreformatted(mode & 1);
    const std::string body = in.text();
    page.write(body.c_str(), body.size());
    page.htmlOnlyEscapedPrintf("%s", body.c_str());
    const std::string pageName = in.text(), extra = in.text(), popup = in.text(), session = in.text();
    page.setWebContext(mode & 2 ? "host" : "", "", session.c_str(), session.c_str(), mode & 4 ? "srv" : "", "");
    page.setSubMenuNumber(mode >> 4);
    const int32_t action = static_cast<int32_t>(in.byte()) - 8;
    page.buildLink("<a href=", ">", pageName.c_str(), action, extra.c_str(), "\"", popup.c_str());
    page.heading(pageName.c_str(), mode & 7);
    page.popupText(popup.c_str());
  } catch (const stdError_Range&) {
  }
  return 0;
}
