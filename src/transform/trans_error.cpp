#include "transform/trans_error.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/format.h"
#include "platform/last_error.h"
#include "platform/text.h"

namespace {
// Library-wide: a host may read the text on another thread than the one
// whose point failed. Threads transforming on records of their own may fail
// at once, so the text is written and read under a lock, and read as a copy
// the reading thread owns.
std::mutex gTransLastErrorLock;
char gTransLastError[257];
} // namespace

void SetTransLastError(int code, const char *text) {
    std::lock_guard<std::mutex> hold(gTransLastErrorLock);
    CopyBounded(gTransLastError, text, sizeof gTransLastError);
    SetLastError(code, gTransLastError);
}

void SetTransLastError(const char *text) { SetTransLastError(KV9_ERR_POINT, text); }

void SetTransLastErrorF(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    SetTransLastError(KV9_ERR_POINT, text.c_str());
}

void SetTransLastErrorF(int code, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    SetTransLastError(code, text.c_str());
}

const char *TransLastError() {
    thread_local char copy[sizeof gTransLastError];
    std::lock_guard<std::mutex> hold(gTransLastErrorLock);
    CopyBounded(copy, gTransLastError, sizeof copy);
    return copy;
}

void RestoreTransLastError(const char *text) {
    std::lock_guard<std::mutex> hold(gTransLastErrorLock);
    CopyBounded(gTransLastError, text, sizeof gTransLastError);
}
