// What cosys asks of the system, each system its own way (system_posix.cpp,
// system_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Reads a line with its '\n' into *buffer (grown with malloc/realloc as
// POSIX getline does, NUL bytes kept); its length, or -1 at the end or on
// error.
long ReadLine(char **buffer, size_t *capacity, std::FILE *in);

// The user's own catalogue folder when --data names none; empty when the
// system does not say where the user's data goes.
std::string DefaultDataFolder();
// Where to tell the user to say it: the variables DefaultDataFolder reads.
const char *DataFolderVariables();

// The running program's file, or empty.
std::string ProgramPath();
