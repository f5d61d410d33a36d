// The definitions and bodies of the report functions of scripts.
#include "expr/report_builtins.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "expr/exprarg_bodies.h"
#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "html/reportfunctions.h"

namespace {

using Arg = exprArgChecker::Arg;
using Def = exprArgChecker::sptGlbDef;
namespace args = builtinArgs;

// The body is a template argument, so each member function gets its own instance of bodyCallback
// to store in the definition. argumentCount matches the arguments the caller appends afterwards,
// optional ones included: Cell passes 5, for Text and the four from cellArguments. Callers only
// append to the returned definition and keep no pointer to it.
template <bool (exprArgChecker::*Body)(exprValue&, exprValue*, exprWidthProfiles&, int32_t)>
Def* define(const char* name, uint32_t argumentCount) {
  return new Def(groupDsp, name, &exprArgChecker::bodyCallback<Body>, argumentCount);
}

// The position of a choice: a text is looked up in the list (0 when it is not
// there), a number is taken as the position.
int32_t choiceOf(const exprValue* values, int32_t count, int32_t i, const char* list) {
  const exprValue& value = args::at(values, count, i);
  // Numbers leave here without a range check against the list, so a position past its last entry
  // reaches the caller unchanged.
  if (value.elementType() != resultText) return args::integer(values, count, i);
  const std::string text = value.asText().c_str();
  std::string all = list;
  int32_t position = 0;
  // Walks the tab-separated entries, with position counting the tabs passed. In a list "A\tB\tC"
  // the text "B" fails against "A", moves start to 2 and matches at position 1. The comparison
  // covers the whole entry and is case-sensitive.
  for (size_t start = 0;; ++position) {
    const size_t tab = all.find('\t', start);
    // For the last entry tab is npos, and the huge length makes substr run to the end of the list.
    // The match must therefore be tried before the npos test below, or the last entry could never
    // be chosen.
    if (all.substr(start, tab - start) == text) return position;
    if (tab == std::string::npos) return 0;
    start = tab + 1;
  }
}

// Reads span, align, vertical and style from consecutive arguments starting at first, in the order
// in which cellArguments declares them. Fields not given keep the defaults of cellLayout, and the
// flags vertical and styled record whether those two were given. For a Cell with three arguments
// first is 1: 3 > 1 sets the span, 3 > 2 the alignment, and 3 > 3 fails, so vertical stays false.
dspReport::cellLayout layoutOf(const exprValue* values, int32_t count, int32_t first) {
  dspReport::cellLayout layout;
  if (count > first) layout.span = args::integer(values, count, first);
  if (count > first + 1) layout.align = choiceOf(values, count, first + 1, dspReport::kAlign);
  layout.vertical = count > first + 2;
  if (layout.vertical) layout.verticalAlign = choiceOf(values, count, first + 2, dspReport::kVertical);
  // Header cells declare no style: Hdr has at most 4 arguments with first 1, and HdrOpen 3 with
  // first 0, so this test fails for both.
  layout.styled = count > first + 3;
  if (layout.styled) layout.style = choiceOf(values, count, first + 3, dspReport::kStyle);
  return layout;
}

// Cell and Hdr: the cell opened by opener with the layout from argument 1 on,
// the value of argument 0 as its text, and closed.
void wholeCell(txtOutput& out, void (*opener)(txtOutput&, const dspReport::cellLayout&), const exprValue* values,
               int32_t count) {
  // The opener is the only difference between a data cell and a header cell; both are closed by
  // the same cellClose.
  opener(out, layoutOf(values, count, 1));
  args::at(values, count, 0).writeValueText(out, 16);
  out.cellClose();
}

// Answers an empty string for an argument that was not given, so bodies can ask for optional texts
// without testing count. The result is a copy and does not depend on the argument values staying
// alive.
std::string textOf(const exprValue* values, int32_t count, int32_t i) {
  return i < count ? args::text(values, count, i).c_str() : "";
}

// Declares the layout arguments in the order layoutOf reads them; changing the order here without
// changing it there would swap their meanings. All are optional, so a script can stop after any of
// them.
void cellArguments(Def* def, bool styled) {
  def->args.append(optionalArg(Arg::makeExpression("Span", 1, 0)));
  def->args.append(optionalArg(Arg::makeChoice("Align", "Left", dspReport::kAlign, 0)));
  def->args.append(optionalArg(Arg::makeChoice("Vertical", "Middle", dspReport::kVertical, 0)));
  if (styled) def->args.append(optionalArg(Arg::makeChoice("Style", "Body", dspReport::kStyle, 0)));
}

// The order of the append calls fixes the index under which each body finds its argument, here and
// in the other register functions.
void registerTables() {
  define<&exprArgChecker::include>("include", 1)->args.append(Arg::makeString("Tag", "xmltag", 0));
  Def* table = define<&exprArgChecker::tableOpen>("tableOpen", 2);
  table->args.append(Arg::makeBoolean("Border", 0, 0));
  table->args.append(Arg::makeArray("Column width", 1, 255, "8,8,8,8,8", 0));
  define<&exprArgChecker::tableClose>("tableClose", 0);
  define<&exprArgChecker::Row>("Row", 0);
  Def* cell = define<&exprArgChecker::Cell>("Cell", 5);
  cell->args.append(Arg::makeExpression("Text", 0, 0));
  cellArguments(cell, true);
  // CellOpen has no Text argument, so its layout starts at argument 0, while for Cell it starts at
  // 1.
  cellArguments(define<&exprArgChecker::CellOpen>("CellOpen", 4), true);
  define<&exprArgChecker::CellClose>("CellClose", 0);
  Def* hdr = define<&exprArgChecker::Hdr>("Hdr", 4);
  hdr->args.append(Arg::makeExpression("Text", 0, 0));
  cellArguments(hdr, false);
  cellArguments(define<&exprArgChecker::HdrOpen>("HdrOpen", 3), false);
  // Header cells are closed by the body that closes data cells, so CellClose is bound under a
  // second name.
  define<&exprArgChecker::CellClose>("HdrClose", 0);
}

void registerTexts() {
  Def* header = define<&exprArgChecker::Header>("Header", 2);
  header->args.append(Arg::makeString("Text", "header", 0));
  header->args.append(optionalArg(Arg::makeExpression("Depth", 0, 0)));
  Def* anchor = define<&exprArgChecker::Anchor>("Anchor", 2);
  anchor->args.append(Arg::makeString("Anchor name", "reference", 0));
  anchor->args.append(optionalArg(Arg::makeString("Text", "", 0)));
  Def* hidden = define<&exprArgChecker::HiddenField>("HiddenField", 2);
  hidden->args.append(Arg::makeString("HiddenField name", "FieldName", 0));
  hidden->args.append(optionalArg(Arg::makeString("Text", "", 0)));
  // The body reads these by index: 2 is the type, 3 the popup text, 4 the action item and 5 the
  // additional arguments. To give a later one, a script has to give those before it.
  Def* link = define<&exprArgChecker::Link>("Link", 6);
  link->args.append(Arg::makeString("Text", "text", 0));
  link->args.append(Arg::makeString("Link", dspReport::kDefaultLink, 0));
  link->args.append(optionalArg(Arg::makeList("Type", "standard", dspReport::kLinkType, 0)));
  link->args.append(optionalArg(Arg::makeString("Popup text", "", 0)));
  link->args.append(optionalArg(Arg::makeExpression("Action item", 1, 0)));
  link->args.append(optionalArg(Arg::makeExpression("Additional link arguments", 1, 0)));
  define<&exprArgChecker::Line>("Line", 0);
  define<&exprArgChecker::TextAttr>("TextAttr", 1)
      ->args.append(Arg::makeChoice("Char type", "Standard", dspReport::kCharType, 0));
}

void registerMenus() {
  Def* bar = define<&exprArgChecker::MenuBarOpen>("MenuBarOpen", 20);
  bar->args.append(Arg::makeString("Item", "", 0));
  // The first item is required and was appended above; the loop adds the other 19, which makes the
  // 20 announced to define.
  for (int i = 1; i < 20; ++i) bar->args.append(optionalArg(Arg::makeString("Item", "", 0)));
  Def* item = define<&exprArgChecker::MenuItem>("MenuItem", 4);
  item->args.append(optionalArg(Arg::makeString("Text", "text", 0)));
  item->args.append(optionalArg(Arg::makeString("Link", dspReport::kDefaultLink, 0)));
  item->args.append(optionalArg(Arg::makeList("Type", "standard", dspReport::kLinkType, 0)));
  item->args.append(optionalArg(Arg::makeExpression("Action item", 1, 0)));
  define<&exprArgChecker::MenuSubMenu>("MenuSubMenu", 1)->args.append(Arg::makeString("Menu", "menu", 0));
  Def* open = define<&exprArgChecker::MenuSubOpen>("MenuSubOpen", 2);
  open->args.append(Arg::makeString("Menu", "menu", 0));
  open->args.append(optionalArg(Arg::makeString("Top Menu", "", 0)));
  // One body serves both names, as the menu bar and a submenu are closed by the same call on the
  // output.
  define<&exprArgChecker::MenuClose>("MenuBarClose", 0);
  define<&exprArgChecker::MenuClose>("MenuSubClose", 0);
}

void registerElements() {
  Def* open = define<&exprArgChecker::xmlOpen>("xmlOpen", 2);
  open->args.append(Arg::makeExpression("Name", 0, 0));
  open->args.append(optionalArg(Arg::makeExpression("Options", 0, 0)));
  define<&exprArgChecker::xmlClose>("xmlClose", 0);
  Def* index = define<&exprArgChecker::setCellIndex>("setCellIndex", 3);
  for (const char* name : {"x", "y", "z"}) index->args.append(optionalArg(Arg::makeExpression(name, 1, 0)));
}

}  // namespace

// The lambda initialises a function-local static, so the definitions are made on the first call
// only, and later calls find registered already set. The language also guarantees this when
// several threads call at once. A second run would create every definition again.
void registerReportBuiltins() {
  static const bool registered = [] {
    registerTables();
    registerTexts();
    registerMenus();
    registerElements();
    return true;
  }();
  (void)registered;
}

// ---------------------------------------------------------------------------
// Bodies: each acts on the current output and does nothing without one.

#define DSP_OUTPUT(out)                    \
  const ccRefOutput current = currentOutput(); \
  if (!current) return true;               \
  txtOutput& out = *current.get()

bool exprGeneralSettings::tableOpen(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // Both arguments are required. The test comes after the output check, so a call without an
  // output still succeeds whatever its count.
  if (count < 2) return false;
  const exprValue& widths = args::at(values, count, 1);
  std::vector<int32_t> columns;
  // The limit of 255 is the same as the maximum length declared for "Column width" in
  // registerTables.
  for (uint32_t i = 0; i < widths.elementCount() && i < 255; ++i) columns.push_back(widths.element(i).asInt());
  dspReport::tableOpen(out, args::at(values, count, 0).isTrue(), columns);
  return true;
}

bool exprGeneralSettings::tableClose(exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  DSP_OUTPUT(out);
  out.tableClose();
  return true;
}

bool exprGeneralSettings::Row(exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  DSP_OUTPUT(out);
  out.newRow();
  return true;
}

bool exprGeneralSettings::Cell(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  wholeCell(out, dspReport::cellOpen, values, count);
  return true;
}

bool exprGeneralSettings::CellOpen(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // The cell stays open after the call; what the script writes next goes into it until CellClose.
  dspReport::cellOpen(out, layoutOf(values, count, 0));
  return true;
}

bool exprGeneralSettings::CellClose(exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  DSP_OUTPUT(out);
  out.cellClose();
  return true;
}

// Takes the same path as CellClose, including the early return when there is no output.
bool exprGeneralSettings::HdrClose(exprValue& result, exprValue* values, exprWidthProfiles& profiles,
                                   int32_t count) {
  return CellClose(result, values, profiles, count);
}

bool exprGeneralSettings::Hdr(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  wholeCell(out, dspReport::hdrOpen, values, count);
  return true;
}

bool exprGeneralSettings::HdrOpen(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  dspReport::hdrOpen(out, layoutOf(values, count, 0));
  return true;
}

bool exprGeneralSettings::Header(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // A depth that is not given is passed on as -1, which keeps it distinct from an explicit 0.
  dspReport::header(out, textOf(values, count, 0).c_str(), count >= 2 ? args::integer(values, count, 1) : -1);
  return true;
}

bool exprGeneralSettings::Anchor(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // The temporary strings from textOf live until the end of the full expression, so the pointers
  // are valid during the call but must not be kept after it.
  dspReport::anchor(out, textOf(values, count, 0).c_str(), textOf(values, count, 1).c_str());
  return true;
}

bool exprGeneralSettings::HiddenField(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  out.hiddenField(textOf(values, count, 0).c_str(), textOf(values, count, 1).c_str());
  return true;
}

bool exprGeneralSettings::Link(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // Without a type the first entry of the link type list, position 0, is used, and without an
  // action item the value 1. Texts not given arrive as empty strings.
  const int32_t type = count >= 3 ? choiceOf(values, count, 2, dspReport::kLinkType) : 0;
  const int32_t action = count >= 5 ? args::integer(values, count, 4) : 1;
  dspReport::link(out, textOf(values, count, 0).c_str(), textOf(values, count, 1).c_str(), type,
                  textOf(values, count, 3).c_str(), action, textOf(values, count, 5).c_str());
  return true;
}

bool exprGeneralSettings::Line(exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  DSP_OUTPUT(out);
  out.horizontalLine();
  return true;
}

bool exprGeneralSettings::TextAttr(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  dspReport::textAttr(out, choiceOf(values, count, 0, dspReport::kCharType));
  return true;
}

// Text arguments give one item each, arrays one item per element.
bool exprGeneralSettings::MenuBarOpen(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  std::vector<std::string> items;
  char buffer[resultTextSize];
  // The limit of 100 items counts over all arguments together, which is why both loops test it:
  // one long array can use it up and end the collection.
  for (int32_t i = 0; i < count && items.size() < 100; ++i) {
    const exprValue& value = args::at(values, count, i);
    if (value.dimensionCount() == 0) {
      items.emplace_back(value.asText().c_str());
      continue;
    }
    // toText gets the same buffer for each element; emplace_back copies the text into its own
    // string before the next round can overwrite it.
    for (uint32_t k = 0; k < value.elementCount() && items.size() < 100; ++k) items.emplace_back(value.toText(buffer, k));
  }
  dspReport::menuBar(out, items);
  return true;
}

bool exprGeneralSettings::MenuItem(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  const int32_t type = count >= 3 ? choiceOf(values, count, 2, dspReport::kLinkType) : 0;
  const int32_t action = count >= 4 ? args::integer(values, count, 3) : 1;
  // The arguments start one place earlier than in Link after the type, as there is no popup text:
  // the action item is argument 3. All four are optional, and count is passed on so that the
  // callee can tell an omitted text from an empty one.
  dspReport::menuItem(out, count, textOf(values, count, 0).c_str(), textOf(values, count, 1).c_str(), type, action);
  return true;
}

bool exprGeneralSettings::MenuSubMenu(exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // Unlike the other bodies here, this one gives the script a value: what the output answers for
  // the new entry.
  result = exprValue(out.subMenuEntry(nullptr, textOf(values, count, 0).c_str()));
  return true;
}

bool exprGeneralSettings::MenuSubOpen(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // "Top Menu" is declared as a string, so the number is parsed from its text. A text that does
  // not start with a number gives 0, the same as leaving the argument out.
  const int32_t top = count >= 2 ? std::atoi(textOf(values, count, 1).c_str()) : 0;
  out.menuOpen(textOf(values, count, 0).c_str(), top, "menu");
  return true;
}

bool exprGeneralSettings::MenuClose(exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  DSP_OUTPUT(out);
  out.menuClose();
  return true;
}

bool exprGeneralSettings::xmlOpen(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // Options not given are passed as a null pointer, not as an empty text, so the two cases stay
  // distinct for the callee.
  dspReport::xmlOpen(out, textOf(values, count, 0).c_str(), count >= 2 ? textOf(values, count, 1).c_str() : nullptr);
  return true;
}

bool exprGeneralSettings::xmlClose(exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  DSP_OUTPUT(out);
  out.xmlClose();
  return true;
}

bool exprGeneralSettings::setCellIndex(exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  DSP_OUTPUT(out);
  // The answer of dspReport::setCellIndex becomes the result of the body, so this call can fail
  // even when there is an output.
  return dspReport::setCellIndex(out, count, args::integer(values, count, 0), args::integer(values, count, 1),
                                 args::integer(values, count, 2));
}
