// printf into a std::string, always with the "C" numeric conventions (a
// decimal point, no grouping) whatever the process locale: every number the
// library writes to a file, a message or a log uses this one helper.
#pragma once

#include <cstdarg>
#include <string>

std::string FormatC(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char *format, va_list args) __attribute__((format(printf, 1, 0)));

// Removes trailing '0's, then a trailing '.', when the text holds a point.
void TrimZeros(char *text);
void TrimZeros(std::string &text);

// A number as the catalogue files store it: printf's "%.<decimals>f" of
// shown, trailing zeros trimmed when trim is set. When that text would not
// read back (IniParseDouble, then times readScale) to exactly stored, the
// shortest decimal text that does is written instead, so a value is never
// cut by its format while values the format holds keep their old text.
// shown is stored / readScale as the writer computes it (degrees for a value
// kept in radians); readScale is 1 for a value kept as written.
std::string ExactNumber(double shown, int decimals, bool trim, double stored, double readScale = 1.0);
