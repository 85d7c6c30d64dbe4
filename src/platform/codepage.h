// Code pages of the files other programs of the suite write: the OEM code
// page of Nordic DOS and console programs (code page 865) and the ANSI code
// page the library works in (Windows-1252).
#pragma once

#include <string>
#include <string_view>

// The text in Windows-1252. Letters both code pages have (æ ø å Æ Ø Å, the
// accented Latin letters, £ ½ ° ...) keep their meaning; box-drawing
// characters become '+', '-' or '|', shades and blocks '#', and the Greek and
// mathematical signs that Windows-1252 lacks '?'. Bytes below 0x80 are kept.
std::string OemToAnsi(std::string_view oem);
