// Shared pieces of the DXF tests: whole files around a few entities, and
// reading them with recorded messages and chosen options.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/file_formats.h"
#include "dxf/dxf_formats.h"
#include "dxf/dxf_options.h"
#include "dxf/dxf_reader.h"
#include "platform/messages.h"

namespace lom::dxf::test {

inline std::string ScratchDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("lom_dxf_" + name + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Group pairs from "code value" items: Pairs({"0", "LINE", "8", "1"}).
inline std::string Pairs(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i + 1 < items.size(); i += 2) text += items[i] + "\n" + items[i + 1] + "\n";
  return text;
}

inline std::string DxfFile(const std::string& entities, const std::string& blocks = "",
                           const std::string& tables = "") {
  std::string text = Pairs({"999", "test file", "0", "SECTION", "2", "HEADER", "9", "$ACADVER",
                            "1", "AC1006", "0", "ENDSEC"});
  if (!tables.empty()) text += Pairs({"0", "SECTION", "2", "TABLES"}) + tables + Pairs({"0", "ENDSEC"});
  if (!blocks.empty()) text += Pairs({"0", "SECTION", "2", "BLOCKS"}) + blocks + Pairs({"0", "ENDSEC"});
  text += Pairs({"0", "SECTION", "2", "ENTITIES"}) + entities + Pairs({"0", "ENDSEC", "0", "EOF"});
  return text;
}

struct DxfRead {
  bool ok = false;
  std::vector<std::string> texts;
};

// Reads text with the given options (unit "1": one micrometre per drawing unit).
inline DxfRead ReadText(Layout& layout, const std::string& text, DxfOptions options = {"1", "0.0", "0.5"}) {
  ReadOptions read;
  read.dxf = std::move(options);
  const FileResult result = LoadDxfFile(layout, "test.dxf", read).RunOnText(text);
  DxfRead r;
  r.ok = result.ok;
  for (const FileMessage& m : result.messages) r.texts.push_back(m.text);
  return r;
}

inline std::vector<const ObjectRecord*> RecordsOf(const SymbolDescription* s) {
  std::vector<const ObjectRecord*> records;
  if (s)
    for (const ObjectRecord* r : s->Objects()) records.push_back(r);
  return records;
}

}  // namespace lom::dxf::test
