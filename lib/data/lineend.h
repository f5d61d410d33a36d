// The line end of the text files the engine writes.
//
// Settings and object text files are written with a carriage return and a
// line feed after each line, as the files of the Windows version (written in
// text mode) always were, so that files move between the two unchanged. Every
// reader takes a line feed and a carriage return with line feed alike.
#pragma once

#include <string_view>

inline constexpr std::string_view textLineEnd = "\r\n";
