// The report operations of the Java output.
#include "html/txtjavaoutput.h"

#include <cstdarg>

#include "data/label.h"
#include "data/stderror.h"
#include "data/textfunc.h"

namespace {

std::string quoted(const char* text) { return "\"" + javaEscape(text) + "\""; }

// Null gives an empty string, and the limit counts bytes. The test covers only A to Z, so bytes
// outside ASCII pass unchanged. menuBarList() and menuOpen() both build Java variable names
// through this function, so a change here affects both in step.
std::string lowered(const char* text, size_t limit) {
  std::string out = std::string(text ? text : "").substr(0, limit);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "_" before a leading digit, every character but letters and digits "_".
std::string identifier(const std::string& text) {
  return strLabelSize<2048>(text.c_str()).makeIdentifier(nullptr).c_str();
}

}  // namespace

// Text that the base classes write through the sink reaches reportText(), where it becomes an
// append statement in the Java source or, during linkAddress(), part of the collected address.
void txtJavaReportSink::writeText(const char* text) { output_->reportText(text); }

// sink_ is a member and is constructed after both base classes, so the txtMenuSupport constructor
// may keep its address but must not write through it.
txtJavaOutput::txtJavaOutput(const char* appletName, uint32_t width, uint32_t height, uint32_t options,
                             bool withInit)
    : txtJavaStream(appletName, width, height, options, nullptr, btColor{255, 255, 255}),
      txtMenuSupport(&sink_, true),
      sink_(this) {
  if (withInit) openMethod("init", true);
}

// The call stands in this destructor because members such as areaName_ still exist here; they are
// gone by the time the base destructors run.
txtJavaOutput::~txtJavaOutput() { finishUnlessWritten(); }

// The text area still open belongs to the page: it is closed first.
void txtJavaOutput::finish() {
  if (!graphOpen()) closeArea();
  txtJavaStream::finish();
}

// ---------------------------------------------------------------------------
// Text areas and text

void txtJavaOutput::openArea() {
  // A text area is opened on demand by the first text, and further text shares it. While it is
  // open it is the current container, so an operation that adds a component or names container()
  // closes it first; otherwise the component would land inside the text area.
  if (areaOpen_) return;
  areaName_ = declare("html_JHtmlArea", generatedName(), "", declNotAdded | declInContainer);
  pushContainer(areaName_);
  areaOpen_ = true;
}

// Harmless when no area is open. The pop removes whatever is on top of the container stack, so the
// area must be closed before another container is pushed over it.
void txtJavaOutput::closeArea() {
  if (!areaOpen_) return;
  areaOpen_ = false;
  popContainer();
}

// Null or empty text does not even open an area. While an address is being collected the text is
// stored unescaped, because the caller of linkAddress() escapes the finished address once.
void txtJavaOutput::reportText(const char* text) {
  if (!text || !text[0]) return;
  if (collecting_) {
    *collecting_ += text;
    return;
  }
  openArea();
  rawText("  " + areaName_ + ".append(\"" + javaEscape(text) + "\");\n");
}

// Unlike reportText(), this writes the text as Java source, unescaped and outside any append call.
// During linkAddress() it adds to the collected address instead.
void txtJavaOutput::menuWrite(const char* text) {
  if (suppressed() || !text) return;
  if (collecting_) {
    *collecting_ += text;
  } else {
    rawText(text);
  }
}

// Popups have no place in the Java components' links.
void txtJavaOutput::popupText(const char*) {}

void txtJavaOutput::endLine() {
  openArea();
  rawText("  " + areaName_ + ".append(\"\\n\");\n");
}

void txtJavaOutput::horizontalLine() {
  closeArea();
  addAnonymous("btHtmlApplet.html_hr", "", false);
}

// The depth becomes part of the Java class name, so depth 2 gives btHtmlApplet.html_h2. It is not
// range-checked here; the caller must pass a depth for which such a class exists.
void txtJavaOutput::heading(const char* text, int32_t depth) {
  closeArea();
  addAnonymous(("btHtmlApplet.html_h" + std::to_string(depth)).c_str(), quoted(text), false);
}

// Gets the address as a string by letting buildLink() write as usual while collecting_ diverts
// reportText() and menuWrite() into a local string. Calls must not nest, since the inner one would
// end the collecting of the outer.
std::string txtJavaOutput::linkAddress(const char* page, int32_t action, const char* extra) {
  std::string address;
  collecting_ = &address;
  try {
    buildLink("", "", page, action, extra, "", nullptr);
  } catch (...) {
    // The string is local, so the pointer must be cleared before the exception leaves; later text
    // would otherwise be written into a destroyed string.
    collecting_ = nullptr;
    throw;
  }
  collecting_ = nullptr;
  return address;
}

// The address is collected before the area statement is begun, so its pieces cannot mix with the
// generated source. The attribute's quotes are written with a backslash, so they do not end the
// Java string literal around them.
void txtJavaOutput::linkOpen(const char* target, int32_t action, const char* extra, const char* /*popup*/) {
  const std::string address = linkAddress(target, action, extra);
  openArea();
  rawText("  " + areaName_ + ".append(\"<A href=\\\"" + javaEscape(address.c_str()) + "\\\">\");\n");
}

void txtJavaOutput::linkClose() { reportText("</A>"); }

// ---------------------------------------------------------------------------
// Tables

void txtJavaOutput::tableStart() { closeArea(); }
// Nothing is written here; the column widths go out in tableHeadDone().
void txtJavaOutput::columnGroup() {}
void txtJavaOutput::rowEnd() { currentTable().rowOpen = 0; }

// Declares the Java table and makes it the current container until tableEnd(). The variable takes
// the counter before it is raised and the cells take it afterwards: with the counter at 0 the
// table is table0 and its cell names start with tab1cell_. The number differs for each table,
// which keeps the cell names of nested tables apart.
void txtJavaOutput::tableHeadDone() {
  closeArea();
  const tableSettings& table = currentTable();
  const std::string name = "table" + std::to_string(tableCounter_);
  declare("btTableWindow", name, std::to_string(table.columnCount), declNotAdded | declInContainer);
  pushContainer(name);
  javaTables_.push_back(javaTable{++tableCounter_});
  // Without columns there are no widths to set. The container and the table entry are already
  // pushed by now, so tableEnd() still finds its pair.
  if (table.columnCount < 1) return;
  std::string widths = "{";
  // The list stops at kColumns, the bound used for the widths array, even if columnCount is
  // larger. Widths 10, 20 and 30 give {10,20,30}, the closing brace coming from the format below.
  for (int32_t column = 0; column < table.columnCount && column < tableSettings::kColumns; ++column)
    widths += (column ? "," : "") + std::to_string(table.widths[column]);
  statement(" %s.setColumnWidth(new int[] %s});\n", name.c_str(), widths.c_str());
}

void txtJavaOutput::rowNext() { rowStart(); }

// With the area closed, container() is the table itself, provided the previous cell has been
// ended.
void txtJavaOutput::rowStart() {
  closeArea();
  statement("%s.row();\n", container().c_str());
}

// Chooses the Java cell class from the style: 1 and 2 are the header classes, 3 to 9 a coloured
// cell, any other value a plain btCell. Style 5 takes kColours[2] and so passes Color.red. Width
// and height are not used.
void txtJavaOutput::cellBegin(int32_t, int32_t, int32_t style, int32_t kind) {
  static const char* const kColours[7] = {"green", "orange", "red", "blue", "cyan", "magenta", "yellow"};
  tableSettings& table = currentTable();
  table.cellKind = 0;
  std::string type = "btCell", arguments;
  if (style == 1) type = "btCellHeader";
  if (style == 2) type = "btCellHeaderMiddle";
  if (style >= 3 && style <= 9) {
    type = "btCellColored";
    arguments = std::string("Color.") + kColours[style - 3];
  }
  if (javaTables_.empty()) TR2L_RAISE("Empty stack");
  closeArea();
  // In a flagged table, a plain cell with a nonzero kind, or any cell begun while a field is being
  // written, gets no component of its own. cellKind 1 records that no container was pushed, so
  // that cellEnd() does not pop the table instead.
  if (table.flag && ((type == "btCell" && kind != 0) || fieldWriting_)) {
    table.cellKind = 1;
    return;
  }
  javaTable& java = javaTables_.back();
  const std::string name = "tab" + std::to_string(java.number) + "cell_" + std::to_string(java.cells++);
  // The enclosing container must be read before the cell is pushed, because container() names the
  // cell afterwards.
  const std::string outer = container();
  if (table.flag) {
    declare(type.c_str(), name, arguments, declNotAdded | declInContainer);
    pushContainer(name);
    statement(" %s.cell(%s);\n", outer.c_str(), name.c_str());
    return;
  }
  declare(type.c_str(), name, arguments, declNotAdded);
  pushContainer(name);
  // Only a span above 1 is passed on: a span of 3 gives a call such as table0.cell(tab1cell_0,3).
  if (table.span > 1) {
    statement(" %s.cell(%s,%d);\n", outer.c_str(), name.c_str(), table.span);
  } else {
    statement(" %s.cell(%s);\n", outer.c_str(), name.c_str());
  }
}

// Pops only what cellBegin() pushed, as cellKind tells.
void txtJavaOutput::cellEnd() {
  closeArea();
  if (currentTable().cellKind != 1) popContainer();
}

// A text area still open in the last cell's place is closed first, so that
// the table itself is what gets popped.
void txtJavaOutput::tableEnd() {
  closeArea();
  currentTable().rowOpen = 0;
  if (javaTables_.empty()) TR2L_RAISE("Empty stack");
  popContainer();
  javaTables_.pop_back();
}

// ---------------------------------------------------------------------------
// Forms and fields

txtJavaOutput::FieldNote::FieldNote(txtJavaOutput& output)
    : output_(output), savedFlag_(output.currentTable().flag) {
  // While a note lives, cellBegin() creates no cell component and formField() hands a shown
  // control to the container's cell() instead of add().
  output.fieldWriting_ = true;
  output.currentTable().flag = 1;
}

// Being a destructor, this also runs when a field operation throws. The flag returns to its saved
// value but fieldWriting_ simply becomes false, so notes must not be nested, and a table opened
// under a note must be closed before it ends.
txtJavaOutput::FieldNote::~FieldNote() {
  output_.currentTable().flag = savedFlag_;
  output_.fieldWriting_ = false;
}

void txtJavaOutput::formOpen(const char* page, int32_t action, const char*, bool, const char* extra) {
  closeArea();
  // The form is a Java variable, btform0 for counter 0, through which the later fields are
  // created. button() names it inside an anonymous Java class, where a local variable must be
  // final or never reassigned.
  formName_ = "btform" + std::to_string(formCounter_++);
  const std::string address = linkAddress(page, action, extra);
  declare("btHtmlForm", formName_, "this," + quoted(address.c_str()), declFinal | declNotAdded);
}

// An empty name means no open form, and formField() then raises an error.
void txtJavaOutput::formClose() { formName_.clear(); }

// Builds the Java call that creates a field, such as btform0.get_html_JCheckBox("a",true). The
// value is inserted as Java source, so the caller quotes strings; an empty value also drops the
// comma. Hidden fields are only created, shown ones are passed straight to the container, and
// named ones get a variable whose name is returned. The other two modes return an empty string.
std::string txtJavaOutput::formField(const char* type, const char* key, const std::string& value, fieldMode mode,
                                     bool shown) {
  if (formName_.empty()) TR2L_RAISE("No open form!");
  closeArea();
  const std::string call = formName_ + ".get_" + type + "(" + quoted(key) + (value.empty() ? "" : ",") + value + ")";
  if (mode == fieldHidden) {
    statement("%s;\n", call.c_str());
    return "";
  }
  if (mode == fieldShown) {
    statement("%s.%s(%s);\n", container().c_str(), fieldWriting_ ? "cell" : "add", call.c_str());
    return "";
  }
  const std::string name = generatedName();
  statement("btHtmlForm.%s %s=%s;\n", type, name.c_str(), call.c_str());
  if (shown) statement("%s.add(%s);\n", container().c_str(), name.c_str());
  return name;
}

void txtJavaOutput::hiddenField(const char* fieldName, const char* value) {
  // Even an empty value arrives as a pair of quotes, so the second argument is kept.
  formField("html_HiddenField", fieldName, quoted(value), fieldHidden, false);
}

void txtJavaOutput::textField(const char* label, const char* value, const char* fieldName, int32_t size, bool,
                              const char* popup, int32_t, bool newRow, bool inCell, bool richText) {
  // The note comes before the row so that it is destroyed after it; whatever the row does at its
  // end still happens in field-writing mode.
  FieldNote note(*this);
  FieldRow row(*this, label, newRow, inCell, fieldName, popup);
  const char* type = richText ? "html_JHtmlPane" : "html_JTextField";
  const std::string name = formField(type, fieldName, quoted(value), fieldNamed, true);
  statement("%s.setColumns(%d);\n", name.c_str(), size);
}

void txtJavaOutput::checkBox(bool checked, const char* fieldName, bool) {
  FieldNote note(*this);
  formField("html_JCheckBox", fieldName, checked ? "true" : "false", fieldShown, true);
}

void txtJavaOutput::labelledCheckBox(const char* label, bool checked, const char* fieldName, const char* popup,
                                     bool newRow, bool inCell, bool editable) {
  FieldNote note(*this);
  FieldRow row(*this, label, newRow, inCell, fieldName, popup);
  formField("html_JCheckBox", fieldName, checked ? "true" : "false", fieldShown, true);
  (void)editable;
}

// The date choosers start at the epoch; the given date is not handed on.
void txtJavaOutput::dateField(const char*, const char* fieldName, bool, bool) {
  FieldNote note(*this);
  formField("html_JDateChooser", fieldName, "new java.sql.Date(0)", fieldShown, true);
}

void txtJavaOutput::dateTimeField(const char*, const char* fieldName, bool, bool) {
  FieldNote note(*this);
  formField("html_JDateTimeChooser", fieldName, "new java.sql.Date(0),\"00:00\"", fieldShown, true);
}

// The box gets a variable but is not added yet; selectClose() does that once the options are in.
// Between the two calls only option() should write, because the options form one unfinished Java
// statement.
void txtJavaOutput::selectOpen(const char* fieldName, int32_t, bool) {
  closeArea();
  selectName_ = formField("html_JComboBox", fieldName, "", fieldNamed, false);
  selectPending_ = true;
}

void txtJavaOutput::option(const char* value, const char* text, bool selected) {
  if (selectName_.empty()) return;
  // The first option writes the variable name and each later one only chains another addItem call
  // to it, with no semicolon until selectClose(). Options outside a select are ignored.
  if (selectPending_) rawText(selectName_);
  selectPending_ = false;
  statement(".addItem(%s,%s,%s)\n", quoted(value).c_str(), quoted(text).c_str(), selected ? "true" : "false");
}

void txtJavaOutput::selectClose() {
  if (selectName_.empty()) return;
  // The semicolon ends the chain of addItem calls. With no options at all it stands alone, which
  // Java accepts as an empty statement.
  statement(";\n  %s.add(%s.getControl());\n", container().c_str(), selectName_.c_str());
  selectName_.clear();
  selectPending_ = false;
}

void txtJavaOutput::button(const char* value, const char*, int32_t) {
  closeArea();
  // The value serves both as the button's label and as the argument the click handler gives to the
  // form's postData().
  const std::string name = declare("JButton", generatedName(), quoted(value), 0);
  statement(
      "%s.addActionListener(new ActionListener() {\n  public void actionPerformed(ActionEvent e) {%s.postData(%s); "
      "}\n  });\n",
      name.c_str(), formName_.c_str(), quoted(value).c_str());
}

// ---------------------------------------------------------------------------
// Menus

std::string txtJavaOutput::menuName(const std::string& text) const { return identifier(text); }

// Declares the bar and one JMenu per nonempty item, leaving the bar as the current container until
// menuBarEnd(). The first bar of the page comes from getMainMenu() and is placed at the top of the
// content pane; later ones are new bars in the current container.
void txtJavaOutput::menuBarList(const txtMenuEntry* entry, int32_t, const std::vector<std::string>& items) {
  if (!entry) return;
  menuBegin(entry);
  const std::string bar = menuName(std::string("menuBar") + menuId_.c_str());
  if (firstMenuBar_) {
    declare("JMenuBar", bar, "getMainMenu()", declInitialised | declNotAdded);
    rawText("  getContentPane().add(\"North\"," + bar + ");\n");
    firstMenuBar_ = false;
  } else {
    closeArea();
    declare("JMenuBar", bar, "", 0);
  }
  pushContainer(bar);
  for (const std::string& item : items) {
    if (item.empty()) continue;
    const std::string text = item.substr(0, 1023);
    // menuOpen() rebuilds this name instead of looking it up, so both must derive it alike. With
    // the id "main", the item "File Open" becomes menuBarmain_file_open.
    declare("JMenu", menuName(bar + "_" + lowered(text.c_str(), 1023)), quoted(text.c_str()), 0);
  }
}

// This output writes menu entries through menuItem() and menuItemf(); this call and menuIconItem()
// raise an error instead of writing.
void txtJavaOutput::menuLink(const char*, const char*, const char*) { TR2L_RAISE_SILENT(""); }

void txtJavaOutput::menuIconItem(const char*, int32_t, const char*, int32_t, const char*, ...) {
  TR2L_RAISE_SILENT("");
}

// Writes one add call holding the address and the text as string literals. A nonempty popup
// selects the variant prefixed with tooltip_ and becomes its third argument. The final two
// brackets close the inner call and the add call.
void txtJavaOutput::itemWithExtra(const char* page, int32_t action, const char* popup, const char* text,
                                  const std::string& extra) {
  const bool tip = popup && popup[0];
  const std::string address = linkAddress(page, action, extra.c_str());
  std::string line = "  " + container() + ".add(" + (tip ? "tooltip_" : "") + linkAttribute() + "(" +
                     quoted(address.c_str()) + "," + quoted(text);
  if (tip) line += "," + quoted(popup);
  rawText(line + "));\n");
}

void txtJavaOutput::menuItem(const char* page, int32_t action, const char* popup, const char* text) {
  itemWithExtra(page, action, popup, text, "");
}

void txtJavaOutput::menuItemf(const char* page, int32_t action, const char* popup, const char* text,
                              const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A null format counts as empty, and the formatted text is cut to 2047 bytes.
  const std::string extra = formatText(format ? format : "", args).substr(0, 2047);
  va_end(args);
  itemWithExtra(page, action, popup, text, extra);
}

// Declares nothing: it makes a menu declared earlier the current container. A nonzero subMenu must
// be a number returned by subMenuEntry() under the same menu id, and the name is then ignored.
// Each call needs its menuClose().
void txtJavaOutput::menuOpen(const char* name, int32_t subMenu, const char*) {
  if (subMenu != 0) {
    pushContainer(menuName(std::string("menu") + menuId_.c_str() + "_submenu_" + std::to_string(subMenu)));
  } else {
    pushContainer(menuName(std::string("menuBar") + menuId_.c_str() + "_" + lowered(name, 1023)));
  }
}

void txtJavaOutput::menuClose() { popContainer(); }
void txtJavaOutput::menuBarEnd() { popContainer(); }

void txtJavaOutput::menuSeparator() { rawText("  " + container() + ".addSeparator();\n"); }

void txtJavaOutput::menuHeader(const char*, const char* text) { addAnonymous("JLabel", quoted(text), false); }

int32_t txtJavaOutput::subMenuEntry(const char*, const char* text) {
  // The counter stops at the largest value, since signed overflow is undefined in C++. The number
  // returned is the one to pass to menuOpen().
  if (subMenuCounter_ < INT32_MAX) ++subMenuCounter_;
  const std::string name =
      menuName(std::string("menu") + menuId_.c_str() + "_submenu_" + std::to_string(subMenuCounter_));
  declare("JMenu", name, quoted(text), 0);
  return subMenuCounter_;
}

// ---------------------------------------------------------------------------
// Pictures

drawOutput* txtJavaOutput::newPicture(int32_t, int32_t width, int32_t height, const uint8_t colour[3],
                                      const char*) {
  closeArea();
  // Without a colour the background is white.
  const btColor background = colour ? btColor{colour[0], colour[1], colour[2]} : btColor{255, 255, 255};
  // A width or height below 1 becomes 1 before the cast; a negative value would otherwise turn
  // into a huge unsigned one.
  return new javaForwarder(*this, static_cast<uint32_t>(width > 0 ? width : 1),
                           static_cast<uint32_t>(height > 0 ? height : 1), background);
}

txtOutput* javaNewOutput(const char* appletName, int32_t width, int32_t height, uint32_t options) {
  return new txtJavaOutput(appletName, static_cast<uint32_t>(width), static_cast<uint32_t>(height), options);
}
