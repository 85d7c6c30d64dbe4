// The library-wide last error of the transformation functions: the bottom of
// the transform folder, which every engine and the trans.ini codec report to.
#pragma once

// Sets the text (256 characters at most); never cleared.
void SetTransLastError(const char *text);
void SetTransLastErrorF(const char *format, ...) __attribute__((format(printf, 1, 2)));
const char *TransLastError();
