#include "platform/translate.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// Texts stay where they are while the catalogue lives: results handed out
// point into it.
std::unique_ptr<std::map<std::string, std::string>> gCatalogue;

// The text of one quoted PO string, escapes resolved; "" when the line holds none.
std::string Unquote(const std::string &line) {
    size_t a = line.find('"'), b = line.rfind('"');
    if (a == std::string::npos || b <= a) return std::string();
    std::string out;
    for (size_t i = a + 1; i < b; ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < b) {
            char e = line[++i];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: out += e; break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

const char *sZelPoGetText(const char *msgid) {
    if (!msgid) return "";
    if (gCatalogue) {
        auto it = gCatalogue->find(msgid);
        if (it != gCatalogue->end()) return it->second.c_str();
    }
    return msgid;
}

bool ZelPoLoad(const char *path) {
    if (!path) {
        gCatalogue.reset();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    auto cat = std::make_unique<std::map<std::string, std::string>>();
    std::string line, id, str;
    std::string *current = nullptr;
    auto flush = [&] {
        if (!id.empty() && !str.empty()) (*cat)[id] = str;
        id.clear();
        str.clear();
        current = nullptr;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            id = Unquote(line);
            current = &id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            str = Unquote(line);
            current = &str;
        } else if (!line.empty() && line[0] == '"' && current) {
            *current += Unquote(line);
        } else if (line.empty() || line[0] == '#') {
            if (current == &str) flush();
        }
    }
    flush();
    gCatalogue = std::move(cat);
    return true;
}
