// The material built-ins: "sim::general" (the refractive-index settings),
// "sim::AddMaterial", "sys::SetMaterialDisplayProperties" and
// "sys::showMaterialTable", with their bodies on the runner's settings.
#include "expr/material_builtins.h"

#include <cstring>
#include <string>

#include "expr/exprarg_docs.h"
#include "data/stderror.h"
#include "data/txtreadyoutputs.h"
#include "expr/builtinargs.h"
#include "expr/exprarg_bodies.h"
#include "expr/expression.h"

namespace {

using Arg = exprArgChecker::Arg;
using Def = exprArgChecker::sptGlbDef;

// The order of the entries matters: a choice given as a number is a position in the list counted
// from 0, so polarization 1 is "tm" and IndexMode 2 is "Average".
const char* const kPolarizations = "te\ttm";
const char* const kIndexModes = "Minimum\tMaximum\tAverage\tuseLast\tuseFirst";

using builtinArgs::at;

// The i-th entry of a tab-separated list.
std::string listEntry(const char* list, int32_t i) {
  // Steps over i tabs and cuts out what follows. For "te\ttm" and i = 1 the tab is found at 2,
  // start becomes 3 and the rest, "tm", is returned; i = 2 finds no further tab and gives "". A
  // negative i skips the loop and gives the first entry.
  std::string all = list;
  size_t start = 0;
  for (int32_t k = 0; k < i; ++k) {
    size_t tab = all.find('\t', start);
    if (tab == std::string::npos) return "";
    start = tab + 1;
  }
  // For the last entry find answers npos; the count is then still larger than what remains, and
  // substr stops at the end of the text.
  return all.substr(start, all.find('\t', start) - start);
}

// A colour argument: an array of exactly three numbers, else white.
void colourOf(const exprValue& v, uint8_t& r, uint8_t& g, uint8_t& b) {
  // White is set first so that it stands when builtinArgColour leaves the three parts alone.
  r = g = b = 255;
  builtinArgColour(v, r, g, b);
}

}  // namespace

void registerMaterialBuiltins() {
  // The initializer of a static local runs once, so repeated calls do not create the definitions
  // again. The number that ends each Def constructor call equals the number of arguments appended
  // below it; keep the two in step.
  static const bool registered = [] {
    auto* general = new Def(groupSim, "general", &exprArgChecker::bodyCallback<&exprArgChecker::general>, 3);
    general->args.append(optionalUndefinedArg(Arg::makeExpression("wavelength", 1.55, 0)));
    general->args.append(optionalUndefinedArg(Arg::makeChoice("polarization", "te", kPolarizations, 0)));
    general->args.append(optionalUndefinedArg(Arg::makeChoice("IndexMode", "Average", kIndexModes, 0)));

    auto* add = new Def(groupSim, "AddMaterial", &exprArgChecker::bodyCallback<&exprArgChecker::AddMaterial>, 2);
    add->args.append(Arg::makeMaterial("Material name", "Si", 0));
    add->args.append(optionalArg(Arg::makeColor("Color", static_cast<uint32_t>(-1))));

    auto* display = new Def(groupSys, "SetMaterialDisplayProperties",
                            &exprArgChecker::bodyCallback<&exprArgChecker::SetMaterialDisplayProperties>, 4);
    display->args.append(Arg::makeMaterial("Material name", "Si", 0));
    display->args.append(Arg::makeColor("Color", static_cast<uint32_t>(-1)));
    display->args.append(optionalArg(Arg::makeBoolean("Visible", 1, 0)));
    display->args.append(optionalArg(Arg::makeBoolean("Filled", 1, 0)));

    auto* table = new Def(groupSys, "showMaterialTable",
                          &exprArgChecker::bodyCallback<&exprArgChecker::showMaterialTable>, 2);
    table->args.append(Arg::makeFilename("File", "material.html", "HTML report(*.html)|*.html"));
    table->args.append(Arg::textFormat("Format"));
    return true;
  }();
  (void)registered;
}

// ---- sim::general ------------------------------------------------------------------------

exprValue& exprGeneralSettings::indexSettings() {
  // The settings are made at first use. The integer 0 only gives the value data, so that this test
  // fails next time; the settings themselves are the attributes. IndexMode is kept as a list
  // position, polarization as text.
  if (!indexSettings_.hasData()) {
    indexSettings_ = exprValue(int32_t{0});
    indexSettings_.setAttribute("wavelength", exprValue(1.55));
    indexSettings_.setAttribute("polarization", exprValue("te"));
    indexSettings_.setAttribute("IndexMode", exprValue(int32_t{2}));
  }
  return indexSettings_;
}

// Changes only the settings whose argument has data, then answers all three. A call without
// arguments therefore just reads them, and changes last into later calls.
bool exprGeneralSettings::general(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  exprValue& settings = indexSettings();
  if (count == 3 && at(args, count, 2).hasData())
    settings.setAttribute("IndexMode", exprValue(at(args, count, 2).asInt()));
  if ((count == 2 || count == 3) && at(args, count, 1).hasData()) {
    const exprValue& p = at(args, count, 1);
    // Text is stored as given, without a check against the list; a number is turned into its
    // entry, so 1 is stored as "tm" and 5 as "".
    std::string text = p.elementType() == resultText ? std::string(p.asText().c_str()) : listEntry(kPolarizations, p.asInt());
    settings.setAttribute("polarization", exprValue(text.c_str()));
  }
  if (count >= 1 && count <= 3 && at(args, count, 0).hasData())
    settings.setAttribute("wavelength", exprValue(at(args, count, 0).asDouble()));
  // A plain copy would share the attribute table, and the script's result would then change with
  // the next call; the clone has its own table.
  result = settings.clone();
  return true;
}

// ---- display records -----------------------------------------------------------------------

TCSMaterial& exprMatSettings::addDisplayRecord(uint32_t number, const ccRefPtr<defMaterial>& material, uint8_t red,
                                               uint8_t green, uint8_t blue) {
  TCSMaterial record(material);
  // Each call uses up a new layer index, also when number already has a record, which is then
  // replaced. The reference returned is to the entry in displayMaterials, so a caller can go on
  // editing it.
  record.index = nextLayerIndex++;
  record.red = red;
  record.green = green;
  record.blue = blue;
  addMaterialLayer(record);
  return displayMaterials[number] = record;
}

bool exprMatSettings::AddMaterial(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  uint8_t r = 255, g = 255, b = 255;
  if (count > 1) colourOf(at(args, count, 1), r, g, b);
  // The material comes from materialArgs, not from the argument value, which only supplies the key
  // of the record. The test must precede front, which is undefined on an empty container.
  if (materialArgs.empty()) TR2L_RAISE("Out of bound");
  addDisplayRecord(static_cast<uint32_t>(at(args, count, 0).asInt()), materialArgs.front(), r, g, b);
  return true;
}

bool exprMatSettings::SetMaterialDisplayProperties(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  uint8_t r = 255, g = 255, b = 255;
  if (count > 1) colourOf(at(args, count, 1), r, g, b);
  // Only an argument that is present and reads as 0 switches the flag off; a missing or empty one
  // means true, also for a record that was hidden before.
  bool visible = count <= 2 || !at(args, count, 2).hasData() || at(args, count, 2).asInt() != 0;
  bool filled = count <= 3 || !at(args, count, 3).hasData() || at(args, count, 3).asInt() != 0;
  if (materialArgs.empty()) TR2L_RAISE("Out of bound");
  const defMaterial* material = materialArgs.front().get();
  strLabelSize<128> name = matDisplayName(material ? material->name.c_str() : "");
  exprRunnerBase* r0 = runner();
  int32_t number = r0 ? r0->variableIndex(name.c_str(), false, false) : 0;
  // Without a runner, number is 0 and ends here too. If runtimeError returns, the settings go to
  // the record with key 0.
  if (number <= 0) {
    runtimeError((std::string("Unknown material ") + name.c_str()).c_str());
    number = 0;
  }
  auto found = displayMaterials.find(static_cast<uint32_t>(number));
  // Both branches yield a reference into displayMaterials, so the assignments below change the
  // stored record. An existing record keeps its layer index; the white of a new one is overwritten
  // at once.
  TCSMaterial& record = found != displayMaterials.end()
                            ? found->second
                            : addDisplayRecord(static_cast<uint32_t>(number), materialArgs.front(), 255, 255, 255);
  record.red = r;
  record.green = g;
  record.blue = b;
  record.visible = visible;
  record.filled = filled;
  return true;
}

// ---- sys::showMaterialTable -------------------------------------------------------------------

void exprMatSettings::writeMaterialTable(txtOutput& out) {
  out.documentOpen("Material library");
  out.heading("Properties", 1);
  out.tableOpenWidths(1, 30, 70, 0);
  out.headerRow("Material property", "Argument(s)", nullptr);
  for (uint32_t i = 0; i < matPropertyKindCount; ++i) {
    const matPropertyKind& kind = matPropertyKinds()[i];
    out.newRow();
    out.cell(kind.name);
    // The arguments form a table inside the cell, so it has to be closed before the cell is. A
    // kind without arguments leaves the inner table without rows.
    out.cellOpen(0, 0, 10, 0);
    out.tableOpenWidths(0, 30, 70, 0);
    for (const Arg& record : materialPropertyArguments(kind.bit)) record.writeDoc(out);
    out.tableClose();
    out.cellClose();
  }
  out.tableClose();
  out.heading("Materials", 1);
  out.tableOpenWidths(1, 50, 50, 0);
  out.headerRow("Material Tree (definition)", "Definition", nullptr);
  exprRunnerBase* r = runner();
  for (const MaterialNode& node : materialTree) {
    out.newRow();
    // Two spaces per level show the tree: a node of depth 3 is indented by 6.
    out.cell((std::string(2 * static_cast<size_t>(node.depth), ' ') + node.name).c_str());
    out.cell(r ? r->exprSrc::positionText(node.position).c_str() : "");
  }
  out.tableClose();
}

namespace {

// The index of the XML output among the text formats.
constexpr int32_t kXmlFormat = 2;

// Keeps the output's own warnings about a file it cannot open from the
// runner: the built-in names the file as the script gave it.
class QuietSink : public stdError_Interface {
 public:
  void message(int32_t, const char*, int32_t) override {}
};

}  // namespace

bool exprMatSettings::showMaterialTable(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  // The text is copied into file within this same statement, while the temporary that asText
  // returns still exists.
  std::string file = count > 0 && at(args, count, 0).hasData() ? at(args, count, 0).asText().c_str() : "material.html";
  const int32_t format = count > 1 && at(args, count, 1).hasData() ? at(args, count, 1).asInt() : 0;
  ccRefOutput out;
  {
    // The block limits the silence to opening the output; messages raised while the table is
    // written are not swallowed. quiet is declared before scope and so outlives it.
    QuietSink quiet;
    stdErrorSinkScope scope(&quiet);
    out = makeTextOutput(format, file.c_str());
  }
  const std::string refusal = "Cannot write the material table to " + file;
  // The Java kind is an applet that is built when it is finished; the
  // others write a file.
  auto* applet = dynamic_cast<txtJavaPicture*>(out.get());
  auto* stream = dynamic_cast<txtFileOutputStream*>(out.get());
  // An applet has no open file to test, so it passes here and can fail only later. A refusal is a
  // warning and the call still answers true.
  if (!applet && (!stream || !stream->isOpen())) {
    warning(refusal.c_str());
    return true;
  }
  // The file replaces its target whole once the output is done with it.
  writeMaterialTable(*out);
  // The XML output's document element is the title's.
  if (format == kXmlFormat) out->xmlClose();
  // The applet is compiled and archived now, so that a failed build is this
  // call's warning; it leaves no archive behind.
  try {
    // Only stdError_Range becomes the warning; other exceptions pass on to the caller.
    if (applet) applet->finish();
  } catch (stdError_Range) {
    warning(refusal.c_str());
  }
  return true;
}

// The argument records of a property kind.
std::vector<exprArgChecker::Arg> materialPropertyArguments(uint32_t bit) {
  std::vector<Arg> records;
  // bit is compared as a whole, not tested as a mask: 1 gives two records, 4, 16 or 32 give one,
  // and other values, such as 5, give an empty list.
  if (bit == 1) {
    records.push_back(optionalArg(Arg::makeExpression("Wavelength", 1.55, 0)));
    records.push_back(optionalArg(Arg::makeChoice("Polarization", "TE", "TE\tTM", 0)));
  } else if (bit == 4 || bit == 16 || bit == 32) {
    records.push_back(Arg::makeChoice("Direction", "X", "X\tY\tZ", 0));
  }
  return records;
}

int32_t exprMatSettings::checkMaterialArgument(const char* name) {
  int32_t number = 0, kind = 0;
  // Cleared before the checks, so that a failed one does not leave the number of an earlier
  // material behind.
  argumentMaterial = 0;
  if (!lookupTypeName(name, number, kind)) {
    compileError((std::string("Undefined material: ") + name).c_str());
    return 0;
  }
  if (kind != kindMaterial && kind != kindExtMaterial) {
    compileError((std::string("Not a material: ") + name).c_str());
    return 0;
  }
  // Both kinds answer their number, but only kindExtMaterial is also noted in argumentMaterial;
  // for kindMaterial it stays 0. A return of 0 means that an error was reported.
  if (kind == kindExtMaterial) argumentMaterial = number;
  return number;
}
