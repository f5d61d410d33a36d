// Labelled form fields, dates, anchors, sub-documents and the picture
// factory of txtOutput, as the base (and so the plain text) writes them.
#include <cctype>
#include <cstring>
#include <string>

#include "data/messagelevels.h"
#include "data/userfiles.h"
#include "data/timevalues.h"
#include "data/txtfactories.h"
#include "data/txtoutput.h"
#include "data/txtoutputkinds.h"
#include "data/txtoutputstream.h"
#include "data/txtreadyoutputs.h"

// ---------------------------------------------------------------------------
// Form rows

txtOutput::FieldRow::FieldRow(txtOutput& output, const char* label, bool newRow, bool inCell,
                              const char* fieldName, const char* popup)
    : output_(output), newRow_(newRow), inCell_(inCell) {
  // When this constructor ends, "cell" and "content" are still open, and with inCell a table cell
  // too. The field writer's output therefore lands inside the content, and the destructor closes
  // the levels again. The label element is opened and closed here, and left out altogether when
  // the label is empty.
  output.xmlOpen("cell");
  if (newRow) output.newRow();
  const strLabelSize<256> kept(label);
  if (!kept.empty()) {
    output.xmlOpen("label");
    if (output.multiEdit_) {
      if (inCell) output.cellOpen(0, 0, styleBody, 0);
      // The extra box is named after the field: "price" gives "price_MultiEdit", and a null field
      // name gives just "_MultiEdit". It is written unchecked and comes before the label text in
      // the same cell.
      const std::string box = std::string(fieldName ? fieldName : "") + "_MultiEdit";
      output.checkBox(false, box.c_str(), true);
      output.write(kept.c_str());
      if (inCell) output.cellClose();
    } else if (inCell) {
      output.headerCell(kept.c_str(), popup);
    } else {
      output.write(kept.c_str());
    }
    // The flag serves one label only. A row with an empty label never gets here, so the flag then
    // waits for the next labelled row.
    output.multiEdit_ = false;
    output.xmlClose();
  }
  output.xmlOpen("content");
  if (inCell) output.cellOpen(0, 0, styleBody, 0);
}

// The row is closed on every exit of the field writer, also when it raised;
// a close that raises in turn leaves the structure as it is.
txtOutput::FieldRow::~FieldRow() {
  try {
    // The closes mirror the constructor from the inside out. The first xmlClose ends "content" and
    // the second ends "cell", with the row ended between them because it was begun inside "cell".
    if (inCell_) output_.cellClose();
    output_.xmlClose();
    if (newRow_) output_.rowEnd();
    output_.xmlClose();
  } catch (...) {
  }
}

// This writes label and value as plain text and ignores the field name, sizes and popup. A null
// label or value is handed on to the writers as it is.
void txtOutput::textField(const char* label, const char* value, const char*, int32_t, bool, const char*, int32_t,
                          bool newRow, bool inCell, bool) {
  xmlOpen("cell");
  if (newRow) this->newRow();
  if (inCell) {
    xmlOpen("label");
    bodyCell(label);
    xmlClose();
    xmlOpen("content");
    bodyCell(value);
  } else {
    // Outside a cell the label text itself serves as the element name, where the cell variant uses
    // the fixed name "label". A null label becomes an empty name.
    xmlOpen(label ? label : "");
    writeText(label);
    xmlClose();
    xmlOpen("content");
    writeText(value);
  }
  xmlClose();
  if (newRow) rowEnd();
  xmlClose();
}

void txtOutput::textAreaField(int32_t span, const char* value, const char*, int32_t, int32_t, bool, const char*,
                              int32_t, bool newRow, bool inCell, bool) {
  if (newRow) this->newRow();
  // The span must be set before the cell is opened, because cellEnd reads it and cellClose then
  // puts it back to 1. The call goes through ensureTable, so a default table is opened here if
  // there is none, even without inCell.
  setCellSpan(span, 0);
  if (inCell) {
    cell(value);
  } else {
    writeText(value);
  }
}

void txtOutput::labelledCheckBox(const char* label, bool checked, const char* fieldName, const char* popup,
                                 bool newRow, bool inCell, bool editable) {
  // The row has to be a named object that lives to the end of the function. Its destructor closes
  // the cell and the elements after checkBox has written into them.
  FieldRow row(*this, label, newRow, inCell, fieldName, popup);
  checkBox(checked, fieldName, editable);
}

// ---------------------------------------------------------------------------
// Dates

namespace {

// The characters [from, from + count) of value, or fallback when value is
// too short to hold them.
std::string part(const std::string& value, size_t from, size_t count, const char* fallback) {
  // With "2024-05", asking for two characters from 5 gives "05", since the size of 7 just reaches
  // 5 + 2. Asking for two from 8 gives the fallback.
  return value.size() >= from + count ? value.substr(from, count) : fallback;
}

}  // namespace

// Turns a year-first date into a day-first one: "2024-03-07" is written as "07-03-2024". It is all
// or nothing, so a value under ten characters gives "00-00-0000" and not a partly filled date.
void txtOutput::dateField(const char* value, const char*, bool useToday, bool) {
  std::string date = value ? value : "";
  // Fewer than five characters counts as no date. A value of five to nine characters is not
  // replaced by today and comes out as zeros.
  if (date.size() < 5 && useToday) date = lowTime().dateText();
  const bool whole = date.size() >= 10;
  const std::string text = (whole ? date.substr(8, 2) : "00") + "-" + (whole ? date.substr(5, 2) : "00") + "-" +
                           (whole ? date.substr(0, 4) : "0000");
  write(text.c_str());
}

// Unlike dateField, each part is judged by itself. "2024-03-07 14:05" has 16 characters, enough
// for the minutes but not for the seconds, and gives "07-03-2024,14:05:00".
void txtOutput::dateTimeField(const char* value, const char*, bool useNow, bool) {
  std::string date = value ? value : "";
  // Ten characters make a complete date, so a value with a date but no time is kept and gets the
  // time 00:00:00 instead of the present one.
  if (date.size() < 10 && useNow) date = lowTime().text();
  const std::string text = part(date, 8, 2, "00") + "-" + part(date, 5, 2, "00") + "-" +
                           part(date, 0, 4, "0000") + "," + part(date, 11, 2, "00") + ":" +
                           part(date, 14, 2, "00") + ":" + part(date, 17, 2, "00");
  write(text.c_str());
}

void txtOutput::timeStampField(const char* value, const char*, bool) {
  lowTime time;
  time.setText(value);
  write(time.text());
}

// ---------------------------------------------------------------------------
// Anchors and links

void txtOutput::setAnchorAddress(const char* name, const char* address) {
  anchors_.add(strLabelSize<768>(name), strLabelSize<768>(address));
}

// The result points into the caller's buffer and lasts only as long as that does. The buffer is
// overwritten in either case, and an empty string means that the name has no entry.
const char* txtOutput::anchorAddress(strLabelSize<768>& buffer, const char* name) const {
  const strLabelSize<768>* stored = anchors_.lookup(strLabelSize<768>(name));
  buffer = stored ? stored->c_str() : "";
  return buffer.c_str();
}

namespace {

// The address of an anchor without a table entry: every character but
// letters and digits becomes "_".
strLabelSize<768> plainAddress(const char* name) {
  strLabelSize<768> address(name);
  char* at = address.buffer();
  for (; *at; ++at) {
    // "Part 2.1" becomes "Part_2_1". The cast is needed because isalnum is undefined for negative
    // values, which a plain char can hold for bytes above 127.
    if (!std::isalnum(static_cast<unsigned char>(*at))) *at = '_';
  }
  return address;
}

}  // namespace

txtOutput& txtOutput::anchor(const char* name, const char* text, int32_t depth) {
  // The base answers false to supportsLinks, so plain text gets the words alone, without the
  // heading tags or a line end.
  if (!supportsLinks()) return writeText(text);
  strLabelSize<768> address;
  if (anchorAddress(address, name)[0] == '\0') address = plainAddress(name);
  // A positive depth wraps the anchor in a heading of that level, so 2 gives h2. The same test
  // guards the closing tag, which keeps the two paired.
  if (depth > 0) rawf("<h%d>", depth);
  raw("<a name=\"");
  raw(address.c_str());
  raw("\">");
  writeText(text);
  raw("</a>\n");
  if (depth > 0) rawf("</h%d>\n", depth);
  return *this;
}

txtOutput& txtOutput::linkTo(const char* name, const char* text) {
  if (!supportsLinks()) return writeText(text);
  strLabelSize<768> address;
  // A stored address is used as it stands and may lead anywhere. Only a derived one gets the "#":
  // "Part 2" links to "#Part_2", which matches the name "Part_2" that anchor() writes from the
  // same function.
  if (anchorAddress(address, name)[0] == '\0') {
    address = "#";
    address += plainAddress(name);
  }
  raw("<a href=\"");
  raw(address.c_str());
  raw("\">");
  writeText(text);
  raw("</a>\n");
  return *this;
}

// ---------------------------------------------------------------------------
// Sub-documents and pictures

txtOutput* txtOutput::newSubDocument(int32_t kind, const char* linkText, const char* extra, const char* popup) {
  // Indexed by the kind, so the entries must stay in the order of txtSubDocumentKind. The range
  // check below keeps the index within the four entries.
  static const char* const kExtensions[] = {"txt", "html", "html", "xml"};
  if (kind < subDocumentText || kind > subDocumentXml) return nullptr;
  // A file stream names the folder; other streams have none to put a
  // sub-document in. The HTML kinds need their flavours installed.
  const txtOutputFactories::htmlFileMaker makeHtml = txtOutputFactories::instance().makeHtmlFile;
  if ((kind == subDocumentHtml || kind == subDocumentCssHtml) && !makeHtml) return nullptr;
  if (!stream_ || !stream_->name()[0]) return nullptr;
  strLabelSize<8192> folder, base;
  splitPath(stream_->name(), &folder, &base, nullptr);
  // Counted only after the checks have passed, so a refused request uses up no number.
  ++subDocumentCounter_;
  strLabelSize<8192> fileName;
  // With a stream named "out/report.txt", a counter of 1 and the XML kind, the base name "report"
  // gives "report.0001.xml", which is then placed in "out".
  fileName.format("%s.%04d.%s", base.c_str(), subDocumentCounter_, kExtensions[kind]);
  std::string path = folder.empty() ? fileName.c_str() : std::string(folder.c_str()) + "/" + fileName.c_str();
  txtOutput* document = nullptr;
  if (kind == subDocumentText) document = new txtFileOutput(path.c_str(), "w");
  if (kind == subDocumentHtml || kind == subDocumentCssHtml) document = makeHtml(kind, path.c_str(), "w");
  if (kind == subDocumentXml) document = new txtFileXmlOutput(path.c_str(), "w");
  // The link names the file without its folder, as the sub-document lies beside the document that
  // links to it. The link is written into this output, not into the new one.
  const std::string target = std::string("@") + fileName.c_str();
  linkOpen(target.c_str(), 0, extra ? extra : "", popup);
  writeText(linkText);
  linkClose();
  newLine(1);
  return document;
}

// The picture maker numbers the picture with the next counter value; the
// counter advances only for a picture made. A file picture's name goes to
// image(), which HTML pages turn into an image element.
drawOutput* txtOutput::newPicture(int32_t kind, int32_t width, int32_t height, const uint8_t colour[3],
                                  const char* fileName) {
  const txtOutputFactories::pictureMaker make = txtOutputFactories::instance().makePicture;
  if (!make) return nullptr;
  static const uint8_t kWhite[3] = {255, 255, 255};
  // The number stops at INT32_MAX, since adding one to that would overflow a signed integer.
  const int32_t number = pictureCounter_ < INT32_MAX ? pictureCounter_ + 1 : INT32_MAX;
  const txtOutputFactories::picture made =
      make(*this, kind, number, width, height, colour ? colour : kWhite, fileName ? fileName : "");
  if (!made.drawing) return nullptr;
  pictureCounter_ = number;
  if (made.fileName) image(made.fileName, 0);
  return made.drawing;
}

void txtOutput::pictureEnd(int32_t kind) {
  // Kinds 2 and 3 end with a line break. The other kinds listed below need nothing, and any kind
  // beyond them is only reported, so the output goes on.
  if (kind == 2 || kind == 3) {
    newLine(1);
  } else if (!(kind == 0 || kind == 1 || (kind >= 4 && kind <= 10) || kind == 33)) {
    message(msgInfo, "Unexpected graphics format end", 0);
  }
}
