// Exported additions for text: the catalogue's code page, Windows-1252, to
// and from UTF-8, for hosts whose users and file system speak UTF-8 (a
// terminal, a Qt window). Each writes as snprintf does: the whole length is
// returned, and as much as fits is written with its terminating zero.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/guard.h"
#include "platform/last_error.h"

namespace {

int Deliver(const std::string &text, char *out, int size) {
    if (out && size > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int>(text.size());
}

} // namespace

extern "C" KV9_API int Kv9Utf8ToCp1252(const char *text, char *out, int size) {
    return Guard(-1, [&] {
        if (!text) {
            SetLastError(KV9_ERR_ARGUMENT, "no text");
            return -1;
        }
        std::string converted, bad;
        if (!Utf8ToAnsi(text, converted, &bad)) {
            SetLastError(KV9_ERR_ARGUMENT, (bad.rfind("byte", 0) == 0 ? "not UTF-8: " + bad
                                                                       : "Windows-1252 has no " + bad)
                                               .c_str());
            Deliver(converted, out, size);
            return -1;
        }
        return Deliver(converted, out, size);
    });
}

extern "C" KV9_API int Kv9Cp1252ToUtf8(const char *text, char *out, int size) {
    return Guard(-1, [&] {
        if (!text) {
            SetLastError(KV9_ERR_ARGUMENT, "no text");
            return -1;
        }
        return Deliver(AnsiToUtf8(text), out, size);
    });
}
