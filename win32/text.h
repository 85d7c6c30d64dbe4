// Text at the edge of the native windows: the library's texts are
// Windows-1252 and its paths UTF-8; the wide Win32 functions take UTF-16.
#pragma once

#include <string>

std::wstring FromCp1252(const char *text);
std::string ToCp1252(const std::wstring &text);
std::wstring FromUtf8(const char *text);
std::string ToUtf8(const std::wstring &text);
