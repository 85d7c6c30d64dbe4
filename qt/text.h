// Texts of the library are Windows-1252; Qt's are Unicode.
#pragma once

#include <QString>
#include <string>

// Windows-1252 to Unicode (the five unassigned bytes map to themselves).
QString FromCp1252(const char *text);
// Unicode to Windows-1252; characters it cannot hold become '?'.
std::string ToCp1252(const QString &text);
