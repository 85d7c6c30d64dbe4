#include "transform/trans_error.h"

#include <cstdarg>
#include <string>

#include "platform/format.h"
#include "platform/text.h"

namespace {
char gTransLastError[257];
} // namespace

void SetTransLastError(const char *text) { CopyBounded(gTransLastError, text, sizeof gTransLastError); }

void SetTransLastErrorF(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    SetTransLastError(text.c_str());
}

const char *TransLastError() { return gTransLastError; }
