#include "platform/zel_log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

constexpr size_t kHistory = 100;

std::mutex gLock;
std::deque<std::string> gTexts;

} // namespace

void vZelLogPrint(const char *text) {
    if (!text) return;
    try {
        std::lock_guard<std::mutex> lock(gLock);
        gTexts.emplace_back(text);
        if (gTexts.size() > kHistory) gTexts.pop_front();
    } catch (...) {
    }
    std::fprintf(stderr, "kv9cosys: %s\n", text);
}

std::vector<std::string> ZelLogTexts() {
    std::lock_guard<std::mutex> lock(gLock);
    return {gTexts.begin(), gTexts.end()};
}

void ZelLogClear() {
    std::lock_guard<std::mutex> lock(gLock);
    gTexts.clear();
}
