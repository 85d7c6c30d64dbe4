// One line of a stream, the system's way: POSIX getline where there is one.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads a line with its '\n' into *buffer (grown with malloc/realloc as
// getline does, NUL bytes kept); its length, or -1 at the end or on error.
long ReadLine(char **buffer, size_t *capacity, std::FILE *in);
