// The edge between the catalogue's code page and the terminal's on Windows:
// there the program's arguments arrive in the ANSI code page, Windows-1252
// on the systems the catalogue is written for, and the console and pipes
// take the same bytes. Nothing is converted.
#include <cstdio>
#include <string>

#include "cli.h"

void UseTerminalCodePage() {}

bool FlushTerminal() {
    const bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
    std::fflush(stderr);
    return ok;
}

std::string CatalogueText(const std::string &text) { return text; }
