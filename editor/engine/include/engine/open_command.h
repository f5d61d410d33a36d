// The command text that other programs send to the running editor over its
// local socket (in place of the shell's DDE conversation): [open("file name")],
// the word "open" in any case right after the first "[" (text before it does
// not count); the name runs from the next double quote to the following one,
// or to the end when none follows. Opening the named file is the only thing
// it can ask; any other text is refused with a reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lom {

// Longest command accepted: a full path of 4095 characters and the frame.
inline constexpr size_t kMaxOpenCommandLength = 4095 + 10;

struct OpenCommand {
  bool ok = false;
  std::string fileName;  // when ok
  std::string refusal;   // when not ok: the answer sent back
};

// One trailing line end (LF or CR LF) is ignored.
OpenCommand ParseOpenCommand(std::string_view text);

// The file named on the command line: the words after the program's name
// joined by blanks into one name (a path with blanks given unquoted), trimmed.
std::string CommandLineFileName(int argc, const char* const* argv);

// The answers the server sends, each one line.
inline constexpr const char* kOpenCommandAccepted = "ok";

}  // namespace lom
