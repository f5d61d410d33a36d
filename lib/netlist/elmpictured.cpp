/*
 * Turns one description record into a definition. The constructor hands the name, ports and
 * arguments to the base and keeps the text and marks, which the other methods play back in stored
 * order. Texts are kept as bare pointers, so the strings must outlive the definition.
 */
#include "netlist/elmpictured.h"

#include "data/txtoutput.h"
#include "graphics/drawoutput.h"

namespace {

uint32_t picturedPortRoom(const mlPicturedDescription& d) {
  if (!d.numbered) return d.extraPorts;
  return mlBoundBox::numberedPortCount(d.inputs, d.outputs, d.ports) + d.extraPorts;
}

}  // namespace

mlDef_Pictured::mlDef_Pictured(stdError_Interface* errorSink, Description d)
    : mlBoundCenter(errorSink, d.name, static_cast<uint32_t>(d.arguments.size()), picturedPortRoom(d), d.group,
                    d.numbered ? d.ports & boundBox : d.ports),
      kind_(d.kind),
      description_(d.description),
      marks_(std::move(d.marks)) {
  // Numbered ports go in before a derived constructor can call addPort, so its extra ports follow
  // them.
  if (d.numbered) addNumberedPorts(d.inputs, d.outputs, d.ports);
  for (const Arg& record : d.arguments) addArgument(record);
}

void mlDef_Pictured::writeDescription(txtOutput& out) const {
  // The text must bring its own final line break, or the first added line runs on from it.
  if (description_) out.write(description_);
  for (const char* line : lines_) {
    out.write(line);
    out.newLine();
  }
}

void mlDef_Pictured::drawDocumentation(drawOutput& out) const {
  drawMarks(out, marks_.data(), static_cast<uint32_t>(marks_.size()));
}

void mlDef_Pictured::listReturnValues(ccVarArray<Arg>& list) const {
  for (const Arg& record : returnValues_) list.append(record);
}

void mlDef_Pictured::drawMarks(drawOutput& out, const Mark* marks, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const Mark& m = marks[i];
    if (m.curved)
      out.bezierArrow({m.x0, m.y0}, {m.x1, m.y1}, {m.cx0, m.cy0}, {m.cx1, m.cy1}, m.label, m.style);
    else
      out.dimensionLine({m.x0, m.y0}, {m.x1, m.y1}, m.label, m.style);
  }
}

