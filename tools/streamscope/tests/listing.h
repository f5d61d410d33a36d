// Runs the lister on built bytes and keeps what a test looks at.
#pragma once

#include <string>
#include <vector>

#include "gdsbuild.h"
#include "platform/messages.h"
#include "streamscope/gdslister.h"

namespace streamscope::test {

struct Listing {
  ListResult result;
  std::vector<std::string> lines;
  std::vector<std::string> boxes;  // "Caption: text"
  std::string text;

  // Needs at least one line, since back() on an empty vector is undefined.
  const std::string& Last() const { return lines.back(); }
};

inline Listing List(const std::vector<uint8_t>& bytes, const std::string& name = "t.gds") {
  lom::RecordingMessages rec;
  // Declared after rec, so it is destroyed before the recorder it points to.
  lom::ScopedMessages scope(&rec);
  TextBuffer buffer;
  Listing out;
  out.result = DumpGdsBytes(bytes.data(), bytes.size(), name, buffer);
  // Lines and text are copied into strings of their own, because buffer dies when this function
  // returns.
  for (int64_t i = 0; i < buffer.LineCount(); ++i) out.lines.emplace_back(buffer.Line(i));
  for (const auto& b : rec.boxes) out.boxes.push_back(b.caption + ": " + b.text);
  out.text = std::string(buffer.Text());
  return out;
}

}  // namespace streamscope::test
