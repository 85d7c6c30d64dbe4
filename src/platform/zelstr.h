// Text helpers of the suite's utility library that the dialogs use.
#pragma once

#include <cstddef>

#include "platform/zel_date.h" // boStrToZelDateStr

// Removes leading and trailing blanks (spaces and tabs) in place; returns
// text (null stays null).
char *sZelStrTrim(char *text);
