// The one error channel to the user: a warning box with an empty caption and
// an OK button, through the active UI backend. Nothing is logged.
#pragma once

#include <cstddef>

void ReportError(const char *text);
// Formatted with the "C" numeric conventions (platform/format.h).
void ReportErrorF(const char *format, ...) __attribute__((format(printf, 1, 2)));

// System text of an errno value, truncated to the buffer, without trailing
// line ends or blanks. 1 with text; 0 and an empty buffer when there is none.
int S_GetSystemErrMessage(int error, char *buffer, size_t size);
