// The edge between the catalogue's code page and the terminal's. The
// library and its catalogue files speak Windows-1252; the user's terminal,
// arguments and file names speak UTF-8. Arguments that name catalogue
// entries are converted on the way in (kCatalogueText); standard output and
// standard error are converted on the way out, a line at a time: a line that
// is valid UTF-8 (PROJ's names, file names, plain ASCII) passes as it is,
// any other is Windows-1252 text and is converted. A Windows-1252 line with
// a letter beyond ASCII ("Område", "CÆ461") is never valid UTF-8, so the
// two cannot be confused in practice.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

#include "cli.h"
#include "kv9cosys.h"

namespace {

bool IsUtf8(const std::string &text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string ToUtf8(const std::string &line) {
    if (IsUtf8(line)) return line;
    const int n = Kv9Cp1252ToUtf8(line.c_str(), nullptr, 0);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    Kv9Cp1252ToUtf8(line.c_str(), out.data(), n + 1);
    return out;
}

// One terminal stream: the descriptor and the part of a line not yet written.
struct Terminal {
    int fd;
    std::string pending;
};
Terminal gOut{STDOUT_FILENO, {}}, gErr{STDERR_FILENO, {}};

bool WriteAll(int fd, std::string_view text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the complete lines of what is pending (everything with all).
bool Drain(Terminal &t, bool all) {
    const size_t end = all ? t.pending.size() : t.pending.rfind('\n') + 1; // npos + 1 == 0
    if (end == 0) return true;
    // Plain ASCII (points, numbers, most messages) is the same in both code
    // pages: it passes in one write, without a look at its lines.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(t.pending.data(), t.pending.data() + end, ascii)) {
        const bool written = WriteAll(t.fd, std::string_view(t.pending.data(), end));
        t.pending.erase(0, end);
        return written;
    }
    std::string out;
    for (size_t at = 0; at < end;) {
        size_t nl = t.pending.find('\n', at);
        nl = nl == std::string::npos || nl >= end ? end : nl + 1;
        out += ToUtf8(t.pending.substr(at, nl - at));
        at = nl;
    }
    t.pending.erase(0, end);
    return WriteAll(t.fd, out);
}

ssize_t CookieWrite(void *cookie, const char *data, size_t size) {
    Terminal &t = *static_cast<Terminal *>(cookie);
    t.pending.append(data, size);
    // A long line without an end is written as it comes.
    if (!Drain(t, t.pending.size() > 65536)) return -1;
    return static_cast<ssize_t>(size);
}

int CookieClose(void *cookie) { return Drain(*static_cast<Terminal *>(cookie), true) ? 0 : -1; }

FILE *Open(Terminal &t, int mode) {
    cookie_io_functions_t io{nullptr, CookieWrite, nullptr, CookieClose};
    FILE *f = fopencookie(&t, "w", io);
    if (f) setvbuf(f, nullptr, mode, mode == _IOFBF ? 65536 : BUFSIZ);
    return f;
}

} // namespace

void UseTerminalCodePage() {
    if (FILE *out = Open(gOut, _IOFBF)) stdout = out;
    if (FILE *err = Open(gErr, _IOLBF)) stderr = err;
}

bool FlushTerminal() {
    const bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout) && Drain(gOut, true);
    std::fflush(stderr);
    Drain(gErr, true);
    return ok;
}

std::string CatalogueText(const std::string &utf8) {
    const int n = Kv9Utf8ToCp1252(utf8.c_str(), nullptr, 0);
    if (n < 0)
        throw UsageError("'" + utf8 + "': " + Kv9LastErrorText() + " (the catalogue's code page, Windows-1252)");
    std::string out(static_cast<size_t>(n), '\0');
    Kv9Utf8ToCp1252(utf8.c_str(), out.data(), n + 1);
    return out;
}

