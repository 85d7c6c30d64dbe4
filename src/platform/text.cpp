#include "platform/text.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

void CopyBounded(char *dst, const char *src, size_t n) {
    if (!dst || n == 0) return;
    size_t i = 0;
    if (src)
        for (; i + 1 < n && src[i]; ++i) dst[i] = src[i];
    dst[i] = '\0';
}

void AppendBounded(char *dst, const char *src, size_t n) {
    if (!dst || n == 0) return;
    size_t len = strnlen(dst, n - 1);
    CopyBounded(dst + len, src, n - len);
}

namespace {

struct ScratchRing {
    std::mutex lock;
    char *buffer = nullptr;
    size_t size = 0;
    size_t next = 0;
    // Buffers replaced by a larger one stay readable until unload, so texts
    // handed out before the growth remain valid.
    std::vector<std::unique_ptr<char[]>> retired;
    std::unique_ptr<char[]> owner;
};
ScratchRing &Ring() {
    static ScratchRing *ring = new ScratchRing; // outlives every static destructor
    return *ring;
}

} // namespace

char *ScratchAlloc(size_t n) {
    ScratchRing &ring = Ring();
    std::lock_guard<std::mutex> guard(ring.lock);
    if (!ring.buffer) {
        ring.owner = std::make_unique<char[]>(kScratchRingSize);
        ring.buffer = ring.owner.get();
        ring.size = kScratchRingSize;
        ring.next = 0;
    }
    size_t start;
    if (n > ring.size) {
        ring.retired.push_back(std::move(ring.owner));
        ring.owner = std::make_unique<char[]>(n + 512);
        ring.buffer = ring.owner.get();
        ring.size = n + 512;
        start = 0;
    } else {
        start = ring.next;
        if (start + n >= ring.size) start = 0;
    }
    ring.next = start + n;
    return ring.buffer + start;
}

const char *ScratchString(const char *text) {
    if (!text) text = "";
    size_t n = std::strlen(text) + 1;
    char *p = ScratchAlloc(n);
    std::memcpy(p, text, n);
    return p;
}

size_t ScratchRingCapacity() {
    ScratchRing &ring = Ring();
    std::lock_guard<std::mutex> guard(ring.lock);
    return ring.size;
}

void ReleaseScratchRing() {
    ScratchRing &ring = Ring();
    std::lock_guard<std::mutex> guard(ring.lock);
    ring.owner.reset();
    ring.retired.clear();
    ring.buffer = nullptr;
    ring.size = 0;
    ring.next = 0;
}
