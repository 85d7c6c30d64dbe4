// Code pages of the files other programs of the suite write: the OEM code
// page of Nordic DOS and console programs (code page 865) and the ANSI code
// page the library works in (Windows-1252); and UTF-8, which the file
// system and the terminals of hosts speak.
#pragma once

#include <string>
#include <string_view>

// The text in Windows-1252. Letters both code pages have (æ ø å Æ Ø Å, the
// accented Latin letters, £ ½ ° ...) keep their meaning; box-drawing
// characters become '+', '-' or '|', shades and blocks '#', and the Greek and
// mathematical signs that Windows-1252 lacks '?'. Bytes below 0x80 are kept.
std::string OemToAnsi(std::string_view oem);

// UTF-8 text in Windows-1252. False at the first character Windows-1252
// cannot hold or the first byte that is no UTF-8 (out then holds the text up
// to it, or with a replacement character the whole text with that character
// in place of each such one); *bad, when given, receives the first as
// "U+0141 'Ł'" or, for invalid UTF-8, "byte 0xC3".
bool Utf8ToAnsi(std::string_view utf8, std::string &out, std::string *bad = nullptr, char replacement = 0);

// Windows-1252 text in UTF-8; the five bytes Windows-1252 leaves undefined
// become the control characters of the same number, as Windows maps them.
std::string AnsiToUtf8(std::string_view ansi);
