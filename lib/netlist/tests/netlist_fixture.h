// A run owner for network tests: messages and reports go to a string output,
// source positions read " line N", definitions come from a registry.
#pragma once

#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "netlist/network.h"
#include "netlist/registry.h"

struct TestOwner : mlNetworkOwner {
  txtStringOutput out{4096};
  mlElementRegistry registry;

  txtOutput* currentOutput() override { return &out; }
  std::string positionText(uint32_t position) override {
    return position ? " line " + std::to_string(position) : std::string();
  }
  const mlElmDef* findElement(const char* typeName, bool prepare) override {
    return registry.findElement(typeName, prepare);
  }
  std::string text() const { return out.text(); }
  // Lines of the output that contain piece.
  int count(const std::string& piece) const {
    int n = 0;
    const std::string all = text();
    for (size_t at = all.find(piece); at != std::string::npos; at = all.find(piece, at + 1)) ++n;
    return n;
  }
};

// A sink that records every message with its level.
struct RecordingSink : stdError_Interface {
  struct Entry {
    int32_t level;
    std::string text;
  };
  std::vector<Entry> entries;
  void message(int32_t level, const char* text, int32_t) override { entries.push_back({level, text ? text : ""}); }
};
