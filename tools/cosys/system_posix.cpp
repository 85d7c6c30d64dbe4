#include "system.h"

#include <cstdlib>
#include <filesystem>

// $XDG_DATA_HOME/kv9cosys, else $HOME/.local/share/kv9cosys; a relative
// path in either is ignored (as the XDG rules say of XDG_DATA_HOME).
std::string DefaultDataFolder() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/kv9cosys";
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share/kv9cosys";
    return std::string();
}

const char *DataFolderVariables() { return "neither XDG_DATA_HOME nor HOME is an absolute path"; }

std::string ProgramPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}
