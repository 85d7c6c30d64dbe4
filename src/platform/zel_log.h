// The utility library's log: one text per call, for problems that must not
// interrupt the caller (a report file that cannot be written). Each text goes
// to standard error as one line "kv9cosys: TEXT" and is kept in a short
// in-process history that hosts and tests can read.
#pragma once

#include <string>
#include <vector>

void vZelLogPrint(const char *text);

// The texts logged so far, oldest first (the last 100 at most).
std::vector<std::string> ZelLogTexts();
void ZelLogClear();
