#include "engine/open_command.h"

#include <cctype>

namespace lom {
namespace {

OpenCommand Refuse(std::string why) {
  OpenCommand c;
  c.refusal = "refused: " + std::move(why);
  return c;
}

bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

}  // namespace

OpenCommand ParseOpenCommand(std::string_view text) {
  if (text.size() > kMaxOpenCommandLength + 2)
    return Refuse("the command is longer than " + std::to_string(kMaxOpenCommandLength) +
                  " characters");
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.size() > kMaxOpenCommandLength)
    return Refuse("the command is longer than " + std::to_string(kMaxOpenCommandLength) +
                  " characters");
  constexpr std::string_view kHead = "[open(\"";
  constexpr std::string_view kTail = "\")]";
  if (!StartsWithNoCase(text, kHead) || text.size() < kHead.size() + kTail.size() ||
      text.substr(text.size() - kTail.size()) != kTail)
    return Refuse("only [open(\"file name\")] is understood");
  const std::string_view name = text.substr(kHead.size(), text.size() - kHead.size() - kTail.size());
  for (char ch : name) {
    if (ch == '"') return Refuse("the file name holds a double quote");
    if (static_cast<unsigned char>(ch) < 0x20) return Refuse("the file name holds a control character");
  }
  if (name.empty()) return Refuse("the command names no file");
  OpenCommand c;
  c.ok = true;
  c.fileName = std::string(name);
  return c;
}

}  // namespace lom
