// "mask::showElementTable": the element-library document of the runner's
// registry, with the general section on width profiles and ports.
#include "elementtable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "expr/exprarg_bodies.h"
#include "expr/exprarg_docs.h"
#include "data/stderror.h"
#include "data/txtoutputstream.h"
#include "graphics/drawoutput.h"
#include "maskapp.h"
#include "netlist/elmdoc.h"
#include "netlist/elmpictured.h"

namespace {

using builtinArgs::at;

// Number of link columns in the alphabetic list; the widths given to tableOpenWidths in
// writeAlphabeticList hold one entry per column, so both change together.
constexpr int32_t kColumns = 6;
// The next two are values of the script's format argument. The Java one skips the open-file test
// in showElementTable, and the XML one gets a closing call at the end.
constexpr int32_t kJavaFormat = 4;
constexpr int32_t kXmlFormat = 2;
// Picture type used when the script gives none; it still passes through filterPictureType like a
// given one.
constexpr int32_t kJpgPicture = 5;

// The placements of lib/netlist/examples/widthshape.spt, which the text
// before it names.
const char* const kWidthSample =
    "<pre>\n"
    "ml::Rectangle(cin -> [0, 0, 0] : wfix(5), 100);\n"
    "ml::Rectangle(cin -> [0, 10, 0] : wpar(5, 1), 100);\n"
    "ml::Rectangle(cin -> [0, 20, 0] : wlin(5, 1), 100);\n"
    "ml::Rectangle(cin -> [0, 30, 0] : wexp(5, 1, 2), 100);\n"
    "ml::Rectangle(cin -> [0, 40, 0] : wfun{t -> 5 + sin(t)}, 100);\n"
    "</pre>\n";

// A port name and the place of its text, in the 50 by 50 window that drawPortDiagram sets.
struct PortLabel {
  const char* name;
  double x, y;
};

// These four points are the corners of the grey box in drawPortDiagram, 5 to 45 on both axes, so
// moving the box means moving them too.
const PortLabel kBoundLabels[] = {{"Bil", 5, 45}, {"Bir", 5, 5}, {"Bor", 45, 5}, {"Bol", 45, 45}};
// The in and out entries are the end points of the curves drawn in drawPortDiagram: lin and lout
// end one side, rin and rout the other, cin and cout the centre curve. A changed curve end needs
// the same change here.
const PortLabel kShapeLabels[] = {{"lin", 5, 18},   {"cin", 6, 14},   {"rin", 7, 11},
                                  {"ccen", 21, 25}, {"lcen", 15, 40}, {"rcen", 28, 11},
                                  {"cout", 40, 35}, {"lout", 35, 45}, {"rout", 45, 25}};

// The port diagram: the element's box, its two sides and its centre curve,
// with the labels of one set of ports.
template <size_t N>
void drawPortDiagram(drawOutput& picture, const PortLabel (&labels)[N]) {
  picture.setWindow({0, 0}, {50, 50});
  picture.setColor(127, 127, 127);
  picture.rectangleAt({5, 45}, 40, 40, false);
  picture.setColor(0, 0, 127);
  // The two sides of the element: lin to lout first, then rin to rout. The two straight lines
  // after them join lin to rin and lout to rout, which closes the outline.
  picture.bezierArrow({5, 18}, {35, 45}, {50, 10}, {100, 2}, "", 0);
  picture.bezierArrow({7, 11}, {45, 25}, {25, -53}, {3, 10}, "", 0);
  picture.line({5, 18}, {7, 11});
  picture.line({35, 45}, {45, 25});
  picture.setColor(0, 255, 0);
  picture.bezierArrow({6, 14}, {40, 35}, {37.5, -20}, {51.5, 6}, "XY(t)", markFromTick);
  picture.setColor(255, 0, 0);
  // Labels come last, so they are drawn over the box and the curves.
  for (const PortLabel& label : labels) picture.textAt({label.x, label.y}, label.name, 3, 1);
}

template <size_t N>
void portPicture(txtOutput& out, int32_t kind, const PortLabel (&labels)[N]) {
  static const uint8_t kWhite[3] = {255, 255, 255};
  // newPicture may give no picture. The drawing is then skipped, but pictureEnd is still called.
  std::unique_ptr<drawOutput> picture(out.newPicture(kind, 360, 270, kWhite, nullptr));
  if (picture) drawPortDiagram(*picture, labels);
  // Deletes the picture before pictureEnd, instead of leaving it to the end of the scope.
  picture.reset();
  out.pictureEnd(kind);
}

// Compares bytes, so capitals sort before small letters: "Zed" comes before "arc". Both names must
// be non-null, since they go straight into std::string.
bool byName(const mlElmDef* a, const mlElmDef* b) { return std::string(a->name()) < std::string(b->name()); }

// The listed definitions, sorted by name.
std::vector<const mlElmDef*> listedElements(mlElementRegistry& registry, bool all) {
  std::vector<const mlElmDef*> listed;
  for (uint32_t i = 0; i < registry.count(); ++i) {
    const mlElmDef* def = registry.at(i);
    // Empty registry slots and hidden definitions are left out even with all set; all only lets
    // the variants in.
    if (def && def->group != groupHidden && (all || !def->isVariant())) listed.push_back(def);
  }
  // The stable sort keeps definitions of equal name in registry order, so the document comes out
  // the same on each run.
  std::stable_sort(listed.begin(), listed.end(), byName);
  return listed;
}

// Group headings with a link per listed element of the group.
void writeGroups(txtOutput& out, const std::vector<const mlElmDef*>& listed) {
  out.heading("Library", 2);
  // Runs through the group numbers in order and picks each group's members from the sorted list,
  // so links stay in name order within a group. A definition whose group lies outside this range
  // gets no link here, though writeSections still documents it.
  for (int32_t group = groupNSide; group <= groupCompany; ++group) {
    bool headed = false;
    for (const mlElmDef* def : listed) {
      if (def->group != group) continue;
      // The heading waits for the first member, so a group without listed elements leaves no bare
      // heading.
      if (!headed) out.heading((std::string(elementGroupName(group)) + " - element library").c_str(), 3);
      headed = true;
      out.linkTo(def->name(), def->name());
    }
  }
}

void writeSections(mlElementRegistry& registry, txtOutput& out, const std::vector<const mlElmDef*>& listed,
                   int32_t kind) {
  out.heading("Detailed documentation on build-in elements", 2);
  // The network holds a pointer to the owner, so the owner is declared first and destroyed last.
  mlDocNetworkOwner owner(registry, out);
  mlNetwork network(&owner);
  for (const mlElmDef* def : listed) {
    // One scratch network serves all definitions. Clearing it before each one keeps what the
    // previous documentation left in it out of the next.
    network.clear();
    def->writeDocumentation(&network, out, true, kind, 3);
  }
  network.clear();
}

// The runner keeps no standard layouts of its own (script layouts are not
// recorded with their ports and defaults): the table has its header only.
void writeStandardLayouts(txtOutput& out) {
  out.heading("Detailed documentation on standard layout's", 2);
  out.tableOpenWidths(0, 20, 30, 60, 0);
  out.headerRow("Standard layout's", "UserLib", "Arguments", nullptr);
  out.tableClose();
}

// Keeps the output's own warnings about a file it cannot open from the
// runner: the command names the file as the script gave it.
class QuietSink : public stdError_Interface {
 public:
  // Drops the message; showElementTable gives its own warning instead.
  void message(int32_t, const char*, int32_t) override {}
};

}  // namespace

void writeAlphabeticList(txtOutput& out, const std::vector<std::string>& names) {
  out.heading("Alphabetic List", 2);
  out.tableOpenWidths(0, 20, 20, 20, 20, 20, 20, 0);
  const size_t count = names.size();
  // Rounds up, so a partly filled last row still counts: 14 names give (14 + 5) / 6 = 3 rows. No
  // names give 0 rows and a table without cells.
  const size_t rows = (count + kColumns - 1) / kColumns;
  for (size_t r = 0; r < rows; ++r) {
    out.newRow();
    for (size_t c = 0; c < static_cast<size_t>(kColumns); ++c) {
      // Names run down the columns. With 14 names in 3 rows, the first row shows entries 0, 3, 6,
      // 9 and 12; the next would be 15, past the end. The index only grows with c, so the row can
      // stop there.
      const size_t entry = r + c * rows;
      if (entry >= count) break;
      out.cellOpen(0, 0, txtOutput::styleBody, 0);
      out.linkTo(names[entry].c_str(), names[entry].c_str());
      out.cellClose();
    }
  }
  out.tableClose();
}

void writePortDocumentation(txtOutput& out, int32_t kind, int32_t depth) {
  // Returns before any output, so no heading is left without its text. Otherwise the headings sit
  // one and two levels below depth: 2 and 3 for the depth of 1 that writeElementLibrary passes.
  if (!out.supportsLinks()) return;
  out.anchor("WidthProfile", "Width's profile definitions", depth + 1);
  out.write(
      "Width's profiles: fixed, linear, parabolic, exponential or general function. Linear width creates width "
      "that linearly increases or decreases. Argument n represents the exponential order. See example file "
      "'widthshape.spt', which is (partly) shown below:\n\n");
  // The sample carries its own markup, so it goes out through writeRaw and not through write.
  out.writeRaw(kWidthSample);
  out.heading("Basic port definitions", depth + 1);
  out.anchor("BoundPort", "Boundary ports", depth + 2);
  out.write(
      "The basic boundary ports are: Bir, Bil, Bor, Bol which are named according to i=input, o=output, l=left, "
      "r=right. The result can be shown in the picture below.\n");
  portPicture(out, kind, kBoundLabels);
  out.newLine();
  out.anchor("ShapePort", "Standard shape  ports", depth + 2);
  out.write(
      "The basic shape ports are: cin, lin, rin, ccen, lcen, rcen, cout, lout, rout which are named according to "
      "in=input, cen=center (t=0.5), out=output, c=center, l=left, r=right. The result can be shown in the picture "
      "below.\n");
  portPicture(out, kind, kShapeLabels);
}

void writeElementLibrary(mlElementRegistry& registry, txtOutput& out, bool builtIn, bool all, int32_t kind) {
  std::vector<const mlElmDef*> listed;
  // Without builtIn the list stays empty: the alphabetic list is still written, as a heading and
  // an empty table, while groups and sections are left out.
  if (builtIn) listed = listedElements(registry, all);
  std::vector<std::string> names;
  for (const mlElmDef* def : listed) names.emplace_back(def->name());
  out.documentOpen("Element library");
  out.heading("Element library", 1);
  writeAlphabeticList(out, names);
  writePortDocumentation(out, kind, 1);
  if (builtIn) {
    writeGroups(out, listed);
    writeSections(registry, out, listed, kind);
  }
  writeStandardLayouts(out);
}

bool exprRunnerMaskApp::showElementTable(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  // The text is copied into the string before the temporary behind c_str() ends. An absent or
  // undefined first argument gives the default name.
  const std::string file = count > 0 && at(args, count, 0).hasData() ? at(args, count, 0).asText().c_str()
                                                                     : "function.html";
  const int32_t format = count > 1 && at(args, count, 1).hasData() ? at(args, count, 1).asInt() : 0;
  // Only a missing argument means true here; one that is passed is judged by isTrue, even when
  // undefined.
  const bool builtIn = count > 2 ? at(args, count, 2).isTrue() : true;
  const bool all = count > 3 && at(args, count, 3).isTrue();
  const int32_t kind =
      filterPictureType(count > 4 && at(args, count, 4).hasData() ? at(args, count, 4).asInt() : kJpgPicture);
  ccRefOutput out;
  {
    // The quiet sink covers only the opening of the file. Messages from writing the document go to
    // the usual sink again.
    QuietSink quiet;
    stdErrorSinkScope scope(&quiet);
    out = makeTextOutput(format, file.c_str());
  }
  auto* stream = dynamic_cast<txtFileOutputStream*>(out.get());
  // Any format but Java must have produced a file stream that is open. On failure the script gets
  // a warning and the call still returns true, with nothing written.
  if (format != kJavaFormat && (!stream || !stream->isOpen())) {
    warning((std::string("Cannot write the element table to ") + file).c_str());
    return true;
  }
  // The file replaces its target whole once the output is done with it.
  writeElementLibrary(registry(), *out, builtIn, all, kind);
  // Must follow the whole document, since it closes the XML output.
  if (format == kXmlFormat) out->xmlClose();
  return true;
}
