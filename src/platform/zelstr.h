// Text helpers of the suite's utility library that the dialogs use.
#pragma once

#include <cstddef>

// Removes leading and trailing blanks (spaces and tabs) in place; returns
// text (null stays null).
char *sZelStrTrim(char *text);

// Converts a date typed by the user into the library's date text
// "YYYY.MM.DD" (the form the parameter estimation stores in CalcDate).
// Accepted, with blanks around ignored and one- or two-digit day and month:
//   year first:  2026.12.5, 2026-12-05, 2026/12/5
//   day first:   5.12.2026, 05-12-2026, 5/12/2026
// The year has four digits and the date must exist (29 February only in
// leap years). An empty text gives an empty date. 1 with out filled (at most
// outSize - 1 characters; a buffer too small for the date fails), 0 for any
// other text, out then unchanged.
int boStrToZelDateStr(const char *text, char *out, size_t outSize);
