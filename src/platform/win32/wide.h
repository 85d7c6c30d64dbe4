// Helpers of the Win32 files: text at the Win32 boundary (the library's
// strings are in Windows-1252, the code page it works in on every system,
// whatever the host's ANSI code page; the wide Win32 functions take UTF-16).
#pragma once

#include <string>

std::wstring Wide(const std::string &text);
std::string Narrow(const std::wstring &text);
// The errno value nearest to a Win32 error code (GetLastError).
int ErrnoOfWin32(unsigned long error);
// Six letters and digits at random: the tail of a temporary's name.
std::string RandomNameTail();
