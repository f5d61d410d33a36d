// Forms and typed input fields of the HTML pages.
#include <algorithm>
#include <cstring>
#include <string>

#include "data/stderror.h"
#include "data/textfunc.h"
#include "data/timevalues.h"
#include "html/htmlconvert.h"
#include "html/txthtmloutput.h"

namespace {

// The keystroke check of an input, by its number.
std::string inputCheckText(int32_t check) {
  // The order is the numbering: check 5 is the phone check and 6 the email check, as phoneField
  // and emailField pass them.
  static const char* const kChecks[10] = {"letternumber", "number", "float", "letter",  "phone",
                                          "email",        "www",    "varname", "cmplx", "chk_point"};
  // Any other number, such as the 0 of plainField, adds no attribute.
  if (check < 1 || check > 10) return "";
  return std::string(" onKeyPress='return check_") + kChecks[check - 1] + "(event,this)'";
}

// The part of value [from, from + count), two blanks when the value does not
// reach it.
std::string part(const std::string& value, size_t from, size_t count) {
  // The range test also keeps substr from throwing. A value under 10 characters, such as
  // "2024-05", counts as missing altogether, while "2024-05-17" has a date but yields blanks for
  // the hour at 11.
  if (value.size() < 10 || from >= value.size()) return "  ";
  return value.substr(from, count);
}

// A symbol not listed gives the empty class name, and button then writes an empty CLASS attribute.
const char* buttonClass(int32_t symbol) {
  switch (symbol) {
    case 2: return "showMagnify12";
    case 8: return "showPlus";
    case 9: return "showMin";
    case 17: return "showLeft12";
    case 19: return "showRight12";
    case 21: return "showUp12";
    case 23: return "showDown12";
    case 24: return "showEdit12";
    case 26: return "showRemove12";
    case 27: return "showAddSub12";
    case 28: return "showLock12";
    case 41: return "showEmpty";
    default: return "";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Field names

std::string txtHtmlOutput::fieldNameValue(const char* fieldName) const {
  // The text up to the first colon is a style class and not part of the name. The current indexes
  // are appended in brackets: "bold:addr" with indexes 2, 5, -1 becomes "addr[2][5]".
  const char* name = fieldName ? fieldName : "";
  const char* colon = std::strchr(name, ':');
  std::string value = colon ? colon + 1 : name;
  const int32_t* index = fieldIndexes();
  // -1 ends the index list, so a later index counts only when those before it are set.
  if (index[0] != -1) {
    value += "[" + std::to_string(index[0]) + "]";
    if (index[1] != -1) value += "[" + std::to_string(index[1]) + "]";
    if (index[1] != -1 && index[2] != -1) value += "[" + std::to_string(index[2]) + "]";
  }
  return value;
}

std::string txtHtmlOutput::nameAttribute(const char* fieldName) const {
  return " NAME=\"" + xmlEscape(fieldNameValue(fieldName).c_str()) + "\"";
}

// Leaves the INPUT tag open so that the caller can add its attributes and close it. A name such as
// "bold:addr" first opens a SPAN of class "bold"; the answer tells whether that happened and has
// to reach spanEnd after the tag is closed.
bool txtHtmlOutput::inputStart(const char* type, const char* fieldName) {
  const char* name = fieldName ? fieldName : "";
  const char* colon = std::strchr(name, ':');
  if (colon) raw(("<SPAN CLASS=\"" + xmlEscape(std::string(name, colon).c_str()) + "\">").c_str());
  raw(("<INPUT type=\"" + xmlEscape(type) + "\"" + nameAttribute(fieldName)).c_str());
  return colon != nullptr;
}

void txtHtmlOutput::spanEnd(bool opened) {
  if (opened) raw("</SPAN>\n");
}

// ---------------------------------------------------------------------------
// Text fields

void txtHtmlOutput::fckEditor(const char* fieldName, int32_t width, int32_t height) {
  const std::string base = webDbBaseAddress();
  const std::string path = htmlSetting("cgi.fckeditorPath", "/FCKeditor/");
  const std::string bar = htmlSetting("cgi.fckeditorBar", "Brantel");
  // The number goes into the script's variable name, so that several editors on one page get
  // different variables.
  const int32_t n = fckCounter_;
  const std::string name = javaEscape(xmlEscape(fieldName).c_str());
  rawf("<script type=\"text/javascript\">\n  window.onload = function() {\n"
       "    var oFCKeditor%d = new FCKeditor( '%s' ) ;\n",
       n, name.c_str());
  rawf("    oFCKeditor%d.BasePath = \"%s%s\" ;\n", n, xmlEscape(base.c_str()).c_str(), xmlEscape(path.c_str()).c_str());
  rawf("    oFCKeditor%d.Config[\"CustomConfigurationsPath\"] = \"%s%sfckconfig.js\" ;\n", n,
       xmlEscape(base.c_str()).c_str(), xmlEscape(path.c_str()).c_str());
  rawf("    oFCKeditor%d.ToolbarSet = '%s' ;\n    oFCKeditor%d.Height = %d ;\n    oFCKeditor%d.Width = %d ;\n"
       "    oFCKeditor%d.ReplaceTextarea() ;\n  }\n</script>\n",
       n, xmlEscape(bar.c_str()).c_str(), n, height, n, width, n);
  // Stops at the largest value, since overflowing a signed integer is undefined.
  if (fckCounter_ < INT32_MAX) ++fckCounter_;
}

// Shared by textField and textAreaField: it writes a one-line input or a textarea, depending on
// how size compares with the width. The caller's strings are escaped before they are written as
// text or attribute values.
void txtHtmlOutput::textInput(int32_t span, const char* label, const char* value, const char* fieldName,
                              int32_t size, int32_t width, bool editable, const char* popup, int32_t inputCheck,
                              bool newRow, bool inCell, bool richText) {
  // Width 0 picks the columns from the size: 50 up to size 500, 100 above it. Rich text gets at
  // least 80.
  int32_t columns = width != 0 ? width : (size <= 500 ? 50 : 100);
  if (richText) columns = std::max(columns, 80);
  // A negative width would otherwise give a zero or negative divisor in the row and height
  // calculations below.
  if (columns <= 0) columns = 1;
  // Size 0 makes the field read-only whatever editable says.
  const bool writable = editable && size != 0;
  const std::string check = inputCheckText(inputCheck);
  const std::string text = xmlEscape(value);
  // A named local, so it lives until the function returns on either path, after the last output of
  // the field.
  FieldRow row(*this, label, newRow, inCell, fieldName, popup);
  if (inCell) setCellSpan(span, currentTable().hAlign);
  // Size 200 with width 0 exceeds 50 and becomes a textarea of 50 columns and 200 / 50 + 1 = 5
  // rows; size 40 stays a one-line input, even for rich text.
  if (size > (width == 0 ? 50 : width)) {
    // The script may come before its textarea because it runs at window.onload, when the whole
    // page exists. For size 400 and width 0 there are 80 columns, so the editor is 800 wide and
    // 400 / 80 * 10 + 10 = 60 high. Without menus_ the plain textarea remains.
    if (richText && menus_) fckEditor(fieldName, columns * 10, size / columns * 10 + 10);
    raw(("<textarea" + nameAttribute(fieldName) + (writable ? "" : " readonly=\"readonly\"")).c_str());
    if (!richText) {
      rawf(" rows=\"%d\"%s cols=\"%u\">\n", size / columns + 1, check.c_str(), static_cast<uint32_t>(columns));
    } else {
      // Both sides are at least 512 pixels: 80 columns give 640 wide, while 400 / 80 * 10 = 50 is
      // raised to 512.
      rawf(" style=\"WIDTH: %dpx; HEIGHT: %dpx\">\n", std::max(columns * 8, 512), std::max(size / columns * 10, 512));
    }
    raw(text.c_str());
    raw("</textarea>\n");
    return;
  }
  const bool span_ = inputStart("text", fieldName);
  rawf(" value=\"%s\" size=\"%d\"%s%s />\n", text.c_str(), size, writable ? "" : " readonly=\"readonly\"",
       check.c_str());
  spanEnd(span_);
}

// Passes width 0, so textInput chooses the columns and switches to a textarea above size 50.
void txtHtmlOutput::textField(const char* label, const char* value, const char* fieldName, int32_t size,
                              bool editable, const char* popup, int32_t inputCheck, bool newRow, bool inCell,
                              bool richText) {
  textInput(1, label, value, fieldName, size, 0, editable, popup, inputCheck, newRow, inCell, richText);
}

// Despite the name, a size that does not exceed the width, or 50 for width 0, gives a one-line
// input.
void txtHtmlOutput::textAreaField(int32_t span, const char* value, const char* fieldName, int32_t size,
                                  int32_t width, bool editable, const char* popup, int32_t inputCheck, bool newRow,
                                  bool inCell, bool richText) {
  textInput(span, nullptr, value, fieldName, size, width, editable, popup, inputCheck, newRow, inCell, richText);
}

void txtHtmlOutput::phoneField(const char* text, const char* fieldName, bool editable) {
  textField(nullptr, text, fieldName, 0, editable, nullptr, 5, false, false, false);
}

void txtHtmlOutput::emailField(const char* text, const char* fieldName, bool editable) {
  textField(nullptr, text, fieldName, 0, editable, nullptr, 6, false, false, false);
}

void txtHtmlOutput::plainField(const char* text, const char* fieldName, bool editable) {
  textField(nullptr, text, fieldName, 0, editable, nullptr, 0, false, false, false);
}

void txtHtmlOutput::timeStampField(const char* value, const char* fieldName, bool editable) {
  lowTime time;
  // The value makes a round trip through lowTime, so the field shows that class's own text form
  // instead of the caller's string. Null is read as "".
  time.setText(value ? value : "");
  const std::string text = time.text();
  textField(nullptr, text.c_str(), fieldName, 25, editable, nullptr, 0, false, false, false);
}

// ---------------------------------------------------------------------------
// Check boxes, selections, buttons, files

void txtHtmlOutput::checkBox(bool checked, const char* fieldName, bool editable) {
  raw("<input type=\"checkbox\"");
  if (checked) raw(" checked=\"checked\"");
  if (!editable) raw(" readonly=\"readonly\"");
  raw((nameAttribute(fieldName) + " />").c_str());
}

void txtHtmlOutput::labelledCheckBox(const char* label, bool checked, const char* fieldName, const char* popup,
                                     bool newRow, bool inCell, bool editable) {
  // The label follows the box instead of leading the row, which is why FieldRow gets a null label.
  // Without a label the box stands alone.
  const bool after = label && label[0];
  FieldRow row(*this, nullptr, newRow, inCell, fieldName, popup);
  checkBox(checked, fieldName, editable);
  if (!after) return;
  raw("<small>");
  xmlOpen("label");
  writeText(label);
  xmlClose();
  raw("</small>");
}

// Leaves the list open for option calls, to be ended by selectClose. Of submitIndex only the sign
// matters: zero or more submits the form as soon as the choice changes.
void txtHtmlOutput::selectOpen(const char* fieldName, int32_t submitIndex, bool enabled) {
  raw("<SELECT");
  if (submitIndex >= 0) raw(" onchange=\"this.form.submit();\" ");
  if (!enabled) raw(" disabled=\"disabled\" ");
  raw((nameAttribute(fieldName) + ">\n").c_str());
}

void txtHtmlOutput::selectClose() { raw("</SELECT>"); }

void txtHtmlOutput::option(const char* value, const char* text, bool selected) {
  raw("  <option");
  // Without a value attribute a browser submits the option's text instead, so an empty value is
  // not sent as empty.
  if (value && value[0]) raw((" value=\"" + xmlEscape(value) + "\"").c_str());
  if (selected) raw(" selected=\"1\"");
  raw(">");
  raw(text && text[0] ? xmlEscape(text).c_str() : " ");
  raw("</option>\n");
}

// The counterpart of selectOpen for lists showing several rows, ended by listClose. SIZE is
// written from 2 upwards, as one row is what a browser shows for a single choice anyway.
void txtHtmlOutput::listOpen(const char* fieldName, int32_t size, bool multiple, int32_t submitIndex,
                             bool enabled) {
  raw(("<SELECT" + nameAttribute(fieldName)).c_str());
  if (multiple) raw(" multiple=\"multiple\"");
  if (size > 1) rawf(" SIZE=\"%d\"", size);
  if (!enabled) raw(" disabled=\"disabled\"");
  if (submitIndex >= 0) raw(" onchange=\"this.form.submit();\" ");
  raw(">\n");
}

void txtHtmlOutput::listClose() { raw("</SELECT>\n"); }

void txtHtmlOutput::button(const char* value, const char* inputType, int32_t symbolNumber) {
  // The name has no colon, so no SPAN is opened and opened is false here. A missing type means a
  // submit button.
  const bool opened = inputStart(inputType && inputType[0] ? inputType : "submit", "button#");
  raw((" VALUE=\"" + xmlEscape(value) + "\" ").c_str());
  if (symbolNumber != 0) raw((std::string(" CLASS=\"") + buttonClass(symbolNumber) + "\"").c_str());
  raw(" />\n");
  spanEnd(opened);
}

void txtHtmlOutput::fileField(const char* value, const char* fieldName) {
  const bool opened = inputStart("file", fieldName);
  if (value && value[0]) raw((" VALUE=\"" + xmlEscape(value) + "\"").c_str());
  raw(" />\n");
  spanEnd(opened);
}

void txtHtmlOutput::hiddenField(const char* fieldName, const char* value) {
  const bool opened = inputStart("HIDDEN", fieldName);
  raw((" VALUE=\"" + xmlEscape(value) + "\" />\n").c_str());
  spanEnd(opened);
}

// ---------------------------------------------------------------------------
// Forms

void txtHtmlOutput::formOpen(const char* page, int32_t action, const char*, bool multipart, const char*) {
  // Checked ahead of the first output, so a rejected action has not started a form tag.
  if (action < 0) TR2L_RAISE("Negative action codes are deprecated, use 'multipart' instead!");
  // Without a page the form goes to defaultPage_. With the default folder and page "orders" the
  // address begins "/btcr/orders.php".
  const std::string target = page && page[0] ? page : defaultPage_.c_str();
  raw(multipart ? "\n<form enctype=\"multipart/form-data\" method='post' action='" : "\n<form method='post' action='");
  std::string address = std::string(webDbPhpPath()) + "/" + target + ".php";
  std::string escaped;
  // The action attribute stands in single quotes, so an apostrophe in the address would end it. It
  // is replaced after xmlEscape, since the other order would escape the ampersand of "&#39;"
  // again.
  for (char c : xmlEscape(address.c_str())) escaped += c == '\'' ? std::string("&#39;") : std::string(1, c);
  raw(escaped.c_str());
  // The action number is added straight after this, so sessionArgs has to leave the address ready
  // for a further argument.
  sessionArgs("?", "&amp;");
  rawf("action=%d'>", action);
  // The comparison is by content, so naming the default page explicitly counts as well. Forms for
  // other pages carry no submenu number.
  if (subMenuNumber_ != 0 && target == defaultPage_.c_str()) hiddenField("submenu", std::to_string(subMenuNumber_).c_str());
  if (!menuName_.empty())
    raw(("<input type=\"hidden\" name=\"usemenu\" value=\"" + xmlEscape(menuName_.c_str()) + "\" />\n").c_str());
}

void txtHtmlOutput::formClose() { raw("</form>\n"); }

// ---------------------------------------------------------------------------
// Calendar fields

void txtHtmlOutput::calendarField(const char* value, const char* fieldName, bool useNow, bool editable,
                                  bool withTime) {
  std::string date = value ? value : "";
  // Too short a value counts as empty: under 10 characters with a time, under 5 without. With
  // useNow, "2024" is then replaced by the current date.
  if (date.size() < (withTime ? 10u : 5u) && useNow) {
    lowTime now;
    date = withTime ? now.text() : now.dateText();
  }
  const std::string name = xmlEscape(fieldNameValue(fieldName).c_str());
  const char* colon = std::strchr(fieldName ? fieldName : "", ':');
  const std::string plain = colon ? colon + 1 : (fieldName ? fieldName : "");
  // fieldNameValue starts with the plain name, so cutting that off leaves the indexes. "bold:due"
  // with index 3 gives the suffix "[3]" and the ids "due_val[3]" and "due_show[3]".
  std::string suffix = fieldNameValue(fieldName).substr(plain.size());
  const std::string valueId = xmlEscape((plain + "_val" + suffix).c_str());
  const std::string showId = xmlEscape((plain + "_show" + suffix).c_str());
  // The offsets fit "2024-05-17 08:30:00": year at 0, month at 5, day at 8, then hour, minute and
  // second at 11, 14 and 17. The separators are not read but written anew below.
  const std::string y = xmlEscape(part(date, 0, 4).c_str()), mo = xmlEscape(part(date, 5, 2).c_str()),
                    d = xmlEscape(part(date, 8, 2).c_str());
  std::string shown = y + "-" + mo + "-" + d;
  if (withTime) {
    shown += " " + xmlEscape(part(date, 11, 2).c_str()) + ":" + xmlEscape(part(date, 14, 2).c_str()) + ":" +
             xmlEscape(part(date, 17, 2).c_str());
  }
  // Read-only fields get the same colour twice, so pointing at them changes nothing.
  const char* normal = editable ? "#ff8" : "#fff";
  const char* hover = editable ? "#ff0" : "#fff";
  // The hidden input carries the value the form sends and the span shows it to the reader. Both
  // start with the same text, and their ids are what the calendar script below refers to.
  rawf("<input type=\"hidden\" name=\"%s\" id=\"%s\" readonly=\"1\" value=\"%s\" />\n"
       "     <span style=\"background-color: %s; cursor: default; z-index: 5;\"\n"
       "         onmouseover=\"this.style.backgroundColor='%s';\"\n"
       "         onmouseout=\"this.style.backgroundColor='%s';\"\n"
       "         id=\"%s\" >%s</span>\n",
       name.c_str(), valueId.c_str(), shown.c_str(), normal, hover, normal, showId.c_str(), shown.c_str());
  // A read-only field ends here: without the script no calendar is attached to it.
  if (!editable) return;
  // The two scripts differ in formats and alignment, and the second also turns the time display
  // on. Each percent sign is doubled because rawf treats the text as a format: "%%Y" reaches the
  // page as "%Y".
  if (!withTime) {
    rawf("   <script type=\"text/javascript\">\n        var calendar=Calendar.setup({\n"
         "             inputField     :    \"%s\",     // id of the input field\n"
         "             ifFormat       :    \"%%Y-%%m-%%d\",      // format of the input field\n"
         "             displayArea    :    \"%s\",\n"
         "             daFormat       :    \"%%A, %%B %%d, %%Y\",\n"
         "             button         :    \"f_trigger_c\",  // trigger for the calendar (button ID)\n"
         "             align          :    \"Tl\",           // alignment (defaults to \"Bl\")\n"
         "             singleClick    :    true\n         });\n     </script>\n",
         valueId.c_str(), showId.c_str());
    return;
  }
  rawf("   <script type=\"text/javascript\">\n        var calendar=Calendar.setup({\n"
       "             inputField     :    \"%s\",     // id of the input field\n"
       "             ifFormat       :    \"%%Y-%%m-%%d %%H:%%M:%%S\",      // format of the input field\n"
       "             displayArea    :    \"%s\",\n"
       "             daFormat       :    \"%%A, %%B %%d, %%Y %%H:%%M:%%S\",\n"
       "             button         :    \"f_trigger_c\",  // trigger for the calendar (button ID)\n"
       "             align          :    \"BC\",           // alignment (defaults to \"Bl\")\n"
       "             singleClick    :    true,\n             showsTime      :    true,\n"
       "             timeFormat     :    24\n         });\n     </script>\n",
       valueId.c_str(), showId.c_str());
}

void txtHtmlOutput::dateField(const char* value, const char* fieldName, bool useToday, bool editable) {
  calendarField(value, fieldName, useToday, editable, false);
}

void txtHtmlOutput::dateTimeField(const char* value, const char* fieldName, bool useNow, bool editable) {
  calendarField(value, fieldName, useNow, editable, true);
}
