// printf-style formatting of the script engine, always in the C locale.
//
// The engine runs inside the editor, whose toolkit switches the process to the
// user's locale; numbers that tr2l writes into settings, object text and mask
// files must still carry a decimal point. Every formatting routine of the
// foundation library goes through these two.
#pragma once

#include <cstdarg>
#include <cstddef>

// vsnprintf in the C locale: writes at most size bytes including the
// terminator (nothing when size is 0) and answers the full length of the
// formatted text, or a negative number on a format error.
int tr2lFormatV(char* buffer, size_t size, const char* format, va_list args);
int tr2lFormat(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
