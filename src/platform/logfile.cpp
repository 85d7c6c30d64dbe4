/*
 * Appends one dated line per call to a log file whose path is shared by the whole process; until a
 * path is set, printing does nothing. Each call opens the file under a lock, then formats the
 * message, cuts it, turns its line ends into CR LF and passes it on with the handle. A failed open
 * is reported as an error, and exceptions end here.
 */
#include "platform/logfile.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

char gLogFilePath[kMaxPath + 1];

constexpr int kOpenAttempts = 10;
constexpr auto kRetryWait = std::chrono::milliseconds(60);
constexpr size_t kMaxLogLine = 4093;

// Opens the log for appending under an advisory lock; -1 with errno set.
intptr_t OpenLocked(const char *path) {
    int err = 0;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        // The last attempt lets readers (shared-lock holders) stay.
        intptr_t file = OpenAppendLocked(path, attempt == kOpenAttempts, &err);
        if (file >= 0) return file;
        if (err != EWOULDBLOCK) break;
        // No wait follows the last attempt, so a busy file holds the calling thread for nine
        // waits, about 540 ms.
        if (attempt < kOpenAttempts) std::this_thread::sleep_for(kRetryWait);
    }
    errno = err;
    return -1;
}

// Every LF without a CR before it and every lone CR becomes CR LF.
std::string NormaliseLineEnds(const std::string &text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of a CR LF pair, which would otherwise give a second line end.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string DateStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32];
    if (now == static_cast<std::time_t>(-1) || !LocalTime(now, &local))
        std::snprintf(stamp, sizeof stamp, "%04d.%02d.%02d", 1980, 1, 1);
    else
        std::snprintf(stamp, sizeof stamp, "%04d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return stamp;
}

} // namespace

void SetLogFilePath(const char *path) { CopyBounded(gLogFilePath, path, sizeof gLogFilePath); }

const char *LogFilePath() { return gLogFilePath; }

void LogPrint(const char *format, ...) {
    if (!gLogFilePath[0] || !format) return;
    try {
        intptr_t fd = OpenLocked(gLogFilePath);
        if (fd < 0) {
            // Taken first, because the calls below may overwrite errno.
            int err = errno;
            char text[512];
            S_GetSystemErrMessage(err, text, sizeof text);
            ReportErrorF("Logfile errno: %d %s\n%s", err, text, gLogFilePath);
            return;
        }
        va_list args;
        va_start(args, format);
        std::string message = FormatV(format, args);
        va_end(args);

        std::string line = DateStamp() + ": ";
        // The stamp and ": " take 12 bytes with a four-digit year, leaving 4081 for the message.
        // The cut comes before line ends are expanded, so each lone LF or CR still adds a byte
        // beyond the limit.
        if (line.size() + message.size() > kMaxLogLine) message.resize(kMaxLogLine - line.size());
        line += NormaliseLineEnds(message);
        line += "\r\n";
        // Failures of the seek, the write or the close cost the line, nothing else.
        AppendAndClose(fd, line);
    } catch (...) {
    }
}
