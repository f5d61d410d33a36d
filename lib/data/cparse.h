// Number parsing of the script engine, always in the C locale: the settings
// file and the object text hold numbers with a decimal point whatever locale
// the host process runs in.
#pragma once

#include <cstddef>
#include <cstdint>

// strtod in the C locale: *end (when given) receives the first character not
// used. Out-of-range values give +-HUGE_VAL or 0 as strtod does.
double tr2lStrToD(const char* text, const char** end = nullptr);

// True when the whole text (blanks around it allowed) is one number of the
// kind; value is set only then. Integers are decimal and must fit 32 bits.
bool tr2lParseWholeDouble(const char* text, double& value);
bool tr2lParseWholeInt(const char* text, int32_t& value);

// The shortest text that reads back (tr2lStrToD) as exactly value, in the C
// locale ("0.1", "1e+20", "-3"); NaN gives "nan", infinities "inf" and
// "-inf". Answers the length, or -1 (buffer "") when size is below 32.
int tr2lFormatRoundTrip(char* buffer, size_t size, double value);
