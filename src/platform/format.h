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
