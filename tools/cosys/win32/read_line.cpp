// The C library of Windows has no getline: the same contract over the
// stream's lock-free character reads.
#include "read_line.h"

#include <cstdlib>

long ReadLine(char **buffer, size_t *capacity, std::FILE *in) {
    size_t length = 0;
    _lock_file(in);
    for (;;) {
        const int c = _getc_nolock(in);
        if (c == EOF) break;
        if (length + 2 > *capacity || !*buffer) {
            const size_t grown = *capacity < 128 ? 128 : *capacity * 2;
            char *more = static_cast<char *>(std::realloc(*buffer, grown));
            if (!more) {
                _unlock_file(in);
                return -1;
            }
            *buffer = more;
            *capacity = grown;
        }
        (*buffer)[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    _unlock_file(in);
    if (length == 0) return -1;
    (*buffer)[length] = '\0';
    return static_cast<long>(length);
}
