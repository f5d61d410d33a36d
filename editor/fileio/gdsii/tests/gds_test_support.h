// Shared pieces of the GDS-II tests: a scratch folder, reading a built stream
// into a layout with recorded messages, and finding records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/layout.h"
#include "gds_builder.h"
#include "gdsii/gds_reader.h"
#include "platform/messages.h"

namespace lom::gds::test {

inline std::string ScratchDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("lom_gds_" + name + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct ReadResult {
  bool ok = false;
  std::vector<std::string> texts;  // every message box, in order
  std::vector<std::string> captions;
};

inline ReadResult ReadFile(Layout& layout, const std::string& path) {
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  ReadResult result;
  result.ok = ShowFileMessages(LoadGdsFile(layout, path).Run());
  for (const auto& box : messages.boxes) {
    result.texts.push_back(box.text);
    result.captions.push_back(box.caption);
  }
  return result;
}

inline ReadResult ReadBuilt(Layout& layout, const GdsBuilder& b, const std::string& name = "in") {
  const std::string path = ScratchDir("read") + "/" + name + ".gds";
  EXPECT_TRUE(b.WriteTo(path));
  return ReadFile(layout, path);
}

inline bool AnyTextContains(const std::vector<std::string>& texts, const std::string& part) {
  for (const auto& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// The first `cut` bytes of a stream, read: a cut stream fails with
// "Unexpected end of file." and says which file ends where.
inline void ExpectCutStreamFails(const GdsBuilder& whole, size_t cut) {
  SCOPED_TRACE(cut);
  GdsBuilder b;
  b.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
  Layout layout;
  const ReadResult result = ReadBuilt(layout, b);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(AnyTextContains(result.texts, "Unexpected end of file.")) << ::testing::PrintToString(result.texts);
  EXPECT_TRUE(AnyTextContains(result.texts, "in.gds ends at byte " + std::to_string(cut)))
      << ::testing::PrintToString(result.texts);
}

// The records of a symbol, in buffer order.
inline std::vector<const ObjectRecord*> RecordsOf(const SymbolDescription* s) {
  std::vector<const ObjectRecord*> records;
  if (s)
    for (const ObjectRecord* r : s->Objects()) records.push_back(r);
  return records;
}

}  // namespace lom::gds::test
