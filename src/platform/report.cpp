#include "platform/report.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/format.h"
#include "platform/last_error.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/ui.h"

void ReportError(const char *text) {
    SetLastError(KV9_ERR_REPORTED, text);
    Ui().MessageBox(text ? text : "", "", KV9_ICON_WARNING, KV9_BUTTONS_OK);
}

void ReportErrorF(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = FormatV(format, ap);
    va_end(ap);
    ReportError(text.c_str());
}

int S_GetSystemErrMessage(int error, char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    char tmp[512];
    const char *msg = ErrnoText(error, tmp, sizeof tmp);
    if (!msg || !*msg || std::strncmp(msg, "Unknown error", 13) == 0) return 0;
    CopyBounded(buffer, msg, size);
    size_t len = std::strlen(buffer);
    while (len > 0 && (buffer[len - 1] == '\r' || buffer[len - 1] == '\n' || buffer[len - 1] == ' '))
        buffer[--len] = '\0';
    return 1;
}
