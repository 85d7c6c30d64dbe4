#include "platform/logfile.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/format.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"

namespace {

char gLogFilePath[kMaxPath + 1];

constexpr int kOpenAttempts = 10;
constexpr auto kRetryWait = std::chrono::milliseconds(60);
constexpr size_t kMaxLogLine = 4093;

// Opens the log for appending under an advisory lock; -1 with errno set.
int OpenLocked(const char *path) {
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        // The last attempt lets readers (shared-lock holders) stay.
        int how = (attempt == kOpenAttempts ? LOCK_SH : LOCK_EX) | LOCK_NB;
        if (flock(fd, how) == 0) return fd;
        int err = errno;
        close(fd);
        if (err != EWOULDBLOCK && err != EINTR) {
            errno = err;
            return -1;
        }
        if (attempt < kOpenAttempts) std::this_thread::sleep_for(kRetryWait);
        errno = err;
    }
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
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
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
        int fd = OpenLocked(gLogFilePath);
        if (fd < 0) {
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
        if (line.size() + message.size() > kMaxLogLine) message.resize(kMaxLogLine - line.size());
        line += NormaliseLineEnds(message);
        line += "\r\n";
        // Failures of the seek, the write or the close cost the line, nothing else.
        if (lseek(fd, 0, SEEK_END) >= 0) {
            const char *p = line.data();
            size_t left = line.size();
            while (left > 0) {
                ssize_t w = write(fd, p, left);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                p += w;
                left -= static_cast<size_t>(w);
            }
        }
        close(fd);
    } catch (...) {
    }
}
