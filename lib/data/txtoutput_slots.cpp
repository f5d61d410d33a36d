// The operation set of txtOutput as the base carries it out: what every
// flavour does unless it overrides the operation. Most markup operations do
// nothing outside HTML; the plain writers write their text.
#include <cstring>
#include <memory>
#include <string>

#include "data/cformat.h"
#include "data/txtoutput.h"
#include "data/txtoutputstream.h"

void txtOutput::pageOpen(const char*, const char*, int32_t) {}
void txtOutput::styleOpen() {}
void txtOutput::styleClose() {}
void txtOutput::endLine() { raw("\n"); }
void txtOutput::setSpaceText(const char*) {}
// The wanted state is handed straight back and nothing is stored, as plain text has no
// preformatted mode to switch.
bool txtOutput::setPreformatted(bool on) { return on; }

// The leading line break puts the 80 dashes on a line of their own, even when text is already
// standing on the current one.
void txtOutput::horizontalLine() {
  raw("\n");
  raw(std::string(80, '-').c_str());
  raw("\n");
}

// The text is set between two newLine calls, so it shares no line with what comes before or after
// it.
void txtOutput::paragraph(const char* text) {
  newLine(1);
  writeText(text);
  newLine(1);
}

// textStyle is state of the whole output, which is why it is set only around this one text.
// Afterwards it becomes 0 and not its earlier value, so a caller using another style must set it
// again.
void txtOutput::remark(const char* text) {
  textStyle = 3;
  writeText(text);
  textStyle = 0;
}

// The heading level is ignored here: each level looks like a remark followed by a line end. A
// flavour that changes remark() changes these headings with it.
void txtOutput::heading(const char* text, int32_t) {
  remark(text);
  newLine(1);
}

// newPicture passes the name of a finished picture file to this operation, so in plain text the
// picture leaves no trace in the output.
void txtOutput::image(const char*, int32_t) {}
void txtOutput::icon(const char*, const char*) {}
void txtOutput::imageLink(const char*, int32_t, const char*, const char*, const char*, const char*) {}
txtOutput& txtOutput::reserved18(int32_t, int32_t, int32_t) { return *this; }
void txtOutput::cgiPngHeader() {}
void txtOutput::cgiJpgHeader() {}
void txtOutput::cgiTextHeader() {}

// The style is switched on only after the cell is open and off before it is closed, so the
// separator and the filler cells of a span are written without it.
void txtOutput::boldCell(const char* text) {
  cellOpen(0, 0, styleBody, 0);
  textStyle = 1;
  writeText(text);
  textStyle = 0;
  cellClose();
}

// Opening and closing a link write nothing, but the text between them still comes out. A
// sub-document therefore shows in plain text as its link text alone.
void txtOutput::linkOpen(const char*, int32_t, const char*, const char*) {}
void txtOutput::areaCircle(const char*, int32_t, const char*, const char*, int32_t, int32_t, int32_t) {}
void txtOutput::areaRect(const char*, int32_t, const char*, const char*, int32_t, int32_t, int32_t, int32_t) {}
void txtOutput::areaPoly(const char*, int32_t, const char*, const char*, const char*) {}

// The variants ending in "f" only format the extra attributes and pass them to the operation
// without the "f". A flavour has to override just that one to serve both. The extra text comes
// last in this argument list but goes before popup in the call.
void txtOutput::areaCirclef(const char* target, int32_t action, const char* popup, int32_t x, int32_t y,
                            int32_t r, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string extra = formatText(format, args);
  va_end(args);
  areaCircle(target, action, extra.c_str(), popup, x, y, r);
}

void txtOutput::areaRectf(const char* target, int32_t action, const char* popup, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string extra = formatText(format, args);
  // The arguments are released as soon as the text is built. The string lives until the end of the
  // function, so its pointer holds for the whole call below.
  va_end(args);
  areaRect(target, action, extra.c_str(), popup, x1, y1, x2, y2);
}

void txtOutput::areaPolyf(const char* target, int32_t action, const char* popup, const char* coordinates,
                          const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string extra = formatText(format, args);
  va_end(args);
  // The coordinates stand before the format here but go last in areaPoly, after the popup; both
  // are strings, so the compiler would not notice a swap.
  areaPoly(target, action, extra.c_str(), popup, coordinates);
}

// Works as the area variants do: the formatted text becomes the extra argument of linkOpen.
// linkClose ends the link in the same way for both forms.
void txtOutput::linkOpenf(const char* target, int32_t action, const char* popup, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string extra = formatText(format, args);
  va_end(args);
  linkOpen(target, action, extra.c_str(), popup);
}

void txtOutput::linkClose() {}
void txtOutput::setLinkTarget(const char*) {}
void txtOutput::urlLinkOpen(const char*, const char*, const char*, const char*) {}
void txtOutput::urlLinkClose() {}
// The script is dropped and the symbol stands for the icon, so number 16 writes "{<-}".
void txtOutput::scriptIcon(const char*, int32_t symbolNumber) { symbol(symbolNumber, 0); }

// cell() and headerCell() send their text through here with the popup as first argument. The base
// drops the popup and writes the text alone; a null or empty text writes nothing, which makes it a
// valid empty cell.
void txtOutput::scriptText(const char*, const char* text, const char*, const char*) {
  if (text && text[0]) write(text);
}

void txtOutput::inlineFrame(const char*, const char*, int32_t, int32_t) {}
bool txtOutput::agentCheck() { return false; }
// The three field kinds differ only in flavours that can link or edit them. Here each becomes an
// ordinary table cell, and the other arguments are ignored.
void txtOutput::phoneField(const char* text, const char*, bool) { cell(text); }
void txtOutput::emailField(const char* text, const char*, bool) { cell(text); }
void txtOutput::plainField(const char* text, const char*, bool) { cell(text); }
// The field name and the editable flag have no plain form. Both the check box rows and the
// multi-edit boxes of FieldRow end up here.
void txtOutput::checkBox(bool checked, const char*, bool) { write(checked ? "[*]" : "[ ]"); }
void txtOutput::selectOpen(const char*, int32_t, bool) {}
// A selection is written by several calls together. selectOpen and the options not selected write
// nothing, the selected option writes its text, and this call adds the mark, so a list with "Red"
// chosen reads "Red [V]".
void txtOutput::selectClose() { write(" [V]"); }

void txtOutput::option(const char*, const char* text, bool selected) {
  if (selected) writeText(text);
}

void txtOutput::listOpen(const char*, int32_t, bool, int32_t, bool) {}
void txtOutput::listClose() {}

// A button with the value "Save" reads " [Save] ", with a blank on each side to keep it apart from
// its neighbours.
void txtOutput::button(const char* value, const char*, int32_t) {
  write(" [");
  writeText(value);
  write("] ");
}

void txtOutput::fileField(const char*, const char*) {}
void txtOutput::formOpen(const char*, int32_t, const char*, bool, const char*) {}
void txtOutput::formClose() {}
void txtOutput::hiddenField(const char*, const char*) {}
void txtOutput::reserved68(const char*, const char*) {}
void txtOutput::reserved69() {}
void txtOutput::setFrameMode() {}
void txtOutput::framesetOpen(const char*) {}
void txtOutput::frame(const char*, const char*, const char*, bool) {}
void txtOutput::framesetClose() {}
// Even the text-only writers print nothing at this level, and their arguments are never read. An
// output that is to show such text must override them.
void txtOutput::textOnlyPrintf(const char*, ...) {}
void txtOutput::textOnlyRawPrintf(const char*, ...) {}
void txtOutput::htmlOnlyPrintf(const char*, ...) {}
void txtOutput::htmlOnlyEscapedPrintf(const char*, ...) {}
void txtOutput::writeRaw(const char*) {}
void txtOutput::setStyleSheet(const char*) {}
void txtOutput::reserved80(const char*) {}
// This answer makes anchor() and linkTo() fall back to bare text. A flavour that returns true gets
// their HTML tags instead.
bool txtOutput::supportsLinks() { return false; }
bool txtOutput::reserved82() { return false; }
void txtOutput::menuBar(const txtMenuEntry*, int32_t, ...) {}
void txtOutput::menuLink(const char*, const char*, const char*) {}
void txtOutput::menuIconItem(const char*, int32_t, const char*, int32_t, const char*, ...) {}
void txtOutput::menuItem(const char*, int32_t, const char*, const char*) {}
void txtOutput::menuItemf(const char*, int32_t, const char*, const char*, const char*, ...) {}
void txtOutput::menuOpen(const char*, int32_t, const char*) {}
void txtOutput::menuClose() {}
void txtOutput::menuBarEnd() {}
void txtOutput::menuSeparator() {}
void txtOutput::menuHeader(const char*, const char*) {}
int32_t txtOutput::subMenuEntry(const char*, const char*) { return 0; }
void txtOutput::menuBegin(const txtMenuEntry*) {}
int32_t txtOutput::reserved95() { return 0; }
void txtOutput::applet(const char*, const char*, int32_t, int32_t, int32_t) {}
// Null tells the caller that there is no Java picture to draw on.
txtJavaPicture* txtOutput::newJavaPicture(int32_t, int32_t, const char*, int32_t) { return nullptr; }
// The picture is finished (written, compiled, archived) and deleted, also
// when finishing raises.
bool txtOutput::endJavaPicture(txtJavaPicture* picture) {
  // A null picture, as newJavaPicture returns above, is accepted and skipped. The result is true
  // with or without a picture.
  std::unique_ptr<txtJavaPicture> owned(picture);
  if (owned) owned->finish();
  return true;
}

void txtOutput::symbol(int32_t number, int32_t) {
  static const char* const kTexts[44] = {
      nullptr,  "{zoom}",  "{zoom}", "{current}", "{active}", "{active}", "{v}",      "{x}",     "{+}",
      "{-}",    "{!}",     "{!}",    "{x}",       "{x}",      "{OK}",     "{OK}",     "{<-}",    "{<-}",
      "{->}",   "{->}",    "{^}",    "{^}",       "{v}",      "{v}",      "{edit}",   "{x}",     "{x}",
      "{add}",  "{lock}",  "{x}",    nullptr,     "{x}",      "{->}",     nullptr,    "{front}", "{bottom}",
      "{double}", "{doubleinvert}", "{Green Star}", "{msk}", "{msk}", "{ }", "{v-v}", "<--->"};
  // Numbers from 1 to 43 index the table directly, and its null entries, such as 30 and 33, have
  // no text. Those and numbers out of range write nothing, so an unknown symbol leaves the line as
  // it was.
  if (number < 1 || number > 43 || !kTexts[number]) return;
  write(kTexts[number]);
}
