#include "platform/system.h"

#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <strings.h>
#include <time.h>

namespace {

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

CLocaleScope::CLocaleScope() : previous_(uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope() { uselocale(static_cast<locale_t>(previous_)); }

bool LocalTime(std::time_t t, std::tm *local) { return localtime_r(&t, local) != nullptr; }

const char *ErrnoText(int error, char *buffer, size_t size) {
    return strerror_r(error, buffer, size); // GNU variant
}

bool UtcTime(std::time_t t, std::tm *utc) { return gmtime_r(&t, utc) != nullptr; }

int64_t CoarseMonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

const char *FindNoCase(const char *text, const char *part) { return strcasestr(text, part); }

std::string SystemTempFolder() {
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

bool MakeTemporaryFolder(std::string &templ) {
    std::string made = templ;
    if (!mkdtemp(made.data())) return false;
    templ = made;
    return true;
}
