// The element library's own documentation: the view the preview pictures
// are drawn through, and the writer of every definition of a registry.
//
// Each definition writes its section itself (mlElmDef::writeDocumentation,
// elmdoc.cpp); composite previews are placed through a network, which the
// library writer keeps for itself and empties before every definition.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "netlist/network.h"
#include "num/viewdc.h"

class mlElementRegistry;
class txtOutput;

// The documentation's view: every layer in black, polygons filled.
class view_out : public viewDC {
 public:
  explicit view_out(drawOutput& output);
  // A layer index; indices outside 0 to 6 take pen 1.
  void selectPen(int32_t index) override;
  int32_t pen() const { return pen_; }

 private:
  int32_t pen_ = 1;
};

// The run a documentation network reports to: messages and reports go to the
// documentation's output, definitions come from the registry documented.
class mlDocNetworkOwner : public mlNetworkOwner {
 public:
  mlDocNetworkOwner(mlElementRegistry& registry, txtOutput& out) : registry_(registry), out_(out) {}
  txtOutput* currentOutput() override { return &out_; }
  std::string positionText(uint32_t) override { return std::string(); }
  const mlElmDef* findElement(const char* typeName, bool prepare) override;

 private:
  mlElementRegistry& registry_;
  txtOutput& out_;
};

// Writes the section of every definition of the registry (those select
// accepts, when given), in registry order, each with an emptied network of
// its own (see writeDocumentation); answers the number of sections written.
uint32_t mlWriteLibraryDocumentation(mlElementRegistry& registry, txtOutput& out, bool full, int32_t kind,
                                     int32_t level, const std::function<bool(const mlElmDef&)>& select = {});

// Whether writeDocumentation writes a section for the definition.
bool mlIsDocumented(const mlElmDef& definition, bool full);
