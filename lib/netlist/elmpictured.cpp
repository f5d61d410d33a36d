#include "netlist/elmpictured.h"

#include "data/txtoutput.h"
#include "graphics/drawoutput.h"

mlDef_Pictured::mlDef_Pictured(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity,
                               int32_t group, int32_t portFlags, uint32_t extraPorts, uint32_t kind,
                               const char* description, const Mark* marks, uint32_t markCount)
    : mlBoundCenter(errorSink, name, argumentCapacity, extraPorts, group, portFlags),
      kind_(kind),
      description_(description),
      marks_(marks, marks + markCount) {}

mlDef_Pictured::mlDef_Pictured(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity,
                               int32_t group, int32_t portFlags, int32_t inputs, int32_t outputs, uint32_t extraPorts,
                               uint32_t kind, const char* description, std::vector<Mark> marks)
    : mlBoundCenter(errorSink, name, argumentCapacity, numberedPortCount(inputs, outputs, portFlags) + extraPorts,
                    group, portFlags & boundBox),
      kind_(kind),
      description_(description),
      marks_(std::move(marks)) {
  addNumberedPorts(inputs, outputs, portFlags);
}

void mlDef_Pictured::writeDescription(txtOutput& out) const {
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

