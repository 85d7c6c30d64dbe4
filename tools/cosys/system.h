// What cosys asks of the system, each system its own way (system_posix.cpp,
// system_win32.cpp).
#pragma once

#include <string>

// The user's own catalogue folder when --data names none; empty when the
// system does not say where the user's data goes.
std::string DefaultDataFolder();
// Where to tell the user to say it: the variables DefaultDataFolder reads.
const char *DataFolderVariables();

// The running program's file, or empty.
std::string ProgramPath();
