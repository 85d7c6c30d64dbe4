// Services of the C library that each system offers under its own name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// Switches this thread to the "C" locale for the life of the object; the
// process locale and other threads are untouched.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    void *previous_ = nullptr; // the thread's locale before (POSIX)
    int mode_ = 0;             // the thread's locale mode before (Windows)
    std::string name_;         // the thread's locale name before (Windows)
};

// The local date and time of t; false when the system cannot tell it.
bool LocalTime(std::time_t t, std::tm *local);
// The C library's text for an errno value, or null or empty when it has none.
const char *ErrnoText(int error, char *buffer, size_t size);
// The same in universal time.
bool UtcTime(std::time_t t, std::tm *utc);
// Nanoseconds of a monotonic clock with a few milliseconds of resolution
// that reads without touching the hardware clock.
int64_t CoarseMonotonicNs();
// The first place of part in text without regard to ASCII case, or null.
const char *FindNoCase(const char *text, const char *part);
// The system's folder for temporary files (TMPDIR or /tmp; on Windows
// GetTempPath's answer from TMP, TEMP or the user's profile), without a
// separator at its end.
std::string SystemTempFolder();
// Makes a new folder from templ, whose last six characters "XXXXXX" are
// replaced; false (templ as it was) when none could be made.
bool MakeTemporaryFolder(std::string &templ);
