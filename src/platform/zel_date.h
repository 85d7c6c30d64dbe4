// The utility library's date text: what a user types or a program formats
// as a date becomes the library's one date form "YYYY.MM.DD" (10 characters),
// the form stored as CalcDate in trans.ini.
#pragma once

#include <cstddef>

// Accepts year.month.day with a four-digit year first ("2026.12.5") or
// day.month.year with the four-digit year last ("5.12.2026"); '.', '-' and
// '/' separate the parts, blanks around the text are ignored. Month and day
// must name a real calendar day. An empty (or blank) text converts to the
// empty text: a date not given. 1 with the converted text in out; 0 (out
// untouched) for any other text, a null argument or an out too small for the
// result.
int boStrToZelDateStr(const char *text, char *out, size_t outSize);
