/*
 * Trims blanks within the caller's own buffer.
 */
#include "platform/zelstr.h"

#include <cstdio>
#include <cstring>

char *sZelStrTrim(char *text) {
    if (!text) return text;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
    text[n] = '\0';
    size_t start = std::strspn(text, " \t");
    // The ranges overlap, hence memmove; the + 1 carries the terminator along.
    if (start > 0) std::memmove(text, text + start, n - start + 1);
    return text;
}
