// page-probe --form PAGE: writes an XHTML page holding one form with a field
// of every kind the HTML outputs offer (a test driver, not shipped): text
// fields of three sizes, a text area, date, date-time, time stamp, phone,
// e-mail and plain fields, check boxes, a selection, a list, a file field,
// hidden fields and a submit button. The browser check counts them.
#include <cstdio>
#include <cstring>

#include "html/reportoutputs.h"
#include "html/txthtmloutput.h"

namespace {

int usage() {
  std::fputs("usage: page-probe --form PAGE\n", stderr);
  return 2;
}

void writeFields(txtOutput& page) {
  page.hiddenField("token", "a<b & \"c\"");
  page.tableOpenWidths(0, 20, 60, 0);
  page.textField("Name", "Ring <one>", "name", 20, true, "The name of the part", 0, true, true, false);
  page.textField("Note", "wide", "note", 90, true, nullptr, 0, true, true, false);
  page.textField("Story", "long text", "story", 600, true, nullptr, 0, true, true, false);
  page.textAreaField(1, "line one\nline two", "remarks", 300, 40, true, nullptr, 0, true, true, false);
  page.labelledCheckBox("Approved", true, "approved", nullptr, true, true, true);
  page.tableClose();
  page.dateField("2026-12-16", "day", false, true);
  page.dateTimeField("2026-12-16 10:30", "at", false, true);
  page.timeStampField("2026-12-16 10:30:00", "stamp", false);
  page.phoneField("+32 9 123 45 67", "phone", true);
  page.emailField("designer@example.com", "mail", true);
  page.plainField("plain text", "plain", true);
  page.checkBox(false, "flag", true);
  page.selectOpen("layer", -1, true);
  page.option("1", "Waveguide", true);
  page.option("2", "Cladding & trench", false);
  page.selectClose();
  page.listOpen("layers", 3, true, -1, true);
  page.option("1", "Metal", false);
  page.option("2", "Via", true);
  page.listClose();
  page.fileField("mask.gds", "upload");
  page.button("Send", "submit", 0);
}

int writeForm(const char* out) {
  txtFileCssHtmlOutput page(out, "w");
  page.setPreformatted(false);
  page.pageOpen("page-probe", nullptr, 0);
  page.heading("Every field", 1);
  page.formOpen("edit", 2, "", true, "");
  writeFields(page);
  page.formClose();
  page.newLine(1);
  return page.isOpen() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--form") != 0) return usage();
  registerReportOutputs();
  try {
    return writeForm(argv[2]);
  } catch (...) {
    std::fputs("page-probe: the page failed\n", stderr);
    return 1;
  }
}
