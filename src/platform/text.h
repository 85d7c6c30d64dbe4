// Bounded C-string copies and the scratch-string ring behind every text the
// library hands out.
#pragma once

#include <cstddef>

// Copies at most n-1 characters of src and terminates; a null src gives "".
void CopyBounded(char *dst, const char *src, size_t n);
// Appends src so that dst holds at most n-1 characters in total, terminated.
void AppendBounded(char *dst, const char *src, size_t n);

template <size_t N> void CopyField(char (&dst)[N], const char *src) { CopyBounded(dst, src, N); }

inline constexpr size_t kScratchRingSize = 32768;

// Scratch strings: copies in the library-wide ring, valid until it wraps.
// Thread-safe; a text larger than the ring gets a larger ring, and the old
// one stays readable until ReleaseScratchRing.
char *ScratchAlloc(size_t n);
const char *ScratchString(const char *text);
// Current capacity of the ring (0 before first use).
size_t ScratchRingCapacity();
// Frees the ring (module unload); the next use allocates it again.
void ReleaseScratchRing();
