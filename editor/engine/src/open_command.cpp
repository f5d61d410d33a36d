/*
 * Gets a file name out of text handed to the editor, either a command such as [open("a.gds")] or
 * the words of a command line. ParseOpenCommand answers a name with ok set, or a refusal that
 * tells what was wrong. CommandLineFileName has no refusal; its answer is empty when no words were
 * given. Both work on text alone and look up no file.
 */
#include "engine/open_command.h"

#include <cctype>

namespace lom {
namespace {

OpenCommand Refuse(std::string why) {
  OpenCommand c;
  c.refusal = "refused: " + std::move(why);
  return c;
}

// Only text is folded to lower case, so word must be given in lower case.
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
  // The line feed goes first, since it is last in "\r\n"; the other order would leave the "\r"
  // behind.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.size() > kMaxOpenCommandLength)
    return Refuse("the command is longer than " + std::to_string(kMaxOpenCommandLength) +
                  " characters");
  // Only the text from the first "[" counts: "open" right after it, then the
  // name from the next double quote to the following one or to the end.
  const size_t bracket = text.find('[');
  if (bracket == std::string_view::npos || !StartsWithNoCase(text.substr(bracket + 1), "open"))
    return Refuse("only [open(\"file name\")] is understood");
  // bracket + 5 is the place just after "[open": in [open("a")] the search starts at the
  // parenthesis.
  const size_t quote = text.find('"', bracket + 5);
  if (quote == std::string_view::npos) return Refuse("the command names no file");
  std::string_view name = text.substr(quote + 1);
  // Without a closing quote find gives npos, and substr then keeps the whole rest.
  name = name.substr(0, name.find('"'));
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20) return Refuse("the file name holds a control character");
  if (name.empty()) return Refuse("the command names no file");
  OpenCommand c;
  c.ok = true;
  c.fileName = std::string(name);
  return c;
}

std::string CommandLineFileName(int argc, const char* const* argv) {
  std::string name;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) name += ' ';
    name += argv[i];
  }
  // Unsigned, so that the bytes of UTF-8 letters do not count as blanks.
  const auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
  while (!name.empty() && blank(name.back())) name.pop_back();
  size_t start = 0;
  while (start < name.size() && blank(name[start])) ++start;
  return name.substr(start);
}

}  // namespace lom
