/*
 * Passes straight through to getline; the caller frees the buffer.
 */
#include "read_line.h"

#include <stdio.h>

long ReadLine(char **buffer, size_t *capacity, std::FILE *in) { return getline(buffer, capacity, in); }
